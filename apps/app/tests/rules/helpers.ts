import { isMainThread } from 'node:worker_threads';
import type { Habit, Task } from '@/rules/types';

/** The zone this test process runs in (TZ as given, or the machine's own). */
export const ZONE = process.env.TZ || Intl.DateTimeFormat().resolvedOptions().timeZone;

/** Local wall time as UTC text, in whatever zone the process runs. */
export const local = (y: number, m: number, d: number, h = 0, mi = 0, s = 0, ms = 0) =>
  new Date(y, m - 1, d, h, mi, s, ms).toISOString();

/** Run fn with the machine zone switched, restoring it afterwards. */
export function inZone<T>(zone: string, fn: () => T): T {
  // A worker thread's TZ does not reach the clock, which would leave the zone unswitched.
  if (!isMainThread) throw new Error('inZone needs a process of its own: list the suite in OWN_PROCESS (vitest.config.mts)');
  const before = process.env.TZ;
  process.env.TZ = zone;
  try {
    return fn();
  } finally {
    if (before === undefined) delete process.env.TZ;
    else process.env.TZ = before;
  }
}

export function habit(over: Partial<Habit> = {}): Habit {
  return {
    id: 'h1',
    title: 'Read',
    sphereId: 's1',
    polarity: 'positive',
    cadence: { type: 'daily' },
    xpPerCheckIn: 5,
    coinPenalty: 0,
    currentStreak: 0,
    bestStreak: 0,
    freezesLeft: 1,
    checkIns: [],
    isArchived: false,
    createdAt: '2026-01-01T00:00:00.000Z',
    ...over,
  };
}

export function task(over: Partial<Task> = {}): Task {
  return {
    id: 't1',
    title: 'Task',
    kind: 'single',
    difficulty: 'medium',
    xp: 25,
    status: 'open',
    subtasks: [],
    currentCount: 0,
    checkIns: [],
    createdAt: '2026-01-01T00:00:00.000Z',
    ...over,
  };
}

/** Consecutive day keys from a (inclusive) for n days, by calendar. */
export function keysFrom(a: string, n: number): string[] {
  const [y, m, d] = a.split('-').map(Number);
  const out: string[] = [];
  for (let i = 0; i < n; i++) {
    const t = new Date(Date.UTC(y, m - 1, d + i));
    out.push(t.toISOString().slice(0, 10));
  }
  return out;
}
