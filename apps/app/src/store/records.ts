// The steps the action families share to add and to change one record of a collection: check the
// fields, check what the record refers to, put it in the store, write it.
import type { AppData, AppState, CollectionKey, Collections, GetState, Refusal, SetState } from './types';
import { nowIso } from '@/rules';
import { W } from './db';
import { mergePatch, replaceById } from './util';
import { patchProblem, recordProblem } from './validate';

export type Item<K extends CollectionKey> = Collections[K][number];

/** A check beyond the fields (mostly: do the records it names exist); a refusal stops the action. */
export type RefCheck<T> = (s: AppState, value: T) => Refusal | null | undefined | false;

/** Whether an id is given and names no record of the list. */
export const missingRef = (list: readonly { id: string }[], id: string | null | undefined): boolean =>
  !!id && !list.some((x) => x.id === id);

const collection = <K extends CollectionKey>(s: AppData, key: K) => s[key] as Item<K>[];

/** Adds a new record after its checks; the record, or why it was refused. */
export function addRecord<K extends CollectionKey, R extends Item<K>>(
  get: GetState, set: SetState, key: K, rec: R, check?: RefCheck<R>,
): R | Refusal {
  const s = get();
  if (recordProblem(key, rec)) return 'invalid';
  const refused = check?.(s, rec);
  if (refused) return refused;
  set({ [key]: [...collection(s, key), rec] } as Partial<AppData>);
  W.insert(key, rec);
  return rec;
}

/**
 * Changes one record by a patch: keys given as undefined clear the field, in the store and as NULL
 * in the database. `check` sees the patch once its fields have passed.
 */
export function updateRecord<K extends CollectionKey>(
  get: GetState, set: SetState, key: K, id: string, patch: Partial<Item<K>>, check?: RefCheck<Partial<Item<K>>>,
): Refusal | undefined {
  const s = get();
  const list = collection(s, key);
  const rec = list.find((x) => x.id === id);
  if (!rec) return 'not-found';
  if (patchProblem(key, patch)) return 'invalid';
  const refused = check?.(s, patch);
  if (refused) return refused;
  const now = nowIso();
  set({ [key]: replaceById(list, id, { ...mergePatch(rec, patch), updatedAt: now }) } as Partial<AppData>);
  W.patchCleared(key, id, { ...patch, updatedAt: now });
  return undefined;
}
