// Recurring tasks: "daily", "weekdays", a comma list of mon … sun, or "monthly:" with a day 1-31
// or "last". Dates move on local calendar dates and keep their local clock time, so an occurrence
// stays at 09:00 across a daylight-saving change.
import { civilFromDays, daysFromCivil, daysInMonth, weekdayOfDays } from './calendar';
import { weekdayShort } from './date-format';
import type { Instant } from './dates';
import { dayKeyOf, localDate, toDate } from './dates';
import type { DayKey, Locale, LocaleTable, Task } from './types';
import { LOCALES } from './types';

const TOKENS = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun'];
const EVERY_DAY = new Set([0, 1, 2, 3, 4, 5, 6]);

export type MonthlyDay = number | 'last';

export function monthlyRule(day: MonthlyDay): string {
  return `monthly:${day}`;
}

/** The day number, 'last', or null when the text is not a valid monthly rule. */
export function parseMonthlyRule(rule: unknown): MonthlyDay | null {
  if (typeof rule !== 'string') return null;
  const m = /^monthly:(last|\d{1,2})$/.exec(rule.trim());
  if (!m) return null;
  if (m[1] === 'last') return 'last';
  const d = Number(m[1]);
  return d >= 1 && d <= 31 ? d : null;
}

/** Weekday numbers (0 = Monday) of a non-monthly rule; an unreadable rule is every day. */
export function ruleWeekdays(rule: unknown): Set<number> {
  if (rule === 'daily' || typeof rule !== 'string') return EVERY_DAY;
  if (rule === 'weekdays') return new Set([0, 1, 2, 3, 4]);
  const set = new Set<number>();
  for (const part of rule.split(',')) {
    const i = TOKENS.indexOf(part.trim());
    if (i >= 0) set.add(i);
  }
  return set.size > 0 ? set : EVERY_DAY;
}

const localWeekday = (d: Date) => (d.getDay() + 6) % 7;

function clampDay(day: MonthlyDay, y: number, m: number): number {
  const dim = daysInMonth(y, m);
  return day === 'last' ? dim : Math.min(day, dim);
}

function atClock(y: number, m: number, d: number, clock: Date): Date {
  return localDate(y, m, d, clock.getHours(), clock.getMinutes(), clock.getSeconds(), clock.getMilliseconds());
}

/** A rule read once: its monthly day, or else its weekday set. */
interface ParsedRule {
  monthly: MonthlyDay | null;
  days: Set<number>;
}

function readRule(rule: unknown): ParsedRule {
  const monthly = parseMonthlyRule(rule);
  return { monthly, days: monthly === null ? ruleWeekdays(rule) : EVERY_DAY };
}

function fits(t: Date, rule: ParsedRule): boolean {
  if (rule.monthly !== null) return t.getDate() === clampDay(rule.monthly, t.getFullYear(), t.getMonth() + 1);
  return rule.days.has(localWeekday(t));
}

function nextAfter(t: Date, rule: ParsedRule): Date {
  const y = t.getFullYear();
  const m = t.getMonth() + 1;
  if (rule.monthly !== null) {
    const here = clampDay(rule.monthly, y, m);
    if (here > t.getDate()) return atClock(y, m, here, t);
    const ny = m === 12 ? y + 1 : y;
    const nm = m === 12 ? 1 : m + 1;
    return atClock(ny, nm, clampDay(rule.monthly, ny, nm), t);
  }
  const z = daysFromCivil(y, m, t.getDate());
  // The calendar weekday decides; the date is built only for a match, and checked, since a
  // zone that skipped a date (Pacific/Apia, 2011-12-30) moves it on: then look one week further.
  let skipped = false;
  for (let k = 1; k <= 14 && (k <= 7 || skipped); k++) {
    if (!rule.days.has(weekdayOfDays(z + k))) continue;
    const [cy, cm, cd] = civilFromDays(z + k);
    const c = atClock(cy, cm, cd, t);
    if (c.getDate() !== cd) skipped = true;
    else if (c.getTime() > t.getTime()) return c;
  }
  const [cy, cm, cd] = civilFromDays(z + 1);
  return atClock(cy, cm, cd, t);
}

/** The next occurrence strictly after the time, as UTC text; '' for an unreadable time. */
export function nextOccurrence(time: Instant, rule: string): string {
  const t = toDate(time);
  if (Number.isNaN(t.getTime())) return '';
  return nextAfter(t, readRule(rule)).toISOString();
}

/** The time itself when it fits the rule, else the next occurrence; '' for an unreadable time. */
export function firstOccurrenceOnOrAfter(rule: string, time: Instant): string {
  const t = toDate(time);
  if (Number.isNaN(t.getTime())) return '';
  if (fits(t, readRule(rule))) return typeof time === 'string' ? time : t.toISOString();
  return nextOccurrence(t, rule);
}

export interface RuleTimes {
  deadline?: string;
  scheduledStart?: string;
}

/** Places a new recurring task's dates on its rule; without dates, a deadline at 23:59 of the first fitting day. */
export function alignToRule(rule: string, times: RuleTimes, now: Instant = Date.now()): RuleTimes {
  if (!times.deadline && !times.scheduledStart) {
    const n = toDate(now);
    const endOfToday = localDate(n.getFullYear(), n.getMonth() + 1, n.getDate(), 23, 59, 0, 0);
    return { deadline: firstOccurrenceOnOrAfter(rule, endOfToday) };
  }
  const out: RuleTimes = {};
  if (times.deadline) out.deadline = firstOccurrenceOnOrAfter(rule, times.deadline);
  if (times.scheduledStart) out.scheduledStart = firstOccurrenceOnOrAfter(rule, times.scheduledStart);
  return out;
}

/** Where an open recurring task is projected on a later logical day, or null. */
export function recurringOccurrenceOn(
  task: Pick<Task, 'kind' | 'status'> & Partial<Pick<Task, 'recurrenceRule' | 'scheduledStart' | 'deadline'>>,
  day: DayKey,
  dayStartHour = 4,
): string | null {
  if (task.kind !== 'recurring' || task.status !== 'open' || !task.recurrenceRule) return null;
  const baseText = task.scheduledStart || task.deadline;
  if (!baseText) return null;
  const base = toDate(baseText);
  if (Number.isNaN(base.getTime())) return null;
  const baseDay = dayKeyOf(base, dayStartHour);
  if (!(day > baseDay)) return null;
  const [ky, km, kd] = (day.match(/^(\d{4})-(\d{2})-(\d{2})$/) ?? []).slice(1).map(Number);
  if (!ky) return null;
  let s = base;
  const [cy, cm, cd] = civilFromDays(daysFromCivil(ky, km, kd) - 2);
  const c = atClock(cy, cm, cd, base);
  if (c.getTime() > s.getTime()) s = c;
  const rule = readRule(task.recurrenceRule);
  for (let i = 0; i < 8; i++) {
    const u = nextAfter(s, rule);
    const uDay = dayKeyOf(u, dayStartHour);
    if (uDay === day) return u.toISOString();
    if (uDay > day || !uDay) return null;
    s = u;
  }
  return null;
}

interface RecurrenceTexts {
  daily: string;
  weekdays: string;
  monthlyOn: (d: number) => string;
  monthlyLast: string;
}

function englishOrdinal(n: number): string {
  const tens = n % 100;
  if (tens >= 11 && tens <= 13) return `${n}th`;
  const last = n % 10;
  return `${n}${last === 1 ? 'st' : last === 2 ? 'nd' : last === 3 ? 'rd' : 'th'}`;
}

export const RECURRENCE_TEXTS: LocaleTable<RecurrenceTexts> = {
  en: { daily: 'Daily', weekdays: 'Weekdays', monthlyOn: (d) => `Monthly on the ${englishOrdinal(d)}`, monthlyLast: 'Monthly on the last day' },
  ru: { daily: 'Ежедневно', weekdays: 'По будням', monthlyOn: (d) => `Ежемесячно, ${d}-го числа`, monthlyLast: 'Ежемесячно, в последний день' },
  uk: { daily: 'Щодня', weekdays: 'У будні', monthlyOn: (d) => `Щомісяця, ${d}-го числа`, monthlyLast: 'Щомісяця, в останній день' },
  ro: { daily: 'Zilnic', weekdays: 'În zilele lucrătoare', monthlyOn: (d) => `Lunar, pe ${d}`, monthlyLast: 'Lunar, în ultima zi' },
  de: { daily: 'Täglich', weekdays: 'Werktags', monthlyOn: (d) => `Monatlich am ${d}.`, monthlyLast: 'Monatlich am letzten Tag' },
  fr: { daily: 'Tous les jours', weekdays: 'En semaine', monthlyOn: (d) => `Tous les mois, le ${d === 1 ? '1er' : d}`, monthlyLast: 'Tous les mois, le dernier jour' },
  es: { daily: 'Cada día', weekdays: 'Entre semana', monthlyOn: (d) => `Cada mes, el día ${d}`, monthlyLast: 'Cada mes, el último día' },
};

export function describeRecurrence(rule: string, locale: Locale): string {
  const l = LOCALES.includes(locale) ? locale : 'en';
  const t = RECURRENCE_TEXTS[l];
  const monthly = parseMonthlyRule(rule);
  if (monthly === 'last') return t.monthlyLast;
  if (monthly !== null) return t.monthlyOn(monthly);
  if (rule === 'weekdays') return t.weekdays;
  if (typeof rule === 'string' && rule !== 'daily') {
    const names = rule
      .split(',')
      .map((p) => TOKENS.indexOf(p.trim()))
      .filter((i) => i >= 0)
      .map((i) => weekdayShort(i, l));
    if (names.length > 0) return names.join(', ');
  }
  return t.daily;
}
