// Pure rules of the task list, detail and form: filtering, the due lists and the form's values.
import { dayKeyOf, endOfLogicalDay, isEndOfLogicalDay, isoAt, monthlyRule, parseEstimate } from '@/rules';
import type { DifficultyLevel, Goal, Plan, Stage, Task, TaskKind, TaskPriority, StreakMode } from '@/rules/types';
import type { TaskInput, TaskSections } from '@/store';
import { nameTooLong } from '@/store/validate';
import { sortByDue } from '../shared/logic';

export interface TaskFilters {
  sphereId?: string | null;
  goalId?: string | null;
  difficulty?: DifficultyLevel | null;
  priority?: TaskPriority | null;
}

export const anyFilter = (f: TaskFilters) => !!(f.sphereId || f.goalId || f.difficulty || f.priority);

/** The task's goal through its stage's plan, looked up once per list. */
export function stageGoalIndex(stages: readonly Pick<Stage, 'id' | 'planId'>[], plans: readonly Pick<Plan, 'id' | 'goalId'>[]): Map<string, string> {
  const planGoal = new Map(plans.map((p) => [p.id, p.goalId]));
  const out = new Map<string, string>();
  for (const s of stages) {
    const g = planGoal.get(s.planId);
    if (g) out.set(s.id, g);
  }
  return out;
}

export function taskPasses(t: Task, f: TaskFilters, stageGoal: Map<string, string>): boolean {
  if (f.sphereId && t.sphereId !== f.sphereId) return false;
  if (f.goalId && t.goalId !== f.goalId && !(t.stageId && stageGoal.get(t.stageId) === f.goalId)) return false;
  if (f.difficulty && t.difficulty !== f.difficulty) return false;
  if (f.priority && (t.priority ?? 'normal') !== f.priority) return false;
  return true;
}

export interface DueLists {
  overdue: Task[];
  today: Task[];
  upcoming: Task[];
  noDate: Task[];
}

/** The list's four due lists: streak tasks without a deadline are worked today, so they join Today. */
export function dueLists(sections: TaskSections, pass: (t: Task) => boolean): DueLists {
  const f = (l: Task[]) => sortByDue(l.filter(pass));
  return {
    overdue: f(sections.overdue),
    today: sortByDue([...sections.today, ...sections.noDate.filter((t) => t.kind === 'streak')].filter(pass)),
    upcoming: f(sections.upcoming),
    noDate: f(sections.noDate.filter((t) => t.kind !== 'streak')),
  };
}

export function doneList(tasks: readonly Task[], pass: (t: Task) => boolean): Task[] {
  const out = tasks.filter((t) => t.status === 'done' && !t.parentTaskId && pass(t));
  return out.sort((a, b) => {
    const x = a.completedAt ?? '';
    const y = b.completedAt ?? '';
    if (x === y) return 0;
    if (!x) return 1;
    if (!y) return -1;
    return x < y ? 1 : -1;
  });
}

// The new-task form.

export type DateTextProblem = 'format' | 'noSuchDate';

/** Why a typed date text gives no instant: not the shape DD.MM.YYYY[ HH:MM], or a day or time that does not exist. */
export function dateTextProblem(text: string): DateTextProblem | null {
  const t = text.trim();
  if (!t) return null;
  const m = /^(\d{2})\.(\d{2})\.(\d{4})(?:\s*[ ,]\s*(\d{2}):(\d{2}))?$/.exec(t);
  if (!m) return 'format';
  const [d, mo, y] = m.slice(1, 4).map(Number);
  const date = new Date(y, mo - 1, d, 12);
  if (mo < 1 || mo > 12 || d < 1 || date.getFullYear() !== y || date.getMonth() !== mo - 1 || date.getDate() !== d) return 'noSuchDate';
  if (m[4] !== undefined && (Number(m[4]) > 23 || Number(m[5]) > 59)) return 'noSuchDate';
  return null;
}

/**
 * "DD.MM.YYYY HH:MM" (blank or "," between): the local instant as ISO text. A date alone is a date-only
 * deadline, the end of that logical day (or, for a start, its beginning). Anything unreadable gives null.
 */
export function readTypedDateTime(text: string, dayStartHour = 0, dateOnly: 'end' | 'start' = 'end'): string | null {
  if (!text.trim() || dateTextProblem(text)) return null;
  const m = /^(\d{2})\.(\d{2})\.(\d{4})(?:\s*[ ,]\s*(\d{2}):(\d{2}))?$/.exec(text.trim())!;
  const [d, mo, y] = m.slice(1, 4).map(Number);
  if (m[4] === undefined) {
    const key = `${m[3]}-${m[2]}-${m[1]}`;
    return dateOnly === 'end' ? endOfLogicalDay(key, dayStartHour) : isoAt(key, dayStartHour, 0, dayStartHour);
  }
  return new Date(y, mo - 1, d, Number(m[4]), Number(m[5]), 0, 0).toISOString();
}

const pad2 = (n: number) => String(n).padStart(2, '0');
export function typedDateText(d: Date): string {
  return `${pad2(d.getDate())}.${pad2(d.getMonth() + 1)}.${d.getFullYear()} ${pad2(d.getHours())}:${pad2(d.getMinutes())}`;
}
/** The field text of a stored instant; a deadline at the end of its logical day is a date-only one. */
export function instantText(iso?: string | null, dayStartHour?: number): string {
  if (!iso) return '';
  const d = new Date(iso);
  if (dayStartHour !== undefined && isEndOfLogicalDay(iso, dayStartHour)) {
    const key = dayKeyOf(iso, dayStartHour);
    return `${key.slice(8, 10)}.${key.slice(5, 7)}.${key.slice(0, 4)}`;
  }
  return typedDateText(d);
}

export const leadingInt = (text: string): number | null => {
  const m = /^\s*(-?\d+)/.exec(text);
  return m ? parseInt(m[1], 10) : null;
};
export const xpValue = (text: string) => Math.max(0, leadingInt(text) ?? 0);
export const streakTargetValid = (text: string) => (leadingInt(text) ?? 0) > 0;

export type Repeat = 'daily' | 'weekdays' | 'custom' | 'monthly';
const DAY_CODES = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun'];

export function ruleText(repeat: Repeat, picked: readonly boolean[], monthlyDay: number | 'last'): string {
  if (repeat === 'daily' || repeat === 'weekdays') return repeat;
  if (repeat === 'monthly') return monthlyRule(monthlyDay);
  const codes = DAY_CODES.filter((_, i) => picked[i]);
  return codes.length ? codes.join(',') : 'daily';
}

export type StepItemId = 'linked' | 'oneSitting' | 'when' | 'firstMove';
export function checkStep(i: { linked: boolean; difficulty: DifficultyLevel; hasWhen: boolean; confirmed: readonly string[] }) {
  const items: { id: StepItemId; ok: boolean; manual: boolean }[] = [
    { id: 'linked', ok: i.linked, manual: false },
    { id: 'oneSitting', ok: i.difficulty !== 'epic', manual: false },
    { id: 'when', ok: i.hasWhen, manual: false },
    { id: 'firstMove', ok: i.confirmed.includes('firstMove'), manual: true },
  ];
  const n = items.filter((x) => x.ok).length;
  return { items, tone: (n === 4 ? 'good' : n >= 2 ? 'fair' : 'weak') as 'good' | 'fair' | 'weak' };
}

export interface TaskForm {
  title: string;
  kind: TaskKind;
  link: string;
  sphereId: string | null;
  difficulty: DifficultyLevel;
  xpText: string;
  deadlineText: string;
  streakTargetText: string;
  streakMode: StreakMode;
  repeat: Repeat;
  pickedDays: boolean[];
  monthlyDay: number | 'last';
  startText: string;
  estimateText: string;
  priority: TaskPriority;
  notes: string;
}

export const touched = (f: TaskForm) =>
  [f.title, f.notes, f.deadlineText, f.startText, f.estimateText, f.streakTargetText].some((x) => x.trim() !== '');

export const canSubmit = (f: TaskForm) => f.title.trim() !== '' && !nameTooLong(f.title.trim()) && (f.kind !== 'streak' || streakTargetValid(f.streakTargetText));

/** Per-field problems that keep the form open: a date text that is there but does not read. */
export function formErrors(f: TaskForm): { deadline?: DateTextProblem; start?: DateTextProblem } {
  const out: { deadline?: DateTextProblem; start?: DateTextProblem } = {};
  const d = dateTextProblem(f.deadlineText);
  const st = dateTextProblem(f.startText);
  if (d) out.deadline = d;
  if (st) out.start = st;
  return out;
}

export function taskInputOf(f: TaskForm, parentId: string | null, dayStartHour = 0): TaskInput {
  const link = f.link;
  return {
    title: f.title.trim(),
    notes: f.notes.trim() || undefined,
    kind: f.kind,
    stageId: link.startsWith('stage:') ? link.slice(6) : undefined,
    goalId: link.startsWith('goal:') ? link.slice(5) : undefined,
    sphereId: f.sphereId ?? undefined,
    parentTaskId: parentId ?? undefined,
    difficulty: f.difficulty,
    xp: xpValue(f.xpText),
    deadline: readTypedDateTime(f.deadlineText, dayStartHour) ?? undefined,
    scheduledStart: readTypedDateTime(f.startText, dayStartHour, 'start') ?? undefined,
    estimatedMinutes: parseEstimate(f.estimateText),
    priority: f.priority,
    targetCount: f.kind === 'streak' ? (leadingInt(f.streakTargetText) ?? undefined) : undefined,
    streakMode: f.kind === 'streak' ? f.streakMode : undefined,
    recurrenceRule: f.kind === 'recurring' ? ruleText(f.repeat, f.pickedDays, f.monthlyDay) : undefined,
  };
}

/** Link options: "No link", then each active goal followed by its open stages. */
export function linkOptions(goals: readonly Goal[], plans: readonly Plan[], stages: readonly Stage[]) {
  const out: { value: string; label: string; type: 'none' | 'goal' | 'stage' }[] = [{ value: 'none', label: '', type: 'none' }];
  for (const g of goals) {
    if (g.status !== 'active') continue;
    out.push({ value: `goal:${g.id}`, label: g.title, type: 'goal' });
    const planIds = new Set(plans.filter((p) => p.goalId === g.id && p.status === 'active').map((p) => p.id));
    for (const s of stages) if (planIds.has(s.planId) && s.status !== 'completed') out.push({ value: `stage:${s.id}`, label: `${g.title} · ${s.title}`, type: 'stage' });
  }
  return out;
}
