// Task recurrence: month ends, weekday lists, alignment and projection; local wall times so the
// table holds in every zone.
import { describe, expect, it } from 'vitest';
import {
  alignToRule,
  describeRecurrence,
  firstOccurrenceOnOrAfter,
  LOCALES,
  monthlyRule,
  nextOccurrence,
  parseMonthlyRule,
  recurringOccurrenceOn,
} from '@/rules';
import { local, task } from './helpers';

describe('reading rules', () => {
  it.each([
    ['monthly:31', 31],
    ['monthly:1', 1],
    ['monthly:07', 7],
    [' monthly:last ', 'last'],
    ['monthly:0', null],
    ['monthly:40', null],
    ['monthly:', null],
    ['monthly:100', null],
    ['Monthly:5', null],
    ['daily', null],
  ])('parseMonthlyRule(%j) → %j', (rule, out) => {
    expect(parseMonthlyRule(rule)).toBe(out);
  });

  it('writes monthly rules', () => {
    expect(monthlyRule(15)).toBe('monthly:15');
    expect(monthlyRule('last')).toBe('monthly:last');
  });
});

describe('next occurrence', () => {
  it.each([
    ['monthly:31 mid-January', 'monthly:31', local(2026, 1, 15, 9), local(2026, 1, 31, 9)],
    ['monthly:31 from 31 January', 'monthly:31', local(2026, 1, 31, 9), local(2026, 2, 28, 9)],
    ['monthly:31 in a leap year', 'monthly:31', local(2024, 1, 31, 9), local(2024, 2, 29, 9)],
    ['monthly:31 from a clamped February', 'monthly:31', local(2026, 2, 28, 9), local(2026, 3, 31, 9)],
    ['monthly:last from 28 February', 'monthly:last', local(2026, 2, 28, 9), local(2026, 3, 31, 9)],
    ['monthly:last from 28 February of a leap year', 'monthly:last', local(2024, 2, 28, 9), local(2024, 2, 29, 9)],
    ['monthly:30 from the 31st', 'monthly:30', local(2026, 3, 31, 9), local(2026, 4, 30, 9)],
    ['monthly:15 across the year end', 'monthly:15', local(2026, 12, 20, 9), local(2027, 1, 15, 9)],
    ['monthly:15 on the day itself', 'monthly:15', local(2026, 5, 15, 9), local(2026, 6, 15, 9)],
    ['daily across the year end', 'daily', local(2026, 12, 31, 23, 30), local(2027, 1, 1, 23, 30)],
    ['daily over a leap day', 'daily', local(2024, 2, 28, 8), local(2024, 2, 29, 8)],
    ['mon,wed,fri from a Friday', 'mon,wed,fri', local(2026, 3, 6, 9), local(2026, 3, 9, 9)],
    ['sun from a Sunday', 'sun', local(2026, 3, 8, 9), local(2026, 3, 15, 9)],
    ['weekdays from a Friday', 'weekdays', local(2026, 3, 6, 18), local(2026, 3, 9, 18)],
    ['a weekday list with blanks', ' tue , thu ', local(2026, 3, 3, 9), local(2026, 3, 5, 9)],
    ['monthly:40 behaves as daily', 'monthly:40', local(2026, 3, 6, 9), local(2026, 3, 7, 9)],
    ['Mon with a capital behaves as daily', 'Mon', local(2026, 3, 6, 9), local(2026, 3, 7, 9)],
    ['an empty list behaves as daily', ',', local(2026, 3, 6, 9), local(2026, 3, 7, 9)],
    ['a 01:00 Tuesday counts as Tuesday, not the logical Monday', 'wed', local(2026, 3, 3, 1), local(2026, 3, 4, 1)],
    ['a daily 09:00 in the week of the March switches', 'daily', local(2026, 3, 28, 9), local(2026, 3, 29, 9)],
    ['a daily 09:00 in the week of the November switch', 'daily', local(2026, 10, 31, 9), local(2026, 11, 1, 9)],
  ])('%s', (_what, rule, from, to) => {
    expect(nextOccurrence(from, rule)).toBe(to);
  });

  it('keeps the local clock time through a year of daily steps', () => {
    let t = local(2026, 1, 1, 9, 15);
    for (let i = 0; i < 365; i++) {
      t = nextOccurrence(t, 'daily');
      const d = new Date(t);
      expect([d.getHours(), d.getMinutes()]).toEqual([9, 15]);
    }
    expect(t).toBe(local(2027, 1, 1, 9, 15));
  });

  it('gives the empty text for an unreadable time', () => {
    expect(nextOccurrence('later', 'daily')).toBe('');
    expect(firstOccurrenceOnOrAfter('daily', 'later')).toBe('');
  });
});

describe('aligning a new recurring task', () => {
  it('puts a task without dates on the first fitting day at 23:59', () => {
    expect(alignToRule('weekdays', {}, local(2026, 3, 7, 10))).toEqual({ deadline: local(2026, 3, 9, 23, 59) });
    expect(alignToRule('daily', {}, local(2026, 3, 7, 10))).toEqual({ deadline: local(2026, 3, 7, 23, 59) });
    expect(alignToRule('monthly:last', {}, local(2026, 2, 3, 10))).toEqual({ deadline: local(2026, 2, 28, 23, 59) });
  });

  it('moves each given time onto the rule and leaves a fitting time as it is', () => {
    const wed = local(2026, 3, 4, 18);
    expect(alignToRule('mon,fri', { deadline: wed })).toEqual({ deadline: local(2026, 3, 6, 18) });
    expect(alignToRule('mon,wed', { deadline: wed, scheduledStart: local(2026, 3, 3, 9) })).toEqual({
      deadline: wed,
      scheduledStart: local(2026, 3, 4, 9),
    });
  });
});

describe('projection on later days', () => {
  const base = (over = {}) => task({ kind: 'recurring', recurrenceRule: 'daily', scheduledStart: local(2026, 3, 5, 9), ...over });

  it('projects onto later logical days only', () => {
    expect(recurringOccurrenceOn(base(), '2026-03-05', 4)).toBeNull();
    expect(recurringOccurrenceOn(base(), '2026-03-04', 4)).toBeNull();
    expect(recurringOccurrenceOn(base(), '2026-03-06', 4)).toBe(local(2026, 3, 6, 9));
    expect(recurringOccurrenceOn(base(), '2026-06-30', 4)).toBe(local(2026, 6, 30, 9));
  });

  it('projects a 02:00 task onto the next calendar date, inside the asked logical day', () => {
    const t = base({ scheduledStart: local(2026, 3, 5, 2) });
    expect(recurringOccurrenceOn(t, '2026-03-07', 4)).toBe(local(2026, 3, 8, 2));
  });

  it('finds month ends far ahead and nothing on days the rule skips', () => {
    const t = base({ recurrenceRule: 'monthly:31', scheduledStart: undefined, deadline: local(2026, 1, 31, 23, 59) });
    expect(recurringOccurrenceOn(t, '2026-04-30', 0)).toBe(local(2026, 4, 30, 23, 59));
    expect(recurringOccurrenceOn(t, '2026-04-29', 0)).toBeNull();
    expect(recurringOccurrenceOn(t, '2028-02-29', 0)).toBe(local(2028, 2, 29, 23, 59));
    const weekly = base({ recurrenceRule: 'sat' });
    expect(recurringOccurrenceOn(weekly, '2026-03-09', 4)).toBeNull();
    expect(recurringOccurrenceOn(weekly, '2026-03-14', 4)).toBe(local(2026, 3, 14, 9));
  });

  it('projects nothing for a finished, non-recurring or undated task', () => {
    expect(recurringOccurrenceOn(base({ status: 'done' }), '2026-03-06', 4)).toBeNull();
    expect(recurringOccurrenceOn(base({ kind: 'single' }), '2026-03-06', 4)).toBeNull();
    expect(recurringOccurrenceOn(base({ scheduledStart: undefined }), '2026-03-06', 4)).toBeNull();
    expect(recurringOccurrenceOn(base({ scheduledStart: 'whenever' }), '2026-03-06', 4)).toBeNull();
  });
});

describe('describing rules', () => {
  it('reads rules in English', () => {
    expect(describeRecurrence('daily', 'en')).toBe('Daily');
    expect(describeRecurrence('weekdays', 'en')).toBe('Weekdays');
    expect(describeRecurrence('mon,wed', 'en')).toBe('Mon, Wed');
    expect(describeRecurrence('wed,mon', 'en')).toBe('Wed, Mon');
    expect(describeRecurrence('monthly:last', 'en')).toBe('Monthly on the last day');
    expect(describeRecurrence('garbage', 'en')).toBe('Daily');
    const ords = [1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 31].map((d) => describeRecurrence(`monthly:${d}`, 'en').replace('Monthly on the ', ''));
    expect(ords).toEqual(['1st', '2nd', '3rd', '4th', '11th', '12th', '13th', '21st', '22nd', '23rd', '31st']);
  });

  it('has every text in every locale, with the French first day', () => {
    for (const l of LOCALES) {
      const texts = ['daily', 'weekdays', 'monthly:5', 'monthly:last', 'mon,fri'].map((r) => describeRecurrence(r, l));
      expect(new Set(texts).size).toBe(5);
    }
    expect(describeRecurrence('monthly:1', 'fr')).toContain('1er');
    expect(describeRecurrence('monthly:22', 'de')).toContain('22');
    expect(describeRecurrence('tue,thu', 'ru')).toBe('Вт, Чт');
  });
});
