// Reading and typing the date text of date fields ("DD.MM.YYYY" or "DD.MM.YYYY HH:MM").
import { parseDayKey } from '@/rules/dates';
import { joinHm12, clampHm } from '@/rules/time-of-day';
import { parseRuDateTime } from '@/rules/typed-dates';

const HM_RE = /^([01]\d|2[0-3]):[0-5]\d$/;

/**
 * The day key and time of a field value, checked: the date must exist and the time must be a real
 * clock time. Anything else (31.02.2026, 24:00, 1.1.26) is null, never an invalid date.
 */
export function readDateValue(text: string | null | undefined): { dayKey: string; hm: string } | null {
  if (!text) return null;
  const p = parseRuDateTime(text);
  if (!p || !parseDayKey(p.dayKey)) return null;
  if (p.hm && !HM_RE.test(p.hm)) return null;
  return p;
}

/** What the calendar's typed-date input shows: up to 8 digits with points after the 2nd and 4th. */
export function maskTypedDate(raw: string): string {
  const d = raw.replace(/\D/g, '').slice(0, 8);
  return d.slice(0, 2) + (d.length > 2 ? `.${d.slice(2, 4)}` : '') + (d.length > 4 ? `.${d.slice(4)}` : '');
}

/** What the time input shows while typing, in the device's clock style. */
export function maskTime(raw: string, twelveHour: boolean): string {
  if (twelveHour && /^\d{1,2}:\d{0,2}$/.test(raw)) return raw;
  const d = raw.replace(/\D/g, '').slice(0, 4);
  if (d.length <= 2) return d;
  return twelveHour ? `${d.slice(0, -2)}:${d.slice(-2)}` : `${d.slice(0, 2)}:${d.slice(2)}`;
}

/** The 24-hour time of a complete time input, or null while it is incomplete. */
export function completeTime(text: string, twelveHour: boolean, pm: boolean): string | null {
  if (twelveHour) return joinHm12(text, pm);
  return /^\d{2}:\d{2}$/.test(text) ? clampHm(text) : null;
}
