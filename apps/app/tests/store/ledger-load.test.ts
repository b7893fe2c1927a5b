// A start that reads the ledger after the first screen: nothing decides on the part it has not read,
// and what was asked meanwhile is done once, against the whole ledger.
import { describe, expect, test, vi } from 'vitest';
import { createAppStore, selectCoinBalance, selectLevel, todayKey, type AppState } from '@/store';
import type { Goal, Habit, Reward, Task } from '@/rules/types';
import { addRestBlockEndedAnHourAgo, holdLedgerReads, setupStore, type Harness } from './harness';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2025-01-01T00:00:00.000Z';

async function seeded() {
  const h = await setupStore({ hydrate: false });
  const entry = (id: string, sourceId: string, xp: number, coins: number) =>
    h.db.exec(
      `insert into ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, updated_at) values (?, ?, 'task', ?, ?, ?, 'paid', ?)`,
      [id, T0, sourceId, xp, coins, T0], 'run');
  // Earlier work: 600 XP and 60 coins, of which 20 XP and 5 coins for `paid`, reopened after its window (still open, still paid).
  await entry('e1', 'old', 580, 55);
  await entry('e2', 'paid', 20, 5);
  const task = (id: string) => h.db.exec(
    `insert into tasks (id, title, kind, difficulty, xp, status, subtasks, current_count, check_ins, created_at, updated_at) values (?, ?, 'single', 'easy', 20, 'open', '[]', 0, '[]', ?, ?)`,
    [id, id, T0, T0], 'run');
  await task('fresh');
  await task('paid');
  await h.db.exec(
    `insert into rewards (id, title, category, cost, icon, is_repeatable, times_redeemed, created_at, updated_at) values ('r', 'treat', 'bonus', 40, 'cake', 1, 0, ?, ?)`,
    [T0, T0], 'run');
  return h;
}

const whenLoaded = (h: Harness) => vi.waitFor(() => expect(h.store.getState().ledgerPending).toBe(false), { timeout: 10_000 });

describe('the ledger read after the first screen', () => {
  test('the first screen is ready without it, and says so until the whole ledger is in', async () => {
    const h = await seeded();
    const release = holdLedgerReads(h);
    await h.store.getState().hydrate({ deferLedger: true });
    const s = h.store.getState();
    expect(s.ready).toBe(true);
    expect(s.ledgerPending).toBe(true);
    expect(s.tasks.map((t) => t.id).sort()).toEqual(['fresh', 'paid']);
    release();
    await whenLoaded(h);
    const after = h.store.getState();
    expect(selectCoinBalance(after)).toBe(60);
    expect(selectLevel(after)).toMatchObject(selectLevel({ ledger: [...after.ledger] }));
    expect(after.ledger.map((e) => e.id)).toEqual(['e1', 'e2']);
  });

  // A new user's ledger is read with the rest: the level card is drawn once, already filled.
  test.each([
    { smallLedger: 2, deferred: false },
    { smallLedger: 1, deferred: true },
  ])('a ledger of 2 entries at a start that reads up to $smallLedger with the rest is deferred: $deferred', async ({ smallLedger, deferred }) => {
    const h = await seeded();
    await h.store.getState().hydrate({ deferLedger: true, smallLedger });
    const s = h.store.getState();
    expect(s.ready).toBe(true);
    expect(s.ledgerPending).toBe(deferred);
    expect(s.ledger.map((e) => e.id)).toEqual(deferred ? [] : ['e1', 'e2']);
    await whenLoaded(h);
    expect(selectCoinBalance(h.store.getState())).toBe(60);
  });

  test('a completion and a redemption asked meanwhile are each done once, against the whole ledger, and answer as done', async () => {
    const h = await seeded();
    const release = holdLedgerReads(h);
    await h.store.getState().hydrate({ deferLedger: true });
    const st = () => h.store.getState();
    // Held, not decided on an empty ledger: the balance of 0 would refuse the redemption, and the
    // missing payout of `paid` would pay it a second time.
    const fresh = st().completeTask('fresh');
    const paid = st().completeTask('paid');
    const redeemed = st().redeemReward('r');
    expect(st().tasks.find((t) => t.id === 'fresh')!.status).toBe('open');
    expect(st().ledger).toEqual([]);
    // Asked twice before the ledger is in: the second finds the task done and does nothing.
    const again = st().completeTask('fresh');
    // A follow-up asked after them runs after them, once the ledger is in.
    const seen: string[] = [];
    st().afterLedger(() => seen.push(st().tasks.find((t) => t.id === 'fresh')!.status));
    expect(seen).toEqual([]);
    release();
    // Each caller is told what was done, not a refusal given before it was decided.
    expect(await fresh).toMatchObject({ xpPaid: 20, coinsPaid: 4, levelBefore: selectLevel({ ledger: st().ledger.filter((e) => e.id.startsWith('e')) }).level });
    expect(await paid).toMatchObject({ xpPaid: 0, coinsPaid: 0 });
    expect(await redeemed).toEqual({ ok: true, coinsSpent: 40, xpEarned: 0 });
    expect(await again).toBeNull();
    await whenLoaded(h);
    await vi.waitFor(() => expect(seen).toEqual(['done']));
    await h.flush();
    const bySource = (id: string) => st().ledger.filter((e) => e.sourceId === id && e.sourceType === 'task');
    expect(bySource('fresh')).toHaveLength(1);
    expect(bySource('paid')).toHaveLength(1);
    expect(st().tasks.filter((t) => t.status === 'done').map((t) => t.id).sort()).toEqual(['fresh', 'paid']);
    expect(st().ledger.filter((e) => e.sourceType === 'reward')).toHaveLength(1);
    expect((st().rewards.find((r) => r.id === 'r') as Reward).timesRedeemed).toBe(1);
    // Memory and file agree, so the next start shows the same figures.
    const [{ coins }] = await h.db.rows('select sum(coin_delta) coins from ledger where deleted_at is null');
    expect(selectCoinBalance(st())).toBe(coins);
    expect(await h.db.rows("select count(*) n from ledger where source_id in ('fresh', 'paid') and source_type = 'task'")).toEqual([{ n: 2 }]);
    // After the load, actions answer at once again.
    const later = st().addTask({ title: 'later' }) as Task;
    expect(st().completeTask(later.id)).toMatchObject({ xpPaid: later.xp });
  });

  test('each action asked before the ledger is in answers as the same call on a loaded store does', async () => {
    // The same calls, in the same order, on a start that has read the ledger and on one still reading it.
    const calls = (st: () => AppState) => {
      const goal = st().addGoal({ title: 'g', primarySphereId: st().spheres[0].id, bonusXp: 30 }) as Goal;
      const habit = st().addHabit({ title: 'run', sphereId: st().spheres[0].id }) as Habit;
      const slip = st().addHabit({ title: 'snack', sphereId: st().spheres[0].id, polarity: 'negative', coinPenalty: 7 }) as Habit;
      return [
        () => st().updateSettings({ penaltiesEnabled: true }),
        () => st().completeTask('fresh'), () => st().reopenTask('fresh'), () => st().completeTask('paid'),
        () => st().checkInHabit(habit.id), () => st().uncheckHabit(habit.id, todayKey(st().settings.dayStartHour)),
        () => st().slipHabit(slip.id), () => st().applyManualPenalty(5, 'late'), () => st().redeemReward('r'),
        () => st().completeGoal(goal.id), () => st().restoreGoal(goal.id), () => st().completeGoal('missing'),
      ];
    };
    const strip = (v: unknown) => JSON.parse(JSON.stringify(v ?? null, (k, x) => (k === 'entryId' ? 'id' : x)));
    const answers = async (defer: boolean) => {
      const h = await seeded();
      const release = defer ? holdLedgerReads(h) : () => {};
      await h.store.getState().hydrate({ deferLedger: defer });
      const st = () => h.store.getState();
      const asked = calls(st).map((c) => c());
      if (defer) expect(st().ledgerPending).toBe(true);
      release();
      const out = [];
      for (const a of asked) out.push(strip(await a));
      await h.flush();
      return out;
    };
    const loaded = await answers(false);
    expect(loaded.slice(1, 4)).toEqual([expect.objectContaining({ xpPaid: 20 }), { reversed: true }, expect.objectContaining({ xpPaid: 0 })]);
    expect(await answers(true)).toEqual(loaded);
  });

  test('a hydration asked while the ledger is read starts after it, and loses nothing', async () => {
    const h = await seeded();
    const release = holdLedgerReads(h);
    await h.store.getState().hydrate({ deferLedger: true });
    h.store.getState().completeTask('fresh');
    const second = h.store.getState().hydrate();
    release();
    await second;
    await h.flush();
    const s = h.store.getState();
    expect(s.ledgerPending).toBe(false);
    expect(s.ledger.filter((e) => e.sourceId === 'fresh')).toHaveLength(1);
    expect(await h.db.rows("select count(*) n from ledger where source_id = 'fresh'")).toEqual([{ n: 1 }]);
  });

  test('a rest block paid at an earlier start is not paid again by one that has not read the ledger yet', async () => {
    const h = await setupStore();
    await addRestBlockEndedAnHourAgo(h);
    await h.store.getState().hydrate();
    await h.flush();
    expect(h.store.getState().restPaidXp).toBe(8);
    // The next start, in a new page.
    const release = holdLedgerReads(h);
    const next = createAppStore();
    await next.getState().hydrate({ deferLedger: true });
    expect(next.getState().ledger).toEqual([]);
    release();
    await vi.waitFor(() => expect(next.getState().ledgerPending).toBe(false), { timeout: 10_000 });
    await h.flush();
    expect(next.getState().ledger.filter((e) => e.sourceType === 'rest')).toHaveLength(1);
    expect(next.getState().restPaidXp).toBe(0);
    expect(await h.db.rows("select count(*) n from ledger where source_type = 'rest'")).toEqual([{ n: 1 }]);
  });
});
