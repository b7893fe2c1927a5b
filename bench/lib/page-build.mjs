#!/usr/bin/env node
// Builds a benchmark page (a folder holding index.html, main.tsx and stubs/) with the app's own vite.
// Usage: page-build.mjs <page-dir> [out-dir]
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = `${process.argv[2].replace(/\/$/, '')}/`;
const app = fileURLToPath(new URL('../../apps/app/', import.meta.url));
const src = `${app}src/`;
const { build } = await import(pathToFileURL(createRequire(app).resolve('vite')).href);

await build({
  configFile: false,
  logLevel: 'warn',
  root: here,
  base: './',
  resolve: {
    extensions: ['.web.tsx', '.web.ts', '.web.js', '.tsx', '.ts', '.mjs', '.js', '.jsx', '.json'],
    alias: [
      { find: /^react-native$/, replacement: `${app}node_modules/react-native-web` },
      // No database here: the store keeps the profile in memory only.
      { find: /^\.\/startup$/, replacement: `${here}stubs/startup.ts` },
      { find: /^expo-router$/, replacement: `${here}stubs/expo-router.ts` },
      { find: /^@\//, replacement: src },
      { find: /^(react|react-dom|react-native-web|zustand|react-native-svg)(\/.*)?$/, replacement: `${app}node_modules/$1$2` },
    ],
  },
  define: { global: 'globalThis', __DEV__: 'false', 'process.env.NODE_ENV': '"production"', 'process.env.EXPO_OS': '"web"' },
  build: { outDir: process.argv[3] ?? '/tmp/page-bench', emptyOutDir: true, minify: true, reportCompressedSize: false },
});
