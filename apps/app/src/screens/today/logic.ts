// Pure rules of Today: the day's progress, quick-add deadlines, toast titles and the evening rest block.
import { addDaysKey, dayKeyOf, endOfLogicalDay, isoAt } from '@/rules';
import type { Task } from '@/rules/types';
import type { TaskSections } from '@/store';

// Each done record's logical day of completion, read once per record and day start.
const completedDay = new WeakMap<Task, { h: number; key: string }>();
function completionDay(t: Task & { completedAt: string }, h: number): string {
  const known = completedDay.get(t);
  if (known && known.h === h) return known.key;
  const key = dayKeyOf(t.completedAt, h);
  completedDay.set(t, { h, key });
  return key;
}

export function todayProgress(tasks: readonly Task[], sections: TaskSections, dayStartHour: number, dayKey: string) {
  let done = 0;
  for (const t of tasks) if (t.status === 'done' && !t.parentTaskId && t.completedAt && completionDay(t as Task & { completedAt: string }, dayStartHour) === dayKey) done++;
  const open = [...sections.overdue, ...sections.today];
  return { done, planned: done + open.length, xpLeft: open.reduce((n, t) => n + (t.xp > 0 ? t.xp : 0), 0) };
}

export function quickAddDeadline(todayKey: string, target: 'today' | 'tomorrow', dayStartHour: number): string {
  return endOfLogicalDay(target === 'tomorrow' ? addDaysKey(todayKey, 1) : todayKey, dayStartHour);
}

/** More than 40 code points: the first 39 and "...". */
export function cutTitle(title: string, max = 40): string {
  const cps = Array.from(title);
  return cps.length > max ? cps.slice(0, max - 1).join('') + '...' : title;
}

/**
 * The evening rest block of the logical day: 19:00 to 23:00 wall time, both inside that day. With a day
 * start after 19:00 the day's 19:00 falls on the next calendar date and the block ends where the day ends.
 */
export function restRange(todayKey: string, dayStartHour: number): { start: string; end: string } {
  const start = isoAt(todayKey, 19, 0, dayStartHour);
  const s = new Date(start);
  const wallEnd = new Date(s.getFullYear(), s.getMonth(), s.getDate(), 23, 0, 0, 0);
  const dayEnd = new Date(isoAt(addDaysKey(todayKey, 1), dayStartHour, 0, dayStartHour));
  const end = wallEnd.getTime() > dayEnd.getTime() || wallEnd.getTime() <= s.getTime() ? dayEnd : wallEnd;
  return { start, end: end.toISOString() };
}
