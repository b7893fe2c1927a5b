// Habit cadence, streaks, freezes and check-ins; streak tasks.
import { describe, expect, it } from 'vitest';
import {
  checkInHabit,
  checkInStreakTask,
  dayKeyOf,
  habitCheckedOn,
  habitDueOnDay,
  habitStreakState,
  streakSegments,
  uncheckHabit,
} from '@/rules';
import type { Cadence, PauseRange } from '@/rules';
import { habit, keysFrom, local, task } from './helpers';

const daily: Cadence = { type: 'daily' };

describe('due days', () => {
  // 2026-03-02 is a Monday.
  it.each([
    [{ type: 'daily' }, '2026-03-08', true],
    [{ type: 'weekdays' }, '2026-03-06', true],
    [{ type: 'weekdays' }, '2026-03-07', false],
    [{ type: 'custom', days: [0, 2] }, '2026-03-04', true],
    [{ type: 'custom', days: [0, 2] }, '2026-03-05', false],
    [{ type: 'custom', days: [] }, '2026-03-02', false],
    [{ type: 'custom', days: ['0', 9, 1.5] }, '2026-03-02', false],
    [{ type: 'hourly' }, '2026-03-02', false],
    [null, '2026-03-02', false],
    [{ type: 'daily' }, 'not-a-day', false],
  ] as [Cadence, string, boolean][])('%j on %s → %s', (cadence, day, due) => {
    expect(habitDueOnDay(habit({ cadence }), day)).toBe(due);
  });

  it('answers by day from a list of check-ins read once, as a scan of the list would', () => {
    // Duplicates count twice toward a week, unreadable keys never, and an unchanged list is not read again.
    const mixed = ['2026-03-02', '2026-03-03', '2026-03-03', '2026-02-30', 'x', '2026-03-10', ...keysFrom('2025-03-01', 360)];
    for (const list of [mixed, [...mixed].sort()]) {
      let reads = 0;
      const counted = new Proxy(list, { get: (t, k) => (typeof k === 'string' && /^\d+$/.test(k) && reads++, Reflect.get(t, k)) });
      const days = keysFrom('2026-02-23', 28); // four weeks from a Monday
      for (const cadence of [{ type: 'daily' }, { type: 'xPerWeek', n: 2 }, { type: 'xPerWeek', n: 3 }] as Cadence[]) {
        const h = habit({ cadence, checkIns: counted });
        for (const [i, day] of days.entries()) {
          const week = days.slice(i - (i % 7), i - (i % 7) + 7);
          const others = list.filter((k) => k !== day && week.includes(k)).length;
          const due = cadence.type === 'xPerWeek' ? others < cadence.n : true;
          expect(habitDueOnDay(h, day), `${cadence.type} ${day}`).toBe(due);
          expect(habitCheckedOn(h, day), day).toBe(list.includes(day));
        }
      }
      expect(reads).toBeLessThanOrEqual(4 * list.length);
    }
    // A changed list is a new list, answered anew.
    expect(habitCheckedOn(habit({ checkIns: [...mixed, '2026-03-04'] }), '2026-03-04')).toBe(true);
  });

  it('keeps an n-per-week habit due until n other days of the week are checked in', () => {
    const h = habit({ cadence: { type: 'xPerWeek', n: 2 }, checkIns: ['2026-03-02', '2026-03-03'] });
    expect(habitDueOnDay(h, '2026-03-02')).toBe(true); // only one other day
    expect(habitDueOnDay(h, '2026-03-04')).toBe(false);
    expect(habitDueOnDay(h, '2026-03-09')).toBe(true); // next week
  });
});

interface StreakCase {
  what: string;
  cadence?: Cadence;
  checkIns: string[];
  on: string;
  pauses?: PauseRange[];
  streak: number;
  freezesLeft: number;
}

const STREAKS: StreakCase[] = [
  { what: 'no check-ins', checkIns: [], on: '2026-03-05', streak: 0, freezesLeft: 1 },
  { what: 'a miss bridged by the month’s freeze', checkIns: ['2026-03-01', '2026-03-02', '2026-03-04'], on: '2026-03-05', streak: 3, freezesLeft: 0 },
  { what: 'two misses in a row break and give the freeze back', checkIns: ['2026-03-01', '2026-03-02'], on: '2026-03-05', streak: 0, freezesLeft: 1 },
  { what: 'misses on 31 March and 1 April are each bridged', checkIns: ['2026-03-29', '2026-03-30', '2026-04-02'], on: '2026-04-02', streak: 3, freezesLeft: 0 },
  { what: 'a second miss in one month breaks', checkIns: ['2026-03-01', '2026-03-03', '2026-03-05'], on: '2026-03-05', streak: 1, freezesLeft: 0 },
  { what: 'today not yet checked in breaks nothing', checkIns: ['2026-03-03', '2026-03-04'], on: '2026-03-05', streak: 2, freezesLeft: 1 },
  { what: 'a paused day without check-in is no period', checkIns: ['2026-03-01', '2026-03-02', '2026-03-05'], pauses: [{ from: '2026-03-03', to: '2026-03-05' }], on: '2026-03-05', streak: 3, freezesLeft: 1 },
  { what: 'a paused day with a check-in counts', checkIns: ['2026-03-01', '2026-03-02', '2026-03-03'], pauses: [{ from: '2026-03-03', to: null }], on: '2026-03-03', streak: 3, freezesLeft: 1 },
  { what: 'a Saturday check-in starts a weekday habit but is no period', cadence: { type: 'weekdays' }, checkIns: ['2026-03-07', '2026-03-09', '2026-03-10'], on: '2026-03-10', streak: 2, freezesLeft: 1 },
  { what: 'weekdays skip the weekend', cadence: { type: 'weekdays' }, checkIns: ['2026-03-05', '2026-03-06', '2026-03-09'], on: '2026-03-09', streak: 3, freezesLeft: 1 },
  { what: 'check-ins after the evaluation day are left out', checkIns: ['2026-03-04', '2026-03-05', '2026-03-09'], on: '2026-03-05', streak: 2, freezesLeft: 1 },
  { what: 'a daily run through the Berlin and New York switches', checkIns: keysFrom('2026-03-05', 30), on: '2026-04-03', streak: 30, freezesLeft: 1 },
  { what: 'a daily run through the autumn switches', checkIns: keysFrom('2026-10-20', 15), on: '2026-11-03', streak: 15, freezesLeft: 1 },
  { what: 'a run over a leap day and a year end', checkIns: [...keysFrom('2024-02-27', 4), ...keysFrom('2024-12-30', 3)], on: '2025-01-01', streak: 3, freezesLeft: 1 },
  { what: 'the leap day itself is due, its freeze charged to February', checkIns: ['2024-02-27', '2024-02-28', '2024-03-01'], on: '2024-03-01', streak: 3, freezesLeft: 1 },
  { what: 'a freeze on 31 December and another on 1 January', checkIns: ['2025-12-29', '2025-12-30', '2026-01-02'], on: '2026-01-02', streak: 3, freezesLeft: 0 },
  { what: 'a 3-a-week habit starting Thursday needs 2 in its first week', cadence: { type: 'xPerWeek', n: 3 }, checkIns: ['2026-03-05', '2026-03-07', '2026-03-09'], on: '2026-03-09', streak: 3, freezesLeft: 1 },
  { what: 'a short first week breaks when under target', cadence: { type: 'xPerWeek', n: 3 }, checkIns: ['2026-03-05', '2026-03-16'], on: '2026-03-16', streak: 1, freezesLeft: 1 },
  { what: 'a missed week bridged and charged to its Sunday’s month', cadence: { type: 'xPerWeek', n: 2 }, checkIns: ['2026-04-20', '2026-04-21', '2026-04-28', '2026-05-04', '2026-05-05'], on: '2026-05-05', streak: 5, freezesLeft: 0 },
  { what: 'a fully paused week is skipped', cadence: { type: 'xPerWeek', n: 2 }, checkIns: ['2026-03-02', '2026-03-03', '2026-03-16', '2026-03-17'], pauses: [{ from: '2026-03-09', to: '2026-03-16' }], on: '2026-03-17', streak: 4, freezesLeft: 1 },
  { what: 'an unreadable weekly target reads as 1', cadence: { type: 'xPerWeek', n: Number.NaN }, checkIns: ['2026-03-02', '2026-03-09'], on: '2026-03-09', streak: 2, freezesLeft: 1 },
  { what: 'a cadence without weekdays has no streak', cadence: { type: 'custom', days: [] }, checkIns: ['2026-03-02'], on: '2026-03-02', streak: 0, freezesLeft: 1 },
  { what: 'unreadable check-ins are ignored', checkIns: ['2026-03-04', 'yesterday', '2026-02-30', '2026-03-05'], on: '2026-03-05', streak: 2, freezesLeft: 1 },
  { what: 'an unreadable evaluation day gives nothing', checkIns: ['2026-03-04'], on: 'soon', streak: 0, freezesLeft: 1 },
];

describe('streaks and freezes', () => {
  it.each(STREAKS)('$what', (c) => {
    expect(habitStreakState(habit({ cadence: c.cadence ?? daily }), c.checkIns, c.on, c.pauses)).toEqual({ streak: c.streak, freezesLeft: c.freezesLeft });
  });

  it('counts five years of daily check-ins', () => {
    const keys = keysFrom('2021-01-01', 1826);
    expect(habitStreakState(habit(), keys, keys[keys.length - 1])).toEqual({ streak: 1826, freezesLeft: 1 });
  });
});

describe('check-in and undo', () => {
  it('checks in once per day, sorted, paying XP and coins', () => {
    const h = habit({ checkIns: ['2026-03-04', '2026-03-02', '2026-03-03'], currentStreak: 3, bestStreak: 3, xpPerCheckIn: 5 });
    const r = checkInHabit(h, '2026-03-05', [], T0)!;
    expect(r.habit.checkIns).toEqual(['2026-03-02', '2026-03-03', '2026-03-04', '2026-03-05']);
    expect(r).toMatchObject({ xpDelta: 5, coinDelta: 1, streakIncreased: true });
    expect(r.habit).toMatchObject({ currentStreak: 4, bestStreak: 4, updatedAt: T0 });
    expect(h.checkIns).toEqual(['2026-03-04', '2026-03-02', '2026-03-03']);
    expect(checkInHabit(r.habit, '2026-03-05')).toBeNull();
    expect(checkInHabit(habit({ polarity: 'negative' }), '2026-03-05')).toBeNull();
    expect(checkInHabit(habit(), '05.03.2026')).toBeNull();
  });

  it('pays no XP for a negative or unreadable XP per check-in', () => {
    expect(checkInHabit(habit({ xpPerCheckIn: -5 }), '2026-03-05')).toMatchObject({ xpDelta: 0, coinDelta: 0 });
    expect(checkInHabit(habit({ xpPerCheckIn: Number.NaN }), '2026-03-05')).toMatchObject({ xpDelta: 0, coinDelta: 0 });
    expect(checkInHabit(habit({ xpPerCheckIn: 2 }), '2026-03-05')).toMatchObject({ xpDelta: 2, coinDelta: 0 });
  });

  it('follows the logical day: 03:59 still checks in yesterday, 04:00 today', () => {
    const h = habit({ checkIns: ['2026-03-04'], currentStreak: 1, bestStreak: 1 });
    const before = checkInHabit(h, dayKeyOf(local(2026, 3, 6, 3, 59)))!;
    expect(before.habit.checkIns).toEqual(['2026-03-04', '2026-03-05']);
    expect(before.habit).toMatchObject({ currentStreak: 2, freezesLeft: 1 });
    const after = checkInHabit(h, dayKeyOf(local(2026, 3, 6, 4, 0)))!;
    expect(after.habit.checkIns).toEqual(['2026-03-04', '2026-03-06']);
    expect(after.habit).toMatchObject({ currentStreak: 2, freezesLeft: 0 }); // the 5th bridged
  });

  it('undoes a check-in without lowering the best streak', () => {
    const h = habit({ checkIns: ['2026-03-03', '2026-03-04', '2026-03-05'], currentStreak: 3, bestStreak: 3 });
    const u = uncheckHabit(h, '2026-03-05', '2026-03-05', [], T0);
    expect(u).toMatchObject({ checkIns: ['2026-03-03', '2026-03-04'], currentStreak: 2, bestStreak: 3, updatedAt: T0 });
    expect(uncheckHabit(h, '2026-01-01', '2026-03-05').currentStreak).toBe(3);
  });
});

const T0 = '2026-03-05T10:00:00.000Z';

describe('streak tasks', () => {
  const streakTask = (over = {}) => task({ kind: 'streak', targetCount: 3, streakMode: 'consecutive', ...over });

  it('restarts a consecutive run after a missed day unless it was paused', () => {
    const monday = streakTask({ checkIns: ['2026-03-02'], currentCount: 1 });
    const wed = local(2026, 3, 4, 10);
    expect(checkInStreakTask(monday, wed, 4)!.task).toMatchObject({ checkIns: ['2026-03-04'], currentCount: 1 });
    const paused = checkInStreakTask(monday, wed, 4, [{ from: '2026-03-03', to: '2026-03-04' }])!;
    expect(paused.task).toMatchObject({ checkIns: ['2026-03-02', '2026-03-04'], currentCount: 2 });
    const fresh = checkInStreakTask(streakTask({ checkIns: ['2026-03-02'], currentCount: 0 }), wed, 4)!;
    expect(fresh.task.currentCount).toBe(2);
    const cumulative = checkInStreakTask(streakTask({ streakMode: 'cumulative', checkIns: ['2026-03-02'], currentCount: 1 }), wed, 4)!;
    expect(cumulative.task.currentCount).toBe(2);
  });

  it('completes at the target and refuses what takes no check-in', () => {
    const t = streakTask({ checkIns: ['2026-03-03', '2026-03-04'], currentCount: 2 });
    const now = local(2026, 3, 6, 2); // 02:00 belongs to the 5th
    const r = checkInStreakTask(t, now, 4)!;
    expect(r).toMatchObject({ completed: true, xpPerCheckIn: 4 });
    expect(r.task).toMatchObject({ status: 'done', currentCount: 3, completedAt: new Date(now).toISOString() });
    expect(checkInStreakTask(r.task, now, 4)).toBeNull();
    expect(checkInStreakTask(streakTask({ checkIns: ['2026-03-05'] }), now, 4)).toBeNull();
    expect(checkInStreakTask(streakTask({ targetCount: 0 }), now, 4)).toBeNull();
    expect(checkInStreakTask(task({ kind: 'single' }), now, 4)).toBeNull();
  });

  it('draws progress segments', () => {
    expect(streakSegments({ targetCount: 30, currentCount: 12 }).filter(Boolean)).toHaveLength(4);
    expect(streakSegments({ targetCount: 10, currentCount: 25 })).toEqual(new Array(10).fill(true));
    expect(streakSegments({ targetCount: 0, currentCount: 5 }, 4)).toEqual([false, false, false, false]);
  });
});
