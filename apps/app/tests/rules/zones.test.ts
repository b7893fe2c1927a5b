// Day keys, logical days and occurrences at the edges of named zones. Each row runs when the
// process is in its zone; scripts/test-rules-tz.sh runs the suite under each of them.
import { describe, expect, it } from 'vitest';
import {
  addDaysKey,
  checkInHabit,
  dayKeyOf,
  daysBetweenKeys,
  endOfLogicalDay,
  habitStreakState,
  isEndOfLogicalDay,
  isoAt,
  monthGridKeys,
  nextOccurrence,
  recurringOccurrenceOn,
  weekdayOfKey,
} from '@/rules';
import { habit, inZone, task, ZONE } from './helpers';

interface DayKeyCase {
  zone: string;
  what: string;
  at: string;
  start: number;
  key: string;
}

const DAY_KEYS: DayKeyCase[] = [
  // Berlin: clocks go 02:00 → 03:00 on 2026-03-29 and 03:00 → 02:00 on 2026-10-25.
  { zone: 'Europe/Berlin', what: '03:59 CEST after the spring switch', at: '2026-03-29T01:59:00.000Z', start: 4, key: '2026-03-28' },
  { zone: 'Europe/Berlin', what: '04:00 CEST after the spring switch', at: '2026-03-29T02:00:00.000Z', start: 4, key: '2026-03-29' },
  { zone: 'Europe/Berlin', what: 'first 02:30 of the autumn night', at: '2026-10-25T00:30:00.000Z', start: 4, key: '2026-10-24' },
  { zone: 'Europe/Berlin', what: 'second 02:30 of the autumn night', at: '2026-10-25T01:30:00.000Z', start: 4, key: '2026-10-24' },
  { zone: 'Europe/Berlin', what: '03:59 CET after the autumn switch', at: '2026-10-25T02:59:00.000Z', start: 4, key: '2026-10-24' },
  { zone: 'Europe/Berlin', what: '04:00 CET after the autumn switch', at: '2026-10-25T03:00:00.000Z', start: 4, key: '2026-10-25' },
  { zone: 'Europe/Berlin', what: 'midnight with start 0', at: '2026-03-28T23:00:00.000Z', start: 0, key: '2026-03-29' },
  { zone: 'Europe/Berlin', what: '22:59 with start 23', at: '2026-03-29T20:59:00.000Z', start: 23, key: '2026-03-28' },
  { zone: 'Europe/Berlin', what: '23:00 with start 23', at: '2026-03-29T21:00:00.000Z', start: 23, key: '2026-03-29' },
  // New York: 02:00 → 03:00 on 2026-03-08, 02:00 → 01:00 on 2026-11-01.
  { zone: 'America/New_York', what: '03:59 EDT after the spring switch', at: '2026-03-08T07:59:00.000Z', start: 4, key: '2026-03-07' },
  { zone: 'America/New_York', what: '04:00 EDT after the spring switch', at: '2026-03-08T08:00:00.000Z', start: 4, key: '2026-03-08' },
  { zone: 'America/New_York', what: 'second 01:30 of the autumn night', at: '2026-11-01T06:30:00.000Z', start: 4, key: '2026-10-31' },
  { zone: 'America/New_York', what: '04:00 EST after the autumn switch', at: '2026-11-01T09:00:00.000Z', start: 4, key: '2026-11-01' },
  { zone: 'America/New_York', what: 'first 01:30 with start 0', at: '2026-11-01T05:30:00.000Z', start: 0, key: '2026-11-01' },
  { zone: 'America/New_York', what: 'New Year 03:59', at: '2027-01-01T08:59:00.000Z', start: 4, key: '2026-12-31' },
  // Apia jumped from the end of 2011-12-29 (UTC−10) straight to 2011-12-31 (UTC+14).
  { zone: 'Pacific/Apia', what: '23:59 on the 29th', at: '2011-12-30T09:59:00.000Z', start: 4, key: '2011-12-29' },
  { zone: 'Pacific/Apia', what: '03:59 on the 31st belongs to the 29th', at: '2011-12-30T13:59:00.000Z', start: 4, key: '2011-12-29' },
  { zone: 'Pacific/Apia', what: '04:00 on the 31st', at: '2011-12-30T14:00:00.000Z', start: 4, key: '2011-12-31' },
  { zone: 'Pacific/Apia', what: 'midnight of the 31st with start 0', at: '2011-12-30T10:00:00.000Z', start: 0, key: '2011-12-31' },
  // Kolkata: a half-hour offset and no daylight saving.
  { zone: 'Asia/Kolkata', what: '03:59 IST', at: '2026-03-05T22:29:00.000Z', start: 4, key: '2026-03-05' },
  { zone: 'Asia/Kolkata', what: '04:00 IST', at: '2026-03-05T22:30:00.000Z', start: 4, key: '2026-03-06' },
  { zone: 'UTC', what: '03:59 on a leap day', at: '2024-02-29T03:59:00.000Z', start: 4, key: '2024-02-28' },
  { zone: 'UTC', what: '04:00 on a leap day', at: '2024-02-29T04:00:00.000Z', start: 4, key: '2024-02-29' },
];

interface EndCase {
  zone: string;
  key: string;
  start: number;
  iso: string;
}

const ENDS: EndCase[] = [
  { zone: 'Europe/Berlin', key: '2026-03-28', start: 4, iso: '2026-03-29T01:59:00.000Z' },
  { zone: 'Europe/Berlin', key: '2026-10-24', start: 4, iso: '2026-10-25T02:59:00.000Z' },
  { zone: 'Europe/Berlin', key: '2026-03-29', start: 0, iso: '2026-03-29T21:59:00.000Z' },
  { zone: 'America/New_York', key: '2026-03-07', start: 4, iso: '2026-03-08T07:59:00.000Z' },
  { zone: 'America/New_York', key: '2026-10-31', start: 4, iso: '2026-11-01T08:59:00.000Z' },
  { zone: 'Pacific/Apia', key: '2011-12-29', start: 4, iso: '2011-12-30T13:59:00.000Z' },
  { zone: 'Asia/Kolkata', key: '2026-03-05', start: 23, iso: '2026-03-06T17:29:00.000Z' },
  { zone: 'UTC', key: '2026-12-31', start: 4, iso: '2027-01-01T03:59:00.000Z' },
];

describe(`logical day in ${ZONE}`, () => {
  const rows = DAY_KEYS.filter((c) => c.zone === ZONE);
  it.runIf(rows.length > 0).each(rows)('$what → $key', (c) => {
    expect(dayKeyOf(c.at, c.start)).toBe(c.key);
  });

  const ends = ENDS.filter((c) => c.zone === ZONE);
  it.runIf(ends.length > 0).each(ends)('end of $key with start $start', (c) => {
    expect(endOfLogicalDay(c.key, c.start)).toBe(c.iso);
    expect(isEndOfLogicalDay(c.iso, c.start)).toBe(true);
    expect(dayKeyOf(c.iso, c.start)).toBe(c.key);
  });
});

describe.runIf(ZONE === 'Europe/Berlin')('Berlin daylight saving', () => {
  it('keeps the dates around both switches and counts each short or long day as one', () => {
    expect(addDaysKey('2026-03-28', 1)).toBe('2026-03-29');
    expect(addDaysKey('2026-03-30', -1)).toBe('2026-03-29');
    expect(daysBetweenKeys('2026-03-28', '2026-03-30')).toBe(2);
    expect(daysBetweenKeys('2026-10-24', '2026-10-26')).toBe(2);
  });

  it('moves a time inside the skipped hour to the first time after it', () => {
    expect(isoAt('2026-03-28', 2, 30, 4)).toBe('2026-03-29T01:00:00.000Z');
    expect(isoAt('2026-03-28', 3, 0, 4)).toBe('2026-03-29T01:00:00.000Z');
    expect(isoAt('2026-03-28', 1, 59, 4)).toBe('2026-03-29T00:59:00.000Z');
  });

  it('keeps a daily 09:00 at 09:00 local across both switches', () => {
    expect(nextOccurrence('2026-03-28T08:00:00.000Z', 'daily')).toBe('2026-03-29T07:00:00.000Z');
    expect(nextOccurrence('2026-10-24T07:00:00.000Z', 'daily')).toBe('2026-10-25T08:00:00.000Z');
  });
});

describe.runIf(ZONE === 'America/New_York')('New York daylight saving', () => {
  it('keeps a daily 09:00 at 09:00 local and projects it on the switch day', () => {
    expect(nextOccurrence('2026-03-07T14:00:00.000Z', 'daily')).toBe('2026-03-08T13:00:00.000Z');
    const t = task({ kind: 'recurring', recurrenceRule: 'daily', scheduledStart: '2026-03-06T14:00:00.000Z' });
    expect(recurringOccurrenceOn(t, '2026-03-08', 4)).toBe('2026-03-08T13:00:00.000Z');
    expect(recurringOccurrenceOn(t, '2026-11-01', 4)).toBe('2026-11-01T14:00:00.000Z');
  });

  it('has a 25-hour logical day on the autumn switch', () => {
    expect(daysBetweenKeys('2026-10-31', '2026-11-01')).toBe(1);
    const start = Date.parse(isoAt('2026-10-31', 4, 0, 4));
    const end = Date.parse(isoAt('2026-11-01', 4, 0, 4));
    expect((end - start) / 3_600_000).toBe(25);
  });
});

describe.runIf(ZONE === 'Pacific/Apia')('Apia skipped 2011-12-30', () => {
  it('steps from the 29th to the 31st and back, one day apart', () => {
    expect(addDaysKey('2011-12-29', 1)).toBe('2011-12-31');
    expect(addDaysKey('2011-12-31', -1)).toBe('2011-12-29');
    expect(daysBetweenKeys('2011-12-29', '2011-12-31')).toBe(1);
    expect(isoAt('2011-12-29', 2, 0, 4)).toBe('2011-12-30T12:00:00.000Z');
  });

  it('does not count the missing date as a missed day of a streak', () => {
    const h = habit({ checkIns: ['2011-12-27', '2011-12-28', '2011-12-29'] });
    const r = checkInHabit(h, '2011-12-31')!;
    expect(r.habit.currentStreak).toBe(4);
    expect(r.habit.freezesLeft).toBe(1);
  });

  it('moves a weekly Friday over the missing Friday to the next one', () => {
    // 23 December 2011, 09:00 in Apia (UTC−10).
    expect(nextOccurrence('2011-12-23T19:00:00.000Z', 'fri')).toBe('2012-01-05T19:00:00.000Z');
    expect(nextOccurrence('2011-12-29T19:00:00.000Z', 'daily')).toBe('2011-12-30T19:00:00.000Z');
  });

  it('still draws the calendar grid with every date in its weekday column', () => {
    const grid = monthGridKeys('2011-12-15');
    expect(grid).toContain('2011-12-30');
    expect(weekdayOfKey('2011-12-30')).toBe(4);
    expect(grid.indexOf('2011-12-31') % 7).toBe(5);
  });
});

describe('a change of the machine zone', () => {
  it('keeps a streak recorded in Berlin when the machine moves to New York', () => {
    // Checked in each evening in Berlin; the keys are text and travel unchanged.
    const keys = inZone('Europe/Berlin', () => ['2026-03-27T19:00:00Z', '2026-03-28T19:00:00Z', '2026-03-29T19:00:00Z'].map((t) => dayKeyOf(t)));
    expect(keys).toEqual(['2026-03-27', '2026-03-28', '2026-03-29']);
    const h = habit({ checkIns: keys });
    // 2026-03-30T12:00Z is 08:00 in New York: the logical day is the 30th there too.
    const today = inZone('America/New_York', () => dayKeyOf('2026-03-30T12:00:00Z'));
    expect(today).toBe('2026-03-30');
    const r = inZone('America/New_York', () => checkInHabit(h, today, [], '2026-03-30T12:00:00Z'))!;
    expect(r.habit.currentStreak).toBe(4);
  });

  it('gives the same instant a different logical day in another zone, as the wall clock says', () => {
    const at = '2026-03-06T03:30:00.000Z';
    expect(inZone('UTC', () => dayKeyOf(at))).toBe('2026-03-05');
    expect(inZone('Asia/Kolkata', () => dayKeyOf(at))).toBe('2026-03-06');
    expect(inZone('America/New_York', () => dayKeyOf(at))).toBe('2026-03-05');
  });

  it('keeps the evaluation of a streak the same whatever the zone, since it reads only keys', () => {
    const h = habit({ cadence: { type: 'weekdays' } });
    const checkIns = ['2026-03-26', '2026-03-27', '2026-03-30', '2026-03-31'];
    const results = ['UTC', 'Europe/Berlin', 'America/New_York', 'Pacific/Apia', 'Asia/Kolkata'].map((z) =>
      inZone(z, () => habitStreakState(h, checkIns, '2026-04-01')),
    );
    for (const r of results) expect(r).toEqual({ streak: 4, freezesLeft: 1 });
  });
});
