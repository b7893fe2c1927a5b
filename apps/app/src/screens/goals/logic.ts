// Pure rules of the goal screens: grouping, the goal check, the form's readings, the plan's stage
// order and gating, the XP a goal has earned, holds and would lose.
import { daysBetweenKeys, dayKeyOf, unreversedEntries, xpOfGoal } from '@/rules';
import type { Goal, LedgerEntry, LifeSphere, Plan, Stage, Task } from '@/rules/types';
import { MAX_NAME, MAX_XP } from '@/store/validate';

// ---- goal list ----

export interface GoalGroup<G> {
  id: string;
  sphere: Pick<LifeSphere, 'id' | 'name' | 'colorKey'> | null;
  goals: G[];
}

/** Goals by primary life area; same-named areas (case and blanks aside) share the first one's group. */
export function groupGoalsBySphere<G extends Pick<Goal, 'primarySphereId' | 'createdAt'>>(
  goals: readonly G[],
  spheres: readonly Pick<LifeSphere, 'id' | 'name' | 'colorKey'>[],
): GoalGroup<G>[] {
  const byKey = new Map<string, GoalGroup<G>>();
  const known = new Set(spheres.map((s) => s.id));
  for (const s of spheres) {
    for (const g of goals) {
      if (g.primarySphereId !== s.id) continue;
      const key = `name:${s.name.trim().toLowerCase()}`;
      let group = byKey.get(key);
      if (!group) byKey.set(key, (group = { id: s.id, sphere: s, goals: [] }));
      group.goals.push(g);
    }
  }
  const orphans = goals.filter((g) => !known.has(g.primarySphereId));
  if (orphans.length) byKey.set('none', { id: 'none', sphere: null, goals: [...orphans] });
  const out = [...byKey.values()];
  for (const group of out) group.goals.sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
  return out;
}

// ---- goal check ----

export type CheckId = 'finishLine' | 'date' | 'why' | 'inYourHands' | 'firstStage';
export interface CheckItem { id: CheckId; ok: boolean; manual: boolean }

export function checkGoal(i: { title: string; description: string; hasDeadline: boolean; stageCount: number; confirmed: readonly string[] }): CheckItem[] {
  const ticked = (id: CheckId) => i.confirmed.includes(id);
  return [
    { id: 'finishLine', ok: /\d/.test(`${i.title} ${i.description}`) || ticked('finishLine'), manual: true },
    { id: 'date', ok: i.hasDeadline, manual: false },
    { id: 'why', ok: i.description.trim().length >= 20, manual: false },
    { id: 'inYourHands', ok: ticked('inYourHands'), manual: true },
    { id: 'firstStage', ok: i.stageCount > 0, manual: false },
  ];
}

export type Verdict = 'ready' | 'sharpen' | 'vague';
export function goalCheckVerdict(items: readonly Pick<CheckItem, 'ok'>[]): Verdict {
  const n = items.filter((x) => x.ok).length;
  return n === items.length ? 'ready' : n >= 3 ? 'sharpen' : 'vague';
}
export const VERDICT_TONE = { ready: 'good', sharpen: 'fair', vague: 'weak' } as const;

// ---- form readings ----

/** Longest title the goal, plan and stage forms accept; a longer one is named, not cut. */
export const TITLE_MAX = MAX_NAME;

export type TitleProblem = 'empty' | 'tooLong' | null;
export const titleProblem = (text: string): TitleProblem => {
  const t = text.trim();
  return t === '' ? 'empty' : t.length > TITLE_MAX ? 'tooLong' : null;
};

/** "DD.MM.YYYY" (blanks around ignored) as noon of that local day, ISO text; null when it does not read. */
export function readDeadline(text: string): string | null {
  const m = /^(\d{2})\.(\d{2})\.(\d{4})$/.exec(text.trim());
  if (!m) return null;
  const [d, mo, y] = m.slice(1).map(Number);
  const date = new Date(y, mo - 1, d, 12, 0, 0, 0);
  if (date.getFullYear() !== y || date.getMonth() !== mo - 1 || date.getDate() !== d) return null;
  return date.toISOString();
}

/** The calendar date of a stored deadline as "DD.MM.YYYY". */
export function deadlineText(iso: string | undefined | null): string {
  if (!iso) return '';
  const [y, m, d] = dayKeyOf(iso, 0).split('-');
  return y ? `${d}.${m}.${y}` : '';
}

export type DeadlineProblem = 'invalid' | 'past' | null;
/** While the date is on, the text must read, and a newly typed date may not lie before today. */
export function deadlineProblem(dated: boolean, text: string, todayKey: string, dayStartHour: number, stored?: string | null): DeadlineProblem {
  if (!dated) return null;
  const iso = readDeadline(text);
  if (!iso) return 'invalid';
  if (stored && deadlineText(stored) === text.trim()) return null;
  return dayKeyOf(iso, 0) < todayKey && dayKeyOf(iso, dayStartHour) < todayKey ? 'past' : null;
}

export type BonusProblem = 'notWhole' | 'tooLarge' | null;
/** The bonus field takes plain digits only: "-5" or "1e9" is named, never read as 0 or 1. */
export function readBonus(text: string): { value: number; problem: BonusProblem } {
  const t = text.trim();
  if (t === '') return { value: 0, problem: null };
  if (!/^\d+$/.test(t)) return { value: 0, problem: 'notWhole' };
  const n = Number(t);
  return n > MAX_XP ? { value: 0, problem: 'tooLarge' } : { value: n, problem: null };
}

/** The new-goal form's bonus: the text's leading whole number, 0 when there is none or it is negative. */
export function newGoalBonus(text: string): number {
  const n = Number.parseInt(text, 10);
  return Number.isFinite(n) ? Math.max(0, n) : 0;
}

/**
 * What holds the new-goal form back: a title, a life area and, while the date is on, a date that reads.
 * A past date and any bonus text are taken (only a bonus past what the store keeps is named).
 */
export function newGoalProblems(
  v: { title: string; primary: string; dated: boolean; deadlineText: string; bonusText: string },
  todayKey: string, dayStartHour: number,
): { title: TitleProblem; deadline: DeadlineProblem; bonus: BonusProblem; sphere: 'missing' | null } {
  const deadline = deadlineProblem(v.dated, v.deadlineText, todayKey, dayStartHour);
  return {
    title: titleProblem(v.title),
    deadline: deadline === 'past' ? null : deadline,
    bonus: newGoalBonus(v.bonusText) > MAX_XP ? 'tooLarge' : null,
    sphere: v.primary ? null : 'missing',
  };
}

export const stageNames = (texts: readonly string[]) => texts.map((x) => x.trim()).filter(Boolean);

// ---- plan and stages ----

/** The plan a goal page shows: the first active one, else the last that is not archived. */
export function shownPlan<P extends Pick<Plan, 'goalId' | 'status'>>(plans: readonly P[], goalId: string): P | undefined {
  const live = plans.filter((p) => p.goalId === goalId && p.status !== 'archived');
  return live.find((p) => p.status === 'active') ?? live[live.length - 1];
}

/**
 * A plan's stages in their order. Two devices can give stages the same order (each moved one, sync
 * kept both): ties fall back to creation time, then id, so every device shows the same sequence.
 */
export function orderedStages<S extends Pick<Stage, 'id' | 'planId' | 'order' | 'createdAt'>>(stages: readonly S[], planId: string): S[] {
  return stages
    .filter((s) => s.planId === planId)
    .sort((a, b) => a.order - b.order || (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

/** Moving a stage one place renumbers the plan 0..n-1; only the stages whose order changes are patched. */
export function moveStage(ordered: readonly Pick<Stage, 'id' | 'order'>[], id: string, dir: -1 | 1): { id: string; order: number }[] {
  const at = ordered.findIndex((s) => s.id === id);
  const to = at + dir;
  if (at < 0 || to < 0 || to >= ordered.length) return [];
  const next = ordered.slice();
  [next[at], next[to]] = [next[to], next[at]];
  return next.map((s, i) => ({ id: s.id, order: i, was: s.order })).filter((x) => x.order !== x.was).map(({ id: sid, order }) => ({ id: sid, order }));
}

/** A sequential stage waits for the stage before it (in the shown order) to be completed. */
export function stageLocked(stage: Pick<Stage, 'id' | 'gating'>, ordered: readonly Pick<Stage, 'id' | 'status'>[]): boolean {
  if (stage.gating !== 'sequential') return false;
  const at = ordered.findIndex((s) => s.id === stage.id);
  return at > 0 && ordered[at - 1].status !== 'completed';
}

/** Open tasks first, then by creation time. */
export function sortStageTasks<T extends Pick<Task, 'status' | 'createdAt'>>(tasks: readonly T[]): T[] {
  const open = (t: T) => (t.status === 'open' ? 0 : 1);
  return [...tasks].sort((a, b) => open(a) - open(b) || (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0));
}

/** Plan header: the bare word for a default title, the title when it starts with the word, else both. */
export function planHeader(planTitle: string, goalTitle: string, word: string): string {
  if (planTitle === `Plan: ${goalTitle}` || planTitle === `План: ${goalTitle}`) return word;
  if (planTitle.toLowerCase().startsWith(word.toLowerCase())) return planTitle;
  return `${word} \u00b7 ${planTitle}`;
}

// ---- XP ----

export const heldOfStage = (ledger: readonly LedgerEntry[], stageId: string) =>
  ledger.reduce((n, e) => (e.status === 'held' && e.note === `stage:${stageId}` ? n + e.xpDelta : n), 0);

/** Held XP of several stages at once (what deleting them burns). */
export function heldOfStages(ledger: readonly LedgerEntry[], stageIds: Iterable<string>): number {
  const notes = new Set([...stageIds].map((id) => `stage:${id}`));
  return ledger.reduce((n, e) => (e.status === 'held' && e.note && notes.has(e.note) ? n + e.xpDelta : n), 0);
}

/** XP the goal has earned, net of reversals, and holds. */
export function goalXp(ledger: readonly LedgerEntry[], goalId: string) {
  let held = 0;
  for (const e of ledger) if (e.goalId === goalId && e.status === 'held') held += e.xpDelta;
  return { earned: xpOfGoal(ledger, goalId), held };
}

/**
 * What restoring a goal takes back: its unreversed bonus entries, as the store reverses them (not when
 * their coins were spent). Null when the goal was never completed, so nothing is at stake.
 */
export function restoreTakesBack(goal: Pick<Goal, 'id' | 'completedAt'>, ledger: readonly LedgerEntry[], coinBalance: number): { xp: number; coins: number } | null {
  const bonus = unreversedEntries(ledger, 'goal', goal.id) as LedgerEntry[];
  if (!bonus.length && !goal.completedAt) return null;
  const xp = bonus.reduce((n, e) => n + e.xpDelta, 0);
  const coins = bonus.reduce((n, e) => n + e.coinDelta, 0);
  if (coins > 0 && coinBalance - coins < 0) return { xp: 0, coins: 0 };
  return { xp, coins };
}

/** The share of the time from creation to deadline that has passed, 0..100. */
export function timeBar(createdAt: string, deadline: string, today: string, dayStartHour: number): number {
  const c = dayKeyOf(createdAt, dayStartHour);
  const d = dayKeyOf(deadline, dayStartHour);
  const span = daysBetweenKeys(c, d);
  if (span <= 0) return today >= d ? 100 : 0;
  return Math.min(100, Math.max(0, Math.floor((daysBetweenKeys(c, today) / span) * 100 + 0.5)));
}

/** The toast after closing a stage: released escrow first, else the bonus, else plain. */
export function stageClosedKind(r: { bonusXp: number; escrowReleased: number }): { key: 'stageClosedEscrow' | 'stageClosedBonus' | 'stageClosed'; xp: number } {
  if (r.escrowReleased > 0) return { key: 'stageClosedEscrow', xp: r.escrowReleased };
  if (r.bonusXp > 0) return { key: 'stageClosedBonus', xp: r.bonusXp };
  return { key: 'stageClosed', xp: 0 };
}

// ---- archive ----

const desc = (a: string, b: string) => (a < b ? 1 : a > b ? -1 : 0);
export function archiveLists(s: { goals: readonly Goal[]; plans: readonly Plan[]; tasks: readonly Task[] }) {
  const goals = s.goals
    .filter((g) => g.status === 'completed' || g.status === 'archived' || g.status === 'abandoned')
    .sort((a, b) => desc(a.completedAt ?? a.updatedAt ?? '', b.completedAt ?? b.updatedAt ?? ''));
  const plans = s.plans.filter((p) => p.status === 'completed' || p.status === 'archived').sort((a, b) => desc(a.updatedAt ?? '', b.updatedAt ?? ''));
  const tasks = s.tasks
    .filter((t) => t.status === 'done' && !t.parentTaskId && t.completedAt)
    .sort((a, b) => desc(a.completedAt!, b.completedAt!))
    .slice(0, 50);
  return { goals, plans, tasks };
}
