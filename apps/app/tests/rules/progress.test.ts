// Progress of stages, plans and goals; gating; pauses; deletion scope, orphans and restore.
import { describe, expect, it } from 'vitest';
import {
  canRestoreGoal,
  canRestorePlan,
  clampPercent,
  deletionScope,
  findOrphans,
  goalProgress,
  isPausedOn,
  isStageUnlocked,
  mergePauseRanges,
  planProgress,
  setPaused,
  stageProgress,
} from '@/rules';
import type { Goal, PauseRange, Plan, Stage } from '@/rules';
import { task } from './helpers';

const stage = (id: string, over: Partial<Stage> = {}): Stage => ({
  id, title: id, planId: 'p1', order: 0, bonusXp: 0, status: 'active', gating: 'sequential', createdAt: '', ...over,
});
const plan = (id: string, over: Partial<Plan> = {}): Plan => ({ id, title: id, goalId: 'g1', bonusXp: 0, status: 'active', createdAt: '', ...over });
const goal = (over: Partial<Goal> = {}): Goal => ({
  id: 'g1', title: 'G', primarySphereId: 's', secondarySphereIds: [], difficulty: 'medium', bonusXp: 0, status: 'active', progressMode: 'auto', createdAt: '', ...over,
});

describe('progress', () => {
  it('weighs tasks by difficulty', () => {
    const tasks = [
      task({ id: 'a', stageId: 'st', difficulty: 'medium', status: 'done' }),
      task({ id: 'b', stageId: 'st', difficulty: 'medium' }),
      task({ id: 'c', stageId: 'st', difficulty: 'medium' }),
      task({ id: 'd', stageId: 'st', difficulty: 'hard', status: 'done' }),
      task({ id: 'e', stageId: 'st', status: 'archived' }),
    ];
    expect(stageProgress(stage('st'), tasks, 'en')).toEqual({ percent: 57, doneCount: 2, totalCount: 4, unit: 'tasks' });
    // The unit follows "of {total}": "2 из 4 задач".
    expect(stageProgress(stage('st'), tasks, 'ru')?.unit).toBe('задач');
  });

  it('counts an open streak task by its check-ins and an unknown difficulty as medium', () => {
    const half = task({ stageId: 'st', kind: 'streak', targetCount: 10, currentCount: 5 });
    expect(stageProgress(stage('st'), [half], 'en')?.percent).toBe(50);
    const odd = [task({ id: 'x', stageId: 'st', difficulty: 'mythic' as never, status: 'done' }), task({ id: 'y', stageId: 'st', difficulty: 'medium' })];
    expect(stageProgress(stage('st'), odd, 'en')?.percent).toBe(50);
  });

  it('leaves recurring tasks out', () => {
    const tasks = [task({ stageId: 'st', kind: 'recurring' })];
    expect(stageProgress(stage('st'), tasks, 'en')).toBeNull();
    expect(planProgress(plan('p1'), [stage('st')], tasks, 'en')?.percent).toBe(0);
    expect(planProgress(plan('p1', { status: 'completed' }), [stage('st')], tasks, 'en')?.percent).toBe(100);
    expect(planProgress(plan('p1'), [], tasks, 'en')).toBeNull();
  });

  it('averages stages for a plan', () => {
    const stages = [stage('a', { status: 'completed' }), stage('b'), stage('c', { planId: 'other' })];
    const tasks = [task({ stageId: 'b', status: 'done', difficulty: 'easy' }), task({ id: 't2', stageId: 'b', difficulty: 'easy' })];
    expect(planProgress(plan('p1'), stages, tasks, 'en')).toEqual({ percent: 75, doneCount: 1, totalCount: 2, unit: 'stages' });
  });

  it('takes a goal from its plans, its direct tasks, the manual figure or nothing', () => {
    const direct = [task({ id: 'a', goalId: 'g1', status: 'done' }), task({ id: 'b', goalId: 'g1' })];
    expect(goalProgress(goal(), [], [], direct, 'en')).toMatchObject({ percent: 50, source: 'tasks', doneCount: 1, totalCount: 2 });
    expect(goalProgress(goal(), [plan('p1', { status: 'archived' })], [stage('a', { status: 'completed' })], direct, 'en').source).toBe('tasks');
    expect(goalProgress(goal(), [plan('p1')], [stage('a', { status: 'completed' }), stage('b')], direct, 'en')).toMatchObject({ percent: 50, source: 'plan' });
    expect(goalProgress(goal({ progressMode: 'manual', manualProgress: 40 }), [], [], [], 'en')).toEqual({ percent: 40, doneCount: 0, totalCount: 0, unit: '', source: 'manual' });
    expect(goalProgress(goal({ progressMode: 'manual', manualProgress: 140 }), [], [], [], 'en').percent).toBe(100);
    expect(goalProgress(goal(), [], [], [], 'en')).toMatchObject({ percent: 0, source: 'none' });
    expect(goalProgress(goal({ status: 'completed' }), [], [], [], 'en')).toMatchObject({ percent: 100, source: 'none' });
  });

  it('clamps percentages', () => {
    expect([Number.NaN, -5, 42.5, 250].map(clampPercent)).toEqual([0, 0, 42.5, 100]);
  });
});

describe('stage gating', () => {
  it('opens a sequential stage after the one before it, a parallel one always', () => {
    const first = stage('a', { order: 1 });
    const second = stage('b', { order: 2 });
    expect(isStageUnlocked(second, [second, first])).toBe(false);
    expect(isStageUnlocked(second, [second, { ...first, status: 'completed' }])).toBe(true);
    expect(isStageUnlocked(first, [second, first])).toBe(true);
    expect(isStageUnlocked({ ...second, gating: 'parallel' }, [first, second])).toBe(true);
    expect(isStageUnlocked(stage('z'), [first])).toBe(true);
  });

  it('keeps the list order for equal positions', () => {
    const a = stage('a', { order: 0 });
    const b = stage('b', { order: 0 });
    expect(isStageUnlocked(b, [a, b])).toBe(false);
    expect(isStageUnlocked(a, [a, b])).toBe(true);
  });
});

describe('pauses', () => {
  const closed: PauseRange = { from: '2026-03-01', to: '2026-03-05' };

  it('covers from inclusive to exclusive, open ranges to the end', () => {
    expect(isPausedOn([closed], '2026-03-01')).toBe(true);
    expect(isPausedOn([closed], '2026-03-04')).toBe(true);
    expect(isPausedOn([closed], '2026-03-05')).toBe(false);
    expect(isPausedOn([{ from: '2026-03-05', to: null }], '2027-01-01')).toBe(true);
    expect(isPausedOn([], '2026-03-05')).toBe(false);
  });

  it('switches pause mode and returns the same list when nothing changes', () => {
    const ranges = [closed];
    expect(setPaused(ranges, true, '2026-03-05')).toEqual([{ from: '2026-03-01', to: null }]);
    expect(setPaused(ranges, true, '2026-03-06')).toEqual([closed, { from: '2026-03-06', to: null }]);
    expect(setPaused(ranges, false, '2026-03-06')).toBe(ranges);
    const open = [closed, { from: '2026-03-05', to: null }];
    expect(setPaused(open, true, '2026-03-09')).toBe(open);
    expect(setPaused(open, false, '2026-03-05')).toEqual([closed]);
    expect(setPaused(open, false, '2026-03-09')).toEqual([closed, { from: '2026-03-05', to: '2026-03-09' }]);
    expect(open).toEqual([closed, { from: '2026-03-05', to: null }]);
  });

  it('merges the closed local ranges the remote lacks', () => {
    const remote = [{ from: '2026-02-01', to: '2026-02-03' }];
    expect(mergePauseRanges([], remote)).toBe(remote);
    expect(mergePauseRanges([{ from: '2026-02-01', to: '2026-02-05' }, { from: '2026-04-01', to: null }], remote)).toBe(remote);
    expect(mergePauseRanges([closed, { from: '2026-01-10', to: '2026-01-12' }], remote)).toEqual([
      { from: '2026-01-10', to: '2026-01-12' }, remote[0], closed,
    ]);
  });
});

describe('deletion scope and orphans', () => {
  const state = {
    plans: [plan('p1'), plan('p2'), plan('p3', { goalId: 'g2' })],
    stages: [stage('s1'), stage('s2', { planId: 'p2' }), stage('s3', { planId: 'p3' })],
    tasks: [
      task({ id: 'inStage', stageId: 's1', goalId: 'g1' }),
      task({ id: 'direct', goalId: 'g1' }),
      task({ id: 'other', stageId: 's3', goalId: 'g2' }),
      task({ id: 'loose' }),
    ],
  };

  it('takes a goal’s plans, stages and all its tasks, a plan’s only through its stages', () => {
    expect(deletionScope(state, { goalId: 'g1' })).toEqual({ planIds: ['p1', 'p2'], stageIds: ['s1', 's2'], taskIds: ['inStage', 'direct'] });
    expect(deletionScope(state, { planId: 'p1' })).toEqual({ planIds: ['p1'], stageIds: ['s1'], taskIds: ['inStage'] });
    expect(deletionScope(state, { planId: 'nope' })).toEqual({ planIds: [], stageIds: [], taskIds: [] });
  });

  it('re-points tasks of a deleted stage to the surviving goal and cuts a deleted goal', () => {
    const s = {
      goals: [goal(), goal({ id: 'g3' })],
      plans: [plan('p1')],
      stages: [stage('s1')],
      tasks: [
        task({ id: 'a', stageId: 'gone' }),
        task({ id: 'b', stageId: 's1', goalId: 'g2' }),
        task({ id: 'c', stageId: 'sx', goalId: 'g3' }),
        task({ id: 'd', goalId: 'g3' }),
      ],
      habits: [{ id: 'h1', goalId: 'g2' }, { id: 'h2', goalId: 'g1' }],
      ledger: [
        { id: 'e1', status: 'held' as const, note: 'stage:gone' },
        { id: 'e2', status: 'held' as const, note: 'stage:s1' },
        { id: 'e3', status: 'paid' as const, note: 'stage:gone' },
        { id: 'e4', status: 'held' as const, note: 'stage:sx' },
      ],
    };
    const deleted = { goals: [goal({ id: 'g2' })], plans: [plan('px', { goalId: 'g2' })], stages: [stage('gone', { planId: 'p1' }), stage('sx', { planId: 'px' })] };
    expect(findOrphans(s, deleted)).toEqual({
      tasks: [
        { id: 'a', goalId: 'g1' },
        { id: 'b', stageId: 's1' },
        { id: 'c', goalId: 'g3' },
      ],
      habitIds: ['h1'],
      heldEntryIds: ['e1', 'e4'],
    });
  });

  it('restores only what may come back', () => {
    expect(canRestoreGoal(goal({ status: 'archived' }))).toBe(true);
    expect(canRestoreGoal(goal({ status: 'abandoned' }))).toBe(true);
    expect(canRestoreGoal(goal({ status: 'completed' }))).toBe(false);
    expect(canRestorePlan(plan('p', { status: 'archived' }), goal())).toBe(true);
    expect(canRestorePlan(plan('p', { status: 'archived' }), goal({ status: 'completed' }))).toBe(false);
    expect(canRestorePlan(plan('p', { status: 'archived' }), undefined)).toBe(false);
    expect(canRestorePlan(plan('p'), goal())).toBe(false);
  });
});
