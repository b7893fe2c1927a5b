// The signal that the database can no longer take writes: the store subscribes and turns it into its
// database-error state, so the user sees the error screen instead of losing work silently.

export interface DatabaseFailure {
  /** A short text without parameter values, for the error screen's detail. */
  detail: string;
  /** The error screen's kind: a write that did not land (the host's file deleted or replaced under it), or a database that failed outright. */
  kind: 'write-failed' | 'unknown' | 'file-deleted' | 'file-replaced';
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
  const cause = kind === 'write-failed' ? hostCause(detail)?.kind : undefined;
  current = { detail, kind: cause === 'file-deleted' || cause === 'file-replaced' ? cause : kind };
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

/** The causes the host's own texts name, each with its own words on the error screen. */
export type HostCause = 'folder-missing' | 'file-missing' | 'file-deleted' | 'file-replaced' | 'unreadable';

export interface HostCauseOf {
  kind: HostCause;
  /** The folder or file the text names, for the words that ask the user to act on it. */
  path?: string;
  /** The key file, which a start over empty removes. */
  keyFile?: string;
}

// Each text is the host's own, fixed around the paths; it can stand on a line of a longer detail.
const CAUSES: [RegExp, (m: RegExpExecArray) => HostCauseOf][] = [
  [/(?:^|\n)data folder is missing: ([^\n]+?) is not there \(/, (m) => ({ kind: 'folder-missing', path: m[1] })],
  [/(?:^|\n)the database file ([^\n]+?) is missing or empty, though its key exists: [^\n]*start over empty: ([^\n]+)/, (m) => ({ kind: 'file-missing', path: m[1], keyFile: m[2] })],
  [/database file is gone: ([^\n]+?) was deleted while/, (m) => ({ kind: 'file-deleted', path: m[1] })],
  [/database file is gone: ([^\n]+?) was (?:replaced|emptied) while/, (m) => ({ kind: 'file-replaced', path: m[1] })],
  [/(?:^|\n)failed to open encrypted database \(wrong key or corrupt file\)|\(os error 13\)/, () => ({ kind: 'unreadable' })],
];

/** What a text of the host's database commands says went wrong, with the paths it names; null for any other text. */
export function hostCause(text: string): HostCauseOf | null {
  for (const [re, of] of CAUSES) {
    const m = re.exec(text);
    if (m) return of(m);
  }
  return null;
}

/** Whether a text is one of the host's that names the files the user is asked to act on: it is shown whole. */
export const namesHostFiles = (text: string) => hostCause(text) !== null || /(?:^|\n)database key file is missing: /.test(text);
