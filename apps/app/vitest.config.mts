import { fileURLToPath } from 'node:url';
import { defineConfig, mergeConfig, type Plugin } from 'vitest/config';

const src = fileURLToPath(new URL('./src', import.meta.url));

// The schema's .sql files are imported as text, as Metro's transformer does for the export.
const sqlText = (): Plugin => ({
  name: 'sql-text',
  transform(code, id) {
    if (id.endsWith('.sql')) return { code: `export default ${JSON.stringify(code)};`, map: null };
  },
});

/**
 * Suites that may share one worker's modules: they run in the node environment, mock and stub nothing,
 * never switch the machine zone, and import only modules whose module-level state is a constant or a
 * cache keyed by its input (the rules, the screens' logic and texts). A fresh process per file costs more
 * than most of them. Every other suite, and any suite not named here, gets a worker of its own.
 */
export const SHARED_SUITES = [
  'tests/rules/block-recurrence.test.ts',
  'tests/rules/dates.test.ts',
  'tests/rules/habits.test.ts',
  'tests/rules/ledger.test.ts',
  'tests/rules/levels.test.ts',
  'tests/rules/progress.test.ts',
  'tests/rules/recurrence.test.ts',
  'tests/rules/rest.test.ts',
  'tests/rules/series-plans.test.ts',
  'tests/rules/settings.test.ts',
  'tests/rules/texts.test.ts',
  'tests/screens/goals-logic.test.ts',
  'tests/screens/goals-texts.test.ts',
  'tests/screens/habits-logic.test.ts',
  'tests/screens/profile-logic.test.ts',
  'tests/screens/settings-logic.test.ts',
  'tests/screens/progress-texts.test.ts',
  'tests/screens/settings-device-maker.test.ts',
  'tests/screens/stats-logic.test.ts',
  'tests/screens/tasks-logic.test.ts',
  'tests/screens/texts.test.ts',
  'tests/screens/today-logic.test.ts',
  'tests/agent/client.test.ts',
  'tests/agent/snapshot.test.ts',
  'tests/agent/stream.test.ts',
  'tests/agent/tool-schemas.test.ts',
  'tests/auth/captcha-page.test.ts',
  'tests/auth/rules.test.ts',
  'tests/auth/texts.test.ts',
  'tests/chrome/palette.test.ts',
  'tests/chrome/routes.test.ts',
  'tests/chrome/tabs.test.ts',
  'tests/components/i18n.test.ts',
  'tests/components/plural-forms.test.ts',
  'tests/db/read-ahead.test.ts',
  'tests/store/base64.test.ts',
  'tests/store/export-crypto.test.ts',
  'tests/sync/envelope.test.ts',
  'tests/theme/layout.test.ts',
  'tests/tour/engine.test.ts',
  'tests/tour/targets.test.ts',
  'tests/web/sw.test.ts',
];

/**
 * Suites that keep a process of their own: those that switch the machine zone (inZone; a worker thread
 * shares its process's zone), and those against the built backend, chat and calendar stand-ins, which
 * start the services tied to their parent.
 */
export const OWN_PROCESS = [
  'tests/agent/tools-store.test.ts',
  'tests/reminders/planner.test.ts',
  'tests/rules/zones.test.ts',
  'tests/screens/schedule-grid.test.ts',
  'tests/agent/chat-stand-in.test.ts',
  'tests/auth/backend-flows.test.ts',
  'tests/calendar/stand-in.test.ts',
];

export const ALL_SUITES = ['tests/**/*.test.{ts,tsx}', 'src/**/*.test.{ts,tsx}'];
export const NEVER = ['tests/e2e/**', 'node_modules/**'];

/** What every vitest run of the app shares: the benchmarks and the backend suites start from it. */
export const base = defineConfig({
  plugins: [sqlText()],
  resolve: {
    alias: [
      { find: /^react-native$/, replacement: 'react-native-web' },
      { find: /^@\//, replacement: `${src}/` },
    ],
  },
  define: { __DEV__: 'false' },
  test: {
    exclude: NEVER,
    environment: 'node',
    // Real engines start slowly on a busy machine (wa-sqlite's wasm, migrations); no test asserts a time.
    testTimeout: 30_000,
  },
});

export default mergeConfig(base, defineConfig({
  test: {
    projects: [
      { extends: true, test: { name: 'shared', include: SHARED_SUITES, isolate: false } },
      // A thread of its own per suite starts at a fraction of a process's cost.
      { extends: true, test: { name: 'isolated', include: ALL_SUITES, exclude: [...SHARED_SUITES, ...OWN_PROCESS], pool: 'threads' } },
      { extends: true, test: { name: 'own-process', include: OWN_PROCESS } },
    ],
  },
}));
