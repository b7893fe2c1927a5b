// A recurring completion round trip, habit check-ins and their undo, penalties and the shop.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { loaded, setupStore, type Harness } from './harness';
import type { Habit, Reward, Task } from '@/rules/types';
import { addDaysKey, habitStreak, todayKey } from '@/rules';
import { selectHabitStreak } from '@/store/habits';

// A real SQLite in WebAssembly: the first open compiles it, which is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
beforeEach(async () => {
  h = await setupStore();
});
afterEach(() => vi.useRealTimers());
const st = () => loaded(h.store.getState());
const coins = () => st().ledger.filter((e) => e.status === 'paid').reduce((n, e) => n + e.coinDelta, 0);
const xp = () => st().ledger.filter((e) => e.status === 'paid').reduce((n, e) => n + e.xpDelta, 0);

test('reopening a completed recurring task keeps its next occurrence; completing again finds it instead of making another', async () => {
  const t = st().addTask({ title: 'water plants', kind: 'recurring', recurrenceRule: 'daily', deadline: '2030-03-04T09:00:00.000Z', xp: 5 }) as Task;
  st().completeTask(t.id);
  const open = () => st().tasks.filter((x) => x.status === 'open');
  expect(open()).toHaveLength(1);
  const next = open()[0];
  expect(next.id).not.toBe(t.id);
  expect(Date.parse(next.deadline!) - Date.parse(t.deadline!)).toBeGreaterThan(20 * 3600_000);
  // The user works on the next occurrence before reopening the completed one.
  st().updateTask(next.id, { notes: 'use the rain water' });
  const sub = st().addTask({ title: 'fill the can', parentTaskId: next.id }) as Task;

  st().reopenTask(t.id);
  expect(open().map((x) => x.id).sort()).toEqual([t.id, next.id, sub.id].sort());
  await h.flush();
  expect(await h.db.rows('select notes, deleted_at is null as live from tasks where id = ?', [next.id])).toEqual([{ notes: 'use the rain water', live: 1 }]);

  st().completeTask(t.id);
  expect(st().tasks.filter((x) => !x.parentTaskId && x.status === 'open').map((x) => x.id)).toEqual([next.id]);
  expect(st().tasks.find((x) => x.id === next.id)?.notes).toBe('use the rain water');
  await h.flush();
  expect(await h.db.rows("select count(*) as n from tasks where status = 'open' and deleted_at is null and parent_task_id is null")).toEqual([{ n: 1 }]);
  expect(xp()).toBe(5);
});

describe('habits', () => {
  function habit(fields: Partial<Habit> = {}) {
    const x = st().addHabit({ title: 'read', sphereId: st().spheres[0].id, ...fields });
    if (typeof x === 'string') throw new Error(x);
    return x;
  }

  test('the kept streak follows the record through a check-in and its undo, and the day and pauses asked for', () => {
    const x = habit();
    const day = todayKey(st().settings.dayStartHour);
    const rec = () => st().habits.find((y) => y.id === x.id)!;
    const none: never[] = [];
    expect(selectHabitStreak(rec(), day, none)).toBe(0);
    st().checkInHabit(x.id);
    const checked = rec();
    expect(selectHabitStreak(checked, day, none)).toBe(1);
    expect(selectHabitStreak(checked, addDaysKey(day, 3), none)).toBe(habitStreak(checked, checked.checkIns, addDaysKey(day, 3), none));
    const paused = [{ from: addDaysKey(day, -3), to: null }];
    expect(selectHabitStreak(checked, day, paused)).toBe(habitStreak(checked, checked.checkIns, day, paused));
    st().uncheckHabit(x.id, day);
    expect(selectHabitStreak(rec(), day, none)).toBe(0);
    expect(selectHabitStreak(checked, day, none)).toBe(1);
  });

  test('a second check-in on one logical day is refused', () => {
    const x = habit();
    expect(st().checkInHabit(x.id)).toEqual({ xp: 5, streak: 1 });
    expect(st().checkInHabit(x.id)).toBeNull();
    expect(st().ledger).toHaveLength(1);
  });

  test('unchecking reverses what the check-in paid, not the current XP per check-in', async () => {
    const x = habit({ xpPerCheckIn: 5 });
    st().checkInHabit(x.id);
    st().updateHabit(x.id, { xpPerCheckIn: 10 });
    const day = st().habits[0].checkIns[0];
    st().uncheckHabit(x.id, day);
    expect([xp(), coins()]).toEqual([0, 0]);
    const rev = st().ledger.find((e) => e.sourceType === 'reversal')!;
    expect(rev).toMatchObject({ xpDelta: -5, coinDelta: -1, sourceId: x.id });
    expect(st().habits[0].checkIns).toEqual([]);
    st().uncheckHabit(x.id, day);
    expect(st().ledger).toHaveLength(2);
    await h.flush();
    expect(await h.db.rows('select check_ins from habits')).toEqual([{ check_ins: '[]' }]);
  });

  test('a check-in whose coins were spent cannot be unchecked, so its day is never paid twice', async () => {
    const x = habit({ xpPerCheckIn: 10 });
    st().checkInHabit(x.id); // 10 XP, 2 coins
    const reward = st().addReward({ title: 'tea', category: 'bonus', cost: 2 });
    if (typeof reward === 'string') throw new Error(reward);
    expect(st().redeemReward(reward.id).ok).toBe(true);
    const day = st().habits[0].checkIns[0];
    expect(st().uncheckHabit(x.id, day)).toEqual({ ok: false, reason: 'coins-spent' });
    expect(st().habits[0].checkIns).toEqual([day]);
    expect(st().checkInHabit(x.id)).toBeNull();
    expect(xp()).toBe(10);
    await h.flush();
    expect(await h.db.rows('select check_ins from habits')).toEqual([{ check_ins: JSON.stringify([day]) }]);
  });

  test('slips share the daily cap, are limited by the balance unless hardcore, and undo once', () => {
    const t = st().addTask({ title: 'earn', xp: 500 }) as Task;
    st().completeTask(t.id); // 100 coins
    const x = habit({ polarity: 'negative', coinPenalty: 60 });
    expect(st().slipHabit(x.id)).toBeNull();
    st().updateSettings({ penaltiesEnabled: true });
    const first = st().slipHabit(x.id)!;
    expect(first.coins).toBe(60);
    expect(st().slipHabit(x.id)?.coins).toBe(40);
    expect(st().slipHabit(x.id)).toEqual({ coins: 0 });
    expect(st().undoSlip(first.entryId!)).toBe(true);
    expect(st().undoSlip(first.entryId!)).toBe(false);
    expect(coins()).toBe(60);
    expect(st().applyManualPenalty(100)).toEqual({ applied: 60 });
    expect(coins()).toBe(0);
    expect(st().applyManualPenalty(5)).toEqual({ applied: 0 });
    // A balance pushed below 0 in hardcore mode charges nothing, and gives nothing, once it is off.
    st().updateSettings({ hardcoreBalance: true, penaltyDailyCap: 1000 });
    expect(st().applyManualPenalty(5)).toEqual({ applied: 5 });
    st().updateSettings({ hardcoreBalance: false });
    const entries = st().ledger.length;
    expect([st().slipHabit(x.id), st().applyManualPenalty(5)]).toEqual([{ coins: 0 }, { applied: 0 }]);
    expect([coins(), st().ledger.length]).toEqual([-5, entries]);
  });
});

describe('rewards', () => {
  test('refusals change nothing; a reward costing exactly the balance can be bought', () => {
    st().completeTask((st().addTask({ title: 'x', xp: 50 }) as Task).id); // 10 coins
    const once = st().addReward({ title: 'once', category: 'bonus', cost: 10, isRepeatable: false }) as Reward;
    const dear = st().addReward({ title: 'dear', category: 'bonus', cost: 11 }) as Reward;
    const before = st().ledger.length;
    expect(st().redeemReward('missing')).toEqual({ ok: false, reason: 'not-found', coinsSpent: 0, xpEarned: 0 });
    expect(st().redeemReward(dear.id)).toMatchObject({ ok: false, reason: 'not-enough-coins' });
    expect(st().ledger).toHaveLength(before);
    expect(st().redeemReward(once.id)).toEqual({ ok: true, coinsSpent: 10, xpEarned: 0 });
    expect(coins()).toBe(0);
    expect(st().redeemReward(once.id)).toMatchObject({ ok: false, reason: 'already-redeemed' });
    expect(st().redemptions).toHaveLength(1);
  });

  test('a recovery reward pays rest XP to the rest area and spends nothing', async () => {
    const rec = st().addReward({ title: 'walk', category: 'recovery', cost: 30 }) as Reward;
    expect(rec.cost).toBe(0);
    expect(st().redeemReward(rec.id)).toEqual({ ok: true, coinsSpent: 0, xpEarned: 8 });
    const rest = st().spheres.find((a) => a.colorKey === 'rest')!;
    expect(st().ledger.at(-1)).toMatchObject({ sourceType: 'reward', xpDelta: 8, coinDelta: 0, sphereId: rest.id });
    await h.flush();
    expect(await h.db.rows('select reward_title, updated_at = occurred_at as same from redemptions')).toEqual([{ reward_title: 'walk', same: 1 }]);
  });
});
