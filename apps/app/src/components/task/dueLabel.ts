// The due or overdue label of a task card.
import { t, type Locale } from '@/i18n';
import { dayKeyOf, daysBetweenKeys, localKeyOf } from '@/rules/dates';
import { formatDayKeyAbbr } from '@/rules/date-format';
import { plural } from '@/rules/plural';
import { isEndOfLogicalDay } from '@/rules/progress';
import { formatTime, type TimeFormat } from '@/rules/time-of-day';
import type { Task } from '@/rules/types';
import { DAY_FORMS, TASK_CARD_TEXT } from './texts';

export interface DueLabel {
  text: string;
  tone: 'danger' | 'neutral';
}
export interface DueContext {
  dayStartHour: number;
  todayKey: string;
  locale: Locale;
  timeFormat: TimeFormat;
}

const validInstant = (ts: string | undefined): ts is string => typeof ts === 'string' && !Number.isNaN(Date.parse(ts));

export function taskDueLabel(
  task: Pick<Task, 'deadline' | 'scheduledStart' | 'status' | 'kind'>,
  { dayStartHour, todayKey, locale, timeFormat }: DueContext,
): DueLabel | null {
  const tx = t(TASK_CARD_TEXT, locale);
  const open = task.status === 'open';
  if (!validInstant(task.deadline)) {
    const start = task.scheduledStart;
    if (validInstant(start) && open && task.kind !== 'streak' && dayKeyOf(start, dayStartHour) < todayKey) {
      return { text: tx.missedSlot(`${formatDayKeyAbbr(localKeyOf(start), locale)} ${formatTime(start, timeFormat)}`), tone: 'danger' };
    }
    return null;
  }
  const deadline = task.deadline;
  const logicalDay = dayKeyOf(deadline, dayStartHour);
  const wholeDay = isEndOfLogicalDay(deadline, dayStartHour);
  const d = daysBetweenKeys(todayKey, logicalDay);
  if (open && d < 0) {
    const n = -d;
    return { text: tx.overdueBy(n, plural(n, locale, DAY_FORMS)), tone: 'danger' };
  }
  if (d === 0) return { text: wholeDay ? tx.today : tx.dueBy(formatTime(deadline, timeFormat)), tone: 'neutral' };
  if (d === 1) return { text: tx.tomorrow, tone: 'neutral' };
  if (d === -1) return { text: tx.yesterday, tone: 'neutral' };
  // A deadline without a time of its own is stored as the last minute of its logical day, which lies on
  // the next calendar date; show the day the user picked, without that minute.
  if (wholeDay) return { text: tx.dueBy(formatDayKeyAbbr(logicalDay, locale)), tone: 'neutral' };
  return { text: tx.dueBy(`${formatDayKeyAbbr(localKeyOf(deadline), locale)}, ${formatTime(deadline, timeFormat)}`), tone: 'neutral' };
}
