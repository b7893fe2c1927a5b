// The large profile of the store benchmarks: 10,000 tasks, 50,000 ledger entries, 300 habits with
// two years of daily check-ins, 5,000 blocks, 200 goals.
import { getDb } from '@/db/client';
import * as schema from '@/db/schema';

const iso = (ms: number) => new Date(ms).toISOString();

async function insertAll(table: object, rows: Record<string, unknown>[]) {
  const cols = Object.keys(rows[0]).length + 5;
  const per = Math.max(1, Math.floor(900 / cols));
  for (let i = 0; i < rows.length; i += per) await getDb().insert(table as never).values(rows.slice(i, i + per) as never);
}

export const PROFILE_TABLES = ['profile', 'settings', 'spheres', 'calendars', 'goals', 'plans', 'stages', 'tasks', 'habits', 'quests', 'rewards', 'redemptions', 'blocks', 'routines', 'ledger'];

/** `scale` shrinks every count (1 = the full profile); `progress` hears each table as it is filled. */
export async function fillLargeProfile(scale = 1, progress: (t: string) => void = () => {}): Promise<{ checkInDays: number }> {
  const n = (k: number) => Math.max(1, Math.round(k * scale));
  const t0 = Date.UTC(2024, 0, 1);
  const sync = { updatedAt: iso(t0), dirty: false };
  await insertAll(schema.spheres, ['career', 'health', 'finance', 'relations', 'growth', 'rest'].map((c, i) => ({
    id: `s${i}`, name: c, colorKey: c, icon: 'x', isArchived: false, order: i, createdAt: iso(t0), ...sync,
  })));
  await insertAll(schema.goals, Array.from({ length: n(200) }, (_, i) => ({
    id: `g${i}`, title: `goal ${i}`, primarySphereId: `s${i % 6}`, secondarySphereIds: [], difficulty: 'medium', bonusXp: 50,
    status: 'active', progressMode: 'auto', createdAt: iso(t0), ...sync,
  })));
  progress('tasks');
  await insertAll(schema.tasks, Array.from({ length: n(10_000) }, (_, i) => ({
    id: `t${i}`, title: `task ${i}`, kind: 'single', difficulty: 'medium', xp: 25, status: i % 3 ? 'open' : 'done',
    goalId: i % 5 ? undefined : `g${i % n(200)}`, sphereId: `s${i % 6}`, deadline: iso(t0 + i * 3600_000), subtasks: [], currentCount: 0, checkIns: [],
    createdAt: iso(t0), ...sync,
  })));
  const days = Array.from({ length: 730 }, (_, d) => new Date(t0 + d * 86_400_000).toISOString().slice(0, 10));
  progress('habits');
  await insertAll(schema.habits, Array.from({ length: n(300) }, (_, i) => ({
    id: `h${i}`, title: `habit ${i}`, sphereId: `s${i % 6}`, polarity: 'positive', cadence: { type: 'daily' }, xpPerCheckIn: 5,
    coinPenalty: 10, currentStreak: 0, bestStreak: 0, freezesLeft: 1, checkIns: days, isArchived: false, createdAt: iso(t0), ...sync,
  })));
  progress('blocks');
  await insertAll(schema.blocks, Array.from({ length: n(5_000) }, (_, i) => ({
    id: `b${i}`, start: iso(t0 + i * 7200_000), end: iso(t0 + i * 7200_000 + 3600_000), type: 'free', isRecurring: false, createdAt: iso(t0), ...sync,
  })));
  progress('ledger');
  await insertAll(schema.ledger, Array.from({ length: n(50_000) }, (_, i) => ({
    id: `e${i}`, occurredAt: iso(t0 + i * 60_000), sourceType: 'task', sourceId: `t${i % n(10_000)}`, xpDelta: 25, coinDelta: 5, status: 'paid', ...sync,
  })));
  return { checkInDays: days.length };
}

export const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

/**
 * Times `runs` hydrations against as many plain reads of the same tables, taking turns at going
 * first, each after a collection when `gc` is given, so neither side pays for the other's garbage;
 * `settle` (untimed) lets the writes a hydration queued land before the next read.
 */
export async function timeHydration(
  runs: number, plainRead: () => Promise<unknown>, hydrate: () => Promise<unknown>, settle: () => Promise<unknown>, gc?: () => void,
) {
  const hyd: number[] = [];
  const plain: number[] = [];
  const time = async (f: () => Promise<unknown>, into: number[]) => {
    gc?.();
    const s = performance.now();
    await f();
    into.push(performance.now() - s);
    await settle();
  };
  for (let r = 0; r < runs; r++) {
    if (r % 2) {
      await time(hydrate, hyd);
      await time(plainRead, plain);
    } else {
      await time(plainRead, plain);
      await time(hydrate, hyd);
    }
  }
  return { hydrate: median(hyd), plain: median(plain), ratio: median(hyd) / median(plain) };
}
