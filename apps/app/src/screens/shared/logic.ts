// Pure rules both task screens use: the due order of a list and the completion flow's first message.
import { formatXpAmount } from '@/rules';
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
    const gone = last ? leftOut(last, list) : null;
    sorted = gone ? (gone.size ? sorted.filter((x) => !gone.has(x)) : sorted) : sortByDue(list);
    last = list;
    return sorted;
  };
}

/** The records of `before` missing from `after` when `after` is `before` in the same order with some left out (at most a few); else null. */
function leftOut<T>(before: readonly T[], after: readonly T[]): Set<T> | null {
  const missing = before.length - after.length;
  if (missing < 0 || missing > 16) return null;
  const gone = new Set<T>();
  let j = 0;
  for (let i = 0; i < before.length; i++) {
    if (j < after.length && before[i] === after[j]) j++;
    else if (gone.add(before[i]).size > missing) return null;
  }
  return j === after.length ? gone : null;
}

export type CompletionMessage = { kind: 'levelUp'; level: number } | { kind: 'xp'; text: string } | { kind: 'notPaid' };

/** What the toast may say after a completion: a task worth XP that paid nothing was not paid, say so. */
export function completionMessage(r: TaskCompletion, taskXp: number): CompletionMessage {
  const whole = r.xpPaid + r.xpHeld;
  if (whole <= 0 && taskXp > 0) return { kind: 'notPaid' };
  if (r.leveledUp) return { kind: 'levelUp', level: r.levelAfter };
  return { kind: 'xp', text: formatXpAmount(whole) };
}

