// Series edits and removals, calendar removal and duplicate cleanup; moving a series is checked by
// expanding it before and after the move.
import { describe, expect, it } from 'vitest';
import { dateOfDay, dayNumber, expandBlocks, seriesOccurrences, wallAt, wallToMs } from '@/rules/block-recurrence';
import { planCalendarRemoval, planDuplicateCleanup, planOccurrenceDelete, planOccurrenceEdit, seriesMoveIsExact, splitRule, type BlockPlan } from '@/rules/series-plans';
import type { Block } from '@/rules/types';

const NOW = '2026-06-01T00:00:00.000Z';
const DAY = 86_400_000;
let ids = 0;
const newId = () => `new${++ids}`;

function block(over: Partial<Block>): Block {
  return {
    id: 'm', type: 'free', isRecurring: true, recurrenceRule: 'RRULE:FREQ=WEEKLY;COUNT=10', timeZone: 'UTC', title: 'Swim',
    start: '2026-03-02T08:00:00.000Z', end: '2026-03-02T09:00:00.000Z', createdAt: NOW, updatedAt: NOW, ...over,
  } as Block;
}

/** The store's way of applying a plan, enough to expand the result. */
function apply(blocks: Block[], plan: BlockPlan): Block[] {
  const removed = new Set(plan.remove.map((b) => b.id));
  const patches = new Map(plan.update.map((u) => [u.id, u.patch]));
  return [...blocks.filter((b) => !removed.has(b.id)).map((b) => ({ ...b, ...patches.get(b.id) })), ...plan.insert];
}

const occ = (b: Block, key: string, start = key, end = new Date(Date.parse(start) + 3_600_000).toISOString()) =>
  ({ seriesId: b.id, originalStart: key, start, end });

describe('occurrence edits', () => {
  const master = block({});
  const fourth = occ(master, '2026-03-23T08:00:00.000Z');

  it('this event: one override, updated on the second edit', () => {
    const first = planOccurrenceEdit([master], fourth, 'this', { title: 'Pool' }, NOW, newId);
    expect(first.insert).toMatchObject([{ seriesId: 'm', originalStart: fourth.originalStart, title: 'Pool', isRecurring: false }]);
    const again = planOccurrenceEdit([master, ...first.insert], fourth, 'this', { title: 'Lake' }, NOW, newId);
    expect(again).toEqual({ insert: [], update: [{ id: first.insert[0].id, patch: { title: 'Lake', updatedAt: NOW } }], remove: [] });
  });

  it('this and following splits a counted series: the old one ends a second before, the new one counts the rest', () => {
    expect(splitRule(master, fourth.originalStart)).toEqual({
      before: 'RRULE:FREQ=WEEKLY;UNTIL=20260323T075959Z',
      after: 'RRULE:FREQ=WEEKLY;COUNT=7',
    });
    const allDay = block({ allDay: true, start: '2026-03-02T00:00:00.000Z', end: '2026-03-03T00:00:00.000Z', recurrenceRule: 'RRULE:FREQ=WEEKLY;UNTIL=20261231\nEXDATE;VALUE=DATE:20260309,20260330' });
    expect(splitRule(allDay, '2026-03-23')).toEqual({
      before: 'RRULE:FREQ=WEEKLY;UNTIL=20260322\nEXDATE;VALUE=DATE:20260309',
      after: 'RRULE:FREQ=WEEKLY;UNTIL=20261231\nEXDATE;VALUE=DATE:20260330',
    });
    const override = block({ id: 'o', isRecurring: false, recurrenceRule: undefined, seriesId: 'm', originalStart: '2026-03-30T08:00:00.000Z' });
    const plan = planOccurrenceEdit([master, override], fourth, 'following', { title: 'Pool' }, NOW, newId);
    expect(plan.remove.map((b) => b.id)).toEqual(['o']);
    const after = expandBlocks(apply([master, override], plan), 0, Date.parse('2027-01-01T00:00:00Z'));
    expect(after.map((b) => [b.start.slice(0, 10), b.title])).toEqual([
      ['2026-03-02', 'Swim'], ['2026-03-09', 'Swim'], ['2026-03-16', 'Swim'],
      ...[23, 30].map((d) => [`2026-03-${d}`, 'Pool']), ...[6, 13, 20, 27].map((d) => [`2026-04-${String(d).padStart(2, '0')}`, 'Pool']),
      ['2026-05-04', 'Pool'],
    ]);
  });

  it('moving every Monday 23:30 to Tuesday 00:30 moves the weekday, the exclusions and the override keys', () => {
    const late = block({
      start: '2026-03-02T23:30:00.000Z', end: '2026-03-03T00:00:00.000Z', recurrenceRule: 'RRULE:FREQ=WEEKLY;BYDAY=MO\nEXDATE:20260309T233000Z',
    });
    const override = block({ id: 'o', isRecurring: false, recurrenceRule: undefined, seriesId: 'm', originalStart: '2026-03-16T23:30:00.000Z' });
    const o = occ(late, '2026-03-23T23:30:00.000Z', '2026-03-23T23:30:00.000Z', '2026-03-24T00:00:00.000Z');
    const plan = planOccurrenceEdit([late, override], o, 'all', { start: '2026-03-24T00:30:00.000Z', end: '2026-03-24T01:00:00.000Z' }, NOW, newId);
    expect(plan.update).toEqual([
      { id: 'm', patch: { updatedAt: NOW, start: '2026-03-03T00:30:00.000Z', end: '2026-03-03T01:00:00.000Z', recurrenceRule: 'RRULE:FREQ=WEEKLY;BYDAY=TU\nEXDATE:20260310T003000Z' } },
      { id: 'o', patch: { originalStart: '2026-03-17T00:30:00.000Z', updatedAt: NOW } },
    ]);
  });

  it('deleting: the first occurrence with following takes the series, this one adds an exclusion', () => {
    const override = block({ id: 'o', isRecurring: false, recurrenceRule: undefined, seriesId: 'm', originalStart: fourth.originalStart });
    expect(planOccurrenceDelete([master, override], occ(master, master.start), 'following', NOW).remove.map((b) => b.id)).toEqual(['m', 'o']);
    const one = planOccurrenceDelete([master, override], fourth, 'this', NOW);
    expect(one.update[0].patch.recurrenceRule).toBe('RRULE:FREQ=WEEKLY;COUNT=10\nEXDATE:20260323T080000Z');
    expect(one.remove.map((b) => b.id)).toEqual(['o']);
    expect(planOccurrenceDelete([master], { ...fourth, seriesId: 'gone' }, 'all', NOW)).toEqual({ insert: [], update: [], remove: [] });
  });
});

describe('moving a series by whole days moves every occurrence by those days', () => {
  const rules = [
    'RRULE:FREQ=MONTHLY;BYDAY=-1FR', 'RRULE:FREQ=MONTHLY;BYDAY=1MO', 'RRULE:FREQ=MONTHLY;BYDAY=2WE', 'RRULE:FREQ=MONTHLY;BYDAY=-2SU',
    'RRULE:FREQ=MONTHLY;BYMONTHDAY=-1', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=1', 'RRULE:FREQ=MONTHLY;BYMONTHDAY=15,-3',
    'RRULE:FREQ=WEEKLY;BYDAY=MO,TH', 'RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=3TH', 'RRULE:FREQ=DAILY;INTERVAL=3',
  ];
  const from = Date.parse('2026-01-01T00:00:00Z');
  const to = Date.parse('2028-01-01T00:00:00Z');
  for (const rule of rules) {
    it.each([-3, -1, 1, 2, 6])(`${rule} by %i days`, (days) => {
      const first = seriesOccurrences(block({ recurrenceRule: rule, start: '2025-12-01T08:00:00.000Z', end: '2025-12-01T09:00:00.000Z' }), 0, to)!;
      // The series starts on its own first occurrence.
      const master = block({ recurrenceRule: rule, start: first[0].start, end: first[0].end });
      const pressed = seriesOccurrences(master, from, to)![1];
      const moved = new Date(Date.parse(pressed.start) + days * DAY).toISOString();
      const plan = planOccurrenceEdit([master], { seriesId: 'm', ...pressed }, 'all', { start: moved, end: new Date(Date.parse(moved) + 3_600_000).toISOString() }, NOW, newId);
      const before = seriesOccurrences(master, from, to)!.map((o) => Date.parse(o.start) + days * DAY);
      const after = seriesOccurrences(apply([master], plan)[0], from + days * DAY, to + days * DAY)!.map((o) => Date.parse(o.start));
      expect(after.map((t) => new Date(t).toISOString())).toEqual(before.map((t) => new Date(t).toISOString()));
    });
  }
});

describe('a series moved across a clock change keeps its wall hour, its added dates and its exclusions', () => {
  const ZONE = 'Europe/Berlin';
  const at = (y: number, mo: number, d: number, h = 10) => new Date(wallToMs({ year: y, month: mo, day: d, hour: h, minute: 0, second: 0 }, ZONE)).toISOString();
  const p2 = (n: number) => String(n).padStart(2, '0');
  const key = (d: { year: number; month: number; day: number }) => `${d.year}-${p2(d.month)}-${p2(d.day)}`;
  const wall = (iso: string) => {
    const w = wallAt(Date.parse(iso), ZONE);
    return `${key(w)} ${p2(w.hour)}:${p2(w.minute)}`;
  };
  const plusDay = (s: string) => {
    const [y, m, d] = s.slice(0, 10).split('-').map(Number);
    return key(dateOfDay(dayNumber(y, m, d) + 1)) + s.slice(10);
  };
  // Saturdays 10:00 from 7 March, plus two dates of their own (a Wednesday at 10:00 in summer time, one by date),
  // minus one Saturday in summer time; the Saturday before the clocks change is moved to Sunday 10:00.
  const rule = ['RRULE:FREQ=WEEKLY;BYDAY=SA;COUNT=8', 'RDATE;TZID=Europe/Berlin:20260408T100000', 'RDATE;VALUE=DATE:20260415', 'EXDATE:20260411T080000Z'].join('\n');
  const master = block({ timeZone: ZONE, recurrenceRule: rule, start: at(2026, 3, 7), end: at(2026, 3, 7, 11) });
  const from = Date.parse('2026-03-01T00:00:00Z');
  const to = Date.parse('2026-06-01T00:00:00Z');
  const walls = (bs: Block[]) => expandBlocks(bs, from, to).map((b) => wall(b.start)).sort();

  it.each(['all', 'following'] as const)('%s: every occurrence one day later at the same wall time', (scope) => {
    const before = walls([master]);
    expect(before).toContain('2026-04-08 10:00');
    expect(before).toContain('2026-04-15 10:00');
    expect(before).not.toContain('2026-04-11 10:00');
    const pressed = seriesOccurrences(master, from, to)!.find((o) => wall(o.start) === '2026-03-28 10:00')!;
    const patch = { start: at(2026, 3, 29), end: at(2026, 3, 29, 11) };
    const after = walls(apply([master], planOccurrenceEdit([master], { seriesId: 'm', ...pressed }, scope, patch, NOW, newId)));
    const moved = before.map((w) => (scope === 'all' || w >= '2026-03-28' ? plusDay(w) : w)).sort();
    expect(after).toEqual(moved);
  });
});

describe('a series moved by whole days in a zone, or refused when no rule says it exactly', () => {
  // A small seeded generator, so a failure names a case that can be run again.
  function rng(seed: number) {
    let x = seed >>> 0;
    return () => ((x = (Math.imul(x ^ (x >>> 15), 0x2c1b3c6d) + 0x6d2b79f5) >>> 0) / 2 ** 32);
  }
  const pick = <T,>(r: () => number, xs: readonly T[]) => xs[Math.floor(r() * xs.length)];
  const WD = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];
  function randomRule(r: () => number): string {
    const freq = pick(r, ['DAILY', 'WEEKLY', 'MONTHLY', 'MONTHLY', 'YEARLY'] as const);
    const parts = [`FREQ=${freq}`];
    if (r() < 0.5) parts.push(`INTERVAL=${1 + Math.floor(r() * 3)}`);
    const days = () => [...new Set(Array.from({ length: 1 + Math.floor(r() * 3) }, () => pick(r, WD)))].join(',');
    if (freq === 'DAILY' || freq === 'WEEKLY') {
      if (r() < 0.8) parts.push(`BYDAY=${days()}`);
      if (freq === 'WEEKLY' && r() < 0.3) parts.push(`WKST=${pick(r, WD)}`);
    } else {
      if (freq === 'YEARLY') parts.push(`BYMONTH=${pick(r, [1, 2, 3, 10, 11, 12])}`);
      const kind = pick(r, ['ordinal', 'monthday', 'setpos'] as const);
      if (kind === 'ordinal') parts.push(`BYDAY=${pick(r, [1, 2, 4, 5, -1, -2, -5])}${pick(r, WD)}`);
      else if (kind === 'monthday') parts.push(`BYMONTHDAY=${pick(r, [1, 2, 15, 28, 29, 30, 31, -1, -2, 27])}`);
      else parts.push(`BYDAY=${pick(r, ['MO,TU,WE,TH,FR', 'SA,SU', 'FR'])}`, `BYSETPOS=${pick(r, [1, -1, 2])}`);
    }
    if (r() < 0.2) parts.push(`COUNT=${5 + Math.floor(r() * 20)}`);
    return `RRULE:${parts.join(';')}`;
  }

  const wallDayOf = (ms: number, zone: string) => {
    const w = wallAt(ms, zone);
    return dayNumber(w.year, w.month, w.day);
  };
  /** The series as wall dates in its zone over a window, and the edit that moves it by n days at 10:00. */
  function check(rule: string, zone: string, n: number, scope: 'all' | 'following') {
    const from = Date.parse('2026-01-01T03:00:00Z');
    const to = Date.parse('2029-01-01T03:00:00Z');
    const probe = block({ recurrenceRule: rule, timeZone: zone, start: new Date(wallToMs({ year: 2025, month: 12, day: 1, hour: 10, minute: 0, second: 0 }, zone)).toISOString() });
    probe.end = new Date(Date.parse(probe.start) + 3_600_000).toISOString();
    const first = seriesOccurrences(probe, 0, to)!;
    if (first.length < 4) return 'few';
    // the probe's own start always counts; the series starts on the rule's first day after it
    const master = block({ recurrenceRule: rule, timeZone: zone, start: first[1].start, end: first[1].end });
    const occurrences = seriesOccurrences(master, 0, to)!;
    const pressed = scope === 'all' ? occurrences[0] : occurrences[2];
    const w = wallAt(Date.parse(pressed.start), zone);
    const d = dateOfDay(dayNumber(w.year, w.month, w.day) + n);
    const moved = new Date(wallToMs({ ...d, hour: 10, minute: 0, second: 0 }, zone)).toISOString();
    const patch = { start: moved, end: new Date(Date.parse(moved) + 3_600_000).toISOString() };
    const ref = { seriesId: 'm', ...pressed };
    const exact = seriesMoveIsExact([master], ref, scope, patch);
    const after = apply([master], planOccurrenceEdit([master], ref, scope, patch, NOW, newId));
    const days = (bs: Block[], a: number, b: number) => expandBlocks(bs, a, b).map((o) => wallDayOf(Date.parse(o.start), zone)).sort((x, y) => x - y);
    const cut = wallDayOf(Date.parse(pressed.start), zone);
    const old = days([master], from, to);
    const label = `${rule} ${zone} ${scope} by ${n}`;
    if (!exact) {
      // refused: the series keeps every date and only the pressed occurrence moves
      expect(days(after, from, to).filter((x) => x !== wallDayOf(Date.parse(moved), zone)), label).toEqual(old.filter((x) => x !== cut));
      return 'refused';
    }
    const [kept, ...added] = after;
    const shifted = days(scope === 'all' ? [kept] : added, from + n * DAY, to + n * DAY);
    expect(shifted, label).toEqual(old.filter((x) => scope === 'all' || x >= cut).map((x) => x + n));
    if (scope === 'following') expect(days([kept], from, to), label).toEqual(old.filter((x) => x < cut));
    return 'moved';
  }

  it('keeps the dates of random rules moved by -7..+7 days in three zones, or refuses the move', () => {
    const r = rng(32);
    const tally = { moved: 0, refused: 0, few: 0 };
    for (let i = 0; i < 120; i++) {
      const rule = randomRule(r);
      const zone = pick(r, ['Europe/Berlin', 'America/New_York', 'Pacific/Apia']);
      const n = Math.floor(r() * 15) - 7 || 1;
      tally[check(rule, zone, n, r() < 0.7 ? 'all' : 'following')]++;
    }
    // most moves have an exact form; the refusals are the month-end cases below
    expect(tally.moved).toBeGreaterThan(tally.refused);
  });

  it.each([
    // [rule, days, exact]
    ['RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1SU', 1, false],
    ['RRULE:FREQ=MONTHLY;BYDAY=-1SU', 1, true],
    ['RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=2WE', 1, true],
    ['RRULE:FREQ=MONTHLY;BYDAY=5FR', 1, false],
    ['RRULE:FREQ=MONTHLY;BYMONTHDAY=31', 1, true],
    ['RRULE:FREQ=MONTHLY;BYMONTHDAY=31', -1, true],
    ['RRULE:FREQ=MONTHLY;BYMONTHDAY=28', 1, false],
    ['RRULE:FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=30', 2, false],
    ['RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1', 1, false],
    ['RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1', -1, false],
    ['RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=FR;BYSETPOS=2', 3, true],
    ['RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SA,SU', 1, true],
    ['RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28', 1, false],
    ['RRULE:FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=31', 1, true],
  ] as const)('%s by %i day(s): exact %s', (rule, n, exact) => {
    for (const zone of ['Europe/Berlin', 'Pacific/Apia']) {
      expect(check(rule, zone, n, 'all'), `${zone}`).toBe(exact ? 'moved' : 'refused');
    }
  });
});

describe('calendar removal and duplicates', () => {
  const imported = (over: Partial<Block>) => block({ isRecurring: false, recurrenceRule: undefined, calendarId: 'c1', importedFromGoogle: true, googleUpdatedAt: NOW, ...over });

  it('drops untouched imports, detaches edited or linked ones', () => {
    const blocks = [
      imported({ id: 'untouched' }),
      imported({ id: 'edited', updatedAt: '2026-06-02T00:00:00.000Z' }),
      imported({ id: 'linked', type: 'task', taskId: 't1' }),
      imported({ id: 'series', isRecurring: true, recurrenceRule: 'RRULE:FREQ=DAILY' }),
      imported({ id: 'orphan', calendarId: undefined, seriesId: 'series', originalStart: 'x', updatedAt: '2026-06-02T00:00:00.000Z' }),
      block({ id: 'other', calendarId: 'c2' }),
    ];
    const plan = planCalendarRemoval(blocks, 'c1', '2026-06-03T00:00:00.000Z');
    expect(plan.drop).toEqual(['untouched', 'series']);
    expect(plan.keep.map((k) => [k.id, 'seriesId' in k.patch, k.patch.googleUpdatedAt])).toEqual([
      ['edited', false, undefined], ['linked', false, '2026-06-03T00:00:00.000Z'], ['orphan', true, undefined],
    ]);
  });

  it('keeps the row made here over an imported twin and points a dropped series at it', () => {
    const ours = block({ id: 'z-ours', googleEventId: 'e1' });
    const twin = imported({ id: 'a-twin', googleEventId: 'e1', isRecurring: true, recurrenceRule: 'RRULE:FREQ=DAILY' });
    const touched = imported({ id: 'b-touched', googleEventId: 'e1', updatedAt: '2026-06-02T00:00:00.000Z' });
    expect(planDuplicateCleanup([ours, twin, touched, imported({ id: 'alone', googleEventId: 'e2' })]))
      .toEqual({ drop: ['a-twin'], repoint: [{ from: 'a-twin', to: 'z-ours' }] });
  });
});
