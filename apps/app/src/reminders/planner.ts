// The reminder planner: every reminder of the next seven days, planned afresh from the store's
// data and the device's preferences on each run. Pure: nothing is stored and no timer is armed
// here, so the same input always gives the same list.
import type { NotificationPrefs } from '@/platform/notification-prefs';
import { expandBlocks } from '@/rules/block-recurrence';
import { addDaysKey, dayComparer, dayKeyOf, isoAt } from '@/rules/dates';
import { habitCheckedOn, habitDueOnDay } from '@/rules/habits';
import { plural } from '@/rules/plural';
import { goalProgress, isStageUnlocked, stageProgress } from '@/rules/progress';
import { formatTime, type TimeFormat } from '@/rules/time-of-day';
import type { Block, DayKey, Goal, Habit, Locale, Plan, Stage, Task } from '@/rules/types';
import { atTimeEs, fill, joinLabel } from '@/i18n/locales';
import {
  COMEBACK, EVENING_DONE, EVENING_FUTURE, EVENING_NOTHING, FINISH_GOAL, FINISH_STAGE, HABIT_NOUNS, MORNING_EMPTY,
  MORNING_TITLES, PLANNER_TEXTS, TASK_NOUNS, type Pair,
} from './texts';

export { COMEBACK, EVENING_DONE, EVENING_FUTURE, EVENING_NOTHING, FINISH_GOAL, FINISH_STAGE, MORNING_EMPTY, MORNING_TITLES };

export const WINDOW_DAYS = 7;
export const MAX_NOTIFICATIONS = 60;
export const COMEBACK_AFTER_DAYS = [2, 5] as const;
export const FINISH_LINE_PERCENT = 75;
export const FINISH_LINE_AFTER_DAYS = [1, 3] as const;

const MINUTE_MS = 60_000;
const DAY_MS = 86_400_000;
const WINDOW_MS = WINDOW_DAYS * 24 * 60 * MINUTE_MS;

export type ReminderKind = 'taskBefore' | 'taskStart' | 'deadline' | 'streak' | 'dailyPlan' | 'dailyReview' | 'comeback' | 'finishLine';

export interface PlannedNotification {
  id: string;
  kind: ReminderKind;
  /** UTC ISO text with milliseconds: text order is time order. */
  at: string;
  title: string;
  body: string;
  url: string;
}

export interface NotificationPlanInput {
  tasks: readonly Task[];
  blocks: readonly Block[];
  habits: readonly Habit[];
  goals: readonly Goal[];
  stages: readonly Stage[];
  plans: readonly Plan[];
  dayStartHour: number;
  locale: Locale;
  timeFormat: TimeFormat;
  paused: boolean;
  lastOpenedAt: string | null;
}

/** One entry of a non-empty list, chosen by 32-bit FNV-1a over the seed's UTF-16 code units. */
export function pick<T>(list: readonly T[], seed: string): T {
  let h = 2166136261;
  for (let i = 0; i < seed.length; i++) {
    h ^= seed.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return list[h % list.length];
}

export function planKey(list: readonly PlannedNotification[]): string {
  return JSON.stringify(list);
}

function groupBy<T>(items: readonly T[], key: (item: T) => string | undefined): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const k = key(item);
    if (k === undefined) continue;
    const list = groups.get(k);
    if (list) list.push(item);
    else groups.set(k, [item]);
  }
  return groups;
}

const isOpen = (t: Task) => t.status === 'open' && !t.deletedAt;
const hm = (time: string): [number, number] => {
  const [h, m] = time.split(':').map(Number);
  return [h, m];
};

export function planNotifications(input: NotificationPlanInput, prefs: NotificationPrefs, now: number | Date): PlannedNotification[] {
  if (!prefs.enabled || input.paused) return [];
  const T = typeof now === 'number' ? now : now.getTime();
  const W = T + WINDOW_MS;
  const { dayStartHour } = input;
  const locale: Locale = input.locale in PLANNER_TEXTS ? input.locale : 'en';
  const tx = PLANNER_TEXTS[locale];
  const out: PlannedNotification[] = [];

  const add = (kind: ReminderKind, itemKey: string, atMs: number, title: string, body: string, url: string) => {
    if (!(atMs > T && atMs <= W)) return;
    const at = new Date(atMs).toISOString();
    out.push({ id: `${kind}:${itemKey}:${at}`, kind, at, title, body, url });
  };
  const atPref = (day: DayKey, time: string) => {
    const [h, m] = hm(time);
    return Date.parse(isoAt(day, h, m, dayStartHour));
  };
  const addPair = (kind: ReminderKind, itemKey: string, atMs: number, pair: Pair, url: string, values: Record<string, string | number> = {}) =>
    add(kind, itemKey, atMs, pair[0], fill(pair[1], values), url);

  const tasksById = new Map(input.tasks.map((t) => [t.id, t]));

  // Start times of tasks and schedule blocks.
  const task = prefs.task;
  if (task.before || task.atStart) {
    const lead = task.before ? task.beforeMinutes : 0;
    const rangeEnd = W + lead * MINUTE_MS;
    const starts: { key: string; title: string; url: string; at: number }[] = [];
    for (const t of input.tasks) {
      if (!isOpen(t) || !t.scheduledStart) continue;
      const at = Date.parse(t.scheduledStart);
      if (at >= T && at <= rangeEnd) starts.push({ key: `task:${t.id}`, title: t.title, url: `/tasks/${t.id}`, at });
    }
    const habitsById = new Map(input.habits.map((h) => [h.id, h]));
    for (const b of expandBlocks(input.blocks, T, rangeEnd + 1)) {
      if (b.allDay) continue;
      const at = Date.parse(b.start);
      if (!(at >= T && at <= rangeEnd)) continue;
      const tied = b.taskId ? tasksById.get(b.taskId) : undefined;
      if (tied && !isOpen(tied)) continue;
      if (tied?.scheduledStart && Date.parse(tied.scheduledStart) === at) continue;
      const habit = b.habitId ? habitsById.get(b.habitId) : undefined;
      const title = b.title || tied?.title || habit?.title || tx.blockLabel[b.type];
      const url = b.taskId ? `/tasks/${b.taskId}` : b.habitId ? `/habits/${b.habitId}` : '/schedule';
      starts.push({ key: `block:${b.id}`, title, url, at });
    }
    for (const s of starts) {
      if (task.before) {
        const time = formatTime(s.at, input.timeFormat);
        const body = locale === 'es' ? `Empieza ${atTimeEs(time)}` : fill(tx.leadBody, { time });
        add('taskBefore', s.key, s.at - lead * MINUTE_MS, fill(tx.leadTitle, { minutes: lead, title: s.title }), body, s.url);
      }
      if (task.atStart) add('taskStart', s.key, s.at, s.title, tx.startBody, s.url);
    }
  }

  const today = dayKeyOf(T, dayStartHour);
  const days: DayKey[] = [];
  for (let i = 0; i <= WINDOW_DAYS; i++) days.push(addDaysKey(today, i));

  const activeGoals = new Set(input.goals.filter((g) => g.status === 'active').map((g) => g.id));
  const activePlans = new Map(input.plans.filter((p) => p.status === 'active' && activeGoals.has(p.goalId)).map((p) => [p.id, p]));

  // Deadlines.
  if (prefs.deadline.enabled) {
    const items: { key: string; title: string; deadline: string; body: string; url: string; isTask: boolean }[] = [];
    for (const t of input.tasks) {
      if (isOpen(t) && t.deadline) items.push({ key: `task:${t.id}`, title: t.title, deadline: t.deadline, body: tx.deadlineBody.task, url: `/tasks/${t.id}`, isTask: true });
    }
    for (const s of input.stages) {
      const plan = activePlans.get(s.planId);
      if (plan && s.status !== 'completed' && s.deadline) {
        items.push({ key: `stage:${s.id}`, title: s.title, deadline: s.deadline, body: tx.deadlineBody.stage, url: `/goals/${plan.goalId}`, isTask: false });
      }
    }
    for (const g of input.goals) {
      if (activeGoals.has(g.id) && g.deadline) items.push({ key: `goal:${g.id}`, title: g.title, deadline: g.deadline, body: tx.deadlineBody.goal, url: `/goals/${g.id}`, isTask: false });
    }
    for (const item of items) {
      const dueMs = Date.parse(item.deadline);
      // Both reminders fall within two days before the deadline and a day after it.
      if (!(dueMs > T - 2 * DAY_MS && dueMs < W + 3 * DAY_MS)) continue;
      const due = dayKeyOf(item.deadline, dayStartHour);
      if (!due) continue;
      add('deadline', item.key, atPref(addDaysKey(due, -1), prefs.deadline.time), fill(tx.dueTomorrow, { title: item.title }), item.body, item.url);
      const dueToday = atPref(due, prefs.deadline.time);
      if (!item.isTask || dueToday < dueMs) add('deadline', item.key, dueToday, fill(tx.dueToday, { title: item.title }), item.body, item.url);
    }
  }

  const streakTasks = input.tasks.filter((t) => t.kind === 'streak' && !t.deletedAt);

  // Habits and streak tasks not yet checked in.
  if (prefs.streak.enabled) {
    // A day's cadence looks no further back than its week, so years of check-ins are cut once.
    const since = addDaysKey(today, -7);
    const habits = input.habits
      .filter((h) => !h.isArchived && h.polarity === 'positive')
      .map((h) => ({ ...h, checkIns: (h.checkIns ?? []).filter((k) => k >= since) }));
    for (const day of days) {
      const titles: string[] = [];
      for (const h of habits) if (habitDueOnDay(h, day) && !habitCheckedOn(h, day)) titles.push(h.title);
      for (const t of streakTasks) {
        if (t.status !== 'open' || (t.checkIns ?? []).includes(day)) continue;
        if (t.windowStart && t.windowStart.slice(0, 10) > day) continue;
        if (t.windowEnd && day > t.windowEnd.slice(0, 10)) continue;
        titles.push(t.title);
      }
      if (titles.length === 0) continue;
      const body = titles.slice(0, 3).join(', ') + (titles.length > 3 ? `, +${titles.length - 3}` : '');
      add('streak', day, atPref(day, prefs.streak.time), tx.streakTitle, body, '/habits');
    }
  }

  const count = (n: number, forms: typeof TASK_NOUNS) => `${n} ${plural(n, locale, forms)}`;

  // The morning plan of each day.
  if (prefs.dailyPlan.enabled) {
    const byDay = new Map<DayKey, { ref: string; title: string }[]>();
    for (const t of input.tasks) {
      if (!isOpen(t) || t.parentTaskId || t.kind === 'streak') continue;
      const ref = t.deadline ?? t.scheduledStart;
      if (!ref) continue;
      const refMs = Date.parse(ref);
      if (!(refMs > T - 2 * DAY_MS && refMs < W + 3 * DAY_MS)) continue;
      const day = dayKeyOf(ref, dayStartHour);
      if (!day) continue;
      let list = byDay.get(day);
      if (!list) byDay.set(day, (list = []));
      list.push({ ref, title: t.title });
    }
    for (const day of days) {
      const at = atPref(day, prefs.dailyPlan.time);
      const list = (byDay.get(day) ?? []).sort((a, b) => (a.ref < b.ref ? -1 : a.ref > b.ref ? 1 : 0));
      if (list.length === 0) {
        addPair('dailyPlan', day, at, pick(MORNING_EMPTY[locale], `dailyPlan:empty:${day}`), '/today');
        continue;
      }
      const titles = list.slice(0, 2).map((x) => x.title).join(', ') + (list.length > 2 ? `, +${list.length - 2}` : '');
      add('dailyPlan', day, at, pick(MORNING_TITLES[locale], `dailyPlan:${day}`), joinLabel(count(list.length, TASK_NOUNS), titles, locale), '/today');
    }
  }

  // The evening review of each day.
  if (prefs.dailyReview.enabled) {
    const vsToday = dayComparer(today, dayStartHour);
    const doneTasks = input.tasks.filter(
      (t) => !t.parentTaskId && t.status === 'done' && !t.deletedAt && t.completedAt && vsToday(t.completedAt) === 0,
    ).length;
    const checked =
      input.habits.filter((h) => h.polarity === 'positive' && !h.isArchived && habitCheckedOn(h, today)).length +
      streakTasks.filter((t) => (t.checkIns ?? []).includes(today)).length;
    const parts: string[] = [];
    if (doneTasks > 0) parts.push(count(doneTasks, TASK_NOUNS));
    if (checked > 0) parts.push(count(checked, HABIT_NOUNS));
    const summary = parts.join(', ');
    for (const day of days) {
      const at = atPref(day, prefs.dailyReview.time);
      if (day !== today) addPair('dailyReview', day, at, pick(EVENING_FUTURE[locale], `dailyReview:future:${day}`), '/today');
      else if (summary) addPair('dailyReview', day, at, pick(EVENING_DONE[locale], `dailyReview:done:${day}`), '/today', { s: summary });
      else addPair('dailyReview', day, at, pick(EVENING_NOTHING[locale], `dailyReview:nothing:${day}`), '/today');
    }
  }

  // Come back after a pause in use.
  if (prefs.comeback.enabled && input.lastOpenedAt) {
    const last = dayKeyOf(input.lastOpenedAt, dayStartHour);
    if (last) {
      const time = prefs.dailyPlan.enabled ? prefs.dailyPlan.time : '12:00';
      for (const n of COMEBACK_AFTER_DAYS) {
        const day = addDaysKey(last, n);
        addPair('comeback', `after${n}`, atPref(day, time), pick(COMEBACK[locale], `comeback:${day}`), '/today');
      }
    }
  }

  // Stages and goals close to done.
  if (prefs.finishLine.enabled) {
    const latest = (...times: (string | undefined)[]) => times.reduce<string>((a, b) => (b && b > a ? b : a), '');
    const tasksOfStage = groupBy(input.tasks, (t) => t.stageId);
    const tasksOfGoal = groupBy(input.tasks, (t) => t.goalId);
    const plansOfGoal = groupBy(input.plans, (p) => p.goalId);
    const stagesOfPlan = groupBy(input.stages, (s) => s.planId);
    const inRange = (p: number) => p >= FINISH_LINE_PERCENT && p <= 99;
    interface Candidate { type: 'stage' | 'goal'; id: string; title: string; percent: number; last: string; url: string }
    const candidates: Candidate[] = [];
    const marked = new Set<string>();
    for (const s of input.stages) {
      const plan = activePlans.get(s.planId);
      if (!plan || s.status === 'completed' || !isStageUnlocked(s, stagesOfPlan.get(s.planId) ?? [])) continue;
      const own = tasksOfStage.get(s.id) ?? [];
      const progress = stageProgress(s, own, locale);
      if (!progress || !inRange(progress.percent)) continue;
      candidates.push({
        type: 'stage', id: s.id, title: s.title, percent: progress.percent, url: `/goals/${plan.goalId}/stages/${s.id}`,
        last: latest(s.updatedAt, ...own.map((t) => t.updatedAt)),
      });
      marked.add(plan.goalId);
    }
    for (const g of input.goals) {
      if (!activeGoals.has(g.id) || marked.has(g.id)) continue;
      const plans = plansOfGoal.get(g.id) ?? [];
      const stages = plans.flatMap((p) => stagesOfPlan.get(p.id) ?? []);
      // The goal's own tasks and its stages' tasks are all its progress can look at; a stage task that
      // also carries the goal's id is one task, counted once, as on the goal's own page.
      const tasks = [...new Set([...(tasksOfGoal.get(g.id) ?? []), ...stages.flatMap((s) => tasksOfStage.get(s.id) ?? [])])];
      const progress = goalProgress(g, plans, stages, tasks, locale);
      if (progress.source === 'none' || !inRange(progress.percent)) continue;
      const times = [g.updatedAt, ...plans.map((p) => p.updatedAt), ...stages.map((s) => s.updatedAt), ...tasks.map((t) => t.updatedAt)];
      candidates.push({ type: 'goal', id: g.id, title: g.title, percent: progress.percent, url: `/goals/${g.id}`, last: latest(...times) });
    }
    candidates.sort((a, b) => b.percent - a.percent || (a.type === b.type ? 0 : a.type === 'stage' ? -1 : 1) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    const claimed = new Set<DayKey>();
    for (const c of candidates) {
      const lastDay = c.last ? dayKeyOf(c.last, dayStartHour) : '';
      if (!lastDay) continue;
      for (const n of FINISH_LINE_AFTER_DAYS) {
        const day = addDaysKey(lastDay, n);
        if (claimed.has(day)) continue;
        claimed.add(day);
        const list = c.type === 'stage' ? FINISH_STAGE : FINISH_GOAL;
        addPair('finishLine', `${c.type}:${c.id}`, atPref(day, prefs.finishLine.time), pick(list[locale], `finishLine:${c.type}:${c.id}:${day}`), c.url, { t: c.title, p: c.percent });
      }
    }
  }

  out.sort((a, b) => (a.at < b.at ? -1 : a.at > b.at ? 1 : a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  return out.slice(0, MAX_NOTIFICATIONS);
}
