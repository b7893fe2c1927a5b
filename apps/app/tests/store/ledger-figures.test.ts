// Random sequences of the actions that pay and take back XP and coins, on a small store: after every
// step each figure a screen shows that sums earnings equals the plain sum of the ledger rows.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { setupStore, type Harness } from './harness';
import { levelFromTotalXp, todayKey } from '@/rules';
import type { LedgerEntry } from '@/rules/types';
import { goalXp, heldOfStage } from '@/screens/goals/logic';
import { deriveAchievements, growth, profileFigures, xpBySphereRows } from '@/screens/profile/logic';
import { statsBase, statsForPeriod } from '@/screens/stats/logic';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 30_000 });
afterEach(() => vi.useRealTimers());

function seeded(seed: number) {
  let s = seed;
  return () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
}

const paid = (ledger: readonly LedgerEntry[], keep: (e: LedgerEntry) => boolean = () => true) =>
  ledger.filter((e) => e.status === 'paid' && keep(e));
const sumXp = (list: readonly LedgerEntry[]) => list.reduce((n, e) => n + e.xpDelta, 0);

function checkFigures(h: Harness, step: string) {
  const s = h.store.getState();
  const { ledger, settings } = s;
  const dsh = settings.dayStartHour;
  const today = todayKey(dsh);
  const total = sumXp(paid(ledger));
  const coins = paid(ledger).reduce((n, e) => n + e.coinDelta, 0);
  for (const g of s.goals) {
    expect(goalXp(ledger, g.id), `${step}: goal ${g.title}`).toEqual({
      earned: sumXp(paid(ledger, (e) => e.goalId === g.id)),
      held: sumXp(ledger.filter((e) => e.status === 'held' && e.goalId === g.id)),
    });
  }
  for (const st of s.stages) {
    expect(heldOfStage(ledger, st.id), `${step}: stage ${st.title}`).toBe(sumXp(ledger.filter((e) => e.status === 'held' && e.note === `stage:${st.id}`)));
  }
  // Every entry falls within the last 30 days here, so the charts' sums are the totals.
  const base = statsBase({ ledger, tasks: s.tasks, spheres: s.spheres, goals: s.goals, dayStartHour: dsh, today });
  expect(base.totals.totalXp, `${step}: statistics total`).toBe(total);
  expect(statsForPeriod(base, '30d').xpTotal, `${step}: statistics chart`).toBe(total);
  expect(growth(ledger, today, 30, dsh).values.reduce((a, b) => a + b, 0), `${step}: profile chart`).toBe(total);
  const bySphere = s.spheres
    .map((sp) => [sp.id, sumXp(paid(ledger, (e) => e.sphereId === sp.id))] as const)
    .filter(([, xp]) => xp > 0);
  const sorted = (rows: (readonly [string, number])[]) => [...rows].sort((a, b) => b[1] - a[1] || a[0].localeCompare(b[0]));
  expect(sorted(base.balance.map((r) => [r.sphere.id, r.xp])), `${step}: statistics balance`).toEqual(sorted(bySphere));
  expect(sorted(xpBySphereRows(ledger, s.spheres).map((r) => [r.sphere.id, r.xp])), `${step}: profile spheres`).toEqual(sorted(bySphere));
  const data = { goals: s.goals, plans: s.plans, stages: s.stages, tasks: s.tasks, habits: s.habits, ledger };
  const fig = profileFigures(data, today, settings.pauseRanges);
  expect([fig.totalXp, fig.level.level, fig.coinBalance], `${step}: profile`).toEqual([total, levelFromTotalXp(total).level, coins]);
  const collector = deriveAchievements(data).find((a) => a.id === 'collector')!;
  expect(collector.progress, `${step}: collector`).toBe(Math.max(0, Math.min(1000, coins)));
}

describe('every figure agrees with the ledger', () => {
  test.each([1, 2, 3, 4])('after every step of random sequence %i', async (seed) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 4, 4, 10, 0));
    const h = await setupStore();
    const st = () => h.store.getState();
    const rnd = seeded(seed);
    const pick = <T,>(list: readonly T[]): T | undefined => (list.length ? list[Math.floor(rnd() * list.length)] : undefined);
    const spheres = st().spheres.slice(0, 3).map((x) => x.id);
    st().updateSettings({ escrow: { enabled: true, payoutPercent: 50 } });
    for (let g = 0; g < 2; g++) {
      const goal = st().addGoal({ title: `G${g}`, primarySphereId: spheres[g], bonusXp: 30, createPlan: true, planStages: ['A', 'B'] } as never);
      if (typeof goal === 'string') throw new Error(goal);
      for (const stage of st().stages.filter((x) => st().plans.some((p) => p.id === x.planId && p.goalId === goal.id))) st().updateStage(stage.id, { bonusXp: 20 });
    }
    const habit = st().addHabit({ title: 'Walk', sphereId: spheres[2] } as never);
    if (typeof habit === 'string') throw new Error(habit);
    const reward = st().addReward({ title: 'Film', category: 'bonus', cost: 15, isRepeatable: true });
    if (typeof reward === 'string') throw new Error(reward);

    const addTask = () => {
      const stage = pick(st().stages.filter((x) => x.status !== 'completed'));
      const goalId = stage ? st().plans.find((p) => p.id === stage.planId)?.goalId : undefined;
      const where = rnd();
      const fields =
        stage && where < 0.5 ? { stageId: stage.id, ...(rnd() < 0.5 ? { goalId } : {}) } : where < 0.75 && goalId ? { goalId } : { sphereId: pick(spheres) };
      st().addTask({ title: `T${st().tasks.length}`, difficulty: pick(['easy', 'medium', 'hard'] as const), ...fields } as never);
    };
    for (let i = 0; i < 4; i++) addTask();

    const actions: [string, () => unknown][] = [
      ['add task', addTask],
      ['complete', () => { const t = pick(st().tasks.filter((x) => x.status === 'open')); return t && st().completeTask(t.id); }],
      ['complete', () => { const t = pick(st().tasks.filter((x) => x.status === 'open')); return t && st().completeTask(t.id); }],
      ['reopen', () => { const t = pick(st().tasks.filter((x) => x.status === 'done')); return t && st().reopenTask(t.id); }],
      ['check in', () => st().checkInHabit(habit.id)],
      ['uncheck', () => st().uncheckHabit(habit.id, todayKey(st().settings.dayStartHour))],
      ['close stage', () => { const x = pick(st().stages.filter((y) => y.status === 'active')); return x && st().completeStage(x.id); }],
      ['complete goal', () => { const g = pick(st().goals.filter((x) => x.status === 'active')); return g && st().completeGoal(g.id); }],
      ['restore', () => { const g = pick(st().goals.filter((x) => x.status === 'completed')); return g && st().restoreGoal(g.id); }],
      ['redeem', () => st().redeemReward(reward.id)],
      ['an hour passes', () => vi.setSystemTime(Date.now() + 3_600_000)],
      ['a day passes', () => vi.setSystemTime(Date.now() + 25 * 3_600_000)],
    ];
    checkFigures(h, 'start');
    for (let i = 0; i < 60; i++) {
      const [name, run] = pick(actions)!;
      run();
      vi.setSystemTime(Date.now() + 60_000);
      checkFigures(h, `step ${i} (${name})`);
    }
    // The sequences did reverse something, or the test would show nothing.
    expect(st().ledger.some((e) => e.sourceType === 'reversal')).toBe(true);
    await h.flush();
  });
});
