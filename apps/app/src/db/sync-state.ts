// The local key-value table sync_state: the names of its keys and the one set of statements on it.
// The sync engine keeps its memory here, the store its one-time claims, and the desktop shell's auth
// client its session. Statements go straight to the database, past the dirty-flagging helpers.
import { eq, inArray, like } from 'drizzle-orm';
import { getDb, type Db } from './client';
import { syncState as st } from './schema';

export const SYNC_KEYS = {
  cursor: 'cursor',
  dek: 'dek',
  generation: 'generation',
  userId: 'user_id',
  reconciledOnce: 'reconciled_once',
  resetPending: 'reset_pending',
  failedSeqs: 'failed_seqs',
  waitingRows: 'waiting_rows',
  tombstonesScrubbed: 'tombstones_scrubbed',
  spheresSeeded: 'spheres_seeded',
} as const;
export type SyncKey = (typeof SYNC_KEYS)[keyof typeof SYNC_KEYS];

/** Keys that hold one value per account or per period. */
export const passphraseModeKey = (userId: string) => `passphrase_mode:${userId}`;
export const authSessionKey = (key: string) => `auth:${key}`;
/** Changes an account had not received when the device passed to another account. */
export const outboxKey = (userId: string) => `outbox:${userId}`;
const QUEST_CLAIM_PREFIX = 'quests_seeded:';
export const questClaimKey = (period: 'daily' | 'weekly', start: string) => `${QUEST_CLAIM_PREFIX}${period}:${start}`;

/** The cached data key and its generation. */
export const DATA_KEY_KEYS: readonly SyncKey[] = [SYNC_KEYS.dek, SYNC_KEYS.generation];
/** What the device keeps of an account's sync position and key: gone after an account deletion. */
export const CURSOR_AND_KEY_KEYS: readonly SyncKey[] = [...DATA_KEY_KEYS, SYNC_KEYS.cursor, SYNC_KEYS.failedSeqs, SYNC_KEYS.waitingRows, SYNC_KEYS.tombstonesScrubbed];
/** The sync engine's whole memory: gone when the local data is replaced. */
export const SYNC_MEMORY_KEYS: readonly SyncKey[] = [
  SYNC_KEYS.cursor, SYNC_KEYS.dek, SYNC_KEYS.generation, SYNC_KEYS.userId, SYNC_KEYS.reconciledOnce, SYNC_KEYS.resetPending,
  SYNC_KEYS.failedSeqs, SYNC_KEYS.waitingRows, SYNC_KEYS.tombstonesScrubbed,
];

export async function readState(key: string): Promise<string | null> {
  const rows = await getDb().select().from(st).where(eq(st.key, key));
  return rows[0]?.value ?? null;
}

export async function writeState(key: string, value: string): Promise<void> {
  await getDb().insert(st).values({ key, value }).onConflictDoUpdate({ target: st.key, set: { value } });
}

export async function removeState(...keys: readonly string[]): Promise<void> {
  await removeStateIn(getDb(), keys);
}

async function removeStateIn(db: Db, keys: readonly string[]): Promise<void> {
  if (keys.length) await db.delete(st).where(inArray(st.key, [...keys]));
}

export const readFlag = async (key: string) => (await readState(key)) === '1';

/** Wins a one-time step: true for the caller whose value the key holds after both tried. */
export async function claimState(key: string, value: string): Promise<boolean> {
  await getDb().insert(st).values({ key, value }).onConflictDoNothing();
  return (await readState(key)) === value;
}

/** Forgets every period's quest claims, so the periods can be seeded again. */
export const removeQuestClaims = (db: Db = getDb()) => db.delete(st).where(like(st.key, `${QUEST_CLAIM_PREFIX}%`));

export const clearSyncMemory = (db: Db = getDb()) => removeStateIn(db, SYNC_MEMORY_KEYS);
