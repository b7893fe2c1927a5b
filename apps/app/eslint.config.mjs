// The app's lint: the TypeScript rules, import cycles and the hooks rules, over the app, its sources
// and its tests. The lint runs in the web unit stage and is kept at zero findings.
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { CASTS_ALLOWED } from './casts-allowed.mjs';

// `as never`, `as any` and `as unknown as` switch the type check off: a file keeps only as many as
// casts-allowed.mjs gives reasons for, and no fewer.
const root = path.dirname(fileURLToPath(import.meta.url));
const isBlindCast = (n) =>
  n.typeAnnotation.type === 'TSNeverKeyword' || n.typeAnnotation.type === 'TSAnyKeyword' ||
  (n.expression.type === 'TSAsExpression' && n.expression.typeAnnotation.type === 'TSUnknownKeyword');
const blindCasts = {
  meta: { type: 'problem', schema: [] },
  create(context) {
    const file = path.relative(root, context.filename).split(path.sep).join('/');
    const allowed = (CASTS_ALLOWED[file] ?? []).length;
    const found = [];
    return {
      TSAsExpression: (n) => void (isBlindCast(n) && found.push(n)),
      'Program:exit'(program) {
        for (const n of found.slice(allowed)) {
          context.report({ node: n, message: `A cast that switches the type check off (${found.length} here, ${allowed} allowed): type the value, or give the reason in casts-allowed.mjs.` });
        }
        if (found.length < allowed) {
          context.report({ node: program, message: `casts-allowed.mjs gives ${allowed} reasons for this file, which has ${found.length} such casts: shorten its list.` });
        }
      },
    };
  },
};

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
      // The cycle check walks our own files only: no package imports our code back, so no cycle passes
      // through node_modules, and walking the packages' graphs doubled the lint's processor time.
      'import-x/ignore': ['/node_modules/'],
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
  { files: ['src/**/*.ts', 'src/**/*.tsx', 'app/**/*.ts', 'app/**/*.tsx'], plugins: { casts: { rules: { blind: blindCasts } } }, rules: { 'casts/blind': 'error' } },
  // Test fakes stand in for untyped host and browser objects.
  { files: ['tests/**/*.ts', 'tests/**/*.tsx'], rules: { '@typescript-eslint/no-explicit-any': 'off' } },
);
