// Habit rules: when a habit is due, its streak over the days or weeks it was due, one freeze per
// calendar month, check-ins and their undo; and the check-in of a streak task.
import { civilFromDays, daysFromCivil, daysOfKey, strictParts, weekdayOfDays } from './calendar';
import type { Instant } from './dates';
import { allDaysExistLocally, dayKeyOf, existsLocally, parseDayKey, toDate } from './dates';
import { finiteOr, roundHalfUp, wholeAmount } from './math';
import type { Cadence, DayKey, Habit, PauseRange, Task } from './types';

export const STREAK_CHECKIN_XP = 4;

export interface StreakState {
  streak: number;
  freezesLeft: number;
}

export interface StreakPeriod {
  count: number;
  met: boolean;
  open: boolean;
  /** Months as y × 12 + (month − 1), the month a bridging freeze is charged to. */
  month: number;
}

type HabitCadence = Pick<Habit, 'cadence'>;

/** Weekly target n, limited to 1-7; unreadable reads as 1. */
function weeklyTarget(c: { n?: unknown }): number {
  const n = typeof c.n === 'number' && Number.isFinite(c.n) ? Math.round(c.n) : 1;
  return Math.min(7, Math.max(1, n));
}

/** Due on a weekday, for every cadence but xPerWeek; null when the cadence is unreadable. */
function dayDueTest(cadence: Cadence | null | undefined): ((weekday: number) => boolean) | null {
  if (!cadence || typeof cadence !== 'object') return null;
  switch (cadence.type) {
    case 'daily':
      return () => true;
    case 'weekdays':
      return (w) => w <= 4;
    case 'custom': {
      const days = new Set((Array.isArray(cadence.days) ? cadence.days : []).filter((d) => Number.isInteger(d) && d >= 0 && d <= 6));
      return (w) => days.has(w);
    }
    default:
      return null;
  }
}

/** Pause ranges as day-number intervals [from, to). */
function pauseSpans(ranges: readonly PauseRange[] | null | undefined): [number, number][] {
  const out: [number, number][] = [];
  for (const r of ranges ?? []) {
    const from = daysOfKey(r?.from);
    if (Number.isNaN(from)) continue;
    const to = r.to === null || r.to === undefined ? Infinity : daysOfKey(r.to);
    if (Number.isNaN(to)) continue;
    out.push([from, to]);
  }
  return out;
}

function pausedDay(spans: [number, number][], z: number): boolean {
  for (let i = 0; i < spans.length; i++) if (spans[i][0] <= z && z < spans[i][1]) return true;
  return false;
}

function monthOf(z: number): number {
  const [y, m] = civilFromDays(z);
  return y * 12 + (m - 1);
}

/** Day numbers of the readable keys; anything else is ignored. */
function checkInDays(checkIns: readonly DayKey[] | null | undefined): number[] {
  const out: number[] = [];
  if (!Array.isArray(checkIns)) return out;
  for (const k of checkIns) {
    const p = strictParts(k);
    if (p) out.push(daysFromCivil(p[0], p[1], p[2]));
  }
  return out;
}

/** A habit's check-ins by day, each part made when first asked for: whether the keys are in order (as
 * check-ins write them), else a set of them, and how often each readable day number occurs (only an
 * n-per-week habit needs those). */
interface CheckInIndex {
  ordered?: boolean;
  keys?: Set<unknown>;
  days?: Map<number, number>;
}

// Kept per check-in list: lists are replaced, never changed in place, so a habit that did not change
// keeps its index, and a year of check-ins is read once rather than at every day asked.
const indexes = new WeakMap<readonly unknown[], CheckInIndex>();

function checkInIndex(checkIns: readonly DayKey[]): CheckInIndex {
  let index = indexes.get(checkIns);
  if (!index) indexes.set(checkIns, (index = {}));
  return index;
}

function checkInCounts(checkIns: readonly DayKey[] | null | undefined): Map<number, number> {
  if (!Array.isArray(checkIns)) return new Map();
  const index = checkInIndex(checkIns);
  if (!index.days) {
    index.days = new Map();
    for (const d of checkInDays(checkIns)) index.days.set(d, (index.days.get(d) ?? 0) + 1);
  }
  return index.days;
}

function inOrder(list: readonly unknown[]): boolean {
  let prev = '';
  for (const k of list) {
    if (typeof k !== 'string' || k < prev) return false;
    prev = k;
  }
  return true;
}

function found(list: readonly string[], day: string): boolean {
  let lo = 0;
  let hi = list.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const k = list[mid];
    if (k === day) return true;
    if (k < day) lo = mid + 1;
    else hi = mid - 1;
  }
  return false;
}

export function habitCheckedOn(habit: Pick<Habit, 'checkIns'>, day: DayKey): boolean {
  const list = habit.checkIns;
  if (!Array.isArray(list)) return false;
  // A set of two years of keys for each of some hundred habits cost the schedule's first visit more
  // than the look-ups it saved: a list in order is searched in place.
  const index = checkInIndex(list);
  index.ordered ??= inOrder(list);
  if (index.ordered) return found(list, day);
  index.keys ??= new Set(list);
  return index.keys.has(day);
}

/** Whether the habit is due on the day. An unreadable day or cadence (or no weekdays) is never due. */
export function habitDueOnDay(habit: HabitCadence & Partial<Pick<Habit, 'checkIns'>>, day: DayKey): boolean {
  if (!parseDayKey(day)) return false;
  const z = daysOfKey(day);
  const c = habit.cadence;
  if (c && typeof c === 'object' && c.type === 'xPerWeek') {
    const monday = z - weekdayOfDays(z);
    const days = checkInCounts(habit.checkIns);
    let others = 0;
    for (let d = monday; d <= monday + 6; d++) if (d !== z) others += days.get(d) ?? 0;
    return others < weeklyTarget(c);
  }
  const test = dayDueTest(c);
  return test ? test(weekdayOfDays(z)) : false;
}

/** The periods a streak is counted over, from the first check-in up to the evaluation day. */
export function streakPeriods(
  habit: HabitCadence,
  checkIns: readonly DayKey[],
  evaluationDay: DayKey,
  pauseRanges: readonly PauseRange[] = [],
): StreakPeriod[] {
  if (!parseDayKey(evaluationDay)) return [];
  const u = daysOfKey(evaluationDay);
  const set = new Set<number>();
  let f = Infinity;
  for (const d of checkInDays(checkIns)) {
    if (d > u) continue;
    set.add(d);
    if (d < f) f = d;
  }
  if (set.size === 0) return [];
  const spans = pauseSpans(pauseRanges);
  // Only a zone that skipped a whole date (Pacific/Apia, 2011-12-30) needs the per-day test.
  const everyDayExists = allDaysExistLocally(f, u);
  const periods: StreakPeriod[] = [];
  const c = habit.cadence;

  if (c && typeof c === 'object' && c.type === 'xPerWeek') {
    const n = weeklyTarget(c);
    const lastMonday = u - weekdayOfDays(u);
    for (let monday = f - weekdayOfDays(f); monday <= lastMonday; monday += 7) {
      let count = 0;
      let active = 0;
      for (let d = monday; d < monday + 7; d++) {
        if (set.has(d)) count++;
        if (d >= f && !pausedDay(spans, d) && (everyDayExists || existsLocally(d))) active++;
      }
      if (active === 0 && count === 0) continue;
      periods.push({ count, met: count >= Math.ceil((n * active) / 7), open: monday === lastMonday, month: monthOf(monday + 6) });
    }
    return periods;
  }

  const due = dayDueTest(c);
  if (!due) return [];
  let w = weekdayOfDays(f);
  for (let d = f; d <= u; d++, w = w === 6 ? 0 : w + 1) {
    if (!due(w)) continue;
    const checked = set.has(d);
    if (!checked && (pausedDay(spans, d) || (!everyDayExists && !existsLocally(d)))) continue;
    periods.push({ count: checked ? 1 : 0, met: checked, open: d === u, month: checked ? 0 : monthOf(d) });
  }
  return periods;
}

function walk(periods: readonly StreakPeriod[], evaluationMonth: number): StreakState {
  let streak = 0;
  const spent = new Set<number>();
  let run: number[] = [];
  for (const p of periods) {
    if (p.met || p.open) {
      streak += p.count;
      if (p.met) run = [];
    } else if (streak > 0 && !spent.has(p.month)) {
      spent.add(p.month);
      run.push(p.month);
      streak += p.count;
    } else {
      // A freeze that did not carry the run to a met period is given back.
      for (const m of run) spent.delete(m);
      run = [];
      streak = 0;
    }
  }
  return { streak, freezesLeft: spent.has(evaluationMonth) ? 0 : 1 };
}

/** Streak and freezes up to the evaluation day; an unreadable day gives {0, 1}. */
export function habitStreakState(
  habit: HabitCadence,
  checkIns: readonly DayKey[],
  evaluationDay: DayKey,
  pauseRanges: readonly PauseRange[] = [],
): StreakState {
  if (!parseDayKey(evaluationDay)) return { streak: 0, freezesLeft: 1 };
  return walk(streakPeriods(habit, checkIns, evaluationDay, pauseRanges), monthOf(daysOfKey(evaluationDay)));
}

export function habitStreak(
  habit: HabitCadence,
  checkIns: readonly DayKey[],
  evaluationDay: DayKey,
  pauseRanges: readonly PauseRange[] = [],
): number {
  return habitStreakState(habit, checkIns, evaluationDay, pauseRanges).streak;
}

function stampOf(now: Instant | undefined): string {
  const d = now === undefined ? new Date() : toDate(now);
  return Number.isNaN(d.getTime()) ? new Date().toISOString() : d.toISOString();
}

function sortedUnique(keys: Iterable<DayKey>): DayKey[] {
  return [...new Set(keys)].sort();
}

export interface HabitCheckIn {
  habit: Habit;
  xpDelta: number;
  coinDelta: number;
  streakIncreased: boolean;
}

/** Null for a habit to break, a day already checked in or a day key that is not a date. */
export function checkInHabit(
  habit: Habit,
  day: DayKey,
  pauseRanges: readonly PauseRange[] = [],
  now?: Instant,
): HabitCheckIn | null {
  if (habit.polarity === 'negative' || !parseDayKey(day)) return null;
  const old = Array.isArray(habit.checkIns) ? habit.checkIns : [];
  if (old.includes(day)) return null;
  const checkIns = sortedUnique([...old, day]);
  const { streak, freezesLeft } = habitStreakState(habit, checkIns, day, pauseRanges);
  const xp = Math.max(0, wholeAmount(habit.xpPerCheckIn));
  return {
    habit: {
      ...habit,
      checkIns,
      currentStreak: streak,
      bestStreak: Math.max(wholeAmount(habit.bestStreak), streak),
      freezesLeft,
      updatedAt: stampOf(now),
    },
    xpDelta: xp,
    coinDelta: roundHalfUp(xp / 5),
    streakIncreased: streak > finiteOr(habit.currentStreak, 0),
  };
}

/** The habit without that check-in, re-evaluated on the evaluation day; the best streak stays. */
export function uncheckHabit(
  habit: Habit,
  day: DayKey,
  evaluationDay: DayKey = day,
  pauseRanges: readonly PauseRange[] = [],
  now?: Instant,
): Habit {
  const checkIns = (Array.isArray(habit.checkIns) ? habit.checkIns : []).filter((k) => k !== day);
  const { streak, freezesLeft } = habitStreakState(habit, checkIns, evaluationDay, pauseRanges);
  return { ...habit, checkIns, currentStreak: streak, freezesLeft, updatedAt: stampOf(now) };
}

export interface StreakTaskCheckIn {
  task: Task;
  completed: boolean;
  xpPerCheckIn: number;
}

/** The check-in of a streak task on the logical day of now; null when it takes none. */
export function checkInStreakTask(
  task: Task,
  now: Instant = Date.now(),
  dayStartHour = 4,
  pauseRanges: readonly PauseRange[] = [],
): StreakTaskCheckIn | null {
  if (task.kind !== 'streak' || task.status !== 'open') return null;
  const target = finiteOr(task.targetCount, 0);
  if (!(target > 0)) return null;
  const day = dayKeyOf(now, dayStartHour);
  if (!day) return null;
  const old = Array.isArray(task.checkIns) ? task.checkIns : [];
  if (old.includes(day)) return null;
  let list = [...old, day];
  if (task.streakMode !== 'cumulative' && list.length >= 2 && finiteOr(task.currentCount, 0) > 0) {
    const sorted = [...list].sort();
    const prev = sorted[sorted.length - 2];
    if (hasUnpausedDayBetween(prev, day, pauseSpans(pauseRanges))) list = [day];
  }
  const count = list.length;
  const completed = count >= target;
  const at = stampOf(now);
  const next: Task = { ...task, checkIns: list, currentCount: count, status: completed ? 'done' : 'open', updatedAt: at };
  if (completed) next.completedAt = at;
  return { task: next, completed, xpPerCheckIn: STREAK_CHECKIN_XP };
}

function hasUnpausedDayBetween(a: DayKey, b: DayKey, spans: [number, number][]): boolean {
  const za = daysOfKey(a);
  const zb = daysOfKey(b);
  if (Number.isNaN(za) || Number.isNaN(zb)) return false;
  for (let d = za + 1; d < zb; d++) {
    if (pausedDay(spans, d)) continue;
    // A date the local zone skipped was never a day to miss.
    if (existsLocally(d)) return true;
  }
  return false;
}

/** n flags, the first round(count / target × n) of them set. */
export function streakSegments(task: Pick<Task, 'targetCount' | 'currentCount'>, n = 10): boolean[] {
  const len = Math.max(0, Math.floor(finiteOr(n, 10)));
  const target = finiteOr(task.targetCount, 0);
  if (!(target > 0)) return new Array<boolean>(len).fill(false);
  const k = roundHalfUp((Math.max(0, finiteOr(task.currentCount, 0)) / target) * len);
  return Array.from({ length: len }, (_, i) => i < k);
}

