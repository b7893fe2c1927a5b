// Pure rules of Today: the day's progress, quick-add deadlines, toast titles and the evening rest block.
import { addDaysKey, endOfLogicalDay, isoAt } from '@/rules';
import type { Task } from '@/rules/types';
import type { TaskSections } from '@/store';
import { keyedDayComparer, perRecord } from '@/store/util';

// Whether each record was completed on the day, read once per record and day.
const doneDay = keyedDayComparer();
const doneOnDay = perRecord((t: Task, day: string) => !!t.completedAt && t.status === 'done' && !t.parentTaskId && doneDay(day)(t.completedAt) === 0);

export function todayProgress(tasks: readonly Task[], sections: TaskSections, dayStartHour: number, dayKey: string) {
  let done = 0;
  for (const on of doneOnDay(tasks, `${dayStartHour}|${dayKey}`)) if (on) done++;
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
