import { describe, expect, it } from 'vitest';
import { dayKeyOf } from '@/rules';
import { cutTitle, quickAddDeadline, restRange, todayProgress } from '@/screens/today/logic';
import { dueSorter, sortByDue } from '@/screens/shared/logic';
import type { Task } from '@/rules/types';

const local = (iso: string) => {
  const d = new Date(iso);
  return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes()];
};

describe('Today rules', () => {
  it("the day's count follows each replaced record and the day asked for", () => {
    const at = (d: number, h = 12) => new Date(2026, 2, d, h).toISOString();
    const none = { overdue: [], today: [], upcoming: [], noDate: [] };
    const rec = (id: string, over: Partial<Task> = {}) => ({ id, title: id, kind: 'single', status: 'open', xp: 10, ...over }) as Task;
    const tasks = [rec('a', { status: 'done', completedAt: at(9) }), rec('b'), rec('c', { status: 'done', completedAt: at(10, 2) })];
    const done = (list: Task[], h: number, day: string) => todayProgress(list, none, h, day).done;
    expect(done(tasks, 4, '2026-03-09')).toBe(2);
    expect(done(tasks, 0, '2026-03-09')).toBe(1);
    expect(done(tasks, 4, '2026-03-10')).toBe(0);
    const next = [tasks[0], rec('b', { status: 'done', completedAt: at(10) }), tasks[2]];
    expect(done(next, 4, '2026-03-10')).toBe(1);
    expect(done([next[1], tasks[0]], 4, '2026-03-09')).toBe(1);
    expect(done(tasks, 4, '2026-03-09')).toBe(2);
  });

  it("a section's sort that remembers its last list answers as a full sort for every next list", () => {
    // Ties on the due key keep store order: three records share a deadline.
    const rec = (id: number, deadline?: string) => ({ id: `t${id}`, deadline, createdAt: `2026-01-0${1 + (id % 9)}` }) as Task;
    const all = [rec(0, '2026-03-05'), rec(1), rec(2, '2026-03-01'), rec(3, '2026-03-05'), rec(4, '2026-02-01'), rec(5, '2026-03-05'), rec(6)];
    const [a, b, c, d, e, f, g] = all;
    const steps: Task[][] = [
      all,
      [a, b, d, e, f, g], // one left out
      [a, b, d, e, f, g], // the same records in a new list
      [b, d, f], // several left out
      [b, f, d], // the same length, another order
      [b, f], // one left out of a reordered list
      [b, f, c, a], // records added
      [f, c, a], // the first left out
      [],
      all,
    ];
    const sort = dueSorter<Task>();
    for (const list of steps) expect(sort(list).map((t) => t.id)).toEqual(sortByDue(list).map((t) => t.id));
  });

  it('quick add deadlines are the last minute of the logical day', () => {
    expect(local(quickAddDeadline('2026-03-09', 'today', 4))).toEqual([2026, 3, 10, 3, 59]);
    expect(local(quickAddDeadline('2026-03-09', 'tomorrow', 4))).toEqual([2026, 3, 11, 3, 59]);
    expect(local(quickAddDeadline('2026-03-09', 'today', 0))).toEqual([2026, 3, 9, 23, 59]);
  });

  it('tomorrow toast titles: 40 code points whole, 41 cut, emoji count once', () => {
    const forty = 'a'.repeat(40);
    expect(cutTitle(forty)).toBe(forty);
    expect(cutTitle(forty + 'b')).toBe('a'.repeat(39) + '...');
    expect(cutTitle('🙂'.repeat(40))).toBe('🙂'.repeat(40));
    expect(cutTitle('x'.repeat(10_000))).toHaveLength(42);
  });

  it.each([0, 4, 19, 20, 21, 23])('the rest block lies inside the logical day (day start %i)', (h) => {
    const key = '2026-03-09';
    const { start, end } = restRange(key, h);
    expect(dayKeyOf(start, h)).toBe(key);
    expect(new Date(end).getTime()).toBeGreaterThan(new Date(start).getTime());
    // The end may touch the next day's start, never go past it.
    expect(dayKeyOf(new Date(new Date(end).getTime() - 1).toISOString(), h)).toBe(key);
    if (h <= 19) expect([local(start).slice(3), local(end).slice(3)]).toEqual([[19, 0], [23, 0]]);
  });
});
