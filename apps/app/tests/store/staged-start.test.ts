// A first start shows the first screen from part of the ledger, then reads the rest: what the first
// screen shows is already the whole ledger's, and an action taken before the rest is in ends exactly
// as after a full load.
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { setBackendForTests } from '@/db/client';
import { flushDb } from '@/db/persist';
import { createAppStore, selectCoinBalance, selectLevel } from '@/store';
import { totalsOf } from '@/store/util';
import { freshTestSqlite } from './sqlite';

const NOW = new Date('2026-03-10T12:00:00.000Z');
const daysAgo = (d: number) => new Date(NOW.getTime() - d * 86_400_000).toISOString();

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

// Task `paid` is open again, but its completion 30 days ago kept its payout: completing it again must
// pay nothing, which only the old part of the ledger tells. Task `fresh` was never paid. The ledger also
// holds older spendings, an escrow and an amount that is not whole.
async function profile() {
  await flushDb();
  const db = await freshTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  await createAppStore().getState().hydrate(); // the first start's seeding
  await flushDb();
  for (const id of ['paid', 'fresh']) {
    await db.exec(`insert into tasks (id, title, kind, difficulty, xp, status, subtasks, current_count, check_ins, created_at, updated_at, dirty)
      values (?, ?, 'single', 'trivial', 10, 'open', '[]', 0, '[]', ?, ?, 0)`, [id, id, daysAgo(40), daysAgo(40)], 'run');
  }
  const entries: [string, string, string, number, number, string][] = [
    ['e-paid', daysAgo(30), 'task', 10, 2, 'paid'],
    ['e-spent', daysAgo(20), 'reward', 0, -3, 'paid'],
    ['e-held', daysAgo(25), 'stage', 40, 0, 'held'],
    ['e-odd', daysAgo(50), 'manual', 2.6, 1, 'paid'],
    ['e-new', daysAgo(1), 'habit', 5, 1, 'paid'],
  ];
  for (let i = 0; i < 200; i++) entries.push([`e-${i}`, daysAgo(100 + i), 'task', 25, 5, 'paid']);
  for (const [id, at, src, xp, coins, status] of entries) {
    await db.exec(`insert into ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, updated_at, dirty) values (?, ?, ?, ?, ?, ?, ?, ?, 0)`,
      [id, at, src, id === 'e-paid' ? 'paid' : id, xp, coins, status, at], 'run');
  }
  return db;
}

// The store's data without the generated ids of new entries.
const view = (s: ReturnType<ReturnType<typeof createAppStore>['getState']>) => ({
  tasks: s.tasks.map((t) => [t.id, t.status]).sort(),
  ledger: s.ledger.map(({ id, ...e }) => ({ ...e, id: id.startsWith('e-') ? id : 'new' })),
  level: selectLevel(s),
  balance: selectCoinBalance(s),
  loadingRest: s.loadingRest,
});

test('the first screen gets the whole ledger\'s figures from its recent part, and an action before the rest is in ends as after a full load', async () => {
  // A full load, then the actions.
  const dbFull = await profile();
  const full = createAppStore();
  await full.getState().hydrate();
  const wholeTotals = totalsOf(full.getState().ledger);
  expect(full.getState().completeTask('paid')?.xpPaid ?? 0).toBe(0);
  expect(full.getState().completeTask('fresh')).not.toBeNull();
  await flushDb();
  const expected = view(full.getState());
  const expectedRows = await dbFull.rows('select count(*) n, sum(xp_delta) xp from ledger');

  // The same profile started in two stages, the actions taken between them.
  const db = await profile();
  const staged = createAppStore();
  let paint = () => {};
  const painted = new Promise<void>((r) => (paint = r));
  const start = staged.getState().hydrate({ painted: () => painted });
  await vi.waitFor(() => expect(staged.getState().ready).toBe(true));
  vi.setSystemTime(NOW); // the wait moved the fixed clock on
  const first = staged.getState();
  expect(first.loadingRest).toBe(true);
  expect(first.ledger.map((e) => e.id).sort()).toEqual(['e-held', 'e-new', 'e-odd']);
  expect(totalsOf(first.ledger)).toEqual(wholeTotals);
  // Waiting for the whole ledger: nothing happens yet, nothing is written.
  expect(first.completeTask('paid')).toBeNull();
  expect(first.completeTask('fresh')).toBeNull();
  expect(first.exportState).toThrow();
  expect(staged.getState().tasks.every((t) => t.status === 'open' || !['paid', 'fresh'].includes(t.id))).toBe(true);
  await flushDb();
  expect(await db.rows('select count(*) n from ledger')).toEqual([{ n: 205 }]);

  paint();
  await start;
  await flushDb();
  expect(view(staged.getState())).toEqual(expected);
  expect(await db.rows('select count(*) n, sum(xp_delta) xp from ledger')).toEqual(expectedRows);
});
