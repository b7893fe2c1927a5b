// Day keys and calendar arithmetic; written in local wall time so they hold in every zone.
import { describe, expect, it } from 'vitest';
import {
  addDaysKey,
  addMonthsKey,
  clampHm,
  dateFromKey,
  dayComparer,
  dayKeyOf,
  daysBetweenKeys,
  endOfLogicalDay,
  formatHm,
  formatHourLabel,
  formatRuDateTime,
  isEndOfLogicalDay,
  isoAt,
  isoWeekNumber,
  joinHm12,
  monthGridKeys,
  parseDayKey,
  parseRuDateTime,
  parseTypedDate,
  splitHm12,
  todayKey,
  weekdayOfKey,
  weekStartKey,
} from '@/rules';
import { local } from './helpers';

describe('logical day', () => {
  it.each([
    ['03:59 with the default start', local(2026, 3, 6, 3, 59), 4, '2026-03-05'],
    ['04:00 with the default start', local(2026, 3, 6, 4, 0), 4, '2026-03-06'],
    ['03:59:59.999 is still before the start', local(2026, 3, 6, 3, 59, 59, 999), 4, '2026-03-05'],
    ['midnight with start 0', local(2026, 3, 6, 0, 0), 0, '2026-03-06'],
    ['23:59 with start 0', local(2026, 3, 6, 23, 59), 0, '2026-03-06'],
    ['22:59 with start 23', local(2026, 3, 6, 22, 59), 23, '2026-03-05'],
    ['23:00 with start 23', local(2026, 3, 6, 23, 0), 23, '2026-03-06'],
    ['01:00 on New Year', local(2027, 1, 1, 1, 0), 4, '2026-12-31'],
    ['02:00 on 1 March of a leap year', local(2024, 3, 1, 2, 0), 4, '2024-02-29'],
    ['an unreadable start hour reads as 4', local(2026, 3, 6, 3, 0), Number.NaN, '2026-03-05'],
    ['a start hour above 23 is capped', local(2026, 3, 6, 22, 30), 99, '2026-03-05'],
  ])('%s', (_what, at, start, key) => {
    expect(dayKeyOf(at, start)).toBe(key);
  });

  it('accepts dates, text and milliseconds, and gives the empty text for an invalid instant', () => {
    const d = new Date(2026, 2, 6, 12);
    expect(dayKeyOf(d)).toBe('2026-03-06');
    expect(dayKeyOf(d.getTime())).toBe('2026-03-06');
    expect(dayKeyOf(d.toISOString())).toBe('2026-03-06');
    expect(dayKeyOf('not a time')).toBe('');
    expect(todayKey(4, new Date(2026, 2, 6, 2))).toBe('2026-03-05');
  });

  it('places times inside the logical day and finds its last minute', () => {
    expect(isoAt('2026-03-05', 2, 30, 4)).toBe(local(2026, 3, 6, 2, 30));
    expect(isoAt('2026-03-05', 4, 0, 4)).toBe(local(2026, 3, 5, 4, 0));
    expect(endOfLogicalDay('2026-03-05', 4)).toBe(local(2026, 3, 6, 3, 59));
    expect(endOfLogicalDay('2026-03-05', 0)).toBe(local(2026, 3, 5, 23, 59));
    expect(endOfLogicalDay('2026-03-05', 23)).toBe(local(2026, 3, 6, 22, 59));
    expect(endOfLogicalDay('2026-12-31', 4)).toBe(local(2027, 1, 1, 3, 59));
    expect(isoAt('garbage', 1, 0, 4)).toBe('');
  });

  it('recognises only the exact end of a logical day', () => {
    expect(isEndOfLogicalDay(local(2026, 3, 6, 3, 59), 4)).toBe(true);
    expect(isEndOfLogicalDay(local(2026, 3, 6, 3, 59, 30), 4)).toBe(false);
    expect(isEndOfLogicalDay(local(2026, 3, 5, 23, 59), 4)).toBe(false);
    expect(isEndOfLogicalDay('nonsense', 4)).toBe(false);
  });
});

describe('comparing instants with a day key', () => {
  const sign = (day: string, key: string) => (day < key ? -1 : day === key ? 0 : 1);
  // Clock changes of the zones the rules run under (and Apia's skipped date), ordinary days, a leap day.
  const keys = ['2026-03-29', '2026-10-25', '2026-03-08', '2026-11-01', '2011-12-29', '2011-12-31', '2026-07-15', '2024-02-29', '9999-12-20'];
  it.each([0, 4, 23])('agrees with the day key of every half hour around the day, start hour %i', (h) => {
    for (const key of keys) {
      const vs = dayComparer(key, h);
      const noon = dateFromKey(key).getTime();
      for (let t = noon - 12 * 86_400_000; t <= noon + 12 * 86_400_000; t += 1_800_000) {
        if (t >= Date.UTC(10000, 0, 1)) break;
        const iso = new Date(t).toISOString();
        expect([key, iso, vs(iso)]).toEqual([key, iso, sign(dayKeyOf(iso, h), key)]);
      }
    }
  });
  it('agrees on unreadable, far and oddly written instants and on an unreadable key', () => {
    const odd = ['', 'soon', '2026-07-15', '2026-07-14T23:30:00+05:30', '+010000-01-01T00:00:00.000Z', '1900-01-01T00:00:00Z', '0001-06-01T00:00:00Z'];
    for (const key of ['2026-07-15', '9999-12-31', 'not a day']) {
      for (const x of odd) expect([key, x, dayComparer(key, 4)(x)]).toEqual([key, x, sign(dayKeyOf(x, 4), key)]);
    }
  });
});

describe('day keys', () => {
  it.each([
    ['2024-02-29', '2024-02-29'],
    ['2025-02-29', null],
    ['2025-02-30', null],
    ['2025-13-01', null],
    ['2025-00-10', null],
    [' 2025-03-01', null],
    ['2025-3-1', null],
    [20250301, null],
    [null, null],
    ['2000-02-29', '2000-02-29'],
    ['1900-02-29', null],
  ])('parseDayKey(%j) → %j', (input, out) => {
    expect(parseDayKey(input)).toBe(out);
  });

  it.each([
    ['2024-02-28', 1, '2024-02-29'],
    ['2025-02-28', 1, '2025-03-01'],
    ['2025-12-31', 1, '2026-01-01'],
    ['2026-01-01', -1, '2025-12-31'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2026-03-05', 365, '2027-03-05'],
    ['2026-03-05', 0, '2026-03-05'],
  ])('addDaysKey(%s, %i) → %s', (key, n, out) => {
    expect(addDaysKey(key, n)).toBe(out);
  });

  it('counts days between keys, a leap year as 366', () => {
    expect(daysBetweenKeys('2024-01-01', '2025-01-01')).toBe(366);
    expect(daysBetweenKeys('2025-01-01', '2026-01-01')).toBe(365);
    expect(daysBetweenKeys('2026-03-06', '2026-03-05')).toBe(-1);
    expect(daysBetweenKeys('x', '2026-03-05')).toBe(0);
  });

  it('reads a local noon and fills a missing month or day with 1', () => {
    const d = dateFromKey('2026-03-05');
    expect([d.getFullYear(), d.getMonth(), d.getDate(), d.getHours()]).toEqual([2026, 2, 5, 12]);
    expect(dateFromKey('2026-03').getDate()).toBe(1);
    expect(Number.isNaN(dateFromKey('nope').getTime())).toBe(true);
  });

  it.each([
    ['2024-01-31', 1, '2024-02-29'],
    ['2025-01-31', 1, '2025-02-28'],
    ['2025-03-31', -1, '2025-02-28'],
    ['2025-12-15', 1, '2026-01-15'],
    ['2026-01-15', -13, '2024-12-15'],
    ['2024-02-29', 12, '2025-02-28'],
  ])('addMonthsKey(%s, %i) → %s', (key, n, out) => {
    expect(addMonthsKey(key, n)).toBe(out);
  });

  it('starts weeks on Monday, also across a year end', () => {
    expect(weekdayOfKey('2026-03-02')).toBe(0);
    expect(weekdayOfKey('2026-03-08')).toBe(6);
    expect(weekStartKey('2026-03-08')).toBe('2026-03-02');
    expect(weekStartKey('2026-01-01')).toBe('2025-12-29');
    expect(weekStartKey('2024-03-03')).toBe('2024-02-26');
    expect(weekdayOfKey('bad')).toBe(-1);
  });

  it.each([
    ['2021-01-03', 53],
    ['2021-01-04', 1],
    ['2024-12-30', 1],
    ['2026-12-31', 53],
    ['2027-01-03', 53],
    ['2027-01-04', 1],
  ])('isoWeekNumber(%s) → %i', (key, week) => {
    expect(isoWeekNumber(key)).toBe(week);
  });

  it('lays out six Monday-first weeks for a month', () => {
    const june = monthGridKeys('2026-06-17'); // 1 June 2026 is a Monday
    expect(june).toHaveLength(42);
    expect(june[0]).toBe('2026-06-01');
    const feb = monthGridKeys('2024-02-10');
    expect(feb[0]).toBe('2024-01-29');
    expect(feb).toContain('2024-02-29');
    expect(feb[41]).toBe('2024-03-10');
    expect(monthGridKeys('')).toEqual([]);
  });
});

describe('times of day', () => {
  it('reads 12-hour input', () => {
    expect(joinHm12('12:00', false)).toBe('00:00');
    expect(joinHm12('12:00', true)).toBe('12:00');
    expect(joinHm12('13:15', false)).toBe('13:15');
    expect(joinHm12('0:30', true)).toBe('00:30');
    expect(joinHm12('9.30', true)).toBe('21:30');
    expect(joinHm12(' 930 ', false)).toBe('09:30');
    expect(joinHm12('0930', false)).toBe('09:30');
    expect(joinHm12('24:00', true)).toBeNull();
    expect(joinHm12('7:5', true)).toBeNull();
    expect(joinHm12('7:60', true)).toBeNull();
  });

  it('writes 12-hour times and labels', () => {
    expect(formatHm('00:05', '12h')).toBe('12:05 AM');
    expect(formatHm('13:30', '12h')).toBe('1:30 PM');
    expect(formatHm('13:30')).toBe('13:30');
    expect(formatHourLabel(0, '12h')).toBe('12 AM');
    expect(formatHourLabel(12, '12h')).toBe('12 PM');
    expect(formatHourLabel(7)).toBe('07:00');
    expect(splitHm12('00:05')).toEqual({ text: '12:05', pm: false });
    expect(splitHm12('18:40')).toEqual({ text: '6:40', pm: true });
  });

  it('clamps typed times', () => {
    expect(clampHm('25:99')).toBe('23:59');
    expect(clampHm(' 7:05 ')).toBe('07:05');
    expect(clampHm('abc')).toBe('12:00');
    expect(clampHm('abc', '08:00')).toBe('08:00');
  });
});

describe('typed dates', () => {
  it('reads DD.MM.YYYY with an optional time', () => {
    expect(parseRuDateTime('05.03.2026,10:30')).toEqual({ dayKey: '2026-03-05', hm: '10:30' });
    expect(parseRuDateTime(' 05.03.2026  ,  10:30 ')).toEqual({ dayKey: '2026-03-05', hm: '10:30' });
    expect(parseRuDateTime('05.03.2026 10:30')).toEqual({ dayKey: '2026-03-05', hm: '10:30' });
    expect(parseRuDateTime('05.03.2026')).toEqual({ dayKey: '2026-03-05', hm: '' });
    expect(parseRuDateTime('5.3.2026')).toBeNull();
    expect(parseRuDateTime('31.02.2026')).toEqual({ dayKey: '2026-02-31', hm: '' });
    expect(parseTypedDate('29.02.2024')).toBe('2024-02-29');
    expect(parseTypedDate('29.02.2025')).toBeNull();
    expect(parseTypedDate(' 01.03.2025')).toBeNull();
    expect(formatRuDateTime('2026-03-05')).toBe('05.03.2026');
    expect(formatRuDateTime('2026-03-05', '10:30')).toBe('05.03.2026 10:30');
  });
});
