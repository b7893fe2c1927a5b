// Call-through to the sync state accessors (the sync issue owns `sync_state` and its keys). The
// three the store needs are plain statements on local tables and are written here until the sync
// module replaces them.
import { eq, inArray } from 'drizzle-orm';
import { getDb } from '@/db/client';
import * as schema from '@/db/schema';

const SYNC_KEYS = ['cursor', 'dek', 'generation', 'user_id', 'reconciled_once', 'reset_pending', 'failed_seqs', 'tombstones_scrubbed'];

export async function getReconciledOnce(): Promise<boolean> {
  const rows = await getDb().select().from(schema.syncState).where(eq(schema.syncState.key, 'reconciled_once'));
  return rows[0]?.value === '1';
}

export async function clearSyncState(): Promise<void> {
  await getDb().delete(schema.syncState).where(inArray(schema.syncState.key, SYNC_KEYS));
}

export async function clearAgentTables(): Promise<void> {
  const db = getDb();
  await db.delete(schema.agentMessages);
  await db.delete(schema.agentConversations);
  await db.delete(schema.agentState);
}
