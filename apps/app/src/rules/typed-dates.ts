// The date text users type into date fields: "DD.MM.YYYY", optionally with "HH:MM".
import { parseDayKey } from './dates';
import type { DayKey } from './types';

/** Day key and time (or ''), unchecked for range; null when the shape does not match. */
export function parseRuDateTime(text: string): { dayKey: DayKey; hm: string } | null {
  if (typeof text !== 'string') return null;
  const m = /^(\d{2})\.(\d{2})\.(\d{4})(?:\s*[,\s]\s*(\d{2}:\d{2}))?$/.exec(text.trim());
  if (!m) return null;
  return { dayKey: `${m[3]}-${m[2]}-${m[1]}`, hm: m[4] ?? '' };
}

/** Exactly "DD.MM.YYYY" naming a real date, as a day key; else null. */
export function parseTypedDate(text: string): DayKey | null {
  if (typeof text !== 'string') return null;
  const m = /^(\d{2})\.(\d{2})\.(\d{4})$/.exec(text);
  return m ? parseDayKey(`${m[3]}-${m[2]}-${m[1]}`) : null;
}

export function formatRuDateTime(key: DayKey, hm?: string): string {
  const [y = '', m = '', d = ''] = typeof key === 'string' ? key.split('-') : [];
  const date = `${d}.${m}.${y}`;
  return hm ? `${date} ${hm}` : date;
}
