// Browser storage guards: recognising why the origin-private database cannot be used, the one-tab
// lock, the retry count and start-fresh request of the recovery screen, setting a damaged database
// aside, and the error detail text.
import { readLocal, readSession, removeSession, writeLocal, writeSession } from '@/platform/env';
import { namesHostFiles } from './failure';

export type StorageReason =
  | 'unsupported-browser'
  | 'insecure-origin'
  | 'private-window'
  | 'open-in-another-tab'
  | 'database-unreadable';

export class WebStorageUnavailableError extends Error {
  readonly reason: StorageReason;
  constructor(reason: StorageReason) {
    super(`local database unavailable: ${reason}`);
    this.name = 'WebStorageUnavailableError';
    this.reason = reason;
  }
}

export const DB_LOCK_NAME = 'tallowind-db';
export const RETRIES_KEY = 'tallowind-db-retries';
export const START_FRESH_KEY = 'tallowind-db-start-fresh';
export const MAX_AUTO_RETRIES = 3;
export const START_FRESH_VALID_MS = 30_000;
export const DETAIL_LIMIT = 300;
export const SQLITE_FOLDER = 'expo-sqlite';
export const BACKUP_FOLDER = 'tallowind-backups';

type StorageManagerLike = { getDirectory?: () => Promise<FileSystemDirectoryHandle>; persist?: () => Promise<boolean> };
const storageManager = (): StorageManagerLike | undefined =>
  typeof navigator !== 'undefined' ? (navigator.storage as StorageManagerLike | undefined) : undefined;

export function webStorageUnavailableReason(): StorageReason | null {
  if (typeof storageManager()?.getDirectory === 'function') return null;
  const secure = (globalThis as { isSecureContext?: unknown }).isSecureContext;
  return typeof secure === 'boolean' && !secure ? 'insecure-origin' : 'unsupported-browser';
}

const errorName = (e: unknown) => (e && typeof e === 'object' && 'name' in e ? String((e as { name: unknown }).name) : '');

export async function isPrivateWindow(): Promise<boolean> {
  try {
    await storageManager()!.getDirectory!();
    return false;
  } catch (e) {
    const name = errorName(e);
    return name === 'SecurityError' || name === 'QuotaExceededError';
  }
}

let holdsLock = false;

type LockManagerLike = {
  request(name: string, options: { ifAvailable?: boolean }, cb: (lock: unknown) => Promise<unknown> | unknown): Promise<unknown>;
  request(name: string, cb: (lock: unknown) => Promise<unknown> | unknown): Promise<unknown>;
};
const lockManager = (): LockManagerLike | undefined =>
  typeof navigator !== 'undefined' ? ((navigator as { locks?: LockManagerLike }).locks ?? undefined) : undefined;

export function holdDbLock(): Promise<boolean> {
  const locks = lockManager();
  if (!locks) return Promise.resolve(true);
  if (holdsLock) return Promise.resolve(true);
  return new Promise<boolean>((resolve) => {
    try {
      locks
        .request(DB_LOCK_NAME, { ifAvailable: true }, (lock) => {
          if (!lock) {
            resolve(false);
            return undefined;
          }
          holdsLock = true;
          resolve(true);
          return new Promise(() => {}); // held for the page's lifetime
        })
        .catch(() => resolve(true));
    } catch {
      resolve(true);
    }
  });
}

export async function waitForDbLock(): Promise<void> {
  const locks = lockManager();
  if (!locks || holdsLock) return;
  await locks.request(DB_LOCK_NAME, () => undefined);
}

const textOf = (e: unknown) => (e instanceof Error || (e && typeof e === 'object' && 'message' in e) ? `${errorName(e)} ${(e as Error).message}` : String(e));

export const isOpenInAnotherTabError = (e: unknown) => /NoModificationAllowedError|InvalidStateError/.test(textOf(e));

export function isUnreadableDatabaseError(e: unknown): boolean {
  const msg = e instanceof Error || (e && typeof e === 'object' && 'message' in e) ? String((e as Error).message) : String(e);
  return /\bError code (11|26)\b/.test(msg);
}

export function requestPersistentStorage(): void {
  try {
    void storageManager()?.persist?.().catch(() => {});
  } catch {
    // optional
  }
}

export function autoRetries(): number {
  const v = readSession(RETRIES_KEY);
  const n = v === null ? NaN : Number(v);
  return Number.isFinite(n) ? n : 0;
}

export function countAutoRetry(): boolean {
  const next = autoRetries() + 1;
  writeSession(RETRIES_KEY, String(next));
  return readSession(RETRIES_KEY) === String(next);
}

export const clearAutoRetries = () => removeSession(RETRIES_KEY);

// Set once this browser has opened its database: from then on a missing or empty file at the next
// open means the data went, and is an error, never the start of a new, empty database.
export const DB_MADE_KEY = 'tallowind-db-made';
export const databaseWasMade = () => readLocal(DB_MADE_KEY) === '1';
export const markDatabaseMade = () => writeLocal(DB_MADE_KEY, '1');

// SQLite's result codes of a file that can no longer be read: an I/O error, a damaged or foreign
// file, one that cannot be opened.
const STORAGE_CODES = new Set([10, 11, 14, 26]);

/** Whether a failed statement says the database itself is gone or broken, not the statement. */
export function isStorageFailure(e: unknown): boolean {
  for (let v: unknown = e, depth = 0; v && typeof v === 'object' && depth < 4; v = (v as { cause?: unknown }).cause, depth++) {
    const code = (v as { code?: unknown }).code;
    if (typeof code === 'number' && STORAGE_CODES.has(code & 0xff)) return true;
    const msg = String((v as { message?: unknown }).message ?? '');
    if (/\bError code (10|11|14|26)\b|^database (worker failed|not open)/.test(msg)) return true;
  }
  return false;
}

export const requestStartFresh = (time: number = Date.now()) => writeSession(START_FRESH_KEY, String(time));

export function takeStartFreshRequest(time: number = Date.now()): boolean {
  const v = readSession(START_FRESH_KEY);
  removeSession(START_FRESH_KEY);
  const t = v === null ? NaN : Number(v);
  return t > 0 && t <= time && time - t < START_FRESH_VALID_MS;
}

export interface RecoveryOffer {
  waitForOtherTab: boolean;
  tryAgain: boolean;
  startFresh: boolean;
}

export function dbRecovery(reason: string, enabled: boolean, retries: number): RecoveryOffer {
  if (!enabled) return { waitForOtherTab: false, tryAgain: false, startFresh: false };
  if (reason === 'open-in-another-tab') return { waitForOtherTab: retries < MAX_AUTO_RETRIES, tryAgain: true, startFresh: false };
  if (reason === 'database-unreadable') return { waitForOtherTab: false, tryAgain: false, startFresh: true };
  return { waitForOtherTab: false, tryAgain: true, startFresh: false };
}

function detailText(v: unknown): string {
  const raw = v instanceof Error ? v.message : v && typeof v === 'object' && 'message' in v ? String((v as Error).message) : String(v);
  const cut = raw.indexOf('\nparams:');
  return (cut >= 0 ? raw.slice(0, cut) : raw).trim();
}

/**
 * The text shown under an "unknown" failure: never a bound parameter, at most 300 code units, but a text of the
 * host's that names the files the user is asked to act on whole, paths and all.
 */
export function errorDetail(error: unknown): string {
  const main = detailText(error);
  const raw = error && typeof error === 'object' && 'cause' in error && (error as { cause?: unknown }).cause != null
    ? detailText((error as { cause: unknown }).cause)
    : '';
  // The host's answer often arrives as both the message and its cause: it is shown once.
  if (!raw || raw === main) return namesHostFiles(main) ? main : main.slice(0, DETAIL_LIMIT);
  const cause = namesHostFiles(raw) ? raw : raw.slice(0, DETAIL_LIMIT);
  if (namesHostFiles(main)) return `${main}\n${cause}`;
  const room = DETAIL_LIMIT - cause.length - 1;
  return room > 0 ? `${main.slice(0, room)}\n${cause}` : cause;
}

type Dir = FileSystemDirectoryHandle & { entries(): AsyncIterable<[string, FileSystemHandle]> };
type MovableFile = FileSystemFileHandle & { move(dir: FileSystemDirectoryHandle, name: string): Promise<void> };

async function headerPath(file: FileSystemFileHandle): Promise<string> {
  const bytes = new Uint8Array(await (await file.getFile()).slice(0, 512).arrayBuffer());
  const end = bytes.indexOf(0);
  return new TextDecoder().decode(end >= 0 ? bytes.subarray(0, end) : bytes);
}

export const backupStamp = (time: number) => new Date(time).toISOString().replace(/[:.]/g, '-');

/** Empties the files of the named database (its pool slots stay, free). The database must be closed. */
export async function eraseDatabaseFiles(name: string): Promise<void> {
  const root = (await storageManager()!.getDirectory!()) as Dir;
  const folder = (await root.getDirectoryHandle(SQLITE_FOLDER, { create: true })) as Dir;
  const entries: [string, FileSystemHandle][] = [];
  for await (const entry of folder.entries()) entries.push(entry);
  for (const [fileName, handle] of entries) {
    if (handle.kind !== 'file') continue;
    const path = await headerPath(handle as FileSystemFileHandle);
    if (path !== `/${name}` && !path.startsWith(`/${name}-`)) continue;
    await folder.removeEntry(fileName);
    await folder.getFileHandle(fileName, { create: true });
  }
}

/** Moves the files of database `name` (and its journals) into the backup folder; never deletes. */
export async function moveDatabaseAside(name: string, time: number = Date.now()): Promise<string[]> {
  const root = (await storageManager()!.getDirectory!()) as Dir;
  const folder = (await root.getDirectoryHandle(SQLITE_FOLDER, { create: true })) as Dir;
  const entries: [string, FileSystemHandle][] = [];
  for await (const entry of folder.entries()) entries.push(entry);
  const stamp = backupStamp(time);
  const moved: { oldName: string; backupName: string; file: MovableFile; backups: FileSystemDirectoryHandle }[] = [];
  try {
    for (const [oldName, handle] of entries) {
      if (handle.kind !== 'file') continue;
      const path = await headerPath(handle as FileSystemFileHandle);
      if (path !== `/${name}` && !path.startsWith(`/${name}-`)) continue;
      const backups = await root.getDirectoryHandle(BACKUP_FOLDER, { create: true });
      const backupName = stamp + path.replace('/', '-');
      const file = handle as MovableFile;
      await file.move(backups, backupName);
      moved.push({ oldName, backupName, file, backups });
      await folder.getFileHandle(oldName, { create: true });
    }
  } catch (e) {
    for (const m of moved.reverse()) {
      try {
        await folder.removeEntry(m.oldName);
      } catch {
        // ignored
      }
      try {
        await m.file.move(folder, m.oldName);
      } catch {
        // ignored
      }
    }
    throw e;
  }
  return moved.map((m) => m.backupName);
}
