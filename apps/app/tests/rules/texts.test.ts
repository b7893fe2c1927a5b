// Plural forms in the seven locales, localised dates, greetings and relative times.
import { describe, expect, it } from 'vitest';
import {
  fallbackUid,
  formatDateFull,
  formatDateShort,
  formatDayKeyAbbr,
  formatDayKeyLong,
  formatDayKeyShort,
  formatDueDate,
  formatMonthAbbr,
  formatMonthNom,
  formatRelativeTime,
  greetingForNow,
  LOCALES,
  nowIso,
  plural,
  pluralRo,
  uid,
  weekdayShort,
} from '@/rules';
import type { Locale } from '@/rules';
import { local } from './helpers';

const FORMS = {
  en: ['day', 'days'],
  ru: ['день', 'дня', 'дней'],
  uk: ['день', 'дні', 'днів'],
  ro: ['zi', 'zile'],
  de: ['Tag', 'Tage'],
  fr: ['jour', 'jours'],
  es: ['día', 'días'],
};

describe('plural', () => {
  const cases: [Locale, number, string][] = [
    ['en', 0, 'days'], ['en', 1, 'day'], ['en', 2, 'days'], ['en', 1.5, 'days'], ['en', -1, 'day'], ['en', -2, 'days'],
    ['de', 0, 'Tage'], ['de', 1, 'Tag'], ['es', 1, 'día'], ['es', 21, 'días'],
    ['fr', 0, 'jour'], ['fr', 1, 'jour'], ['fr', 1.5, 'jour'], ['fr', 2, 'jours'], ['fr', -1, 'jour'],
    ['ru', 1, 'день'], ['ru', 21, 'день'], ['ru', 101, 'день'], ['ru', 11, 'дней'], ['ru', 111, 'дней'],
    ['ru', 2, 'дня'], ['ru', 22, 'дня'], ['ru', 104, 'дня'], ['ru', 12, 'дней'], ['ru', 14, 'дней'],
    ['ru', 5, 'дней'], ['ru', 0, 'дней'], ['ru', -1, 'дней'], ['ru', -2, 'дней'], ['ru', 2.5, 'дня'],
    ['uk', 1, 'день'], ['uk', 3, 'дні'], ['uk', 13, 'днів'], ['uk', 23, 'дні'], ['uk', 25, 'днів'],
    ['ro', 1, 'zi'], ['ro', 0, 'zile'], ['ro', 19, 'zile'], ['ro', 20, 'de zile'], ['ro', 101, 'zile'], ['ro', 120, 'de zile'],
  ];
  it.each(cases)('%s %d → %s', (locale, n, out) => {
    expect(plural(n, locale, FORMS)).toBe(out);
  });

  it.each([
    [0, 'minute'], [1.5, 'minute'], [19, 'minute'], [101, 'minute'], [119, 'minute'], [-1, 'minute'],
    [1, 'minut'], [20, 'de minute'], [100, 'de minute'], [120, 'de minute'], [-20, 'de minute'],
  ])('pluralRo %d → %s', (n, out) => {
    expect(pluralRo(n, 'minut', 'minute')).toBe(out);
  });

  it('falls back to English forms for a locale the table lacks', () => {
    expect(plural(3, 'ru', { en: ['item', 'items'] })).toBe('items');
  });
});

describe('localised dates', () => {
  const at = local(2026, 3, 5, 10, 0); // Thursday
  const expected: Record<Locale, { short: string; full: string; abbr: string; long: string; nom: string; mabbr: string; wd: string }> = {
    en: { short: '5 March', full: '5 March 2026', abbr: '5 Mar', long: 'Thursday, 5 March', nom: 'March', mabbr: 'Mar', wd: 'Thu' },
    ru: { short: '5 марта', full: '5 марта 2026', abbr: '5 мар', long: 'четверг, 5 марта', nom: 'Март', mabbr: 'Мар', wd: 'Чт' },
    uk: { short: '5 березня', full: '5 березня 2026', abbr: '5 бер', long: 'четвер, 5 березня', nom: 'Березень', mabbr: 'Бер', wd: 'Чт' },
    ro: { short: '5 martie', full: '5 martie 2026', abbr: '5 mar', long: 'joi, 5 martie', nom: 'Martie', mabbr: 'Mar', wd: 'Joi' },
    de: { short: '5. März', full: '5. März 2026', abbr: '5. März', long: 'Donnerstag, 5. März', nom: 'März', mabbr: 'Mär', wd: 'Do' },
    fr: { short: '5 mars', full: '5 mars 2026', abbr: '5 mars', long: 'Jeudi 5 mars', nom: 'Mars', mabbr: 'Mars', wd: 'Jeu' },
    es: { short: '5 de marzo', full: '5 de marzo de 2026', abbr: '5 mar', long: 'Jueves, 5 de marzo', nom: 'Marzo', mabbr: 'Mar', wd: 'Jue' },
  };
  it.each(LOCALES)('%s', (locale) => {
    const e = expected[locale];
    expect(formatDateShort(at, locale)).toBe(e.short);
    expect(formatDateFull(at, locale)).toBe(e.full);
    expect(formatDayKeyShort('2026-03-05', locale)).toBe(e.short);
    expect(formatDayKeyAbbr('2026-03-05', locale)).toBe(e.abbr);
    expect(formatDayKeyLong('2026-03-05', locale)).toBe(e.long);
    expect(formatMonthNom(2, locale)).toBe(e.nom);
    expect(formatMonthAbbr(2, locale)).toBe(e.mabbr);
    expect(weekdayShort(3, locale)).toBe(e.wd);
    expect(weekdayShort(7, locale)).toBe('');
  });

  it('abbreviates with dots where German and French shorten a word', () => {
    expect(formatDayKeyAbbr('2026-02-01', 'de')).toBe('1. Feb.');
    expect(formatDayKeyAbbr('2026-02-01', 'fr')).toBe('1 févr.');
    expect(formatMonthAbbr(1, 'fr')).toBe('Févr.');
    expect(formatDayKeyAbbr('2026-09-01', 'es')).toBe('1 sept');
  });

  it('shows the year of a due date only outside the current year', () => {
    const now = local(2026, 6, 1, 12);
    expect(formatDueDate(local(2026, 12, 31, 12), 'en', now)).toBe('31 December');
    expect(formatDueDate(local(2027, 1, 2, 12), 'en', now)).toBe('2 January 2027');
    expect(formatDueDate('nope', 'en', now)).toBe('');
  });
});

describe('greeting and relative time', () => {
  it.each([
    [3, 'Good night'], [4, 'Good morning'], [11, 'Good morning'], [12, 'Good afternoon'],
    [17, 'Good afternoon'], [18, 'Good evening'], [22, 'Good evening'], [23, 'Good night'],
  ])('%i:00 → %s', (hour, text) => {
    expect(greetingForNow('en', local(2026, 3, 5, hour))).toBe(text);
  });

  it('repeats the evening at night where the language has no night greeting', () => {
    expect(greetingForNow('de', local(2026, 3, 5, 1))).toBe('Guten Abend');
    expect(greetingForNow('fr', local(2026, 3, 5, 9))).toBe(greetingForNow('fr', local(2026, 3, 5, 14)));
  });

  const now = Date.parse('2026-03-05T12:00:00.000Z');
  const ago = (s: number) => new Date(now - s * 1000).toISOString();
  it.each([
    ['en', ago(59), 'just now'],
    ['en', ago(-600), 'just now'],
    ['en', 'garbage', 'just now'],
    ['en', ago(61 * 60), '1 hour ago'],
    ['en', ago(47 * 3600), '1 day ago'],
    ['en', ago(5 * 60), '5 minutes ago'],
    ['de', ago(5 * 60), 'vor 5 Minuten'],
    ['de', ago(24 * 3600), 'vor 1 Tag'],
    ['ru', ago(21 * 60), '21 минуту назад'],
    ['ru', ago(3 * 3600), '3 часа назад'],
    ['uk', ago(5 * 86400), '5 днів тому'],
    ['ro', ago(20 * 60), 'acum 20 de minute'],
    ['ro', ago(2 * 3600), 'acum 2 ore'],
    ['fr', ago(60), 'il y a 1 minute'],
    ['es', ago(2 * 86400), 'hace 2 días'],
  ] as [Locale, string, string][])('%s %s → %s', (locale, ts, text) => {
    expect(formatRelativeTime(ts, locale, now)).toBe(text);
  });
});

describe('identifiers and timestamps', () => {
  it('makes distinct version-4 UUIDs, or the fallback form', () => {
    const a = uid();
    expect(a).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(uid()).not.toBe(a);
    expect(fallbackUid(1_700_000_000_000, 0.123456789)).toMatch(/^id-[0-9a-z]+-[0-9a-z]{1,8}$/);
  });

  it('writes UTC text with milliseconds that sorts as time', () => {
    expect(nowIso(Date.UTC(2026, 2, 5, 10, 20, 30, 123))).toBe('2026-03-05T10:20:30.123Z');
    expect(nowIso(1000) < nowIso(2000)).toBe(true);
  });
});
