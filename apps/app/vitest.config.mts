import { fileURLToPath } from 'node:url';
import { defineConfig, type Plugin } from 'vitest/config';

const src = fileURLToPath(new URL('./src', import.meta.url));

// The schema's .sql files are imported as text, as Metro's transformer does for the export.
const sqlText = (): Plugin => ({
  name: 'sql-text',
  transform(code, id) {
    if (id.endsWith('.sql')) return { code: `export default ${JSON.stringify(code)};`, map: null };
  },
});

export default defineConfig({
  plugins: [sqlText()],
  resolve: {
    alias: [
      { find: /^react-native$/, replacement: 'react-native-web' },
      { find: /^@\//, replacement: `${src}/` },
    ],
  },
  define: { __DEV__: 'false' },
  test: {
    include: ['tests/**/*.test.{ts,tsx}', 'src/**/*.test.{ts,tsx}'],
    exclude: ['tests/e2e/**', 'node_modules/**'],
    environment: 'node',
    // Real engines start slowly on a busy machine (wa-sqlite's wasm, migrations); no test asserts a time.
    testTimeout: 30_000,
  },
});
