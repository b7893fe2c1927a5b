// Payouts and escrow across complete, reopen, stage completion and deletion.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { loaded, setupStore, type Harness } from './harness';
import type { LedgerEntry, Stage, Task } from '@/rules/types';

// A real SQLite in WebAssembly: the first open compiles it, which is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
beforeEach(async () => {
  h = await setupStore();
});
afterEach(() => vi.useRealTimers());

const st = () => loaded(h.store.getState());
const balance = () => st().ledger.filter((e) => e.status === 'paid').reduce((n, e) => n + e.coinDelta, 0);
const xp = () => st().ledger.filter((e) => e.status === 'paid').reduce((n, e) => n + e.xpDelta, 0);
const sphere = () => st().spheres[0].id;

function goalWithStages(n = 2) {
  const goal = st().addGoal({ title: 'Run', primarySphereId: sphere(), createPlan: true, planStages: Array.from({ length: n }, (_, i) => `S${i}`) });
  if (typeof goal === 'string') throw new Error(goal);
  const plan = st().plans.find((p) => p.goalId === goal.id)!;
  const stages = st().stages.filter((x) => x.planId === plan.id).sort((a, b) => a.order - b.order);
  return { goal, plan, stages };
}
function task(fields: Partial<Task> & { title?: string } = {}) {
  const t = st().addTask({ title: 't', difficulty: 'hard', ...fields } as never);
  if (typeof t === 'string') throw new Error(t);
  return t;
}
const escrow = (payoutPercent: 50 | 70) => st().updateSettings({ escrow: { enabled: true, payoutPercent } });

describe('completion payout', () => {
  test('outside a stage one entry pays all XP and coins, and the rows are written', async () => {
    const t = task();
    const r = st().completeTask(t.id)!;
    expect(r).toMatchObject({ xpPaid: 40, xpHeld: 0, coinsPaid: 8, levelBefore: 1, levelAfter: 1, leveledUp: false });
    await h.flush();
    expect(await h.db.rows('select status, completed_at is not null as done, dirty from tasks where id = ?', [t.id])).toEqual([{ status: 'done', done: 1, dirty: 1 }]);
    expect(await h.db.rows("select xp_delta, coin_delta, status from ledger where source_id = ?", [t.id])).toEqual([{ xp_delta: 40, coin_delta: 8, status: 'paid' }]);
    expect(st().completeTask(t.id)).toBeNull();
  });

  test.each([
    [50, 40, 20, 20],
    [70, 40, 28, 12],
    [70, 5, 4, 1],
  ] as const)('escrow at %i%% on %i XP pays %i and holds %i', (pct, x, paid, held) => {
    const { stages } = goalWithStages(1);
    escrow(pct);
    const t = task({ stageId: stages[0].id, xp: x });
    const r = st().completeTask(t.id)!;
    expect([r.xpPaid, r.xpHeld, r.coinsPaid]).toEqual([paid, held, Math.floor(x / 5 + 0.5)]);
    const heldEntry = st().ledger.find((e) => e.status === 'held')!;
    expect(heldEntry).toMatchObject({ xpDelta: held, coinDelta: 0, note: `stage:${stages[0].id}` });
    expect(r.stageReadyToComplete?.heldToRelease).toBe(held);
  });

  test('the last task of the last stage of the only plan raises all three flags', () => {
    const { goal, plan, stages } = goalWithStages(1);
    const r = st().completeTask(task({ stageId: stages[0].id }).id)!;
    expect(r.stageReadyToComplete?.stage.id).toBe(stages[0].id);
    expect(r.planReadyToComplete?.id).toBe(plan.id);
    expect(r.goalReadyToComplete?.id).toBe(goal.id);
  });
});

describe('stage completion and escrow', () => {
  test('completing a stage releases its held XP, pays its bonus, tombstones the held row and opens the next stage', async () => {
    const { stages } = goalWithStages(3);
    st().updateStage(stages[0].id, { bonusXp: 40 });
    escrow(50);
    const t = task({ stageId: stages[0].id, xp: 60 });
    st().completeTask(t.id);
    const held = st().ledger.find((e) => e.status === 'held')!;
    const r = st().completeStage(stages[0].id)!;
    expect(r).toMatchObject({ bonusXp: 40, escrowReleased: 30 });
    expect(st().ledger.some((e) => e.status === 'held')).toBe(false);
    const release = st().ledger.find((e) => e.sourceType === 'escrow_release')!;
    expect(release).toMatchObject({ xpDelta: 30, releaseOf: held.id, sourceId: t.id });
    expect(st().ledger.find((e) => e.sourceType === 'stage')).toMatchObject({ xpDelta: 40, coinDelta: 8 });
    const byId = new Map(st().stages.map((x) => [x.id, x.status]));
    expect([byId.get(stages[0].id), byId.get(stages[1].id), byId.get(stages[2].id)]).toEqual(['completed', 'active', 'pending']);
    expect(st().completeStage(stages[0].id)).toBeNull();
    await h.flush();
    expect(await h.db.rows('select status, deleted_at is not null as gone from ledger where id = ?', [held.id])).toEqual([{ status: '', gone: 1 }]);
  });

  test('a task completed into an already completed stage is paid in full', () => {
    const { stages } = goalWithStages(2);
    escrow(50);
    st().completeStage(stages[0].id);
    const r = st().completeTask(task({ stageId: stages[0].id }).id)!;
    expect([r.xpPaid, r.xpHeld]).toEqual([40, 0]);
    expect(st().ledger.some((e) => e.status === 'held')).toBe(false);
  });

  test('stages closed by completePlan and completeGoal release what they hold', () => {
    for (const close of ['plan', 'goal'] as const) {
      const { goal, plan, stages } = goalWithStages(2);
      escrow(50);
      st().completeTask(task({ stageId: stages[1].id }).id);
      const before = xp();
      if (close === 'plan') expect(st().completePlan(plan.id)).toEqual({ bonusXp: 0 });
      else expect(st().completeGoal(goal.id)?.bonusXp).toBe(0);
      expect(st().ledger.some((e) => e.status === 'held')).toBe(false);
      expect(xp() - before).toBe(20);
    }
  });

  test('completing a goal or plan that is missing or not active pays nothing and changes nothing', () => {
    const { goal, plan } = goalWithStages(1);
    st().updateGoal(goal.id, { bonusXp: 100 });
    st().updatePlan(plan.id, { bonusXp: 50 });
    const level = st().completeTask(task({ xp: 1000 }).id)!.levelAfter;
    expect(level).toBeGreaterThan(1);
    st().archivePlan(plan.id);
    st().abandonGoal(goal.id);
    const before = st().ledger.length;
    for (const [run, answer] of [
      [() => st().completePlan(plan.id), { bonusXp: 0 }],
      [() => st().completePlan('nope'), { bonusXp: 0 }],
      [() => st().completeGoal(goal.id), { bonusXp: 0, levelAfter: level }],
      [() => st().completeGoal('nope'), { bonusXp: 0, levelAfter: level }],
    ] as const) expect(run()).toEqual(answer);
    expect([st().ledger.length, st().plans[0].status, st().goals[0].status]).toEqual([before, 'archived', 'abandoned']);
  });

  test('a goal bonus is paid once; restoring reverses it; completing again pays again', () => {
    const { goal } = goalWithStages(1);
    st().updateGoal(goal.id, { bonusXp: 100 });
    expect(st().completeGoal(goal.id)?.bonusXp).toBe(100);
    expect(st().completeGoal(goal.id)).toEqual({ bonusXp: 0, levelAfter: 1 });
    st().restoreGoal(goal.id);
    expect(xp()).toBe(0);
    expect(st().completeGoal(goal.id)?.bonusXp).toBe(100);
    expect(xp()).toBe(100);
  });

  test('switching escrow off releases every held entry', () => {
    const { stages } = goalWithStages(1);
    escrow(50);
    for (const x of [30, 30, 30]) st().completeTask(task({ stageId: stages[0].id, xp: x }).id);
    const before = xp();
    st().updateSettings({ escrow: { enabled: false, payoutPercent: 50 } });
    expect(st().ledger.filter((e) => e.sourceType === 'escrow_release').map((e) => e.xpDelta)).toEqual([15, 15, 15]);
    expect(xp() - before).toBe(45);
  });
});

describe('reopen', () => {
  test('within the window it reverses the payout and drops the hold; completing and reopening again reverses the second payout', async () => {
    const { stages } = goalWithStages(1);
    escrow(50);
    const t = task({ stageId: stages[0].id });
    st().completeTask(t.id);
    expect(st().reopenTask(t.id)).toEqual({ reversed: true });
    expect([xp(), balance()]).toEqual([0, 0]);
    expect(st().ledger.some((e) => e.status === 'held')).toBe(false);
    st().completeTask(t.id);
    const second = st().ledger.filter((e) => e.sourceType === 'task' && e.status === 'paid').at(-1)!;
    st().reopenTask(t.id);
    const reversals = st().ledger.filter((e) => e.sourceType === 'reversal');
    expect(reversals.map((e) => e.note)).toContain(`reversal:${second.id}`);
    expect(new Set(reversals.map((e) => e.note)).size).toBe(2);
    expect(xp()).toBe(0);
  });

  test('after 24 hours the XP stays, and completing again does not pay a second time', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const t = task();
    st().completeTask(t.id);
    vi.setSystemTime(Date.now() + 25 * 3600_000);
    expect(st().reopenTask(t.id)).toEqual({ reversed: false, reason: 'late' });
    expect(xp()).toBe(40);
    expect(st().completeTask(t.id)?.xpPaid).toBe(0);
    expect(xp()).toBe(40);
  });

  test('after the stage was completed, reopening also reverses the release of its held part', () => {
    const { stages } = goalWithStages(1);
    escrow(50);
    const t = task({ stageId: stages[0].id });
    st().completeTask(t.id);
    st().completeStage(stages[0].id);
    expect(xp()).toBe(40);
    st().reopenTask(t.id);
    expect(xp()).toBe(0);
  });

  test('a completed streak task reverses its completion payout, not its oldest check-in', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const t = task({ kind: 'streak', targetCount: 2, streakMode: 'cumulative', xp: 25 });
    expect(st().checkInStreak(t.id)?.xpPaid).toBe(4);
    expect(st().checkInStreak(t.id)).toBeNull();
    vi.setSystemTime(Date.now() + 24 * 3600_000);
    const done = st().checkInStreak(t.id)!;
    expect(done).toMatchObject({ streakJustCompleted: true, xpPaid: 25, coinsPaid: 5 });
    st().reopenTask(t.id);
    expect([xp(), balance()]).toEqual([4, 0]);
  });

  test('a reversal never takes coins the user has spent', () => {
    const t = task();
    st().completeTask(t.id);
    const reward = st().addReward({ title: 'film', category: 'bonus', cost: 8 });
    if (typeof reward === 'string') throw new Error(reward);
    expect(st().redeemReward(reward.id).ok).toBe(true);
    expect(st().reopenTask(t.id)).toEqual({ reversed: false, reason: 'coins-spent' });
    expect(balance()).toBe(0);
    expect(st().tasks.find((x) => x.id === t.id)?.status).toBe('open');
  });
});

describe('deletion', () => {
  test('deleting a stage in mode delete removes its own tasks only: subtasks and blocks stay', async () => {
    const { stages } = goalWithStages(1);
    escrow(50);
    const parent = task({ stageId: stages[0].id });
    const child = task({ parentTaskId: parent.id });
    st().completeTask(parent.id);
    for (const taskId of [parent.id, child.id]) {
      const block = st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T11:00:00.000Z', type: 'task', taskId });
      if (typeof block === 'string') throw new Error(block);
    }
    st().deleteStage(stages[0].id, 'delete');
    expect(st().tasks.map((x) => x.id)).toEqual([child.id]);
    expect(st().blocks.map((b) => [b.type, b.taskId])).toEqual([['task', parent.id], ['task', child.id]]);
    expect(st().ledger.some((e) => e.status === 'held')).toBe(false);
    expect(xp()).toBe(20);
    await h.flush();
    expect(await h.db.rows('select id from tasks where deleted_at is not null')).toEqual([{ id: parent.id }]);
    expect(await h.db.rows('select type, task_id from blocks order by task_id = ?', [child.id])).toEqual([
      { type: 'task', task_id: parent.id }, { type: 'task', task_id: child.id },
    ]);
  });

  test('deleting a goal in mode unlink keeps its tasks without stage or goal and unlinks habits', () => {
    const { goal, stages } = goalWithStages(1);
    const t = task({ stageId: stages[0].id, goalId: goal.id });
    const habit = st().addHabit({ title: 'h', sphereId: sphere(), goalId: goal.id });
    if (typeof habit === 'string') throw new Error(habit);
    st().deleteGoal(goal.id, 'unlink');
    const kept = st().tasks.find((x) => x.id === t.id)!;
    expect([kept.stageId, kept.goalId]).toEqual([undefined, undefined]);
    expect(st().habits[0].goalId).toBeUndefined();
    expect(st().plans).toEqual([]);
    expect(st().stages).toEqual([]);
  });

  test('a new stage takes the highest order plus one, also after a deletion', () => {
    const { plan, stages } = goalWithStages(3);
    st().deleteStage(stages[0].id, 'unlink');
    const added = st().addStage({ planId: plan.id, title: 'new' }) as Stage;
    expect(added.order).toBe(3);
    expect(new Set(st().stages.map((x) => x.order)).size).toBe(st().stages.length);
  });
});

export type { LedgerEntry };

describe('restore and plan deletion', () => {
  test('restorePlan brings back an archived plan and its abandoned goal; not under a completed goal', () => {
    const { goal, plan } = goalWithStages(1);
    st().archivePlan(plan.id);
    st().abandonGoal(goal.id);
    expect(st().restorePlan(plan.id)).toBe(true);
    expect([st().plans[0].status, st().goals[0].status]).toEqual(['active', 'active']);
    st().archivePlan(plan.id);
    st().completeGoal(goal.id);
    expect(st().restorePlan(plan.id)).toBe(false);
  });

  test('a goal closed with two active plans reopens both on restore; a plan completed by itself stays completed', () => {
    const { goal, plan } = goalWithStages(1);
    const second = st().addPlan({ goalId: goal.id, title: 'p2' });
    const third = st().addPlan({ goalId: goal.id, title: 'p3' });
    if (typeof second === 'string' || typeof third === 'string') throw new Error('plan');
    st().completePlan(third.id);
    st().completeGoal(goal.id);
    st().restoreGoal(goal.id);
    const status = new Map(st().plans.map((p) => [p.id, p.status]));
    expect([status.get(plan.id), status.get(second.id), status.get(third.id)]).toEqual(['active', 'active', 'completed']);
  });

  test('deleting a plan in mode unlink moves its stage tasks to the goal; mode delete takes subtasks and frees blocks', () => {
    const a = goalWithStages(1);
    const t = task({ stageId: a.stages[0].id });
    st().deletePlan(a.plan.id, 'unlink');
    expect(st().tasks.find((x) => x.id === t.id)).toMatchObject({ goalId: a.goal.id });
    expect(st().tasks.find((x) => x.id === t.id)!.stageId).toBeUndefined();
    const b = goalWithStages(1);
    const p = task({ stageId: b.stages[0].id });
    const c = task({ parentTaskId: p.id });
    st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T11:00:00.000Z', type: 'task', taskId: c.id });
    st().deleteGoal(b.goal.id, 'delete');
    expect(st().tasks.some((x) => x.id === p.id || x.id === c.id)).toBe(false);
    expect(st().blocks.every((x) => x.type === 'free' && !x.taskId)).toBe(true);
  });
});
