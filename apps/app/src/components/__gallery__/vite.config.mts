// A page that shows every shared component, for looking at them in a browser:
//   npx vite build -c src/components/__gallery__/vite.config.mts   (from apps/app)
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

const here = fileURLToPath(new URL('.', import.meta.url));
const src = fileURLToPath(new URL('../..', import.meta.url));
const out = process.env.GALLERY_OUT ?? '/tmp/ui-gallery';

export default defineConfig({
  root: here,
  base: './',
  resolve: {
    extensions: ['.web.tsx', '.web.ts', '.web.js', '.tsx', '.ts', '.mjs', '.js', '.jsx', '.json'],
    alias: [
      { find: /^react-native$/, replacement: 'react-native-web' },
      { find: /^@\//, replacement: `${src}/` },
    ],
  },
  define: { __DEV__: 'false', 'process.env.NODE_ENV': '"production"', 'process.env.EXPO_OS': '"web"' },
  build: { outDir: out, emptyOutDir: true, minify: true, reportCompressedSize: false },
});
