// Day keys and the logical day. A day key names a local calendar date ("YYYY-MM-DD"); the logical
// day of a key runs from `dayStartHour` on that date to the same hour on the next date.
// Local dates are always built at noon, so a 23- or 25-hour day never moves a date.
import {
  civilFromDays,
  daysFromCivil,
  daysInMonth,
  daysOfKey,
  keyFromDays,
  keyFromParts,
  lenientParts,
  pad2,
  strictParts,
  weekdayOfDays,
} from './calendar';
import { roundHalfUp } from './math';
import type { DayKey } from './types';

export { pad2 };
export type { DayKey };

export type Instant = Date | string | number;

export const DAY_START_HOUR_DEFAULT = 4;
const DAY_MS = 86_400_000;

/** A whole hour 0-23; anything unreadable falls back to the default start hour. */
export function normalizeDayStartHour(h: unknown): number {
  if (typeof h !== 'number' || !Number.isFinite(h)) return DAY_START_HOUR_DEFAULT;
  return Math.min(23, Math.max(0, Math.floor(h)));
}

/** Local date-time; years below 100 are kept as such instead of being read as 19xx. */
export function localDate(y: number, month1: number, d: number, h = 12, mi = 0, s = 0, ms = 0): Date {
  if (y >= 100) return new Date(y, month1 - 1, d, h, mi, s, ms);
  const dt = new Date(2000, month1 - 1, d, h, mi, s, ms);
  dt.setFullYear(y, month1 - 1, d);
  return dt;
}

export function toDate(instant: Instant): Date {
  if (instant instanceof Date) return new Date(instant.getTime());
  if (typeof instant === 'number') return new Date(instant);
  if (typeof instant === 'string') return new Date(instant);
  return new Date(NaN);
}

function localKeyOfDate(d: Date): DayKey {
  return keyFromParts(d.getFullYear(), d.getMonth() + 1, d.getDate());
}

/**
 * Whether the calendar date of a day number has a local noon. A zone that jumps over a whole
 * date (Pacific/Apia skipped 2011-12-30) has none; such dates are never a logical day here.
 */
export function existsLocally(z: number): boolean {
  const [y, m, d] = civilFromDays(z);
  return localDate(y, m, d).getDate() === d;
}

/** Day number n local days after z, stepping over dates the local zone skipped. */
export function stepDays(z: number, n: number): number {
  let t = z + n;
  const dir = n < 0 ? -1 : 1;
  for (let i = 0; i < 4 && !existsLocally(t); i++) t += dir;
  return t;
}

function noonMs(z: number): number {
  const [y, m, d] = civilFromDays(z);
  return localDate(y, m, d).getTime();
}

/** The device's zone name, UTC where the platform names none. */
export function deviceZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

export function dayKeyOf(instant: Instant, dayStartHour: number = DAY_START_HOUR_DEFAULT): DayKey {
  const d = toDate(instant);
  if (Number.isNaN(d.getTime())) return '';
  const z = daysFromCivil(d.getFullYear(), d.getMonth() + 1, d.getDate());
  return keyFromDays(d.getHours() < normalizeDayStartHour(dayStartHour) ? stepDays(z, -1) : z);
}

export function todayKey(dayStartHour: number = DAY_START_HOUR_DEFAULT, now: Instant = Date.now()): DayKey {
  return dayKeyOf(now, dayStartHour);
}

/** Local 12:00 of the key's date; a missing month or day reads as 1; unreadable gives an invalid date. */
export function dateFromKey(key: DayKey): Date {
  const p = lenientParts(key);
  return p ? localDate(p[0], p[1], p[2]) : new Date(NaN);
}

/**
 * The value itself when it is exactly "YYYY-MM-DD" naming a real calendar date, else null.
 * The test is the calendar's, not the machine zone's, so a key written on another device
 * stays valid here.
 */
export function parseDayKey(value: unknown): DayKey | null {
  return strictParts(value) ? (value as string) : null;
}

/** n calendar days later (n may be negative); an unreadable key or count gives the key back. */
export function addDaysKey(key: DayKey, n: number): DayKey {
  const z = daysOfKey(key);
  if (Number.isNaN(z) || typeof n !== 'number' || !Number.isFinite(n)) return key;
  return keyFromDays(stepDays(z, roundHalfUp(n)));
}

/** Whole days from a to b, measured between the two local noons; 0 when either is unreadable. */
export function daysBetweenKeys(a: DayKey, b: DayKey): number {
  const za = daysOfKey(a);
  const zb = daysOfKey(b);
  if (Number.isNaN(za) || Number.isNaN(zb)) return 0;
  return roundHalfUp((noonMs(zb) - noonMs(za)) / DAY_MS);
}

const offsetMinutes = (ms: number) => -new Date(ms).getTimezoneOffset();

/**
 * The instant a local wall time names. A time the clocks skip (02:30 on a spring-forward night) gives
 * the first instant after the gap, 03:00, with `skipped` set; the platform would read it as 03:30.
 * A time that occurs twice reads as the first one.
 */
export function localWallTime(y: number, month1: number, d: number, h: number, mi: number): { ms: number; skipped: boolean } {
  const t = localDate(y, month1, d, h, mi).getTime();
  const back = new Date(t);
  if ((back.getHours() === h && back.getMinutes() === mi) || !(h >= 0 && h < 24 && mi >= 0 && mi < 60)) return { ms: t, skipped: false };
  // The offset jumps somewhere in the gap's length before t; find the first minute under the new offset.
  const after = offsetMinutes(t);
  const gap = Math.max(1, after - offsetMinutes(t - 2 * DAY_MS));
  let lo = Math.floor((t - gap * 60_000) / 60_000);
  let hi = Math.floor(t / 60_000);
  while (lo < hi) {
    const mid = Math.floor((lo + hi) / 2);
    if (offsetMinutes(mid * 60_000) === after) hi = mid;
    else lo = mid + 1;
  }
  return { ms: hi * 60_000, skipped: true };
}

/**
 * Start and end of a span typed as wall times, the end on the next date when it is not after the start.
 * The end keeps its typed wall time across a clock change; when the start falls in a skipped hour it moves
 * to the end of the gap and the span keeps its typed length.
 */
export function wallSpan(y: number, month1: number, d: number, startMinute: number, endMinute: number): { start: string; end: string; skipped: boolean } {
  const a = localWallTime(y, month1, d, Math.floor(startMinute / 60), startMinute % 60);
  const length = (((endMinute - startMinute) % 1440) + 1440) % 1440 || 1440;
  const next = endMinute <= startMinute ? 1 : 0;
  const b = localWallTime(y, month1, d + next, Math.floor(endMinute / 60), endMinute % 60);
  const endMs = a.skipped || b.ms <= a.ms ? a.ms + length * 60_000 : b.ms;
  return { start: new Date(a.ms).toISOString(), end: new Date(endMs).toISOString(), skipped: a.skipped || b.skipped };
}

/** `wallSpan` on the logical day of a key: a start hour before the day start is on the next date. */
export function wallSpanOnDay(key: DayKey, startMinute: number, endMinute: number, dayStartHour: number): { start: string; end: string; skipped: boolean } | null {
  const z = daysOfKey(key);
  if (Number.isNaN(z)) return null;
  const day = Math.floor(startMinute / 60) < normalizeDayStartHour(dayStartHour) ? stepDays(z, 1) : z;
  const [y, m, d] = civilFromDays(day);
  return wallSpan(y, m, d, startMinute, endMinute);
}

/** Local hour:minute inside the key's logical day, as UTC text; '' for an unreadable key. */
export function isoAt(key: DayKey, hour: number, minute: number, dayStartHour: number): string {
  const z = daysOfKey(key);
  if (Number.isNaN(z)) return '';
  const h = Number.isFinite(hour) ? Math.trunc(hour) : 0;
  const mi = Number.isFinite(minute) ? Math.trunc(minute) : 0;
  const day = h < normalizeDayStartHour(dayStartHour) ? stepDays(z, 1) : z;
  const [y, m, d] = civilFromDays(day);
  return new Date(localWallTime(y, m, d, h, mi).ms).toISOString();
}

/** The last minute that begins inside the logical day: 03:59 next date for 4, 23:59 for 0. */
export function endOfLogicalDay(key: DayKey, dayStartHour: number): string {
  const h = normalizeDayStartHour(dayStartHour);
  return isoAt(key, (h + 23) % 24, 59, h);
}

/** 0 = Monday … 6 = Sunday; −1 for an unreadable key. */
export function weekdayOfKey(key: DayKey): number {
  const z = daysOfKey(key);
  return Number.isNaN(z) ? -1 : weekdayOfDays(z);
}

/** The Monday on or before the key (a calendar date, whatever the zone). */
export function weekStartKey(key: DayKey): DayKey {
  const z = daysOfKey(key);
  return Number.isNaN(z) ? key : keyFromDays(z - weekdayOfDays(z));
}

/** ISO-8601 week number; 0 for an unreadable key. */
export function isoWeekNumber(key: DayKey): number {
  const z = daysOfKey(key);
  if (Number.isNaN(z)) return 0;
  const thursday = z - weekdayOfDays(z) + 3;
  const year = civilFromDays(thursday)[0];
  const jan4 = daysFromCivil(year, 1, 4);
  const firstThursday = jan4 - weekdayOfDays(jan4) + 3;
  return 1 + roundHalfUp((thursday - firstThursday) / 7);
}

/**
 * The 42 keys of six Monday-first weeks from the Monday on or before the 1st of the key's month.
 * A grid keeps every calendar date so its columns stay weekdays; empty for an unreadable key.
 */
export function monthGridKeys(key: DayKey): DayKey[] {
  const p = lenientParts(key);
  if (!p) return [];
  const first = daysFromCivil(p[0], p[1], 1);
  const start = first - weekdayOfDays(first);
  const out: DayKey[] = [];
  for (let i = 0; i < 42; i++) out.push(keyFromDays(start + i));
  return out;
}

/** The same day n months later, clamped to the target month's last day. */
export function addMonthsKey(key: DayKey, n: number): DayKey {
  const p = lenientParts(key);
  if (!p || typeof n !== 'number' || !Number.isFinite(n)) return key;
  const idx = p[0] * 12 + (p[1] - 1) + roundHalfUp(n);
  const y = Math.floor(idx / 12);
  const m = idx - y * 12 + 1;
  return keyFromParts(y, m, Math.min(p[2], daysInMonth(y, m)));
}

/** The local calendar date of an instant (no logical-day shift), as a day key; '' when invalid. */
export function localKeyOf(instant: Instant): DayKey {
  const d = toDate(instant);
  return Number.isNaN(d.getTime()) ? '' : localKeyOfDate(d);
}

/**
 * Whether every calendar date from day number a to b (a ≤ b) exists locally. One comparison of
 * the two noons settles it; a daylight-saving hour is absorbed by the rounding.
 */
export function allDaysExistLocally(a: number, b: number): boolean {
  return roundHalfUp((noonMs(b) - noonMs(a)) / DAY_MS) === b - a;
}

// Zone offsets lie between -12 and +14 hours, so an instant more than a week from a date's local noon
// falls on an earlier or a later logical day in any zone; only instants near it need the day key itself.
const FAR_MS = 7 * DAY_MS;
// Keys of years past 9999 have five digits and no longer sort as text.
const KEY_YEARS_END_MS = Date.UTC(10000, 0, 1) - 2 * FAR_MS;

/**
 * Compares the logical day of instants with one day key: -1 before it, 0 on it, 1 after it, exactly as
 * comparing `dayKeyOf(instant, dayStartHour)` with the key as text would, but without working out the
 * day of instants far from it (a list of thousands of deadlines against today).
 */
export function dayComparer(key: DayKey, dayStartHour: number = DAY_START_HOUR_DEFAULT): (instant: string) => -1 | 0 | 1 {
  const noon = strictParts(key) ? dateFromKey(key).getTime() : NaN;
  const exact = (instant: string): -1 | 0 | 1 => {
    const day = dayKeyOf(instant, dayStartHour);
    return day < key ? -1 : day === key ? 0 : 1;
  };
  if (Number.isNaN(noon)) return exact;
  return (instant) => {
    const t = Date.parse(instant);
    if (t < noon - FAR_MS) return -1;
    if (t > noon + FAR_MS && t < KEY_YEARS_END_MS) return 1;
    return exact(instant);
  };
}
