// The schedule grid's maths: lanes on drawn boxes, slots and snapping of drags and nudges, grid minutes in a
// logical day, typed block times (an end across midnight and across a DST change), and template rows.
import { describe, expect, it } from 'vitest';
import { dayKeyOf, expandBlocks, habitDueOnDay, isoAt, localDate, weekdayOfKey } from '@/rules';
import type { Block, Habit, Task } from '@/rules/types';
import { habit, inZone, keysFrom } from '../rules/helpers';
import {
  allDayRows, allDayRowsFor, prepareItems, type ItemContext,
  assignLanes, chipBox, columnStops, durationMinutes, gridKeyTarget, firstFreeHour, formatDuration, hmAtGridMinute, initialAnchorDay, isDraggable, isoAtGridMinute, lanesForItems,
  maskTimeDigits, movedStart, nextFullHour, nudgedStart, parseHm, rangeKeys, resizedDuration, slotRange, splitOverflow, stepAnchorKey, visibleChipCount,
  type ScheduleItem,
} from '@/screens/schedule/grid';
import { expandedFor, keptItems, warmRows, type RowInputs } from '@/screens/schedule/kept';
import { badgeText, blockTimes, repeatRules, sheetStart, shiftStart, startText, templateBlocks, typedStart } from '@/screens/schedule/logic';
import { routineBlockTimes } from '@/store/blocks';

const at = (day: string, hm: string, dayStart = 4) => {
  const [h, m] = hm.split(':').map(Number);
  return isoAt(day, h, m, dayStart);
};
const item = (key: string, day: string, from: string, to: string, extra: Partial<ScheduleItem> = {}): ScheduleItem => ({
  key, kind: 'free', startIso: at(day, from), endIso: at(day, to), title: key, color: '#000000', blockId: key, ...extra,
});
const localHm = (iso: string) => {
  const d = new Date(iso);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
};

describe('lanes', () => {
  const day = '2026-03-10';
  const A = item('A', day, '09:00', '11:00');
  const B = item('B', day, '09:30', '10:00');
  const C = item('C', day, '10:00', '10:30');

  it('are computed on the drawn boxes: a short block drawn taller than it lasts pushes its neighbour over', () => {
    const tall = lanesForItems([A, B, C], 4, 100);
    expect([...tall].map(([k, l]) => [k, l.lane, l.lanes])).toEqual([['A', 0, 2], ['B', 1, 2], ['C', 1, 2]]);
    const short = lanesForItems([A, B, C], 4, 44);
    expect(short.get('C')).toEqual({ lane: 2, lanes: 3 });
  });

  it('close a cluster where an entry starts at its latest end, and reuse a freed lane', () => {
    const lanes = assignLanes([
      { key: 'a', start: 0, end: 10 }, { key: 'b', start: 5, end: 8 }, { key: 'c', start: 8, end: 9 }, { key: 'd', start: 10, end: 12 },
    ]);
    expect(Object.fromEntries([...lanes].map(([k, l]) => [k, `${l.lane}/${l.lanes}`]))).toEqual({ a: '0/2', b: '1/2', c: '1/2', d: '0/1' });
  });
});

describe('grid geometry', () => {
  it('starts the grid at the day start hour: 02:30 lies on row 22, a short block keeps a minimum, a long one is cut', () => {
    const day = '2026-03-10';
    expect(chipBox(item('x', day, '02:30', '03:30'), 4, 44).top).toBe(22.5 * 44);
    expect(chipBox(item('x', day, '09:00', '09:10'), 4, 44).height).toBe(40);
    expect(chipBox(item('x', day, '09:00', '09:10'), 4, 30).height).toBe(30);
    const late = chipBox(item('x', day, '03:00', '03:59'), 4, 44);
    expect(late.top + late.height).toBeLessThanOrEqual(24 * 44 + 0.001);
  });

  it.each([
    [0, 1439, { start: 0, end: 1425 }],
    [1439, 0, { start: 15, end: 1440 }],
    [100, 100, { start: 90, end: 105 }],
    [130, 61, { start: 60, end: 135 }],
    [-50, 5000, { start: 0, end: 1425 }],
  ])('slotRange(%d, %d)', (a, b, out) => expect(slotRange(a, b)).toEqual(out));

  it.each([
    ['a drag past the bottom keeps the length, snapped down', 2000, 0, 50, 1380],
    ['a grab offset is kept', 607, 30, 60, 570],
    ['never before the day', -40, 0, 60, 0],
  ])('movedStart: %s', (_n, minute, grab, length, out) => expect(movedStart(minute, grab, length)).toBe(out));

  it('nudges by 15 minutes, not past the day\'s edges', () => {
    expect(nudgedStart(600, 15, 60)).toBe(615);
    expect(nudgedStart(0, -15, 60)).toBeNull();
    expect(nudgedStart(1380, 15, 60)).toBeNull();
  });

  it('resizes to at least one slot and at most to the end of the day', () => {
    expect(resizedDuration(100, 120)).toBe(15);
    expect(resizedDuration(3000, 60)).toBe(1380);
    expect(resizedDuration(200, 60, -20)).toBe(165);
  });

  it('reads grid minutes in the logical day: after midnight is the next date', () => {
    expect(hmAtGridMinute(0, 4)).toBe('04:00');
    expect(hmAtGridMinute(22 * 60 + 30, 4)).toBe('02:30');
    expect(isoAtGridMinute('2026-03-10', 22 * 60 + 30, 4)).toBe(localDate(2026, 3, 11, 2, 30).toISOString());
  });

  it('never starts a new block at the next logical day\'s beginning', () => {
    expect(nextFullHour(3, 4)).toBe(3);
    expect(nextFullHour(9, 4)).toBe(10);
    expect(nextFullHour(23, 0)).toBe(23);
  });

  it('finds the first free hour, counting short items as an hour', () => {
    const day = '2026-03-10';
    expect(firstFreeHour([item('a', day, '09:00', '09:10'), item('b', day, '10:30', '11:30')], day, 9, 4)).toBe(12);
  });
});

describe('what can be dragged', () => {
  const day = '2026-03-10';
  it.each([
    ['a block', {}, true],
    ['a scheduled task', { blockId: undefined, taskId: 't', kind: 'task' as const }, true],
    ['a series occurrence', { seriesId: 's' }, false],
    ['an all-day block', { allDay: true }, false],
    ['a habit block', { kind: 'habit' as const }, false],
    ['a projected task', { projected: true, taskId: 't' }, false],
    ['neither block nor task', { blockId: undefined }, false],
  ])('%s', (_n, extra, out) => expect(isDraggable(item('x', day, '09:00', '10:00', extra))).toBe(out));
});

describe('texts and counts', () => {
  it.each([
    [90, 'en', '1h 30m'], [45, 'de', '45 min'], [120, 'ru', '2 ч'], [61, 'uk', '1 год 1 хв'], [-5, 'en', '0m'],
  ] as const)('formatDuration(%d, %s) = %s', (m, loc, out) => expect(formatDuration(m, loc)).toBe(out));

  it('parses times and masks typed digits', () => {
    expect(parseHm(' 9:05 ')).toEqual({ h: 9, m: 5 });
    expect([parseHm('24:00'), parseHm('9:60'), parseHm('905')]).toEqual([null, null, null]);
    expect(maskTimeDigits('9a30x')).toBe('9:30');
    expect(maskTimeDigits('123456')).toBe('12:34');
    expect(durationMinutes('10:00', '10:00')).toBeNull();
  });

  it('splits overflow, counts chips that fit and caps the inbox badge', () => {
    expect(splitOverflow([1, 2, 3], 3)).toEqual({ shown: [1, 2, 3], hidden: 0 });
    expect(splitOverflow([1, 2, 3, 4], 3)).toEqual({ shown: [1, 2], hidden: 2 });
    expect(visibleChipCount(3, 100, 37, 21, 17)).toBe(3);
    expect(visibleChipCount(5, 100, 37, 21, 17)).toBe(2);
    expect([badgeText(120), badgeText(99)]).toEqual(['99+', '99']);
  });
});

describe('views and anchors', () => {
  it('steps by the days shown, a month or a year', () => {
    expect(stepAnchorKey('2026-01-31', 'month', 1)).toBe('2026-02-28');
    expect(stepAnchorKey('2026-03-10', 'year', -1)).toBe('2025-03-10');
    expect(stepAnchorKey('2026-03-10', '4day', 1)).toBe('2026-03-14');
    expect(rangeKeys('2026-03-12', 'week')).toEqual(['2026-03-09', '2026-03-10', '2026-03-11', '2026-03-12', '2026-03-13', '2026-03-14', '2026-03-15']);
    expect(rangeKeys('2025-02-10', 'month')).toHaveLength(42);
  });

  it('takes the route day, else the anchor remembered today, else today', () => {
    expect(initialAnchorDay('2025-02-10', { day: '2026-01-01', today: '2026-03-10' }, '2026-03-10')).toBe('2025-02-10');
    expect(initialAnchorDay('bad', { day: '2026-01-01', today: '2026-03-10' }, '2026-03-10')).toBe('2026-01-01');
    expect(initialAnchorDay(undefined, { day: '2026-01-01', today: '2026-03-09' }, '2026-03-10')).toBe('2026-03-10');
  });
});

describe('typed block times', () => {
  it('ends on the next date when the end is earlier, and puts an hour before the day start on the next date', () => {
    const late = blockTimes('2026-03-10', '23:00', '01:00', 4)!;
    expect(late.minutes).toBe(120);
    expect(late.endIso).toBe(localDate(2026, 3, 11, 1, 0).toISOString());
    const night = blockTimes('2026-03-10', '02:00', '03:00', 4)!;
    expect(night.startIso).toBe(localDate(2026, 3, 11, 2, 0).toISOString());
    expect(blockTimes('2026-03-10', '10:00', '10:00', 4)).toBeNull();
  });

  it('keeps the typed end as the wall time on every day of a year, DST changes included', () => {
    for (let i = 0; i < 366; i++) {
      const d = localDate(2026, 1, 1 + i);
      const key = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
      const b = blockTimes(key, '00:30', '05:00', 0)!;
      expect(localHm(b.endIso), key).toBe('05:00');
    }
  });

  it('reads the repeat choices from the start as typed', () => {
    const r = repeatRules(localDate(2026, 3, 13, 9).toISOString(), '2026-03-10', 4);
    expect([r.weekly, r.monthly]).toEqual(['RRULE:FREQ=WEEKLY;BYDAY=FR', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=13']);
    expect(repeatRules(null, '2026-03-10', 4).weekly).toBe('RRULE:FREQ=WEEKLY;BYDAY=TU');
  });
});

describe('a night with a clock change (Europe/Berlin)', () => {
  // 2026-03-29 has no 02:00-02:59; 2026-10-25 has 02:00-02:59 twice. Day start 4: both nights belong to the 28th / 24th.
  it('moves a start the clocks skip to the end of the gap and keeps the typed length', () => {
    const span = (iso: { startIso: string; endIso: string } | { start: string; end: string }) =>
      'startIso' in iso ? [iso.startIso, iso.endIso] : [iso.start, iso.end];
    inZone('Europe/Berlin', () => {
      const cases: [string, string, string, string, string][] = [
        // day, from, to, start, end (UTC)
        ['2026-03-28', '02:30', '03:00', '2026-03-29T01:00:00.000Z', '2026-03-29T01:30:00.000Z'],
        ['2026-03-28', '02:30', '03:30', '2026-03-29T01:00:00.000Z', '2026-03-29T02:00:00.000Z'],
        ['2026-03-28', '02:00', '02:15', '2026-03-29T01:00:00.000Z', '2026-03-29T01:15:00.000Z'],
        // only the end is skipped: it moves to the first time after the gap
        ['2026-03-28', '01:00', '02:30', '2026-03-29T00:00:00.000Z', '2026-03-29T01:00:00.000Z'],
        // across the gap both ends exist and keep their wall times
        ['2026-03-28', '01:00', '05:00', '2026-03-29T00:00:00.000Z', '2026-03-29T03:00:00.000Z'],
        // the autumn night reads a repeated time as its first
        ['2026-10-24', '02:30', '03:30', '2026-10-25T00:30:00.000Z', '2026-10-25T02:30:00.000Z'],
      ];
      for (const [day, from, to, start, end] of cases) {
        const b = blockTimes(day, from, to, 4)!;
        expect(span(b), `${from}-${to}`).toEqual([start, end]);
        expect(b.skipped, `${from}-${to}`).toBe(from.startsWith('02') || to.startsWith('02') ? day === '2026-03-28' : false);
        const mins = (h: string) => Number(h.slice(0, 2)) * 60 + Number(h.slice(3));
        expect(span(routineBlockTimes(day, mins(from), mins(to), 4)!), `template ${from}-${to}`).toEqual([start, end]);
      }
    });
  });

  it('names the logical day in the repeat labels and the start\'s calendar date in the rule', () => {
    for (const zone of ['Europe/Berlin', 'America/New_York', 'Pacific/Apia', 'UTC']) {
      inZone(zone, () => {
        // Wednesday 16 December, 02:00: the calendar date is Thursday the 17th
        const night = blockTimes('2026-12-16', '02:00', '03:00', 4)!;
        const r = repeatRules(night.startIso, '2026-12-16', 4);
        expect([r.weekday, r.monthDay], zone).toEqual([2, 16]);
        expect([r.weekly, r.monthly], zone).toEqual(['RRULE:FREQ=WEEKLY;BYDAY=TH', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=17']);
        const evening = blockTimes('2026-12-16', '21:00', '22:00', 4)!;
        const e = repeatRules(evening.startIso, '2026-12-16', 4);
        expect([e.weekday, e.monthDay, e.weekly], zone).toEqual([2, 16, 'RRULE:FREQ=WEEKLY;BYDAY=WE']);
      });
    }
  });

  it('repeats a night block on the logical day its label names', () => {
    inZone('Europe/Berlin', () => {
      const night = blockTimes('2026-12-16', '02:00', '03:00', 4)!;
      const r = repeatRules(night.startIso, '2026-12-16', 4);
      const master = { id: 'm', start: night.startIso, end: night.endIso, type: 'free', isRecurring: true, recurrenceRule: r.weekly, timeZone: 'Europe/Berlin' } as Block;
      const days = expandBlocks([master], Date.parse('2026-12-15T00:00:00Z'), Date.parse('2027-01-15T00:00:00Z')).map((b) => dayKeyOf(b.start, 4));
      expect(days).toEqual(['2026-12-16', '2026-12-23', '2026-12-30', '2027-01-06', '2027-01-13']);
      expect(days.every((k) => weekdayOfKey(k) === r.weekday)).toBe(true);
    });
  });
});

describe('a weekday series made at night', () => {
  // The logical days a series made on Friday 18 December 2026 lands on in the next two weeks.
  const logicalDays = (from: string, zone: string, pick: (r: ReturnType<typeof repeatRules>) => string | undefined) => {
    const b = blockTimes('2026-12-18', from, '03:00', 4)!;
    const master = { id: 'm', start: b.startIso, end: b.endIso, type: 'free', isRecurring: true, recurrenceRule: pick(repeatRules(b.startIso, '2026-12-18', 4)), timeZone: zone } as Block;
    return expandBlocks([master], Date.parse('2026-12-20T12:00:00Z'), Date.parse('2027-01-03T12:00:00Z')).map((x) => weekdayOfKey(dayKeyOf(x.start, 4)));
  };
  it.each([
    ['Europe/Berlin', '02:30'], ['America/New_York', '02:30'], ['Europe/Berlin', '01:00'], ['America/New_York', '00:00'],
  ])('in %s at %s it follows the logical day, as the weekly rule does', (zone, from) => {
    inZone(zone, () => {
      // 0 = Monday: Fridays for the weekly rule, Monday to Friday twice for every weekday
      expect(logicalDays(from, zone, (r) => r.weekly)).toEqual([4, 4]);
      expect(logicalDays(from, zone, (r) => r.weekdays)).toEqual([0, 1, 2, 3, 4, 0, 1, 2, 3, 4]);
    });
  });

  it('an evening start keeps Monday to Friday', () => {
    for (const zone of ['Europe/Berlin', 'America/New_York']) {
      inZone(zone, () => expect(repeatRules(blockTimes('2026-12-18', '21:00', '22:00', 4)!.startIso, '2026-12-18', 4).weekdays).toBe('RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR'));
    }
  });
});

describe('day templates', () => {
  it('keeps only the rows with a title and two readable times', () => {
    expect(templateBlocks([
      { title: ' Work ', type: 'free', from: '09:00', to: '18:00' },
      { title: '', type: 'rest', from: '19:00', to: '23:00' },
      { title: 'Nap', type: 'rest', from: '25:00', to: '26:00' },
    ])).toEqual([{ title: 'Work', type: 'free', startMinute: 540, endMinute: 1080 }]);
  });

  it('apply inside the logical day, across midnight, as a whole day, and on wall times across DST', () => {
    const D = '2026-03-10';
    expect(routineBlockTimes(D, 120, 180, 4)).toEqual({ start: localDate(2026, 3, 11, 2).toISOString(), end: localDate(2026, 3, 11, 3).toISOString() });
    expect(routineBlockTimes(D, 22 * 60, 6 * 60, 4)).toEqual({ start: localDate(2026, 3, 10, 22).toISOString(), end: localDate(2026, 3, 11, 6).toISOString() });
    expect(routineBlockTimes(D, 540, 540, 4)).toEqual({ start: localDate(2026, 3, 10, 9).toISOString(), end: localDate(2026, 3, 11, 9).toISOString() });
    expect(routineBlockTimes(D, 540, 2000, 4)).toBeNull();
    for (let i = 0; i < 366; i++) {
      const d = localDate(2026, 1, 1 + i);
      const key = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
      const r = routineBlockTimes(key, 30, 300, 0)!;
      expect(localHm(r.end), key).toBe('05:00');
    }
  });
});

describe('the task sheet start', () => {
  it('starts at the first free hour: from the next full hour today, from 09:00 on another day', () => {
    const d = '2026-03-10';
    const cases: [string, ScheduleItem[], number, number][] = [
      ['today, nothing planned', [], 10, 11 * 60],
      ['today, the next hour taken', [item('a', d, '11:00', '12:00')], 10, 12 * 60],
      ['another day, nothing planned', [], 10, 9 * 60],
      ['another day, a block into 10:30', [item('a', '2026-03-11', '09:00', '10:30')], 10, 11 * 60],
    ];
    for (const [name, items, hour, want] of cases) {
      const day = name.startsWith('today') ? d : '2026-03-11';
      expect(sheetStart(items, day, d, hour, 4), name).toBe(want);
    }
  });

  it('steps wrap around midnight, and typed digits read as 24-hour or 12-hour times', () => {
    expect([shiftStart(0, -15), shiftStart(1425, 15), shiftStart(600, 720), shiftStart(100, -720)]).toEqual([1425, 0, 1320, 820]);
    const typed: [string, boolean, boolean, number | null][] = [
      ['930', false, false, 570],
      ['2359', false, false, 1439],
      ['2400', false, false, null],
      ['9', false, false, null],
      ['1230', true, false, 30],
      ['1230', true, true, 750],
      ['130', true, true, 810],
      ['1330', true, true, null],
      ['030', true, false, null],
    ];
    for (const [text, twelve, pm, want] of typed) expect(typedStart(text, twelve, pm), `${text} ${twelve} ${pm}`).toBe(want);
    expect([startText(30, true), startText(750, true), startText(570, false), startText(0, false)]).toEqual(['12:30', '12:30', '9:30', '0:00']);
  });
});

describe('keyboard movement in the grid', () => {
  const days = ['2026-03-09', '2026-03-10'];
  // Two blocks in the 09:00 row (minute 300 from a 04:00 start) out of order, one before the grid's first hour.
  const items = { '2026-03-09': [], '2026-03-10': [{ key: 'b', minute: 330 }, { key: 'a', minute: 300 }, { key: 'early', minute: -30 }] };
  const move = (key: string, day: string, at: string) => gridKeyTarget(key, { day, at }, days, (d) => items[d as keyof typeof items]);
  it('orders each hour as its slot, then its blocks by start', () => {
    expect(columnStops(items['2026-03-10']).slice(0, 2)).toEqual(['s:0', 'i:early']);
    expect(columnStops(items['2026-03-10']).slice(6, 10)).toEqual(['s:5', 'i:a', 'i:b', 's:6']);
    expect(columnStops([])).toHaveLength(24);
  });
  it.each([
    ['ArrowDown', '2026-03-10', 's:5', { day: '2026-03-10', at: 'i:a' }],
    ['ArrowUp', '2026-03-10', 's:6', { day: '2026-03-10', at: 'i:b' }],
    ['ArrowUp', '2026-03-10', 's:0', null],
    ['ArrowDown', '2026-03-10', 's:23', null],
    ['ArrowLeft', '2026-03-10', 'i:b', { day: '2026-03-09', at: 's:5' }],
    ['ArrowRight', '2026-03-09', 's:7', { day: '2026-03-10', at: 's:7' }],
    ['ArrowRight', '2026-03-10', 's:7', null],
    ['ArrowLeft', '2026-03-09', 's:7', null],
    ['Home', '2026-03-10', 'i:b', { day: '2026-03-10', at: 's:0' }],
    ['End', '2026-03-09', 's:3', { day: '2026-03-09', at: 's:23' }],
    ['Enter', '2026-03-10', 's:3', null],
  ])('%s from %s %s', (key, day, at, want) => {
    expect(move(key, day, at)).toEqual(want);
  });
});

describe('the all-day row kept across week changes', () => {
  it('gives each day the row built afresh, across both clock changes, and the same row when its week shows again', () => {
    inZone('Europe/Berlin', () => {
      const h = 4;
      const T = '2026-01-01T10:00:00.000Z';
      const checked = keysFrom('2025-03-01', 600).filter((_, i) => i % 3 !== 0);
      const habits: Habit[] = [
        habit({ id: 'daily', title: 'Read', checkIns: checked }),
        habit({ id: 'twice', title: 'Swim', cadence: { type: 'xPerWeek', n: 2 }, checkIns: ['2026-03-24', '2026-03-24', '2026-10-27', '2026-10-29'] }),
        habit({ id: 'weekdays', title: 'Walk', cadence: { type: 'weekdays' }, checkIns: ['2026-03-30'] }),
        habit({ id: 'late', title: 'Stretch', createdAt: '2026-03-28T03:30:00.000Z' }), // the 27th's logical day
        habit({ id: 'archived', isArchived: true }),
        habit({ id: 'break', polarity: 'negative' }),
        habit({ id: 'blocked', title: 'Piano' }),
      ].map((x) => ({ ...x, createdAt: x.createdAt === habit().createdAt ? T : x.createdAt }));
      const source = [
        { id: 'trip', type: 'free', title: 'Trip', allDay: true, start: '2026-03-27T00:00:00.000Z', end: '2026-03-31T00:00:00.000Z', isRecurring: false, createdAt: T, updatedAt: T },
        { id: 'piano', type: 'habit', habitId: 'blocked', start: isoAt('2026-03-29', 18, 0, h), end: isoAt('2026-03-29', 19, 0, h), isRecurring: false, createdAt: T, updatedAt: T },
      ] as Block[];
      const tasks = [
        { id: 'due', title: 'Taxes', kind: 'single', status: 'open', deadline: isoAt('2026-03-29', 23, 30, h), xp: 10, createdAt: T, updatedAt: T },
        { id: 'weekly', title: 'Bins', kind: 'recurring', recurrenceRule: 'weekly', status: 'open', deadline: isoAt('2026-03-25', 20, 0, h), xp: 5, createdAt: T, updatedAt: T },
      ] as Task[];
      const base = { tasks, habits, todayKey: '2026-03-20', dayStartHour: h, restLabel: 'Rest', busyLabel: 'Busy', colorOf: () => '#123456' };
      // As the screen expands the blocks: for the shown days and a day either side.
      const context = (keys: string[], over: Partial<ItemContext> = {}): ItemContext => {
        const [y, m, d] = keys[0].split('-').map(Number);
        const blocks = expandBlocks(source, localDate(y, m, d - 1, 12).getTime(), localDate(y, m, d + keys.length + 1, 12).getTime());
        return { ...base, blocks, ...over };
      };
      // The habit part as a scan of every habit and check-in gives it: unticked ones first.
      const habitPart = (day: string, hs: Habit[]) => {
        const due = hs.filter((x) => !x.isArchived && x.polarity === 'positive' && dayKeyOf(x.createdAt, h) <= day && habitDueOnDay(x, day)
          && !(x.id === 'blocked' && day === '2026-03-29'));
        const done = (x: Habit) => x.checkIns.includes(day);
        return [...due.filter((x) => !done(x)), ...due.filter(done)].map((x) => `h-${x.id}${done(x) ? ' done' : ''}`);
      };
      const cache = allDayRows();
      const deps = (hs: Habit[]) => [source, tasks, hs, base.todayKey, h];
      const first = new Map<string, unknown>();
      const mondays = ['2026-03-23', '2026-03-30', '2026-10-19', '2026-10-26'];
      for (const monday of [...mondays, ...[...mondays].reverse()]) {
        const keys = rangeKeys(monday, 'week');
        const kept = prepareItems(context(keys), allDayRowsFor(cache, deps(habits)));
        const fresh = prepareItems(context(keys));
        for (const day of keys) {
          const row = kept.allDayForDay(day);
          expect(row, day).toEqual(fresh.allDayForDay(day));
          expect(row.filter((e) => e.habitId).map((e) => `${e.key}${e.done ? ' done' : ''}`), day).toEqual(habitPart(day, habits));
          if (first.has(day)) expect(row, day).toBe(first.get(day));
          else first.set(day, row);
        }
      }
      const row = (day: string) => first.get(day) as { key: string }[];
      // The trip spans 27-30 March; the task due at 23:30 on the night the clocks go forward is the 29th's.
      expect(keysFrom('2026-03-26', 6).map((d) => row(d).some((e) => e.key === 'b-trip'))).toEqual([false, true, true, true, true, false]);
      expect(keysFrom('2026-03-28', 3).map((d) => row(d).some((e) => e.key === 't-due'))).toEqual([false, true, false]);
      // A check-in replaces the habit list: the rows are built anew from it.
      const ticked = habits.map((x) => (x.id === 'late' ? { ...x, checkIns: ['2026-03-31'] } : x));
      const keys = rangeKeys('2026-03-30', 'week');
      const again = prepareItems(context(keys, { habits: ticked }), allDayRowsFor(cache, deps(ticked)));
      expect(again.allDayForDay('2026-03-31').find((e) => e.habitId === 'late')?.done).toBe(true);
      expect(again.allDayForDay('2026-03-31').map((e) => e.habitId).slice(-1)).toEqual(['late']);
    });
  });
});

describe('the all-day rows built ahead', () => {
  it('are the rows a shown range builds, found again by it, and dropped for a new task list', () => {
    inZone('Europe/Berlin', () => {
      const h = 4;
      const T = '2026-01-01T10:00:00.000Z';
      const source = [
        { id: 'trip', type: 'free', title: 'Trip', allDay: true, start: '2026-03-27T00:00:00.000Z', end: '2026-04-02T00:00:00.000Z', isRecurring: false, createdAt: T, updatedAt: T },
        { id: 'piano', type: 'habit', habitId: 'blocked', start: at('2026-03-26', '18:00'), end: at('2026-03-26', '19:00'), isRecurring: true, recurrenceRule: 'RRULE:FREQ=WEEKLY', timeZone: 'Europe/Berlin', createdAt: T, updatedAt: T },
      ] as Block[];
      const habits = [habit({ id: 'read', title: 'Read', checkIns: keysFrom('2026-03-01', 40), createdAt: T }), habit({ id: 'blocked', title: 'Piano', createdAt: T })];
      const task = (id: string, day: string, extra: Partial<Task> = {}) =>
        ({ id, title: id, kind: 'single', status: 'open', deadline: at(day, '23:30'), xp: 10, createdAt: T, updatedAt: T, ...extra }) as Task;
      const tasks = [task('due', '2026-03-29'), task('weekly', '2026-03-25', { kind: 'recurring', recurrenceRule: 'weekly' }), task('done', '2026-03-30', { status: 'done' })];
      const inputs: RowInputs = { blocks: source, tasks, habits, todayKey: '2026-03-26', dayStartHour: h, restLabel: 'Rest', busyLabel: 'Busy', colorOf: () => '#123456' };
      const fresh = (over: Partial<RowInputs>, keys: string[]) => prepareItems({ ...inputs, ...over, blocks: expandedFor(source, keys) });
      // Built for today and the days after it across a week's end, then asked for by the week views either side.
      warmRows(inputs, keysFrom('2026-03-26', 8));
      for (const monday of ['2026-03-23', '2026-03-30']) {
        const keys = rangeKeys(monday, 'week');
        const kept = keptItems(inputs, expandedFor(source, keys));
        const again = keptItems(inputs, expandedFor(source, keys));
        for (const day of keys) {
          expect(kept.allDayForDay(day), day).toEqual(fresh({}, keys).allDayForDay(day));
          expect(again.allDayForDay(day), day).toBe(kept.allDayForDay(day));
        }
      }
      expect(keptItems(inputs, expandedFor(source, rangeKeys('2026-03-30', 'week'))).allDayForDay('2026-03-31').map((e) => e.key))
        .toEqual(['b-trip', 'r-weekly', 'h-blocked', 'h-read']);
      // The piano block on the last day built ahead keeps its habit out of that day's row.
      expect(keptItems(inputs, expandedFor(source, rangeKeys('2026-03-30', 'week'))).allDayForDay('2026-04-02').some((e) => e.habitId === 'blocked')).toBe(false);
      // A task added replaces the list: the row shows it.
      const added = [...tasks, task('new', '2026-03-31')];
      const keys = rangeKeys('2026-03-30', 'week');
      const row = keptItems({ ...inputs, tasks: added }, expandedFor(source, keys)).allDayForDay('2026-03-31');
      expect(row).toEqual(fresh({ tasks: added }, keys).allDayForDay('2026-03-31'));
      expect(row.some((e) => e.key === 't-new')).toBe(true);
    });
  });
});

describe('the all-day rows after a completion', () => {
  it('keep each day\'s habit entries for a new task list, and build them again for new habits or blocks', () => {
    inZone('Europe/Berlin', () => {
      const h = 4;
      const T = '2026-01-01T10:00:00.000Z';
      const piano = { id: 'piano', type: 'habit', habitId: 'blocked', start: at('2026-03-26', '18:00'), end: at('2026-03-26', '19:00'), isRecurring: false, createdAt: T, updatedAt: T } as Block;
      const habits = [habit({ id: 'read', title: 'Read', checkIns: keysFrom('2026-03-01', 24), createdAt: T }), habit({ id: 'blocked', title: 'Piano', createdAt: T })];
      const task = (id: string, day: string) => ({ id, title: id, kind: 'single', status: 'open', deadline: at(day, '23:30'), xp: 10, createdAt: T, updatedAt: T }) as Task;
      const tasks = [task('due', '2026-03-25'), task('later', '2026-03-25')];
      const inputs: RowInputs = { blocks: [piano], tasks, habits, todayKey: '2026-03-24', dayStartHour: h, restLabel: 'Rest', busyLabel: 'Busy', colorOf: () => '#123456' };
      const keys = rangeKeys('2026-03-23', 'week');
      const items = (over: Partial<RowInputs>) => keptItems({ ...inputs, ...over }, expandedFor(over.blocks ?? inputs.blocks, keys));
      const fresh = (over: Partial<RowInputs>) => prepareItems({ ...inputs, ...over, blocks: expandedFor(over.blocks ?? inputs.blocks, keys) });
      const habitsOf = (row: { habitId?: string }[]) => row.filter((e) => e.habitId);
      const before = items({});
      const shown = new Map(keys.map((d) => [d, habitsOf(before.allDayForDay(d))]));
      // The completion replaces one task in the list: the rows follow it, their habit entries stay the ones drawn.
      const done = tasks.map((x) => (x.id === 'due' ? { ...x, status: 'done' as const } : x));
      const after = items({ tasks: done });
      for (const day of keys) {
        expect(after.allDayForDay(day), day).toEqual(fresh({ tasks: done }).allDayForDay(day));
        const kept = habitsOf(after.allDayForDay(day));
        expect(kept.length, day).toBe(shown.get(day)!.length);
        kept.forEach((e, i) => expect(e, day).toBe(shown.get(day)![i]));
      }
      expect(after.allDayForDay('2026-03-25').map((e) => e.key)).toEqual(['t-later', 'h-read', 'h-blocked']);
      // A check-in replaces the habit list, a habit block the blocks: the entries are built again from them.
      const ticked = habits.map((x) => (x.id === 'blocked' ? { ...x, checkIns: ['2026-03-25'] } : x));
      expect(items({ tasks: done, habits: ticked }).allDayForDay('2026-03-25').map((e) => `${e.key}${e.done ? ' done' : ''}`))
        .toEqual(['t-later', 'h-read', 'h-blocked done']);
      const reading = { ...piano, id: 'reading', habitId: 'read', start: at('2026-03-25', '08:00'), end: at('2026-03-25', '09:00') };
      const blocks = [piano, reading];
      expect(items({ tasks: done, habits: ticked, blocks }).allDayForDay('2026-03-25')).toEqual(fresh({ tasks: done, habits: ticked, blocks }).allDayForDay('2026-03-25'));
      expect(items({ tasks: done, habits: ticked, blocks }).allDayForDay('2026-03-25').map((e) => e.key)).toEqual(['t-later', 'h-blocked']);
    });
  });

  it('work out the due day of only the tasks a completion replaced', () => {
    inZone('Europe/Berlin', () => {
      const T = '2026-01-01T10:00:00.000Z';
      const task = (id: string, day: string) => ({ id, title: id, kind: 'single', status: 'open', deadline: at(day, '23:30'), xp: 10, createdAt: T, updatedAt: T }) as Task;
      // A task due outside the week: only the due days of the whole list read its deadline.
      let reads = 0;
      const far = Object.defineProperty(task('far', '2026-05-04'), 'deadline', { get: () => (reads++, at('2026-05-04', '23:30')), enumerable: true });
      const tasks = [far, task('due', '2026-03-25'), task('later', '2026-03-26')];
      const inputs: RowInputs = { blocks: [], tasks, habits: [], todayKey: '2026-03-24', dayStartHour: 4, restLabel: 'Rest', busyLabel: 'Busy', colorOf: () => '#123456' };
      const keys = rangeKeys('2026-03-23', 'week');
      const row = (list: Task[], day: string) => keptItems({ ...inputs, tasks: list }, expandedFor([], keys)).allDayForDay(day).map((e) => e.key);
      expect(row(tasks, '2026-03-25')).toEqual(['t-due']);
      expect(reads).toBeGreaterThan(0);
      reads = 0;
      const done = tasks.map((x) => (x.id === 'due' ? { ...x, status: 'done' as const } : x));
      expect(row(done, '2026-03-25')).toEqual([]);
      expect(row(done, '2026-03-26')).toEqual(['t-later']);
      expect(reads).toBe(0);
      // Another day start reads them all again.
      expect(keptItems({ ...inputs, tasks: done, dayStartHour: 0 }, expandedFor([], keys)).allDayForDay('2026-03-26').map((e) => e.key)).toEqual(['t-later']);
      expect(reads).toBeGreaterThan(0);
    });
  });

  it('group the same blocks by day once, whatever task list they are drawn with', () => {
    inZone('Europe/Berlin', () => {
      const T = '2026-01-01T10:00:00.000Z';
      const block = (id: string, day: string, hm: string) => ({ id, type: 'free', title: id, start: at(day, hm), end: at(day, '23:00'), isRecurring: false, createdAt: T, updatedAt: T }) as Block;
      // A block on a day not drawn: only grouping the list by day reads its start.
      let reads = 0;
      const far = Object.defineProperty(block('far', '2026-05-04', '09:00'), 'start', { get: () => (reads++, at('2026-05-04', '09:00')), enumerable: true });
      const blocks = [far, block('gym', '2026-03-25', '18:00')];
      const task = { id: 'due', title: 'due', kind: 'single', status: 'open', scheduledStart: at('2026-03-25', '08:00'), xp: 10, createdAt: T, updatedAt: T } as Task;
      const ctx: ItemContext = { blocks, tasks: [task], habits: [], todayKey: '2026-03-24', dayStartHour: 4, restLabel: 'Rest', busyLabel: 'Busy', colorOf: () => '#123456' };
      expect(prepareItems(ctx).itemsForDay('2026-03-25').map((e) => e.key)).toEqual(['t-due', 'b-gym']);
      expect(reads).toBeGreaterThan(0);
      reads = 0;
      expect(prepareItems({ ...ctx, tasks: [{ ...task, status: 'done' }] }).itemsForDay('2026-03-25').map((e) => e.key)).toEqual(['b-gym']);
      expect(reads).toBe(0);
      expect(prepareItems({ ...ctx, dayStartHour: 0 }).itemsForDay('2026-03-25').map((e) => e.key)).toEqual(['t-due', 'b-gym']);
      expect(reads).toBeGreaterThan(0);
    });
  });

  it('group the same blocks again in another zone', () => {
    const T = '2026-01-01T10:00:00.000Z';
    // 23:30 in Berlin on the 25th is 11:30 on the 26th in Apia.
    const blocks = [{ id: 'late', type: 'free', title: 'late', start: '2026-03-25T22:30:00.000Z', end: '2026-03-25T22:45:00.000Z', isRecurring: false, createdAt: T, updatedAt: T } as Block];
    const ctx: ItemContext = { blocks, tasks: [], habits: [], todayKey: '2026-03-24', dayStartHour: 0, restLabel: 'Rest', busyLabel: 'Busy', colorOf: () => '#123456' };
    const keys = (day: string) => prepareItems(ctx).itemsForDay(day).map((e) => e.key);
    expect(inZone('Europe/Berlin', () => [keys('2026-03-25'), keys('2026-03-26')])).toEqual([['b-late'], []]);
    expect(inZone('Pacific/Apia', () => [keys('2026-03-25'), keys('2026-03-26')])).toEqual([[], ['b-late']]);
    // A habit's entry leaves the day its block falls on, and the kept rows follow the zone too.
    const practice = [{ ...blocks[0], type: 'habit', habitId: 'piano' } as Block];
    const inputs: RowInputs = { ...ctx, blocks: practice, habits: [habit({ id: 'piano', title: 'Piano', createdAt: T })] };
    const week = rangeKeys('2026-03-23', 'week');
    const row = (day: string) => keptItems(inputs, expandedFor(practice, week)).allDayForDay(day).map((e) => e.key);
    expect(inZone('Europe/Berlin', () => [row('2026-03-25'), row('2026-03-26')])).toEqual([[], ['h-piano']]);
    expect(inZone('Pacific/Apia', () => [row('2026-03-25'), row('2026-03-26')])).toEqual([['h-piano'], []]);
  });
});
