// Times of day ("HH:MM") and the 12-hour clock.
import { pad2 } from './calendar';
import type { Instant } from './dates';
import { toDate } from './dates';
import type { LocaleTable } from './types';

export type TimeFormat = '24h' | '12h';

const HM_RE = /^(\d{1,2}):(\d{2})$/;

function hmParts(hm: string): [number, number] | null {
  const m = HM_RE.exec(typeof hm === 'string' ? hm.trim() : '');
  return m ? [Number(m[1]), Number(m[2])] : null;
}

function hour12(h: number): number {
  const r = h % 12;
  return r === 0 ? 12 : r;
}

/** "12h" gives "1:30 PM"; "24h" the text unchanged. Unreadable text is returned as it stands. */
export function formatHm(hm: string, timeFormat: TimeFormat = '24h'): string {
  if (timeFormat !== '12h') return hm;
  const p = hmParts(hm);
  if (!p) return hm;
  return `${hour12(p[0])}:${pad2(p[1])} ${p[0] < 12 ? 'AM' : 'PM'}`;
}

export function formatHourLabel(hour: number, timeFormat: TimeFormat = '24h'): string {
  const h = ((Math.trunc(Number.isFinite(hour) ? hour : 0) % 24) + 24) % 24;
  if (timeFormat !== '12h') return `${pad2(h)}:00`;
  return `${hour12(h)} ${h < 12 ? 'AM' : 'PM'}`;
}

/** Local "HH:MM" of an instant in the clock style; '' for an invalid instant. */
export function formatTime(ts: Instant, timeFormat: TimeFormat = '24h'): string {
  const d = toDate(ts);
  if (Number.isNaN(d.getTime())) return '';
  return formatHm(`${pad2(d.getHours())}:${pad2(d.getMinutes())}`, timeFormat);
}

export function splitHm12(hm: string): { text: string; pm: boolean } {
  const p = hmParts(hm) ?? [0, 0];
  return { text: `${hour12(p[0])}:${pad2(p[1])}`, pm: p[0] >= 12 };
}

/** Typed 12-hour text ("9:30", "9.30", "930", "0930") to 24-hour "HH:MM", or null. */
export function joinHm12(text: string, pm: boolean): string | null {
  const m = /^(\d{1,2})[:.]?(\d{2})$/.exec(typeof text === 'string' ? text.trim() : '');
  if (!m) return null;
  let h = Number(m[1]);
  const mi = Number(m[2]);
  if (h > 23 || mi > 59) return null;
  if (h >= 1 && h <= 12) h = (h % 12) + (pm ? 12 : 0);
  return `${pad2(h)}:${pad2(mi)}`;
}

/** "H:MM"/"HH:MM" with the hour capped at 23 and the minute at 59; anything else the fallback. */
export function clampHm(text: string, fallback = '12:00'): string {
  const p = hmParts(text);
  if (!p) return fallback;
  return `${pad2(Math.min(23, p[0]))}:${pad2(Math.min(59, p[1]))}`;
}

export const HM12_PLACEHOLDER: LocaleTable<string> = {
  en: 'h:mm',
  ru: 'ч:мм',
  uk: 'г:хх',
  ro: 'h:mm',
  de: 'h:mm',
  fr: 'h:mm',
  es: 'h:mm',
};
