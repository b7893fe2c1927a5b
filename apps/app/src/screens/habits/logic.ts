// Pure readings of the habit screens: cadence text, the 30-day strip and its completion figure, and the
// form's values, problems and the record it saves.
import { t, fill } from '@/i18n';
import { addDaysKey, dayKeyOf, habitDueOnDay, habitStreakState, roundHalfUp, weekdayShort, type StreakState } from '@/rules';
import type { Cadence, DayKey, Habit, HabitPolarity, Locale, PauseRange } from '@/rules/types';
import { MAX_COINS, MAX_XP, nameTooLong } from '@/store/validate';
import { COMMON_TEXT, timesUnit } from './texts';

export function cadenceText(cadence: Cadence, locale: Locale): string {
  const tx = t(COMMON_TEXT, locale);
  switch (cadence?.type) {
    case 'weekdays':
      return tx.weekdays;
    case 'xPerWeek':
      return fill(tx.xPerWeek, { n: cadence.n, unit: timesUnit(cadence.n, locale) });
    case 'custom':
      return (cadence.days ?? []).map((d) => weekdayShort(d, locale)).join(', ');
    default:
      return tx.daily;
  }
}

export interface StripDay {
  key: DayKey;
  checked: boolean;
  due: boolean;
  today: boolean;
}

/** The 30 days up to today, oldest first. */
export function last30Days(habit: Pick<Habit, 'cadence' | 'checkIns'>, today: DayKey): StripDay[] {
  const set = new Set(habit.checkIns ?? []);
  const out: StripDay[] = [];
  for (let i = 29; i >= 0; i--) {
    const key = addDaysKey(today, -i);
    out.push({ key, checked: set.has(key), due: habitDueOnDay(habit, key), today: i === 0 });
  }
  return out;
}

// A habit record is replaced, never changed, when it changes: its streak and strip are kept per record and
// worked out again only for another day or other pauses, so a list seen again draws from memory.
const derived = new WeakMap<object, { today: DayKey; pauses: unknown; streak?: StreakState; strip?: StripDay[] }>();
function memoOf(habit: object, today: DayKey, pauses: unknown) {
  let m = derived.get(habit);
  if (!m || m.today !== today || m.pauses !== pauses) derived.set(habit, (m = { today, pauses }));
  return m;
}

/** The habit's streak and freezes on today (see `habitStreakState`), kept per habit record. */
export function streakToday(habit: Habit, today: DayKey, pauses: readonly PauseRange[]): StreakState {
  const m = memoOf(habit, today, pauses);
  return (m.streak ??= habitStreakState(habit, habit.checkIns, today, pauses));
}

/** The 30-day strip of a habit, kept per habit record. */
export function stripToday(habit: Habit, today: DayKey, pauses: readonly PauseRange[]): StripDay[] {
  const m = memoOf(habit, today, pauses);
  return (m.strip ??= last30Days(habit, today));
}

export interface Completion {
  counted: number;
  target: number;
  done: number;
  percent: number;
  /** The weekly n of an "N per week" habit. */
  n: number | null;
}

/** The completion figure of the last 30 days, counting only days since the habit was made. */
export function last30Completion(habit: Pick<Habit, 'cadence' | 'checkIns' | 'createdAt'>, today: DayKey, dayStartHour: number): Completion {
  const created = dayKeyOf(habit.createdAt, dayStartHour) || today;
  const days = last30Days(habit, today).filter((d) => d.key >= created);
  const n = habit.cadence?.type === 'xPerWeek' ? habit.cadence.n : null;
  const target = n !== null ? Math.max(1, roundHalfUp((days.length * n) / 7)) : days.filter((d) => d.due).length;
  const done = n !== null ? days.filter((d) => d.checked).length : days.filter((d) => d.due && d.checked).length;
  const percent = target === 0 ? 0 : Math.min(100, roundHalfUp((done / target) * 100));
  return { counted: days.length, target, done, percent, n };
}

// ---- the form ----

export type CadenceKind = 'daily' | 'weekdays' | 'xperweek' | 'custom';

export interface HabitFormValues {
  name: string;
  description: string;
  sphereId: string | null;
  polarity: HabitPolarity;
  kind: CadenceKind;
  timesText: string;
  days: number[];
  xpText: string;
  penaltyText: string;
}

export const NEW_HABIT_VALUES: HabitFormValues = {
  name: '', description: '', sphereId: null, polarity: 'positive', kind: 'daily', timesText: '3', days: [0, 1, 2, 3, 4], xpText: '5', penaltyText: '10',
};

export function valuesOfHabit(h: Habit): HabitFormValues {
  const c = h.cadence;
  return {
    name: h.title,
    description: h.description ?? '',
    sphereId: h.sphereId,
    polarity: h.polarity,
    kind: c?.type === 'xPerWeek' ? 'xperweek' : c?.type === 'weekdays' || c?.type === 'custom' ? c.type : 'daily',
    timesText: c?.type === 'xPerWeek' ? String(c.n) : '3',
    days: c?.type === 'custom' ? [...c.days] : [0, 1, 2, 3, 4],
    xpText: String(h.xpPerCheckIn),
    penaltyText: String(h.coinPenalty),
  };
}

/** The times per week: the leading whole number (an optional sign and digits), 0 or none giving 3, held within 1 to 7. */
export function readTimesPerWeek(text: string): number {
  const m = /^\s*([+-]?\d+)/.exec(text);
  const n = m ? Number(m[1]) : 0;
  if (!n) return 3;
  return Math.min(7, Math.max(1, n));
}

export type AmountProblem = 'notWhole' | 'tooLarge' | null;

/**
 * An amount field (XP per check-in, penalty coins): empty or 0 gives the default; anything but digits
 * (a sign, a fraction, an exponent) is refused, and so is more than the store keeps.
 */
export function readAmount(text: string, fallback: number, max: number): { value: number; problem: AmountProblem } {
  const s = text.trim();
  if (s === '') return { value: fallback, problem: null };
  if (!/^\d+$/.test(s)) return { value: fallback, problem: 'notWhole' };
  const n = Number(s);
  if (n > max) return { value: fallback, problem: 'tooLarge' };
  return { value: n === 0 ? fallback : n, problem: null };
}

export interface HabitFormProblems {
  name: 'empty' | 'tooLong' | null;
  sphere: 'missing' | null;
  days: 'none' | null;
  xp: AmountProblem;
  penalty: AmountProblem;
}

/** What keeps the form from saving; only the fields the habit's polarity shows count. */
export function habitFormProblems(v: HabitFormValues, sphereInEffect: string | null): HabitFormProblems {
  const positive = v.polarity === 'positive';
  return {
    name: !v.name.trim() ? 'empty' : nameTooLong(v.name.trim()) ? 'tooLong' : null,
    sphere: sphereInEffect ? null : 'missing',
    days: positive && v.kind === 'custom' && v.days.length === 0 ? 'none' : null,
    xp: positive ? readAmount(v.xpText, 5, MAX_XP).problem : null,
    penalty: positive ? null : readAmount(v.penaltyText, 10, MAX_COINS).problem,
  };
}
export const canSaveHabit = (p: HabitFormProblems) => !p.name && !p.sphere && !p.days && !p.xp && !p.penalty;

export function cadenceOf(v: Pick<HabitFormValues, 'kind' | 'timesText' | 'days'>): Cadence {
  switch (v.kind) {
    case 'weekdays':
      return { type: 'weekdays' };
    case 'xperweek':
      return { type: 'xPerWeek', n: readTimesPerWeek(v.timesText) };
    case 'custom':
      // A negative habit keeps a custom cadence it was given while positive; with no day it stays daily.
      return v.days.length ? { type: 'custom', days: [...new Set(v.days)].sort((a, b) => a - b) } : { type: 'daily' };
    default:
      return { type: 'daily' };
  }
}

/** The habit's fields as the store takes them. */
export function habitRecordOf(v: HabitFormValues, sphereId: string) {
  const description = v.description.trim();
  return {
    title: v.name.trim(),
    description: description || undefined,
    sphereId,
    polarity: v.polarity,
    cadence: cadenceOf(v),
    xpPerCheckIn: readAmount(v.xpText, 5, MAX_XP).value,
    coinPenalty: readAmount(v.penaltyText, 10, MAX_COINS).value,
  };
}
