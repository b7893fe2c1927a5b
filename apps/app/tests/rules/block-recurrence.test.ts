// Repeating blocks: the dialect's reading, expansion against an independent day-by-day expansion
// written here, overrides, and the text edits.
import { describe, expect, it } from 'vitest';
import {
  allDaySpan, blockRuleText, expandBlocks, googleRecurrence, mergeRecurrence, needsInstances, parseRecurrence,
  seriesOccurrences, withExdate, withInstances, wallAt, wallToMs,
} from '@/rules/block-recurrence';
import { civilFromDays, daysFromCivil, daysInMonth, weekdayOfDays } from '@/rules/calendar';
import type { Block } from '@/rules/types';

const DAY = 86_400_000;

function block(over: Partial<Block>): Block {
  return {
    id: 'b1', start: '2026-03-02T08:00:00.000Z', end: '2026-03-02T09:00:00.000Z', type: 'free',
    isRecurring: true, recurrenceRule: 'RRULE:FREQ=DAILY', timeZone: 'UTC', createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z', ...over,
  } as Block;
}

const starts = (b: Block, from: string, to: string) =>
  seriesOccurrences(b, Date.parse(from), Date.parse(to))?.map((o) => o.start);

describe('reading rule text', () => {
  it.each([
    ['RRULE:FREQ=WEEKLY;BYDAY=MO,WE', true],
    ['rrule:freq=monthly;byday=-1fr', true],
    ['RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH', true],
    ['RRULE:FREQ=DAILY;COUNT=1000000000', true],
    ['RDATE:20260310T080000Z', true],
    ['RRULE:FREQ=DAILY\r\nEXDATE;VALUE=DATE:20260303\r\nX-SOMETHING:else', true],
    ['RRULE:FREQ=DAILY;', false],
    ['RRULE:FREQ=DAILY;INTERVAL=0', false],
    ['RRULE:FREQ=HOURLY', false],
    ['RRULE:FREQ=WEEKLY;BYDAY=1MO', false],
    ['RRULE:FREQ=YEARLY;BYDAY=1MO', false],
    ['RRULE:FREQ=DAILY;BYHOUR=9', false],
    ['RRULE:FREQ=MONTHLY;BYMONTHDAY=0', false],
    ['RRULE:FREQ=MONTHLY;BYMONTH=-1', false],
    ['RRULE:FREQ=DAILY\nRRULE:FREQ=WEEKLY', false],
    ['RRULE:FREQ=DAILY\nEXRULE:FREQ=WEEKLY', false],
    ['RRULE:FREQ=DAILY\nEXDATE;VALUE=PERIOD:20260303T000000Z/PT1H', false],
    ['EXDATE:20260303T080000Z', false],
    ['RRULE:FREQ=DAILY;UNTIL=20260231', false],
    ['garbage', false],
  ])('%s supported: %s', (text, supported) => {
    expect(parseRecurrence(text).supported).toBe(supported);
  });

  it('keeps what parsed beside a line that failed', () => {
    const rec = parseRecurrence('EXRULE:FREQ=DAILY\nEXDATE:20260303T080000Z,bad\nEXDATE:20260304T080000Z\nX-TALLOWIND-INSTANCES;WINDOW-END=20270101T000000Z:20260302T080000Z');
    expect(rec.supported).toBe(false);
    expect(rec.exdates).toHaveLength(1);
    expect(rec.instances?.values).toHaveLength(1);
  });

  it.each([
    ['weekdays', 'RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR'],
    ['monthly:last', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=-1'],
    ['monthly:15', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=15'],
    ['monthly:30', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1'],
    ['fri, mon, xyz', 'RRULE:FREQ=WEEKLY;BYDAY=FR,MO'],
    ['', 'RRULE:FREQ=DAILY'],
    ['RRULE:FREQ=WEEKLY', 'RRULE:FREQ=WEEKLY'],
  ])('shorthand %j', (text, full) => expect(blockRuleText(text)).toBe(full));
});

describe('expansion', () => {
  it('last Friday of the month, fourth Thursday of November, the 31st and the last day', () => {
    expect(starts(block({ start: '2026-01-30T08:00:00.000Z', end: '2026-01-30T09:00:00.000Z', recurrenceRule: 'RRULE:FREQ=MONTHLY;BYDAY=-1FR' }), '2026-01-01T00:00:00Z', '2026-05-01T00:00:00Z'))
      .toEqual(['2026-01-30T08:00:00.000Z', '2026-02-27T08:00:00.000Z', '2026-03-27T08:00:00.000Z', '2026-04-24T08:00:00.000Z']);
    expect(starts(block({ start: '2026-11-26T08:00:00.000Z', end: '2026-11-26T09:00:00.000Z', recurrenceRule: 'RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH' }), '2026-01-01T00:00:00Z', '2029-01-01T00:00:00Z'))
      .toEqual(['2026-11-26T08:00:00.000Z', '2027-11-25T08:00:00.000Z', '2028-11-23T08:00:00.000Z']);
    const on31 = { start: '2026-01-31T08:00:00.000Z', end: '2026-01-31T09:00:00.000Z' };
    expect(starts(block({ ...on31, recurrenceRule: 'RRULE:FREQ=MONTHLY' }), '2026-01-01T00:00:00Z', '2026-06-01T00:00:00Z')?.map((s) => s.slice(0, 10)))
      .toEqual(['2026-01-31', '2026-03-31', '2026-05-31']);
    expect(starts(block({ ...on31, recurrenceRule: 'monthly:31' }), '2026-01-01T00:00:00Z', '2026-06-01T00:00:00Z')?.map((s) => s.slice(0, 10)))
      .toEqual(['2026-01-31', '2026-02-28', '2026-03-31', '2026-04-30', '2026-05-31']);
  });

  it('COUNT counts a first occurrence that does not match the rule; RDATE only and RDATE equal to an occurrence', () => {
    // 2026-03-04 is a Wednesday; the rule asks for Mondays and Fridays.
    const b = block({ start: '2026-03-04T08:00:00.000Z', end: '2026-03-04T09:00:00.000Z', recurrenceRule: 'RRULE:FREQ=WEEKLY;BYDAY=MO,FR;COUNT=5' });
    expect(starts(b, '2026-01-01T00:00:00Z', '2027-01-01T00:00:00Z')?.map((s) => s.slice(0, 10)))
      .toEqual(['2026-03-04', '2026-03-06', '2026-03-09', '2026-03-13', '2026-03-16']);
    expect(starts(block({ recurrenceRule: 'RDATE:20260310T080000Z,20260302T080000Z' }), '2026-01-01T00:00:00Z', '2027-01-01T00:00:00Z'))
      .toEqual(['2026-03-02T08:00:00.000Z', '2026-03-10T08:00:00.000Z']);
    expect(starts(block({ recurrenceRule: 'RRULE:FREQ=DAILY;COUNT=3\nRDATE:20260303T080000Z' }), '2026-01-01T00:00:00Z', '2027-01-01T00:00:00Z'))
      .toHaveLength(3);
  });

  it('keeps the wall time across daylight saving; a date EXDATE removes that wall date', () => {
    const b = block({
      start: '2026-03-27T08:00:00.000Z', end: '2026-03-27T09:00:00.000Z', timeZone: 'Europe/Berlin',
      recurrenceRule: 'RRULE:FREQ=DAILY;COUNT=4\nEXDATE;VALUE=DATE:20260329',
    });
    const occ = seriesOccurrences(b, Date.parse('2026-03-01T00:00:00Z'), Date.parse('2026-04-30T00:00:00Z'))!;
    expect(occ.map((o) => o.originalStart)).toEqual(['2026-03-27T08:00:00.000Z', '2026-03-28T08:00:00.000Z', '2026-03-30T07:00:00.000Z']);
    expect(occ.map((o) => wallAt(Date.parse(o.start), 'Europe/Berlin').hour)).toEqual([9, 9, 9]);
  });

  it.each([
    ['skipped by a jump forward: the later wall time', 'Europe/Berlin', [2026, 3, 29, 2, 30], '2026-03-29T01:30:00.000Z'],
    ['skipped by a jump forward: the later wall time', 'America/New_York', [2026, 3, 8, 2, 30], '2026-03-08T07:30:00.000Z'],
    ['shown twice as the clock goes back: the first showing', 'Europe/Berlin', [2026, 10, 25, 2, 30], '2026-10-25T00:30:00.000Z'],
    ['shown twice as the clock goes back: the first showing', 'America/New_York', [2026, 11, 1, 1, 30], '2026-11-01T05:30:00.000Z'],
    ['on a date the zone skipped: the same time a day on', 'Pacific/Apia', [2011, 12, 30, 9, 0], '2011-12-30T19:00:00.000Z'],
  ] as const)('a wall time %s (%s)', (_what, zone, [year, month, day, hour, minute], instant) => {
    expect(new Date(wallToMs({ year, month, day, hour, minute, second: 0 }, zone)).toISOString()).toBe(instant);
  });

  it("reads the device's zone as the platform's own date arithmetic does, across its changes", () => {
    // Every half hour over the weekends the common zones change their clocks, and Apia's skipped day.
    const days = [[2026, 3, 8], [2026, 3, 29], [2026, 10, 25], [2026, 11, 1], [2011, 12, 30], [2026, 4, 5], [2026, 9, 27]];
    for (const [y, m, d] of days) {
      for (let half = -48; half < 96; half++) {
        const [year, month, day] = civilFromDays(daysFromCivil(y, m, d) + Math.floor(half / 48));
        const hour = Math.floor((((half % 48) + 48) % 48) / 2);
        const minute = (half & 1) * 30;
        const local = new Date(year, month - 1, day, hour, minute).getTime();
        const f = { year, month, day, hour, minute, second: 0 };
        const at = wallToMs(f, '');
        expect(at, JSON.stringify(f)).toBe(local);
        const shown = new Date(local);
        if (shown.getDate() === day && shown.getHours() === hour) expect(wallAt(at, ''), JSON.stringify(f)).toMatchObject(f);
      }
    }
  });

  it('finds occurrences that began before the window, and is bounded for huge counts', () => {
    const allDay = block({ allDay: true, start: '2026-03-02T00:00:00.000Z', end: '2026-03-05T00:00:00.000Z', recurrenceRule: 'RRULE:FREQ=WEEKLY' });
    expect(seriesOccurrences(allDay, Date.parse('2026-03-11T00:00:00Z'), Date.parse('2026-03-12T00:00:00Z')))
      .toEqual([{ start: '2026-03-09T00:00:00.000Z', end: '2026-03-12T00:00:00.000Z', originalStart: '2026-03-09' }]);
    const huge = block({ start: '2020-01-01T08:00:00.000Z', end: '2020-01-01T09:00:00.000Z', recurrenceRule: 'RRULE:FREQ=DAILY;COUNT=1000000000' });
    expect(starts(huge, '2300-01-01T00:00:00Z', '2300-02-01T00:00:00Z')).toEqual([]);
    // An UNTIL before the start leaves the start alone; 10,000 exclusions leave the days between them.
    expect(starts(block({ recurrenceRule: 'RRULE:FREQ=DAILY;UNTIL=20260101T000000Z' }), '2026-01-01T00:00:00Z', '2027-01-01T00:00:00Z'))
      .toEqual(['2026-03-02T08:00:00.000Z']);
    const exdates = Array.from({ length: 10_000 }, (_, i) => new Date(Date.parse('2026-03-02T08:00:00Z') + 2 * i * DAY).toISOString().replace(/[-:]|\.000/g, ''));
    const sparse = block({ recurrenceRule: `RRULE:FREQ=DAILY\nEXDATE:${exdates.join(',')}` });
    expect(starts(sparse, '2026-03-01T00:00:00Z', '2026-03-08T00:00:00Z')).toEqual(['2026-03-03T08:00:00.000Z', '2026-03-05T08:00:00.000Z', '2026-03-07T08:00:00.000Z']);
  });

  it('unsupported series show their instance list, minus EXDATEs; without one they stay unexpanded', () => {
    const withList = block({ recurrenceRule: 'RRULE:FREQ=HOURLY\nEXDATE:20260303T080000Z\nX-TALLOWIND-INSTANCES;WINDOW-END=20270101T000000Z:20260302T080000Z,20260303T080000Z,20260304T080000Z' });
    expect(starts(withList, '2026-01-01T00:00:00Z', '2027-01-01T00:00:00Z')).toEqual(['2026-03-02T08:00:00.000Z', '2026-03-04T08:00:00.000Z']);
    expect(needsInstances(withList, Date.parse('2026-12-01T00:00:00Z'))).toBe(false);
    expect(needsInstances(withList, Date.parse('2027-06-01T00:00:00Z'))).toBe(true);
    const bare = block({ recurrenceRule: 'RRULE:FREQ=HOURLY' });
    expect(seriesOccurrences(bare, 0, Date.parse('2027-01-01T00:00:00Z'))).toBeUndefined();
    expect(expandBlocks([bare], 0, Date.parse('2027-01-01T00:00:00Z'))).toEqual([bare]);
    // Beside a supported rule the list is ignored.
    expect(starts(block({ recurrenceRule: 'RRULE:FREQ=DAILY;COUNT=2\nX-TALLOWIND-INSTANCES:20260310T080000Z' }), '2026-01-01T00:00:00Z', '2027-01-01T00:00:00Z'))
      .toEqual(['2026-03-02T08:00:00.000Z', '2026-03-03T08:00:00.000Z']);
  });

  it('overrides replace their occurrence even when moved; an override of a deleted master is a plain block', () => {
    const master = block({ recurrenceRule: 'RRULE:FREQ=DAILY;COUNT=3' });
    const moved = block({ id: 'o1', isRecurring: false, recurrenceRule: undefined, seriesId: 'b1', originalStart: '2026-03-03T08:00:00.000Z', start: '2026-03-10T08:00:00.000Z', end: '2026-03-10T09:00:00.000Z' });
    const orphan = block({ id: 'o2', isRecurring: false, recurrenceRule: undefined, seriesId: 'gone', originalStart: 'x' });
    const out = expandBlocks([master, moved, orphan], Date.parse('2026-03-01T00:00:00Z'), Date.parse('2026-03-31T00:00:00Z'));
    expect(out.map((b) => [b.id, b.start.slice(0, 10)])).toEqual([['b1', '2026-03-02'], ['b1', '2026-03-04'], ['o1', '2026-03-10'], ['o2', '2026-03-02']]);
    expect(out[3]).not.toHaveProperty('seriesId');
    expect(allDaySpan({ start: '2026-03-02T00:00:00.000Z', end: '2026-03-02T00:00:00.000Z' })).toEqual({ first: '2026-03-02', last: '2026-03-02' });
  });
});

describe('text edits', () => {
  it('adds an exclusion once, merges service rules with local exclusions, strips own lines, stores instances', () => {
    const once = withExdate('RRULE:FREQ=DAILY', '2026-03-03T08:00:00.000Z');
    expect(once).toBe('RRULE:FREQ=DAILY\nEXDATE:20260303T080000Z');
    expect(withExdate(once, '2026-03-03T08:00:00.000Z')).toBe(once);
    expect(withExdate('RRULE:FREQ=DAILY', '2026-03-03')).toBe('RRULE:FREQ=DAILY\nEXDATE;VALUE=DATE:20260303');
    expect(mergeRecurrence(['RRULE:FREQ=WEEKLY', 'EXDATE:20260303T080000Z'], once + '\nEXDATE:20260305T080000Z'))
      .toBe('RRULE:FREQ=WEEKLY\nEXDATE:20260303T080000Z\nEXDATE:20260305T080000Z');
    const stored = withInstances('RRULE:FREQ=HOURLY\nX-TALLOWIND-INSTANCES:old', ['2026-03-02T08:00:00.000Z', '2026-03-04'], Date.parse('2027-01-01T00:00:00Z'));
    expect(stored).toBe('RRULE:FREQ=HOURLY\nX-TALLOWIND-INSTANCES;WINDOW-END=20270101T000000Z:20260302T080000Z,20260304');
    expect(googleRecurrence(stored)).toEqual(['RRULE:FREQ=HOURLY']);
  });
});

// ---------------------------------------------------------------------------------------------
// An independent expansion: walk every day, decide membership from the rule's own definitions,
// and turn wall times into instants by asking the platform's formatter.

const WD = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];
interface Spec {
  freq: 'DAILY' | 'WEEKLY' | 'MONTHLY' | 'YEARLY';
  interval: number;
  byDay?: [number, number][];
  byMonthDay?: number[];
  byMonth?: number[];
  bySetPos?: number[];
  count?: number;
  untilDay?: number;
}

const formatters = new Map<string, Intl.DateTimeFormat>();
function wallOf(ms: number, zone: string): number[] {
  let f = formatters.get(zone);
  if (!f) formatters.set(zone, (f = new Intl.DateTimeFormat('en-US', { timeZone: zone, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric' })));
  const p = Object.fromEntries(f.formatToParts(new Date(ms)).map((x) => [x.type, Number(x.value)]));
  return [p.year, p.month, p.day, p.hour, p.minute];
}
function instantOf(y: number, m: number, d: number, h: number, mi: number, zone: string): number | undefined {
  const t0 = Date.UTC(y, m - 1, d, h, mi);
  for (let off = -14 * 60; off <= 14 * 60; off += 15) {
    const t = t0 - off * 60_000;
    if (wallOf(t, zone).join() === [y, m, d, h, mi].join()) return t;
  }
  return undefined; // a wall time that never happened there
}

function naive(spec: Spec, dt: number, h: number, mi: number, zone: string, fromMs: number, toMs: number): string[] {
  const [y0, m0, d0] = civilFromDays(dt);
  const wk0 = dt - weekdayOfDays(dt);
  const period = (day: number): number | undefined => {
    const [y, m] = civilFromDays(day);
    const n = spec.freq === 'DAILY' ? day - dt : spec.freq === 'WEEKLY' ? Math.floor((day - wk0) / 7)
      : spec.freq === 'MONTHLY' ? (y - y0) * 12 + (m - m0) : y - y0;
    return n % spec.interval === 0 ? n : undefined;
  };
  const matches = (day: number): boolean => {
    const [y, m, d] = civilFromDays(day);
    const dim = daysInMonth(y, m);
    const wd = weekdayOfDays(day);
    const monthDayOk = (v: number) => d === v || d === dim + 1 + v;
    const byDayOk = ([ord, w]: [number, number]) =>
      w === wd && (ord === 0 || (ord > 0 ? Math.ceil(d / 7) === ord : Math.floor((dim - d) / 7) + 1 === -ord));
    if (spec.freq !== 'YEARLY' && spec.byMonth && !spec.byMonth.includes(m)) return false;
    if (spec.freq === 'DAILY') return (!spec.byMonthDay || spec.byMonthDay.some(monthDayOk)) && (!spec.byDay || spec.byDay.some(byDayOk));
    if (spec.freq === 'WEEKLY') return spec.byDay ? spec.byDay.some(([, w]) => w === wd) : wd === weekdayOfDays(dt);
    if (spec.freq === 'YEARLY') {
      const months = spec.byMonth ?? (spec.byMonthDay || spec.byDay ? null : [m0]);
      if (months && !months.includes(m)) return false;
    }
    if (!spec.byMonthDay && !spec.byDay) return d === d0;
    return (!spec.byMonthDay || spec.byMonthDay.some(monthDayOk)) && (!spec.byDay || spec.byDay.some(byDayOk));
  };
  const lastDay = Math.floor(toMs / DAY) + 2;
  const days: number[] = [];
  let group: number[] = [];
  let groupKey: number | undefined;
  const flush = () => {
    if (!spec.bySetPos) days.push(...group);
    else {
      const picked = new Set(spec.bySetPos.map((p) => (p > 0 ? group[p - 1] : group[group.length + p])).filter((x) => x !== undefined));
      days.push(...[...picked].sort((a, b) => a - b));
    }
    group = [];
  };
  for (let day = dt - 370; day <= lastDay + 400; day++) {
    const p = period(day);
    if (p === undefined || !matches(day)) continue;
    if (p !== groupKey) { flush(); groupKey = p; }
    group.push(day);
  }
  flush();
  const out: string[] = [];
  const emit = (day: number) => {
    const [y, m, d] = civilFromDays(day);
    // A date the zone skipped (Apia left out 30 December 2011) shows at the same wall time a day on.
    const [ny, nm, nd] = civilFromDays(day + 1);
    const ms = instantOf(y, m, d, h, mi, zone) ?? instantOf(ny, nm, nd, h, mi, zone);
    if (ms !== undefined && ms >= fromMs && ms < toMs) out.push(new Date(ms).toISOString());
  };
  let count = 1;
  emit(dt);
  for (const day of days) {
    if (day <= dt) continue;
    if (spec.count !== undefined && count >= spec.count) break;
    if (spec.untilDay !== undefined && day > spec.untilDay) break;
    if (day > lastDay) break;
    count++;
    emit(day);
  }
  return [...new Set(out)];
}

function ruleText(spec: Spec): string {
  const parts = [`FREQ=${spec.freq}`, `INTERVAL=${spec.interval}`];
  if (spec.byDay) parts.push('BYDAY=' + spec.byDay.map(([o, w]) => (o ? String(o) : '') + WD[w]).join(','));
  if (spec.byMonthDay) parts.push('BYMONTHDAY=' + spec.byMonthDay.join(','));
  if (spec.byMonth) parts.push('BYMONTH=' + spec.byMonth.join(','));
  if (spec.bySetPos) parts.push('BYSETPOS=' + spec.bySetPos.join(','));
  if (spec.count) parts.push(`COUNT=${spec.count}`);
  if (spec.untilDay !== undefined) {
    const [y, m, d] = civilFromDays(spec.untilDay);
    parts.push(`UNTIL=${y}${String(m).padStart(2, '0')}${String(d).padStart(2, '0')}`);
  }
  return 'RRULE:' + parts.join(';');
}

function random(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

describe('expansion agrees with a day-by-day reading of the rule', () => {
  const zones = ['Europe/Berlin', 'America/New_York', 'Pacific/Apia', 'UTC'];
  const times: [number, number][] = [[9, 0], [12, 30], [23, 15], [0, 45]];
  it.each(zones)('random series in %s', (zone) => {
    const rnd = random(zone.length * 7919);
    const pick = <T,>(xs: readonly T[]) => xs[Math.floor(rnd() * xs.length)];
    for (let i = 0; i < 150; i++) {
      const freq = pick(['DAILY', 'WEEKLY', 'MONTHLY', 'YEARLY'] as const);
      const spec: Spec = { freq, interval: 1 + Math.floor(rnd() * 3) };
      const ordinals = freq === 'MONTHLY' || (freq === 'YEARLY' && rnd() < 0.5);
      if (freq === 'YEARLY' && ordinals) spec.byMonth = [1 + Math.floor(rnd() * 12)];
      if (rnd() < 0.5) spec.byDay = [[ordinals && rnd() < 0.6 ? pick([1, 2, 4, -1, -2]) : 0, Math.floor(rnd() * 7)], [0, Math.floor(rnd() * 7)]].slice(0, 1 + Math.floor(rnd() * 2)) as [number, number][];
      if (freq !== 'WEEKLY' && rnd() < 0.35) spec.byMonthDay = [pick([1, 15, 28, 30, 31, -1, -3])];
      if (freq !== 'YEARLY' && rnd() < 0.2) spec.byMonth = [1 + Math.floor(rnd() * 12), 1 + Math.floor(rnd() * 12)];
      if (freq === 'MONTHLY' && spec.byDay && rnd() < 0.4) spec.bySetPos = [pick([1, -1, 2])];
      const dt = daysFromCivil(2011, 6, 1) + Math.floor(rnd() * 900);
      if (rnd() < 0.3) spec.count = 2 + Math.floor(rnd() * 20);
      else {
        const until = rnd() < 0.3;
        if (until) spec.untilDay = dt + Math.floor(rnd() * 500);
      }
      const [h, mi] = pick(times);
      const [y, m, d] = civilFromDays(dt);
      const startMs = instantOf(y, m, d, h, mi, zone);
      if (startMs === undefined) continue;
      const from = startMs + Math.floor(rnd() * 200) * DAY - 30 * DAY;
      const to = from + (30 + Math.floor(rnd() * 400)) * DAY;
      const b = block({ start: new Date(startMs).toISOString(), end: new Date(startMs + 1800_000).toISOString(), timeZone: zone, recurrenceRule: ruleText(spec) });
      const got = seriesOccurrences(b, from, to)!.map((o) => o.start).filter((s) => Date.parse(s) >= from);
      expect(got, `${ruleText(spec)} from ${new Date(startMs).toISOString()}`).toEqual(naive(spec, dt, h, mi, zone, from, to));
    }
  });
});
