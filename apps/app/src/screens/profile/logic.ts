// The profile's figures and the achievements, as pure functions of the store's data.
import { habitStreak, ledgerTotals, levelFromTotalXp, netPayouts, wholeAmount } from '@/rules';
import type { DayKey, Goal, Habit, LedgerEntry, LevelInfo, LifeSphere, PauseRange, Plan, Stage, Task } from '@/rules/types';
import { dayWindow, xpPerDay } from '../stats/logic';

/** The local clock hour before which a completed task counts for "early-bird". */
export const EARLY_BIRD_HOUR = 9;

export const ACHIEVEMENT_IDS = ['first-goal', 'marathoner', 'early-bird', 'perfectionist', 'strategist', 'collector', 'iron-will', 'master-of-focus'] as const;
export type AchievementId = (typeof ACHIEVEMENT_IDS)[number];

export interface Achievement {
  id: AchievementId;
  earned: boolean;
  /** The value held within 0 and the target. */
  progress: number;
  target: number;
}

const TARGETS: Record<AchievementId, number> = {
  'first-goal': 1, marathoner: 30, 'early-bird': 20, perfectionist: 50, strategist: 5, collector: 1000, 'iron-will': 100, 'master-of-focus': 10,
};

export interface AchievementData {
  goals: readonly Goal[];
  plans: readonly Plan[];
  stages: readonly Stage[];
  tasks: readonly Task[];
  habits: readonly Habit[];
  ledger: readonly LedgerEntry[];
}

export function deriveAchievements({ goals, plans, stages, tasks, habits, ledger }: AchievementData): Achievement[] {
  const best = habits.reduce((m, h) => Math.max(m, wholeAmount(h.bestStreak)), 0);
  const done = tasks.filter((t) => t.status === 'done');
  const early = done.filter((t) => {
    if (!t.completedAt) return false;
    const d = new Date(t.completedAt);
    return !Number.isNaN(d.getTime()) && d.getHours() < EARLY_BIRD_HOUR;
  }).length;
  const perStage = new Map<string, number>();
  for (const s of stages) perStage.set(s.planId, (perStage.get(s.planId) ?? 0) + 1);
  const strategist = plans.reduce((m, p) => Math.max(m, perStage.get(p.id) ?? 0), 0);
  // A release that a reopen took back does not count.
  const released = new Set(netPayouts(ledger).filter((p) => p.entry.sourceType === 'escrow_release' && p.xp > 0).map((p) => p.entry.sourceId));
  const focusStages = new Set(tasks.filter((t) => t.stageId && released.has(t.id)).map((t) => t.stageId!));
  const values: Record<AchievementId, number> = {
    'first-goal': goals.filter((g) => g.status === 'completed').length,
    marathoner: best,
    'early-bird': early,
    perfectionist: done.filter((t) => t.quality === 'great').length,
    strategist,
    collector: ledgerTotals(ledger).coinBalance,
    'iron-will': best,
    'master-of-focus': stages.filter((s) => s.status === 'completed' && focusStages.has(s.id)).length,
  };
  return ACHIEVEMENT_IDS.map((id) => {
    const target = TARGETS[id];
    const v = values[id];
    return { id, target, earned: v >= target, progress: Math.max(0, Math.min(target, v)) };
  });
}

export interface SphereXpRow {
  sphere: LifeSphere;
  xp: number;
}

/** All-time net paid XP per sphere still present, above 0, largest first; ties in order of first appearance. */
export function xpBySphereRows(ledger: readonly LedgerEntry[], spheres: readonly LifeSphere[]): SphereXpRow[] {
  const sums = new Map<string, number>();
  for (const p of netPayouts(ledger)) {
    const id = p.entry.sphereId;
    if (p.xp === 0 || !id) continue;
    sums.set(id, (sums.get(id) ?? 0) + p.xp);
  }
  for (const [id, xp] of sums) if (!(xp > 0)) sums.delete(id);
  const byId = new Map(spheres.map((s) => [s.id, s]));
  return [...sums.entries()]
    .map(([id, xp], order) => ({ id, xp, order }))
    .sort((a, b) => b.xp - a.xp || a.order - b.order)
    .flatMap(({ id, xp }) => {
      const sphere = byId.get(id);
      return sphere ? [{ sphere, xp }] : [];
    });
}

export interface ProfileFigures {
  totalXp: number;
  coinBalance: number;
  level: LevelInfo;
  remaining: number;
  topStreak: number;
  goalsCompleted: number;
  tasksClosed: number;
  activeGoals: number;
  activeHabits: number;
}

export function profileFigures(d: AchievementData, today: DayKey, pauseRanges: readonly PauseRange[]): ProfileFigures {
  const totals = ledgerTotals(d.ledger);
  const level = levelFromTotalXp(totals.totalXp);
  return {
    totalXp: totals.totalXp,
    coinBalance: totals.coinBalance,
    level,
    remaining: level.xpForNext - level.xpIntoLevel,
    topStreak: d.habits.reduce((m, h) => Math.max(m, habitStreak(h, h.checkIns ?? [], today, pauseRanges)), 0),
    goalsCompleted: d.goals.filter((g) => g.status === 'completed').length,
    tasksClosed: d.tasks.filter((t) => t.status === 'done').length,
    activeGoals: d.goals.filter((g) => g.status === 'active').length,
    activeHabits: d.habits.filter((h) => !h.isArchived && h.polarity === 'positive').length,
  };
}

/** Growth days (today last) and their XP. */
export function growth(ledger: readonly LedgerEntry[], today: DayKey, n: number, dayStartHour: number) {
  const days = dayWindow(today, n);
  return { days, values: xpPerDay(ledger, days, dayStartHour) };
}
