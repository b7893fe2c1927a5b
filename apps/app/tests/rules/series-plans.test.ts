// Series edits and removals, calendar removal and duplicate cleanup; moving a series is checked by
// expanding it before and after the move.
import { describe, expect, it } from 'vitest';
import { expandBlocks, seriesOccurrences } from '@/rules/block-recurrence';
import { planCalendarRemoval, planDuplicateCleanup, planOccurrenceDelete, planOccurrenceEdit, splitRule, type BlockPlan } from '@/rules/series-plans';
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
