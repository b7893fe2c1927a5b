// Pure rules both task screens use: the due order of a list and the completion flow's first message.
import { formatXpAmount } from '@/rules';
import { leftOut } from '@/rules/lists';
import type { Task } from '@/rules/types';
import type { TaskCompletion } from '@/store';

export const dueSortKey = (t: Pick<Task, 'deadline' | 'scheduledStart' | 'createdAt'>) => t.deadline || t.scheduledStart || t.createdAt || '';

/** Ascending by due key; ties keep store order (Array.prototype.sort is stable). */
export function sortByDue<T extends Pick<Task, 'deadline' | 'scheduledStart' | 'createdAt'>>(list: readonly T[]): T[] {
  const keyed = list.map((t) => [dueSortKey(t), t] as const);
  keyed.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  return keyed.map((x) => x[1]);
}

/**
 * `sortByDue` with a memory of its last list: a list that is the last one with some records left out (a
 * completion leaves a section) is that answer with them left out, as a stable sort gives, without sorting
 * all again. Any other list is sorted anew.
 */
export function dueSorter<T extends Pick<Task, 'deadline' | 'scheduledStart' | 'createdAt'>>(): (list: readonly T[]) => T[] {
  let last: readonly T[] | null = null;
  let sorted: T[] = [];
  return (list) => {
    if (list === last) return sorted;
    const left = last ? leftOut(last, list) : null;
    const gone = left && new Set(left);
    sorted = gone ? (gone.size ? sorted.filter((x) => !gone.has(x)) : sorted) : sortByDue(list);
    last = list;
    return sorted;
  };
}

export type CompletionMessage = { kind: 'levelUp'; level: number } | { kind: 'xp'; text: string } | { kind: 'notPaid' };

/** What the toast may say after a completion: a task worth XP that paid nothing was not paid, say so. */
export function completionMessage(r: TaskCompletion, taskXp: number): CompletionMessage {
  const whole = r.xpPaid + r.xpHeld;
  if (whole <= 0 && taskXp > 0) return { kind: 'notPaid' };
  if (r.leveledUp) return { kind: 'levelUp', level: r.levelAfter };
  return { kind: 'xp', text: formatXpAmount(whole) };
}

