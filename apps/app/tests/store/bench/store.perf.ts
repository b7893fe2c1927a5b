// Hydration of a large profile against plain SELECTs of the same rows on the same back end,
// `completeTask` on that state, and the store's heap size. Prints one line per figure.
import { test } from 'vitest';
import { setBackendForTests } from '@/db/client';
import { flushDb } from '@/db/persist';
import { createAppStore } from '@/store';
import { openTestSqlite } from '../sqlite';
import { fillLargeProfile, median, PROFILE_TABLES, timeHydration } from './profile';

const RUNS = Number(process.env.STORE_BENCH_RUNS) || 7;

test('store hydrate and completeTask on a large profile', async () => {
  const db = await openTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  const { checkInDays } = await fillLargeProfile();
  const store = createAppStore();
  await store.getState().hydrate();
  await flushDb();

  const g = globalThis as { gc?: () => void };
  const read = () => Promise.all(PROFILE_TABLES.map((t) => db.exec(`select * from "${t}" where deleted_at is null`, [], 'all')));
  const h = await timeHydration(RUNS, read, () => store.getState().hydrate(), flushDb, g.gc);

  const open = store.getState().tasks.filter((t) => t.status === 'open').slice(0, 101);
  const times: number[] = [];
  for (const t of open) {
    const s = performance.now();
    store.getState().completeTask(t.id);
    times.push(performance.now() - s);
  }
  await flushDb();

  g.gc?.();
  const base = process.memoryUsage().heapUsed;
  const probe = createAppStore();
  await probe.getState().hydrate();
  g.gc?.();
  const heap = process.memoryUsage().heapUsed - base;
  const s = store.getState();
  const out = [
    `profile: ${s.tasks.length} tasks, ${s.ledger.length} ledger entries, ${s.habits.length} habits x ${checkInDays} check-ins, ${s.blocks.length} blocks, ${s.goals.length} goals`,
    `hydrate (wa-sqlite in Node, median of ${RUNS}): ${h.hydrate.toFixed(0)} ms; plain SELECTs of the same tables: ${h.plain.toFixed(0)} ms; ratio ${h.ratio.toFixed(2)} (goal <= 2)`,
    `completeTask median over ${times.length}: ${median(times).toFixed(3)} ms (goal < 5 ms); max ${Math.max(...times).toFixed(2)} ms`,
    `store heap after a hydration: ${(heap / 1048576).toFixed(1)} MiB${g.gc ? '' : ' (no --expose-gc: rough)'}`,
  ];
  process.stdout.write(`\n${out.join('\n')}\n`);
});
