// The day- and zone-sensitive suites under several machine zones, in one run (scripts/test-rules-tz.sh):
// each zone is a project whose worker processes start with its TZ, so the zone is in place before any
// date is made; tests/rules/zone-guard.ts checks it in every suite.
import { defineConfig, mergeConfig, type TestProjectInlineConfiguration } from 'vitest/config';
import { base, SHARED_SUITES } from './vitest.config.mts';

// The store's day-bound actions (tasks, routines, payouts, recurrences), not its storage and transfer
// suites; the schedule's maths, not its rendered screens (those run once, in the machine's zone).
const DAY_SUITES = [
  'tests/rules/*.test.ts', 'tests/reminders/*.test.ts', 'tests/calendar/plan.test.ts',
  'tests/screens/schedule-grid.test.ts', 'tests/store/actions.test.ts', 'tests/store/payouts.test.ts',
  'tests/store/recurring-habits-rewards.test.ts',
];
// A half-hour offset without daylight saving: the day rules only.
const ALL_ZONES: [string, string[]][] = [
  ['UTC', DAY_SUITES], ['Europe/Berlin', DAY_SUITES], ['America/New_York', DAY_SUITES],
  ['Pacific/Apia', DAY_SUITES], ['Asia/Kolkata', ['tests/rules/*.test.ts']],
];
// The test stage runs the unit suites in the machine's own zone already; there it leaves that zone out
// rather than run the same suites twice in it.
const canonical = (z: string) => (/^(Etc\/)?(UTC|UCT|Universal|Zulu|GMT)$/.test(z) ? 'UTC' : z);
const machine = canonical(process.env.TZ || Intl.DateTimeFormat().resolvedOptions().timeZone);
const ZONES = process.env.TALLOWIND_ZONES_BESIDE_UNIT ? ALL_ZONES.filter(([z]) => canonical(z) !== machine) : ALL_ZONES;

const inZone = (zone: string, name: string, test: TestProjectInlineConfiguration['test']): TestProjectInlineConfiguration => ({
  extends: true,
  test: { ...test, name, env: { TZ: zone }, provide: { zone }, setupFiles: ['tests/rules/zone-guard.ts'] },
});

export default mergeConfig(base, defineConfig({
  test: {
    // Forks, not threads: a thread shares its process's zone, whatever TZ it is given.
    pool: 'forks',
    projects: ZONES.flatMap(([zone, suites]) => [
      inZone(zone, `${zone} shared`, { include: suites.flatMap((s) => SHARED_SUITES.filter((f) => matches(s, f))), isolate: false }),
      inZone(zone, zone, { include: suites, exclude: SHARED_SUITES }),
    ]),
  },
}));

function matches(pattern: string, file: string): boolean {
  if (!pattern.includes('*')) return pattern === file;
  const [dir, rest] = [pattern.slice(0, pattern.lastIndexOf('/') + 1), pattern.slice(pattern.lastIndexOf('/') + 1)];
  return file.startsWith(dir) && !file.slice(dir.length).includes('/') && file.endsWith(rest.replace('*', ''));
}
