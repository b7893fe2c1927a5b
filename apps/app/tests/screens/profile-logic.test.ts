// Achievements and profile figures over small data sets that show each rule's edge.
import { describe, expect, it } from 'vitest';
import type { Goal, Habit, LedgerEntry, LifeSphere, Plan, Stage, Task } from '@/rules/types';
import { deriveAchievements, profileFigures, xpBySphereRows, type AchievementData } from '@/screens/profile/logic';

const none: AchievementData = { goals: [], plans: [], stages: [], tasks: [], habits: [], ledger: [] };
const task = (p: Partial<Task>) => ({ id: Math.random().toString(36), status: 'done', difficulty: 'medium', createdAt: '2026-01-01T00:00:00.000Z', ...p }) as Task;
const entry = (p: Partial<LedgerEntry>) => ({ id: Math.random().toString(36), occurredAt: '2026-03-01T12:00:00.000Z', sourceType: 'task', sourceId: 'x', xpDelta: 0, coinDelta: 0, status: 'paid', ...p }) as LedgerEntry;
const byId = (d: Partial<AchievementData>) => Object.fromEntries(deriveAchievements({ ...none, ...d }).map((a) => [a.id, a]));

describe('achievements', () => {
  it('a fresh profile has all eight at 0, none earned, in the fixed order', () => {
    const list = deriveAchievements(none);
    expect(list.map((a) => a.id)).toEqual(['first-goal', 'marathoner', 'early-bird', 'perfectionist', 'strategist', 'collector', 'iron-will', 'master-of-focus']);
    expect(list.every((a) => !a.earned && a.progress === 0)).toBe(true);
  });

  it('a 45-day best streak earns Marathoner and holds Iron will at 45 / 100', () => {
    const a = byId({ habits: [{ bestStreak: 45 } as Habit, { bestStreak: 3 } as Habit] });
    expect([a.marathoner.earned, a.marathoner.progress, a['iron-will'].earned, a['iron-will'].progress]).toEqual([true, 30, false, 45]);
  });

  it('early bird counts local hours before 9: 08:59 counts, 09:00 does not', () => {
    const a = byId({ tasks: [task({ completedAt: new Date(2026, 2, 1, 8, 59).toISOString() }), task({ completedAt: new Date(2026, 2, 1, 9, 0).toISOString() }), task({ status: 'open', completedAt: new Date(2026, 2, 1, 7).toISOString() })] });
    expect(a['early-bird'].progress).toBe(1);
  });

  it('spending coins lowers Collector again; a plan of 7 stages holds Strategist at 5', () => {
    expect(byId({ ledger: [entry({ coinDelta: 1200 })] }).collector.earned).toBe(true);
    expect(byId({ ledger: [entry({ coinDelta: 1200 }), entry({ coinDelta: -300 })] }).collector).toMatchObject({ earned: false, progress: 900 });
    const stages = Array.from({ length: 7 }, (_, i) => ({ id: `s${i}`, planId: 'p1', status: 'active' }) as Stage);
    expect(byId({ plans: [{ id: 'p1' } as Plan], stages }).strategist).toMatchObject({ earned: true, progress: 5 });
    // Stages of a plan that is gone count for nothing.
    expect(byId({ plans: [], stages }).strategist.progress).toBe(0);
  });

  it('master of focus counts completed stages holding a task whose escrow was released and not taken back', () => {
    const stages = [{ id: 's1', planId: 'p', status: 'completed' }, { id: 's2', planId: 'p', status: 'completed' }, { id: 's3', planId: 'p', status: 'active' }, { id: 's4', planId: 'p', status: 'completed' }] as Stage[];
    const tasks = [task({ id: 't1', stageId: 's1' }), task({ id: 't2', stageId: 's2' }), task({ id: 't3', stageId: 's3' }), task({ id: 't4', stageId: 's4' })];
    const reopened = entry({ sourceType: 'escrow_release', sourceId: 't4', xpDelta: 10 });
    const ledger = [
      entry({ sourceType: 'escrow_release', sourceId: 't1', xpDelta: 10 }), entry({ sourceType: 'escrow_release', sourceId: 't3', xpDelta: 10 }), entry({ sourceType: 'task', sourceId: 't2', xpDelta: 10 }),
      reopened, entry({ sourceType: 'reversal', sourceId: 't4', xpDelta: -10, note: `reversal:${reopened.id}` }),
    ];
    expect(byId({ stages, tasks, ledger })['master-of-focus'].progress).toBe(1);
  });
});

describe('profile figures', () => {
  it('a fresh profile is level 1 with 500 XP to go; counters come from the data', () => {
    const f = profileFigures(none, '2026-03-10', []);
    expect([f.level.level, f.level.rank.id, f.level.xpIntoLevel, f.level.xpForNext, f.remaining, f.topStreak]).toEqual([1, 'bronze', 0, 500, 500, 0]);
    const g = profileFigures({ ...none, goals: [{ status: 'completed' }, { status: 'active' }, { status: 'active' }] as Goal[], habits: [
      { polarity: 'positive', isArchived: false, checkIns: [], cadence: { type: 'daily' } }, { polarity: 'negative', isArchived: false, checkIns: [] }, { polarity: 'positive', isArchived: true, checkIns: [] },
    ] as unknown as Habit[] }, '2026-03-10', []);
    expect([g.goalsCompleted, g.activeGoals, g.activeHabits]).toEqual([1, 2, 1]);
  });

  it('XP by sphere: largest first, ties in order of first appearance, deleted spheres skipped, held ignored, a sphere at or below 0 left out', () => {
    const spheres = [{ id: 'a' }, { id: 'b' }, { id: 'c' }] as LifeSphere[];
    const rows = xpBySphereRows([
      entry({ sphereId: 'b', xpDelta: 10 }), entry({ sphereId: 'gone', xpDelta: 99 }), entry({ sphereId: 'a', xpDelta: 10 }), entry({ sphereId: 'c', xpDelta: 30, status: 'held' }),
      entry({ sphereId: 'c', xpDelta: -5 }), entry({ sphereId: 'a', xpDelta: 0 }),
    ], spheres);
    expect(rows.map((r) => [r.sphere.id, r.xp])).toEqual([['b', 10], ['a', 10]]);
  });
});
