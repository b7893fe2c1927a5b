// Small helpers shared by the action families.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';
import type { LedgerEntry, LedgerTotals } from '@/rules/types';
import { dayComparer, ledgerTotals, levelFromTotalXp } from '@/rules';

/** A UUID-shaped id derived from a name, so that two devices deriving the same row agree on its id. */
export function derivedId(name: string): string {
  const h = bytesToHex(sha256(utf8ToBytes(name))).slice(0, 32);
  const variant = ((parseInt(h[16], 16) & 0x3) | 0x8).toString(16);
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-5${h.slice(13, 16)}-${variant}${h.slice(17, 20)}-${h.slice(20, 32)}`;
}

/** The id of the next occurrence a completion of a recurring task creates. */
export const nextOccurrenceId = (taskId: string) => derivedId(`next-occurrence:${taskId}`);

// Ledger lists are never changed in place, so their totals can be kept per list; a list made by
// appending entries to one whose totals are known gets its totals by adding just those entries.
const totalsCache = new WeakMap<readonly LedgerEntry[], LedgerTotals>();

export function totalsOf(ledger: readonly LedgerEntry[]): LedgerTotals {
  let t = totalsCache.get(ledger);
  if (!t) {
    t = ledgerTotals(ledger);
    totalsCache.set(ledger, t);
  }
  return t;
}

/** The ledger with entries appended (a new list), its totals carried over. */
export function appendEntries(ledger: LedgerEntry[], added: LedgerEntry[]): LedgerEntry[] {
  if (!added.length) return ledger;
  const next = [...ledger, ...added];
  const known = totalsCache.get(ledger);
  if (known) {
    const d = ledgerTotals(added);
    totalsCache.set(next, {
      totalXp: known.totalXp + d.totalXp,
      totalCoinsEarned: known.totalCoinsEarned + d.totalCoinsEarned,
      coinsSpent: known.coinsSpent + d.coinsSpent,
      coinBalance: known.coinBalance + d.coinBalance,
      heldXp: known.heldXp + d.heldXp,
    });
  }
  return next;
}

export function levelOf(ledger: LedgerEntry[]): number {
  return levelFromTotalXp(totalsOf(ledger).totalXp).level;
}

/** Ids of entries that a reversal names. */
export function reversedIds(ledger: LedgerEntry[]): Set<string> {
  const out = new Set<string>();
  for (const e of ledger) {
    if (e.sourceType === 'reversal' && typeof e.note === 'string' && e.note.startsWith('reversal:')) out.add(e.note.slice(9));
  }
  return out;
}

/** Whether reversing entries that paid these coins keeps the balance from going below 0. */
export function reversibleCoins(ledger: LedgerEntry[], coins: number): boolean {
  return coins <= 0 || totalsOf(ledger).coinBalance - coins >= 0;
}

export function replaceById<T extends { id: string }>(list: T[], id: string, next: T): T[] {
  return list.map((x) => (x.id === id ? next : x));
}

export function byId<T extends { id: string }>(list: T[]): Map<string, T> {
  const m = new Map<string, T>();
  for (const x of list) m.set(x.id, x);
  return m;
}

/** Copy without the keys whose value is undefined. */
export function defined<T extends object>(o: T): T {
  const out = {} as T;
  for (const [k, v] of Object.entries(o)) if (v !== undefined) (out as Record<string, unknown>)[k] = v;
  return out;
}

/** Merge a patch: keys given as undefined clear the field. */
export function mergePatch<T extends object>(rec: T, patch: object): T {
  const out = { ...rec } as Record<string, unknown>;
  for (const [k, v] of Object.entries(patch)) {
    if (v === undefined) delete out[k];
    else out[k] = v;
  }
  return out as T;
}

export function warn(tag: string, err?: unknown) {
  console.warn(tag, err ?? '');
}

/** The same items in the same order, each compared by identity. */
export const sameItems = (a: readonly unknown[], b: readonly unknown[]) => a.length === b.length && a.every((x, i) => Object.is(x, b[i]));

/** `dayComparer` for a day written as "dayStartHour|day" (a `perRecord` key), built once for the last one asked. */
export function keyedDayComparer(): (key: string) => (instant: string) => -1 | 0 | 1 {
  let last: { key: string; vs: (instant: string) => -1 | 0 | 1 } | null = null;
  return (key) => {
    if (last?.key !== key) {
      const [h, day] = key.split('|');
      last = { key, vs: dayComparer(day, Number(h)) };
    }
    return last.vs;
  };
}

/**
 * A value worked out per record of a list, kept from the last list for each record that stands at the same
 * place under the same key: store lists replace a changed record where it stands, so a completion works out
 * the one record it replaced. A list whose records moved is worked out again from the first moved one.
 */
export function perRecord<T, V, K>(of: (rec: T, key: K) => V): (list: readonly T[], key: K) => V[] {
  let last: readonly T[] = [];
  let values: V[] = [];
  let lastKey: K | undefined;
  return (list, key) => {
    if (list === last && Object.is(key, lastKey)) return values;
    const keep = Object.is(key, lastKey);
    const out = new Array<V>(list.length);
    for (let i = 0; i < list.length; i++) out[i] = keep && last[i] === list[i] ? values[i] : of(list[i], key);
    last = list;
    values = out;
    lastKey = key;
    return out;
  };
}

/**
 * The last result for the same arguments (compared by identity). Selectors hand screens results
 * that stay the same object while their inputs do, as a store hook needs to avoid endless renders.
 */
export function memoLast<A extends unknown[], R>(fn: (...args: A) => R): (...args: A) => R {
  let last: A | null = null;
  let value!: R;
  return (...args: A) => {
    if (last && sameItems(args, last)) return value;
    value = fn(...args);
    last = args;
    return value;
  };
}
