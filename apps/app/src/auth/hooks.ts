// What sign-out and account deletion ask of sync. The sync module replaces these with
// `provideAccountHooks` when it is wired; before that the plain statements on sync_state serve.
import { initDb } from '@/db/client';
import { CURSOR_AND_KEY_KEYS, DATA_KEY_KEYS, removeState } from '@/db/sync-state';

export interface AccountHooks {
  /** Runs `fn` while no sync cycle handles keys. */
  withSyncPaused<T>(fn: () => Promise<T>): Promise<T>;
  /** Forgets the cached data key and its generation. */
  forgetCachedKey(): Promise<void>;
  /** Deletes the sync cursor, key and scrub marks after an account deletion. */
  clearCursorAndDek(): Promise<void>;
}

async function deleteKeys(keys: readonly string[]): Promise<void> {
  await initDb();
  await removeState(...keys);
}

let hooks: AccountHooks = {
  withSyncPaused: (fn) => fn(),
  forgetCachedKey: () => deleteKeys(DATA_KEY_KEYS),
  clearCursorAndDek: () => deleteKeys(CURSOR_AND_KEY_KEYS),
};

export function provideAccountHooks(patch: Partial<AccountHooks>): void {
  hooks = { ...hooks, ...patch };
}

export function accountHooks(): AccountHooks {
  return hooks;
}
