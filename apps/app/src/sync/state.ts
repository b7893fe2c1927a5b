// The sync engine's memory as typed values over the sync_state keys, the synced tables in order,
// and the bulk clears. Statements go straight to the database, past the dirty-flagging helpers.
import { getDb } from '@/db/client';
import { DATA_TABLE_NAMES, dataTable, dataTableByName, type DataTable, type DataTableName } from '@/db/tables';
import {
  CURSOR_AND_KEY_KEYS, passphraseModeKey, readFlag, readState, removeQuestClaims, removeState, SYNC_KEYS, writeState,
} from '@/db/sync-state';
import { keyVault } from './key-vault';

export type SyncTable = DataTable;

/** The synced tables in sync order, with their names. */
export const SYNC_TABLES: readonly (readonly [DataTableName, DataTable])[] = Object.freeze(
  DATA_TABLE_NAMES.map((n) => [n, dataTable(n)] as const),
);
export const syncTableByName = dataTableByName;

const K = SYNC_KEYS;

export const getCursor = () => readState(K.cursor);
export const setCursor = (v: string) => writeState(K.cursor, v);

export async function getCachedDek(): Promise<Uint8Array | null> {
  const v = await readState(K.dek);
  if (!v) return null;
  const dek = await keyVault().open(v);
  return dek && dek.length === 32 ? dek : null;
}

export async function setCachedDek(dek: Uint8Array | null): Promise<void> {
  if (!dek) return removeState(K.dek);
  const sealed = await keyVault().seal(dek);
  if (sealed === null) return removeState(K.dek);
  return writeState(K.dek, sealed);
}

export async function getCachedGeneration(): Promise<number | null> {
  const v = await readState(K.generation);
  if (v === null || v.trim() === '') return null;
  const n = Number(v);
  return Number.isFinite(n) ? n : null;
}

export async function setCachedGeneration(g: number | null): Promise<void> {
  if (g === null) return removeState(K.generation);
  return writeState(K.generation, String(g));
}

export const getSyncUserId = () => readState(K.userId);
export const setSyncUserId = (id: string) => writeState(K.userId, id);

export async function getFailedSeqs(): Promise<number[]> {
  const v = await readState(K.failedSeqs);
  if (!v) return [];
  try {
    const parsed = JSON.parse(v);
    return Array.isArray(parsed) ? parsed.filter((x): x is number => typeof x === 'number' && Number.isFinite(x)) : [];
  } catch {
    return [];
  }
}

/** Every number is kept: a bounded list would lose rows the cursor has already passed. */
export async function setFailedSeqs(list: number[]): Promise<void> {
  if (list.length === 0) return removeState(K.failedSeqs);
  return writeState(K.failedSeqs, JSON.stringify(list));
}

/** Rows (table and id) whose account copy waits to apply here; the push holds them back. */
export async function getWaitingRows(): Promise<Set<string>> {
  const v = await readState(K.waitingRows);
  if (!v) return new Set();
  try {
    const parsed = JSON.parse(v);
    if (!Array.isArray(parsed)) return new Set();
    const pairs = parsed.filter((x): x is [string, string] => Array.isArray(x) && typeof x[0] === 'string' && typeof x[1] === 'string');
    return new Set(pairs.map(([t, id]) => `${t}\u0000${id}`));
  } catch {
    return new Set();
  }
}

/** Takes the keys as `table\u0000id`; an empty list removes the key. */
export async function setWaitingRows(keys: string[]): Promise<void> {
  const pairs = [...new Set(keys)].map((k) => k.split('\u0000'));
  if (pairs.length === 0) return removeState(K.waitingRows);
  return writeState(K.waitingRows, JSON.stringify(pairs));
}

export async function getPassphraseMode(userId: string): Promise<boolean | null> {
  const v = await readState(passphraseModeKey(userId));
  return v === null ? null : v === '1';
}

export const setPassphraseMode = (userId: string, on: boolean) => writeState(passphraseModeKey(userId), on ? '1' : '0');

export const getTombstonesScrubbed = () => readFlag(K.tombstonesScrubbed);
export const setTombstonesScrubbed = () => writeState(K.tombstonesScrubbed, '1');
export const setReconciledOnce = () => writeState(K.reconciledOnce, '1');
export const clearReconciledOnce = () => removeState(K.reconciledOnce);
export const isResetPending = () => readFlag(K.resetPending);
export const setResetPending = (on: boolean) => (on ? writeState(K.resetPending, '1') : removeState(K.resetPending));

export const clearCursorAndDek = () => removeState(...CURSOR_AND_KEY_KEYS);

export async function clearAllDomainTables(): Promise<void> {
  const db = getDb();
  for (const [, t] of SYNC_TABLES) await db.delete(t);
  await removeState(K.spheresSeeded);
  await removeQuestClaims();
}

export async function markAllRowsDirty(): Promise<void> {
  const db = getDb();
  for (const [, t] of SYNC_TABLES) await db.update(t).set({ dirty: true });
}

// The app store's reload, provided by the app's sync wiring (tests provide a store of their own).
let hydrateFn: (() => Promise<void>) | null = null;
let hydrating = 0;

export function provideHydrate(fn: (() => Promise<void>) | null): void {
  hydrateFn = fn;
}

export async function guardedHydrate(): Promise<void> {
  hydrating++;
  try {
    if (hydrateFn) await hydrateFn();
  } finally {
    hydrating--;
  }
}

export const isHydrating = () => hydrating > 0;

