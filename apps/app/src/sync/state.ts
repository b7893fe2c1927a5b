// The sync engine's memory in the local sync_state table, the ordered list of synced tables, and
// the bulk clears. Statements go straight to the database, past the dirty-flagging helpers.
import { eq, like } from 'drizzle-orm';
import type { SQLiteTable } from 'drizzle-orm/sqlite-core';
import { getDb } from '@/db/client';
import * as schema from '@/db/schema';
import { keyVault } from './key-vault';

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type SyncTable = SQLiteTable & Record<string, any>;

export const SYNC_TABLES: readonly (readonly [string, SyncTable])[] = Object.freeze([
  ['profile', schema.profile],
  ['settings', schema.settings],
  ['spheres', schema.spheres],
  ['calendars', schema.calendars],
  ['goals', schema.goals],
  ['plans', schema.plans],
  ['stages', schema.stages],
  ['tasks', schema.tasks],
  ['habits', schema.habits],
  ['quests', schema.quests],
  ['rewards', schema.rewards],
  ['redemptions', schema.redemptions],
  ['blocks', schema.blocks],
  ['routines', schema.routines],
  ['ledger', schema.ledger],
  ['google_links', schema.googleLinks],
] as const);

const BY_NAME = new Map(SYNC_TABLES.map(([n, t]) => [n, t]));
export const syncTableByName = (name: string): SyncTable | undefined => BY_NAME.get(name);

const st = schema.syncState;

export async function getKey(key: string): Promise<string | null> {
  const rows = await getDb().select().from(st).where(eq(st.key, key));
  return rows[0]?.value ?? null;
}

export async function setKey(key: string, value: string): Promise<void> {
  await getDb().insert(st).values({ key, value }).onConflictDoUpdate({ target: st.key, set: { value } });
}

export async function removeKey(key: string): Promise<void> {
  await getDb().delete(st).where(eq(st.key, key));
}

export const getCursor = () => getKey('cursor');
export const setCursor = (v: string) => setKey('cursor', v);

export async function getCachedDek(): Promise<Uint8Array | null> {
  const v = await getKey('dek');
  if (!v) return null;
  const dek = await keyVault().open(v);
  return dek && dek.length === 32 ? dek : null;
}

export async function setCachedDek(dek: Uint8Array | null): Promise<void> {
  if (!dek) return removeKey('dek');
  const sealed = await keyVault().seal(dek);
  if (sealed === null) return removeKey('dek');
  return setKey('dek', sealed);
}

export async function getCachedGeneration(): Promise<number | null> {
  const v = await getKey('generation');
  if (v === null || v.trim() === '') return null;
  const n = Number(v);
  return Number.isFinite(n) ? n : null;
}

export async function setCachedGeneration(g: number | null): Promise<void> {
  if (g === null) return removeKey('generation');
  return setKey('generation', String(g));
}

export const getSyncUserId = () => getKey('user_id');
export const setSyncUserId = (id: string) => setKey('user_id', id);

export async function getFailedSeqs(): Promise<number[]> {
  const v = await getKey('failed_seqs');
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
  if (list.length === 0) return removeKey('failed_seqs');
  return setKey('failed_seqs', JSON.stringify(list));
}

export async function getPassphraseMode(userId: string): Promise<boolean | null> {
  const v = await getKey(`passphrase_mode:${userId}`);
  return v === null ? null : v === '1';
}

export const setPassphraseMode = (userId: string, on: boolean) => setKey(`passphrase_mode:${userId}`, on ? '1' : '0');

const flag = async (key: string) => (await getKey(key)) === '1';
export const getTombstonesScrubbed = () => flag('tombstones_scrubbed');
export const setTombstonesScrubbed = () => setKey('tombstones_scrubbed', '1');
export const getReconciledOnce = () => flag('reconciled_once');
export const setReconciledOnce = () => setKey('reconciled_once', '1');
export const clearReconciledOnce = () => removeKey('reconciled_once');
export const isResetPending = () => flag('reset_pending');
export const setResetPending = (on: boolean) => (on ? setKey('reset_pending', '1') : removeKey('reset_pending'));

const ALL_KEYS = ['cursor', 'dek', 'generation', 'user_id', 'reconciled_once', 'reset_pending', 'failed_seqs', 'tombstones_scrubbed'];

export async function clearSyncState(): Promise<void> {
  for (const k of ALL_KEYS) await removeKey(k);
}

export async function clearCursorAndDek(): Promise<void> {
  for (const k of ['dek', 'generation', 'cursor', 'failed_seqs', 'tombstones_scrubbed']) await removeKey(k);
}

export async function clearAllDomainTables(): Promise<void> {
  const db = getDb();
  for (const [, t] of SYNC_TABLES) await db.delete(t);
  await db.delete(st).where(eq(st.key, 'spheres_seeded'));
  await db.delete(st).where(like(st.key, 'quests_seeded:%'));
}

export async function clearAgentTables(): Promise<void> {
  const db = getDb();
  await db.delete(schema.agentMessages);
  await db.delete(schema.agentConversations);
  await db.delete(schema.agentState);
}

export async function markAllRowsDirty(): Promise<void> {
  const db = getDb();
  for (const [, t] of SYNC_TABLES) await db.update(t).set({ dirty: true });
}

// The app store's reload; the app provides it (tests provide a store of their own).
let hydrateFn: (() => Promise<void>) | null = null;
let hydrating = 0;

export function provideHydrate(fn: (() => Promise<void>) | null): void {
  hydrateFn = fn;
}

export async function guardedHydrate(): Promise<void> {
  hydrating++;
  try {
    if (hydrateFn) await hydrateFn();
    else {
      const { useAppStore } = await import('@/store');
      await useAppStore.getState().hydrate();
    }
  } finally {
    hydrating--;
  }
}

export const isHydrating = () => hydrating > 0;

