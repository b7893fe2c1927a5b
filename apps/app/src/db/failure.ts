// The signal that the database can no longer take writes: the store subscribes and turns it into its
// database-error state, so the user sees the error screen instead of losing work silently.

export interface DatabaseFailure {
  /** A short text without parameter values, for the error screen's detail. */
  detail: string;
  /** The error screen's kind: a write that did not land, or a database that failed outright. */
  kind: 'write-failed' | 'unknown';
}

type Listener = (failure: DatabaseFailure) => void;
const listeners = new Set<Listener>();
let current: DatabaseFailure | null = null;

/** Subscribes; a failure that already happened is delivered at once. Returns the unsubscribe. */
export function onDatabaseFailure(listener: Listener): () => void {
  listeners.add(listener);
  if (current) listener(current);
  return () => listeners.delete(listener);
}

export function reportDatabaseFailure(detail: string, kind: DatabaseFailure['kind'] = 'write-failed'): void {
  if (current) return;
  current = { detail, kind };
  console.warn('[db] database failed; writes are kept:', detail);
  for (const l of [...listeners]) {
    try {
      l(current);
    } catch {
      // a listener's fault is not the database's
    }
  }
}

export const databaseFailure = (): DatabaseFailure | null => current;

/** Tests only: forget a reported failure. */
export function resetDatabaseFailure(): void {
  current = null;
}

/** The host's answer when its connection is gone (a folder move whose target and reopen failed). */
export const HOST_NOT_INITIALIZED = 'db not initialized - call db_init first';

/** The start of the host's answer to a write once its database file was deleted or replaced under it. */
export const HOST_FILE_GONE = 'database file is gone: ';

/** Whether the host's answer means that nothing more can be stored until the database is opened again. */
export const isHostDatabaseLost = (text: string) => text.includes(HOST_NOT_INITIALIZED) || text.includes(HOST_FILE_GONE);
