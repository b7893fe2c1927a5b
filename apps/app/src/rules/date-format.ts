// Localised dates, the greeting and relative times, from our own tables (never the platform's
// date formatting, whose output differs between engines).
import { lenientParts } from './calendar';
import { GREETINGS, MONTHS, MONTHS_ABBR, MONTHS_NOM, RELATIVE, WEEKDAYS, WEEKDAYS_SHORT } from './date-texts';
import type { Instant } from './dates';
import { toDate, weekdayOfKey } from './dates';
import { plural } from './plural';
import type { DayKey, Locale } from './types';
import { LOCALES } from './types';

function loc(locale: Locale): Locale {
  return LOCALES.includes(locale) ? locale : 'en';
}

function capitalise(s: string): string {
  return s ? s[0].toLocaleUpperCase() + s.slice(1) : s;
}

function dayMonth(day: number, month: string, locale: Locale): string {
  if (locale === 'de') return `${day}. ${month}`;
  if (locale === 'es') return `${day} de ${month}`;
  return `${day} ${month}`;
}

function shortOf(day: number, month0: number, locale: Locale): string {
  return dayMonth(day, MONTHS[locale][month0], locale);
}

function fullOf(day: number, month0: number, year: number, locale: Locale): string {
  return `${shortOf(day, month0, locale)}${locale === 'es' ? ' de ' : ' '}${year}`;
}

function validDate(ts: Instant): Date | null {
  const d = toDate(ts);
  return Number.isNaN(d.getTime()) ? null : d;
}

/** "5 March"; '' for an invalid timestamp. */
export function formatDateShort(ts: Instant, locale: Locale = 'en'): string {
  const d = validDate(ts);
  return d ? shortOf(d.getDate(), d.getMonth(), loc(locale)) : '';
}

/** "5 March 2026"; '' for an invalid timestamp. */
export function formatDateFull(ts: Instant, locale: Locale = 'en'): string {
  const d = validDate(ts);
  return d ? fullOf(d.getDate(), d.getMonth(), d.getFullYear(), loc(locale)) : '';
}

/** The short form within now's local year, the full form otherwise. */
export function formatDueDate(ts: Instant, locale: Locale = 'en', now: Instant = Date.now()): string {
  const d = validDate(ts);
  if (!d) return '';
  const n = toDate(now);
  return d.getFullYear() === n.getFullYear() ? formatDateShort(d, locale) : formatDateFull(d, locale);
}

export function formatDayKeyShort(key: DayKey, locale: Locale = 'en'): string {
  const p = lenientParts(key);
  return p ? shortOf(p[2], p[1] - 1, loc(locale)) : '';
}

export function formatDayKeyAbbr(key: DayKey, locale: Locale = 'en'): string {
  const p = lenientParts(key);
  if (!p) return '';
  const l = loc(locale);
  const m = MONTHS_ABBR[l][p[1] - 1];
  return l === 'es' ? `${p[2]} ${m}` : dayMonth(p[2], m, l);
}

/** "Monday, 5 March"; French "Lundi 5 mars", Spanish "Lunes, 5 de marzo". */
export function formatDayKeyLong(key: DayKey, locale: Locale = 'en'): string {
  const p = lenientParts(key);
  if (!p) return '';
  const l = loc(locale);
  const wd = WEEKDAYS[l][weekdayOfKey(key)];
  const short = shortOf(p[2], p[1] - 1, l);
  if (l === 'fr') return `${capitalise(wd)} ${short}`;
  if (l === 'es') return `${capitalise(wd)}, ${short}`;
  return `${wd}, ${short}`;
}

export function formatMonthNom(month0: number, locale: Locale = 'en'): string {
  return MONTHS_NOM[loc(locale)][month0] ?? '';
}

export function formatMonthAbbr(month0: number, locale: Locale = 'en'): string {
  const l = loc(locale);
  if (l === 'fr') return capitalise(MONTHS_ABBR.fr[month0] ?? '');
  return formatMonthNom(month0, l).slice(0, 3);
}

export function weekdayShort(index: number, locale: Locale = 'en'): string {
  return Number.isInteger(index) && index >= 0 && index <= 6 ? WEEKDAYS_SHORT[loc(locale)][index] : '';
}

/** By the local hour: 4-11 morning, 12-17 afternoon, 18-22 evening, otherwise night. */
export function greetingForNow(locale: Locale = 'en', now: Instant = Date.now()): string {
  const h = toDate(now).getHours();
  const g = GREETINGS[loc(locale)];
  if (h >= 4 && h <= 11) return g[0];
  if (h >= 12 && h <= 17) return g[1];
  if (h >= 18 && h <= 22) return g[2];
  return g[3];
}

export function formatRelativeTime(ts: Instant, locale: Locale = 'en', now: Instant = Date.now()): string {
  const l = loc(locale);
  const t = RELATIVE[l];
  const secs = (toDate(now).getTime() - toDate(ts).getTime()) / 1000;
  if (!Number.isFinite(secs) || secs < 60) return t.justNow;
  const minutes = Math.floor(secs / 60);
  if (minutes < 60) return t.phrase(minutes, plural(minutes, l, { [l]: t.minute }));
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return t.phrase(hours, plural(hours, l, { [l]: t.hour }));
  const days = Math.floor(hours / 24);
  return t.phrase(days, plural(days, l, { [l]: t.day }));
}
