// How far a stage, plan or goal has come, weighted by task difficulty; stage gating; deadlines
// that mean a whole day.
import { dayKeyOf, endOfLogicalDay } from './dates';
import { difficultyWeight } from './difficulty';
import { finiteOr, roundHalfUp } from './math';
import { pluralOf } from './plural';
import type { OfForms, PluralForms } from './plural';
import type { Goal, Locale, LocaleTable, Plan, ProgressSummary, Stage, Task } from './types';

export const NO_DEADLINE: LocaleTable<string> = {
  en: 'No deadline',
  ru: 'Без срока',
  uk: 'Без терміну',
  ro: 'Fără termen',
  de: 'Keine Frist',
  fr: 'Sans échéance',
  es: 'Sin fecha límite',
};

export const TASK_FORMS: PluralForms = {
  en: ['task', 'tasks'],
  ru: ['задача', 'задачи', 'задач'],
  uk: ['завдання', 'завдання', 'завдань'],
  ro: ['sarcină', 'sarcini'],
  de: ['Aufgabe', 'Aufgaben'],
  fr: ['tâche', 'tâches'],
  es: ['tarea', 'tareas'],
};

/** The nouns after "of {n}" in Russian and Ukrainian, which take the genitive (German's dative plural is its plain plural). */
export const TASK_OF: OfForms = { ru: ['задачи', 'задач'], uk: ['завдання', 'завдань'] };
export const STAGE_OF: OfForms = { ru: ['этапа', 'этапов'], uk: ['етапу', 'етапів'] };

export const STAGE_FORMS: PluralForms = {
  en: ['stage', 'stages'],
  ru: ['этап', 'этапа', 'этапов'],
  uk: ['етап', 'етапи', 'етапів'],
  ro: ['etapă', 'etape'],
  de: ['Etappe', 'Etappen'],
  fr: ['étape', 'étapes'],
  es: ['etapa', 'etapas'],
};

export function clampPercent(n: number): number {
  if (typeof n !== 'number' || Number.isNaN(n)) return 0;
  return Math.min(100, Math.max(0, n));
}

type ProgressTask = Pick<Task, 'kind' | 'status' | 'difficulty'> & Partial<Pick<Task, 'targetCount' | 'currentCount' | 'stageId' | 'goalId' | 'id'>>;

function achievedShare(t: ProgressTask): number {
  const target = finiteOr(t.targetCount, 0);
  if (t.kind === 'streak' && target > 0) return Math.min(1, Math.max(0, finiteOr(t.currentCount, 0)) / target);
  return t.status === 'done' || t.status === 'skipped' ? 1 : 0;
}

function ratio(tasks: readonly ProgressTask[]): number {
  let full = 0;
  let achieved = 0;
  for (const t of tasks) {
    const w = difficultyWeight(t.difficulty);
    full += w;
    achieved += w * achievedShare(t);
  }
  return full === 0 ? 0 : achieved / full;
}

const counting = (t: ProgressTask) => t.kind !== 'recurring';
const isDone = (t: ProgressTask) => t.status === 'done' || t.status === 'skipped';

function taskListProgress(tasks: readonly ProgressTask[], locale: Locale): ProgressSummary | null {
  const kept = tasks.filter(counting);
  if (kept.length === 0) return null;
  return {
    percent: roundHalfUp(100 * ratio(kept)),
    doneCount: kept.filter(isDone).length,
    totalCount: kept.length,
    unit: pluralOf(kept.length, locale, TASK_FORMS, TASK_OF),
  };
}

export function stageProgress(stage: Pick<Stage, 'id'>, tasks: readonly ProgressTask[], locale: Locale): ProgressSummary | null {
  return taskListProgress(
    tasks.filter((t) => t.stageId === stage.id && t.status !== 'archived'),
    locale,
  );
}

function progressOverStages(
  stages: readonly Pick<Stage, 'id' | 'status'>[],
  tasks: readonly ProgressTask[],
  finished: boolean,
  locale: Locale,
): ProgressSummary | null {
  if (stages.length === 0) return null;
  let sum = 0;
  let done = 0;
  for (const s of stages) {
    if (s.status === 'completed') {
      sum += 1;
      done += 1;
      continue;
    }
    const own = tasks.filter((t) => t.stageId === s.id && t.status !== 'archived' && counting(t));
    sum += own.length > 0 ? ratio(own) : finished ? 1 : 0;
  }
  return {
    percent: roundHalfUp((100 * sum) / stages.length),
    doneCount: done,
    totalCount: stages.length,
    unit: pluralOf(stages.length, locale, STAGE_FORMS, STAGE_OF),
  };
}

export function planProgress(
  plan: Pick<Plan, 'id' | 'status'>,
  stages: readonly Pick<Stage, 'id' | 'status' | 'planId'>[],
  tasks: readonly ProgressTask[],
  locale: Locale,
): ProgressSummary | null {
  return progressOverStages(
    stages.filter((s) => s.planId === plan.id),
    tasks,
    plan.status === 'completed',
    locale,
  );
}

export function goalProgress(
  goal: Pick<Goal, 'id' | 'status' | 'progressMode'> & Partial<Pick<Goal, 'manualProgress'>>,
  plans: readonly Pick<Plan, 'id' | 'status' | 'goalId'>[],
  stages: readonly Pick<Stage, 'id' | 'status' | 'planId'>[],
  tasks: readonly ProgressTask[],
  locale: Locale,
): ProgressSummary {
  const completed = goal.status === 'completed';
  const live = plans.filter((p) => p.goalId === goal.id && p.status !== 'archived');
  const planIds = new Set(live.map((p) => p.id));
  const finished = completed || live.every((p) => p.status === 'completed');
  const byPlans = progressOverStages(
    stages.filter((s) => planIds.has(s.planId)),
    tasks,
    finished,
    locale,
  );
  if (byPlans) return { ...byPlans, source: 'plan' };
  const direct = taskListProgress(
    tasks.filter((t) => t.goalId === goal.id && !t.stageId && t.status !== 'archived'),
    locale,
  );
  if (direct) return { ...direct, source: 'tasks' };
  const manual = goal.manualProgress;
  if (goal.progressMode === 'manual' && typeof manual === 'number' && Number.isFinite(manual)) {
    return { percent: roundHalfUp(clampPercent(manual)), doneCount: 0, totalCount: 0, unit: '', source: 'manual' };
  }
  return { percent: completed ? 100 : 0, doneCount: 0, totalCount: 0, unit: '', source: 'none' };
}

/** Parallel stages are always open; a sequential one opens when the stage before it is completed. */
export function isStageUnlocked(
  stage: Pick<Stage, 'id' | 'planId' | 'gating'>,
  stages: readonly Pick<Stage, 'id' | 'planId' | 'order' | 'status'>[],
): boolean {
  if (stage.gating === 'parallel') return true;
  const ordered = stages
    .map((s, i) => ({ s, i }))
    .filter(({ s }) => s.planId === stage.planId)
    .sort((a, b) => finiteOr(a.s.order, 0) - finiteOr(b.s.order, 0) || a.i - b.i)
    .map(({ s }) => s);
  const at = ordered.findIndex((s) => s.id === stage.id);
  if (at <= 0) return true;
  return ordered[at - 1].status === 'completed';
}

/** True only for the exact text of the end of its own logical day (a date without a time). */
export function isEndOfLogicalDay(ts: string, dayStartHour: number): boolean {
  if (typeof ts !== 'string') return false;
  const key = dayKeyOf(ts, dayStartHour);
  return key !== '' && endOfLogicalDay(key, dayStartHour) === ts;
}
