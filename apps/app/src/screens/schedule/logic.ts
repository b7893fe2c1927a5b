// The schedule screen's readings: block times from typed wall times, the repeat choices, template rows and
// the stored view preferences.
import { dayKeyOf, localKeyOf, wallSpanOnDay, weekdayOfKey } from '@/rules';
import { readLocal, writeLocal } from '@/platform/env';
import { clampHourHeight, DAY_MINUTES, durationMinutes, firstFreeHour, hourHeightFor, isViewMode, nextFullHour, parseHm, typedMinutes, type ViewMode } from './grid';

/** Start and end of a block typed as wall times on a logical day; an end before the start is on the next date.
 *  The end keeps its typed wall time across a clock change; a start the clocks skip moves to the end of the
 *  gap with the typed length kept (`skipped` then tells the user). */
export function blockTimes(day: string, from: string, to: string, dayStartHour: number): { startIso: string; endIso: string; minutes: number; skipped: boolean } | null {
  const a = parseHm(from);
  const b = parseHm(to);
  const minutes = durationMinutes(from, to);
  if (!a || !b || minutes === null) return null;
  const span = wallSpanOnDay(day, a.h * 60 + a.m, b.h * 60 + b.m, dayStartHour);
  return span && { startIso: span.start, endIso: span.end, minutes, skipped: span.skipped };
}

const WEEKDAY_CODES = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];
export type RepeatId = 'none' | 'daily' | 'weekdays' | 'weekly' | 'monthly';

/**
 * The repeat choices of a busy block, read from its start (or the dialog's day while the times are invalid).
 * The labels name the logical day the block is on; the rule names the calendar date of its start, which is
 * the next date for a start before the day start hour (a block at 02:00 of Wednesday repeats on Thursdays,
 * and one at 02:00 on every weekday on Tuesday to Saturday).
 */
export function repeatRules(startIso: string | null, day: string, dayStartHour: number): Record<RepeatId, string | undefined> & { weekday: number; monthDay: number } {
  const logical = startIso ? dayKeyOf(startIso, dayStartHour) : day;
  const calendar = startIso ? localKeyOf(startIso) : day;
  // Monday to Friday of the logical day: the dates after them when the start falls on the next date.
  const shift = (weekdayOfKey(calendar) - weekdayOfKey(logical) + 7) % 7;
  const workdays = [0, 1, 2, 3, 4].map((d) => WEEKDAY_CODES[(d + shift) % 7]).join(',');
  return {
    none: undefined,
    daily: 'RRULE:FREQ=DAILY',
    weekdays: `RRULE:FREQ=WEEKLY;BYDAY=${workdays}`,
    weekly: `RRULE:FREQ=WEEKLY;BYDAY=${WEEKDAY_CODES[weekdayOfKey(calendar)]}`,
    monthly: `RRULE:FREQ=MONTHLY;BYMONTHDAY=${Number(calendar.slice(8))}`,
    weekday: weekdayOfKey(logical),
    monthDay: Number(logical.slice(8)),
  };
}

/** 24-hour "HH:MM" of an instant. */
export function hmOf(iso: string): string {
  const d = new Date(iso);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** New times of an item edited in its dialog: on the item's own logical day. */
export function editedTimes(startIso: string, from: string, to: string, dayStartHour: number) {
  return blockTimes(dayKeyOf(startIso, dayStartHour), from, to, dayStartHour);
}

// ---- day templates ----

export interface TemplateRow { title: string; type: 'free' | 'rest'; from: string; to: string }

/** The rows that count, as routine blocks; the others are left out silently. */
export function templateBlocks(rows: readonly TemplateRow[]) {
  const out: { title: string; type: 'free' | 'rest'; startMinute: number; endMinute: number }[] = [];
  for (const r of rows) {
    const title = r.title.trim();
    const a = parseHm(r.from);
    const b = parseHm(r.to);
    if (!title || !a || !b) continue;
    out.push({ title, type: r.type, startMinute: a.h * 60 + a.m, endMinute: b.h * 60 + b.m });
  }
  return out;
}

// ---- device preferences ----

export const VIEW_KEY = 'schedule-view-mode';
export const HOUR_HEIGHT_KEY = 'schedule-hour-height';

export function storedView(mobile: boolean): ViewMode {
  const v = readLocal(VIEW_KEY);
  return isViewMode(v) ? v : mobile ? 'day' : 'week';
}
export const storeView = (v: ViewMode) => writeLocal(VIEW_KEY, v);

export function storedHourHeight(mobile: boolean): number {
  const n = Number(readLocal(HOUR_HEIGHT_KEY));
  return Number.isFinite(n) && n > 0 ? clampHourHeight(n) : hourHeightFor(mobile);
}
export const storeHourHeight = (h: number) => writeLocal(HOUR_HEIGHT_KEY, String(h));

/** The inbox badge: above 99 it reads 99+. */
export const badgeText = (n: number) => (n > 99 ? '99+' : String(n));

// ---- the phone's task sheet ----

export const SHEET_STEP = 15;

/** The sheet's first start on a day, in minutes: the first free hour from the next full hour today, else from 09:00. */
export function sheetStart(items: Parameters<typeof firstFreeHour>[0], day: string, todayKey: string, hourNow: number, dayStartHour: number): number {
  const from = day === todayKey ? nextFullHour(hourNow, dayStartHour) : 9;
  return firstFreeHour(items, day, from, dayStartHour) * 60;
}

/** A start moved by whole minutes, wrapping around midnight. */
export const shiftStart = (minutes: number, delta: number) => (((minutes + delta) % DAY_MINUTES) + DAY_MINUTES) % DAY_MINUTES;

/** A start as the H:MM text of the sheet's field: 24-hour, or 12-hour with the half of the day apart. */
export function startText(minutes: number, twelve: boolean): string {
  const h = Math.floor(minutes / 60);
  const m = String(minutes % 60).padStart(2, '0');
  return twelve ? `${h % 12 || 12}:${m}` : `${h}:${m}`;
}

/** Minutes of a start typed as digits; in 12-hour format the hour is 1..12 and `pm` picks the half. */
export function typedStart(text: string, twelve: boolean, pm: boolean): number | null {
  const t = typedMinutes(text);
  if (t === null || !twelve) return t;
  const h = Math.floor(t / 60);
  if (h < 1 || h > 12) return null;
  return ((h % 12) + (pm ? 12 : 0)) * 60 + (t % 60);
}
