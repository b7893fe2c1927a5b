// The app's lint: the TypeScript rules, import cycles and the hooks rules, over the app, its sources
// and its tests. The lint runs in the web unit stage and is kept at zero findings.
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';
import { CASTS_ALLOWED } from './casts-allowed.mjs';

// `as never` and `as any` switch the type check off; they stay only where casts-allowed.mjs says why.
const NO_BLIND_CASTS = ['error',
  { selector: 'TSAsExpression > :matches(TSNeverKeyword, TSAnyKeyword).typeAnnotation', message: 'No `as never` or `as any`: type the value, or add the file to casts-allowed.mjs with the reason.' },
];

export default tseslint.config(
  { linterOptions: { reportUnusedDisableDirectives: 'error' } },
  { ignores: ['dist/**', 'node_modules/**', 'src/components/__gallery__/**', 'tests/e2e/**', '**/*.mjs', '**/*.js'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.ts', '**/*.tsx'],
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    settings: {
      ...importX.flatConfigs.typescript.settings,
      'import-x/resolver': undefined,
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.json' })],
    },
    rules: {
      'import-x/no-cycle': 'error',
      '@typescript-eslint/no-explicit-any': 'error',
      // A leading underscore names a value left out on purpose (a rest sibling, an unused parameter).
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_', destructuredArrayIgnorePattern: '^_', ignoreRestSiblings: true }],
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
  { files: ['src/**/*.ts', 'src/**/*.tsx', 'app/**/*.ts', 'app/**/*.tsx'], rules: { 'no-restricted-syntax': NO_BLIND_CASTS } },
  { files: Object.keys(CASTS_ALLOWED), rules: { 'no-restricted-syntax': 'off' } },
  // Test fakes stand in for untyped host and browser objects.
  { files: ['tests/**/*.ts', 'tests/**/*.tsx'], rules: { '@typescript-eslint/no-explicit-any': 'off' } },
);
