// Hydration of a large profile against plain SELECTs of the same rows on the same back end,
// `completeTask` on that state, and the store's heap size. Prints one line per figure.
import { test } from 'vitest';
import { getDb, setBackendForTests } from '@/db/client';
import * as schema from '@/db/schema';
import { flushDb } from '@/db/persist';
import { createAppStore } from '@/store';
import { openTestSqlite } from '../sqlite';

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const iso = (ms: number) => new Date(ms).toISOString();

async function insertAll(table: object, rows: Record<string, unknown>[]) {
  const cols = Object.keys(rows[0]).length + 5;
  const per = Math.max(1, Math.floor(900 / cols));
  for (let i = 0; i < rows.length; i += per) await getDb().insert(table as never).values(rows.slice(i, i + per) as never);
}

test('store hydrate and completeTask on a large profile', async () => {
  const db = await openTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  const t0 = Date.UTC(2024, 0, 1);
  const sync = { updatedAt: iso(t0), dirty: false };
  const spheres = ['career', 'health', 'finance', 'relations', 'growth', 'rest'].map((c, i) => ({
    id: `s${i}`, name: c, colorKey: c, icon: 'x', isArchived: false, order: i, createdAt: iso(t0), ...sync,
  }));
  await insertAll(schema.spheres, spheres);
  await insertAll(schema.goals, Array.from({ length: 200 }, (_, i) => ({
    id: `g${i}`, title: `goal ${i}`, primarySphereId: `s${i % 6}`, secondarySphereIds: [], difficulty: 'medium', bonusXp: 50,
    status: 'active', progressMode: 'auto', createdAt: iso(t0), ...sync,
  })));
  await insertAll(schema.tasks, Array.from({ length: 10_000 }, (_, i) => ({
    id: `t${i}`, title: `task ${i}`, kind: 'single', difficulty: 'medium', xp: 25, status: i % 3 ? 'open' : 'done',
    goalId: i % 5 ? undefined : `g${i % 200}`, sphereId: `s${i % 6}`, deadline: iso(t0 + i * 3600_000), subtasks: [], currentCount: 0, checkIns: [],
    createdAt: iso(t0), ...sync,
  })));
  const days = Array.from({ length: 730 }, (_, d) => new Date(t0 + d * 86_400_000).toISOString().slice(0, 10));
  await insertAll(schema.habits, Array.from({ length: 300 }, (_, i) => ({
    id: `h${i}`, title: `habit ${i}`, sphereId: `s${i % 6}`, polarity: 'positive', cadence: { type: 'daily' }, xpPerCheckIn: 5,
    coinPenalty: 10, currentStreak: 0, bestStreak: 0, freezesLeft: 1, checkIns: days, isArchived: false, createdAt: iso(t0), ...sync,
  })));
  await insertAll(schema.blocks, Array.from({ length: 5_000 }, (_, i) => ({
    id: `b${i}`, start: iso(t0 + i * 7200_000), end: iso(t0 + i * 7200_000 + 3600_000), type: 'free', isRecurring: false, createdAt: iso(t0), ...sync,
  })));
  await insertAll(schema.ledger, Array.from({ length: 50_000 }, (_, i) => ({
    id: `e${i}`, occurredAt: iso(t0 + i * 60_000), sourceType: 'task', sourceId: `t${i % 10_000}`, xpDelta: 25, coinDelta: 5, status: 'paid', ...sync,
  })));

  const tables = ['profile', 'settings', 'spheres', 'calendars', 'goals', 'plans', 'stages', 'tasks', 'habits', 'quests', 'rewards', 'redemptions', 'blocks', 'routines', 'ledger'];
  const store = createAppStore();
  await store.getState().hydrate();
  await flushDb();

  const hyd: number[] = [];
  const plain: number[] = [];
  for (let r = 0; r < 3; r++) {
    let s = performance.now();
    await Promise.all(tables.map((t) => db.exec(`select * from "${t}" where deleted_at is null`, [], 'all')));
    plain.push(performance.now() - s);
    s = performance.now();
    await store.getState().hydrate();
    hyd.push(performance.now() - s);
    await flushDb();
  }

  const open = store.getState().tasks.filter((t) => t.status === 'open').slice(0, 101);
  const times: number[] = [];
  for (const t of open) {
    const s = performance.now();
    store.getState().completeTask(t.id);
    times.push(performance.now() - s);
  }
  await flushDb();

  const g = globalThis as { gc?: () => void };
  g.gc?.();
  const base = process.memoryUsage().heapUsed;
  const probe = createAppStore();
  await probe.getState().hydrate();
  g.gc?.();
  const heap = process.memoryUsage().heapUsed - base;
  const s = store.getState();
  const rows = tables.length && s.tasks.length + s.ledger.length + s.habits.length + s.blocks.length + s.goals.length;
  const out = [
    `profile: ${s.tasks.length} tasks, ${s.ledger.length} ledger entries, ${s.habits.length} habits x ${days.length} check-ins, ${s.blocks.length} blocks, ${s.goals.length} goals (${rows} records)`,
    `hydrate (wa-sqlite in Node, median of 3): ${median(hyd).toFixed(0)} ms; plain SELECTs of the same tables: ${median(plain).toFixed(0)} ms; ratio ${(median(hyd) / median(plain)).toFixed(2)} (goal <= 2)`,
    `completeTask median over ${times.length}: ${median(times).toFixed(3)} ms (goal < 5 ms); max ${Math.max(...times).toFixed(2)} ms`,
    `store heap after a hydration: ${(heap / 1048576).toFixed(1)} MiB${g.gc ? '' : ' (no --expose-gc: rough)'}`,
  ];
  // eslint-disable-next-line no-console
  console.log(out.join('\n'));
  process.stdout.write(`\n${out.join('\n')}\n`);
});
