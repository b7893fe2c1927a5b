// Rest payouts, day load and free slots.
import { describe, expect, it } from 'vitest';
import {
  blockOverlaps,
  blocksOnDay,
  dayLoad,
  findFreeSlots,
  hasRestConflict,
  honoredRestBlocks,
  makeEntry,
  rangeOverview,
  REST_BLOCK_XP,
  restPayoutEntry,
  restPayoutId,
} from '@/rules';
import type { Block, DifficultyLevel } from '@/rules';
import { local, task } from './helpers';

const block = (over: Partial<Block> = {}): Block => ({
  id: 'b1',
  start: local(2026, 3, 4, 19),
  end: local(2026, 3, 4, 23),
  type: 'rest',
  isRecurring: false,
  createdAt: local(2026, 3, 4, 18),
  updatedAt: local(2026, 3, 4, 18),
  ...over,
});
const NOW = local(2026, 3, 5, 10);

describe('honoured rest blocks', () => {
  it('pays a kept rest block once for its logical day, dated at its end', () => {
    const [hit, ...rest] = honoredRestBlocks([block()], [], [], NOW, 4);
    expect(rest).toEqual([]);
    expect(hit.dayKey).toBe('2026-03-04');
    const entry = restPayoutEntry(hit.block, hit.dayKey, 'restSphere');
    expect(entry).toMatchObject({ id: 'rest:2026-03-04', sourceType: 'rest', sourceId: 'b1', xpDelta: REST_BLOCK_XP, coinDelta: 0, status: 'paid', sphereId: 'restSphere', occurredAt: local(2026, 3, 4, 23) });
    expect(honoredRestBlocks([block()], [], [entry], NOW, 4)).toEqual([]);
  });

  it.each([
    ['edited after its midpoint', block({ updatedAt: local(2026, 3, 4, 21, 30) }), []],
    ['a task completed inside it', block(), [task({ completedAt: local(2026, 3, 4, 20, 15), status: 'done' })]],
    ['all-day', block({ allDay: true }), []],
    ['not over yet', block({ end: local(2026, 3, 5, 11) }), []],
    ['ended 7 days and 1 ms ago', block({ start: local(2026, 2, 26, 6), end: new Date(Date.parse(NOW) - 604_800_001).toISOString(), createdAt: local(2026, 2, 20), updatedAt: local(2026, 2, 20) }), []],
    ['ending before it starts', block({ end: local(2026, 3, 4, 18) }), []],
    ['not rest', block({ type: 'free' }), []],
    ['an unreadable creation time', block({ createdAt: 'yesterday' }), []],
  ])('pays nothing when %s', (_what, b, tasks) => {
    expect(honoredRestBlocks([b], tasks, [], NOW, 4)).toEqual([]);
  });

  it('allows a task completed exactly at the end, and a block ended exactly 7 days ago', () => {
    expect(honoredRestBlocks([block()], [task({ completedAt: local(2026, 3, 4, 23) })], [], NOW, 4)).toHaveLength(1);
    const weekAgo = new Date(Date.parse(NOW) - 604_800_000).toISOString();
    expect(honoredRestBlocks([block({ start: new Date(Date.parse(weekAgo) - 3_600_000).toISOString(), end: weekAgo, createdAt: local(2026, 2, 1), updatedAt: local(2026, 2, 1) })], [], [], NOW, 4)).toHaveLength(1);
  });

  it('pays the first qualifying block of a day, and a later one when the first fails', () => {
    const a = block({ id: 'a' });
    const b = block({ id: 'b', start: local(2026, 3, 5, 1), end: local(2026, 3, 5, 2) }); // 01:00 is still 4 March
    expect(honoredRestBlocks([a, b], [], [], NOW, 4).map((h) => h.block.id)).toEqual(['a']);
    const late = block({ id: 'a', updatedAt: local(2026, 3, 4, 22) });
    expect(honoredRestBlocks([late, b], [], [], NOW, 4).map((h) => h.block.id)).toEqual(['b']);
    const paidElsewhere = makeEntry({ sourceType: 'rest', sourceId: 'a' });
    expect(honoredRestBlocks([a], [], [paidElsewhere], NOW, 4)).toEqual([]);
  });
});

describe('day load', () => {
  const scheduled = (difficulty: DifficultyLevel, n: number) =>
    Array.from({ length: n }, (_, i) => task({ id: `t${difficulty}${i}`, difficulty, scheduledStart: local(2026, 3, 5, 9 + i) }));

  it.each([
    [15, 15, 'normal'],
    [16, 15, 'over'],
    [8, 15, 'normal'],
    [7, 15, 'under'],
    [8, 16, 'normal'],
    [7, Number.NaN, 'under'],
  ])('weight %i against norm %d is %s', (weight, norm, state) => {
    const load = dayLoad('2026-03-05', scheduled('trivial', weight), [], norm, 4);
    expect(load.weight).toBe(weight);
    expect(load.state).toBe(state);
  });

  it('counts only open tasks scheduled on the logical day, and sees rest blocks', () => {
    const tasks = [
      ...scheduled('epic', 1),
      task({ id: 'late', difficulty: 'hard', scheduledStart: local(2026, 3, 6, 2) }), // still the 5th
      task({ id: 'done', status: 'done', scheduledStart: local(2026, 3, 5, 12) }),
      task({ id: 'due', deadline: local(2026, 3, 5, 12) }),
      task({ id: 'next', scheduledStart: local(2026, 3, 6, 4) }),
    ];
    const allDayRest = block({ allDay: true, start: local(2026, 3, 5, 0), end: local(2026, 3, 6, 0) });
    expect(dayLoad('2026-03-05', tasks, [allDayRest], 15, 4)).toEqual({ weight: 13, norm: 15, state: 'normal', taskCount: 2, restPresent: true });
    expect(dayLoad('2026-03-04', tasks, [allDayRest], 15, 4).restPresent).toBe(false);
    expect(rangeOverview('2026-03-04', 3, tasks, [], 15, 4).map((d) => [d.key, d.load.weight])).toEqual([
      ['2026-03-04', 0], ['2026-03-05', 13], ['2026-03-06', 3],
    ]);
  });
});

describe('blocks and free slots', () => {
  const busy = block({ id: 'busy', type: 'free', start: local(2026, 3, 5, 10), end: local(2026, 3, 5, 11) });

  it('orders a day’s timed blocks and tests overlaps', () => {
    const later = block({ id: 'later', start: local(2026, 3, 5, 15), end: local(2026, 3, 5, 16) });
    expect(blocksOnDay([later, busy, block({ id: 'allday', allDay: true, start: local(2026, 3, 5, 0) })], '2026-03-05', 4).map((b) => b.id)).toEqual(['busy', 'later']);
    expect(blockOverlaps(local(2026, 3, 5, 10), local(2026, 3, 5, 11), local(2026, 3, 5, 11), local(2026, 3, 5, 12))).toBe(false);
    expect(blockOverlaps(local(2026, 3, 5, 10), local(2026, 3, 5, 11, 1), local(2026, 3, 5, 11), local(2026, 3, 5, 12))).toBe(true);
    const rest = block({ start: local(2026, 3, 5, 19), end: local(2026, 3, 5, 21) });
    expect(hasRestConflict(local(2026, 3, 5, 20), local(2026, 3, 5, 22), [rest], '2026-03-05', 4)).toBe(true);
    expect(hasRestConflict(local(2026, 3, 5, 21), local(2026, 3, 5, 22), [rest], '2026-03-05', 4)).toBe(false);
  });

  it('finds the gaps of a day window', () => {
    const slots = findFreeSlots('2026-03-05', '2026-03-05', 30, 4, 9, 22, true, [], [busy]);
    expect(slots).toEqual([
      { dayKey: '2026-03-05', start: local(2026, 3, 5, 9), end: local(2026, 3, 5, 10), minutes: 60 },
      { dayKey: '2026-03-05', start: local(2026, 3, 5, 11), end: local(2026, 3, 5, 22), minutes: 660 },
    ]);
    expect(findFreeSlots('2026-03-05', '2026-03-05', 30, 4, 9, 9, true, [], [busy])).toEqual([]);
  });

  it('keeps an open task without estimate busy for an hour, and rest free unless asked', () => {
    const t = task({ scheduledStart: local(2026, 3, 5, 14) });
    const rest = block({ start: local(2026, 3, 5, 18), end: local(2026, 3, 5, 20) });
    const slots = findFreeSlots('2026-03-05', '2026-03-06', 60, 4, 9, 22, false, [t], [rest]);
    expect(slots.filter((s) => s.dayKey === '2026-03-05').map((s) => [s.start, s.end])).toEqual([
      [local(2026, 3, 5, 9), local(2026, 3, 5, 14)],
      [local(2026, 3, 5, 15), local(2026, 3, 5, 22)],
    ]);
    expect(slots.filter((s) => s.dayKey === '2026-03-06')).toHaveLength(1);
    const restBusy = findFreeSlots('2026-03-05', '2026-03-05', 60, 4, 9, 22, true, [t], [rest]);
    expect(restBusy.map((s) => s.minutes)).toEqual([300, 180, 120]);
  });

  it('starts no earlier than the day start hour', () => {
    const [first] = findFreeSlots('2026-03-05', '2026-03-05', 0, 6, 0, 22, true, [], []);
    expect(first.start).toBe(local(2026, 3, 5, 6));
    expect(restPayoutId('2026-03-05')).toBe('rest:2026-03-05');
  });
});
