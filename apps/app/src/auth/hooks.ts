// What sign-out and account deletion ask of sync. The sync module replaces these with
// `provideAccountHooks` when it is wired; before that the plain statements on sync_state serve.
import { inArray } from 'drizzle-orm';
import { getDb, initDb } from '@/db/client';
import * as schema from '@/db/schema';

export interface AccountHooks {
  /** Runs `fn` while no sync cycle handles keys. */
  withSyncPaused<T>(fn: () => Promise<T>): Promise<T>;
  /** Forgets the cached data key and its generation. */
  forgetCachedKey(): Promise<void>;
  /** Deletes the sync cursor, key and scrub marks after an account deletion. */
  clearCursorAndDek(): Promise<void>;
}

async function deleteKeys(keys: string[]): Promise<void> {
  await initDb();
  await getDb().delete(schema.syncState).where(inArray(schema.syncState.key, keys));
}

let hooks: AccountHooks = {
  withSyncPaused: (fn) => fn(),
  forgetCachedKey: () => deleteKeys(['dek', 'generation']),
  clearCursorAndDek: () => deleteKeys(['dek', 'generation', 'cursor', 'failed_seqs', 'tombstones_scrubbed']),
};

export function provideAccountHooks(patch: Partial<AccountHooks>): void {
  hooks = { ...hooks, ...patch };
}

export function accountHooks(): AccountHooks {
  return hooks;
}
