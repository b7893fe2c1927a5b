// The page's one database handle. The back end is chosen once: the host's encrypted database in
// the desktop shell, the worker's origin-private database in a browser. The open is memoised for
// the page's life; a failed open stays failed until a reload.
import { drizzle, type SqliteRemoteDatabase } from 'drizzle-orm/sqlite-proxy';
import { isDesktopShell } from '@/platform/shell';
import type { DbBackend } from './backend';
import { BROWSER_DB_NAME, createBrowserBackend } from './browser';
import { eraseDatabaseFiles } from './storage-guards';
import { createDesktopBackend } from './desktop';
import { installQueryErrorScrub } from './errors';
import * as schema from './schema';

export type Db = SqliteRemoteDatabase<typeof schema>;

installQueryErrorScrub();

let opening: Promise<void> | null = null;
let handle: Db | null = null;
let backend: DbBackend | null = null;

export function createDb(b: DbBackend): Db {
  return drizzle(
    (sql, params, method) => b.query(sql, params as unknown[], method) as Promise<{ rows: any[] }>, // eslint-disable-line @typescript-eslint/no-explicit-any
    { schema },
  );
}

export function initDb(): Promise<void> {
  if (!opening) {
    const b = isDesktopShell() ? createDesktopBackend() : createBrowserBackend();
    opening = b.open().then(() => {
      backend = b;
      handle = createDb(b);
    });
  }
  return opening;
}

export function getDb(): Db {
  if (!handle) throw new Error('db not initialized - call initDb() first');
  return handle;
}

/** The raw back end of the open database (benchmarks and the write queue's plain statements). */
export function getBackend(): DbBackend {
  if (!backend) throw new Error('db not initialized - call initDb() first');
  return backend;
}

/** Tests and benchmarks: install a back end as if it had been opened (null forgets it). */
export function installBackend(b: DbBackend | null): void {
  backend = b;
  handle = b ? createDb(b) : null;
  opening = b ? Promise.resolve() : null;
}

export const setBackendForTests = installBackend;

/** Browser only: drops the database file and opens a new, empty one in its place. */
export async function resetLocalDatabase(): Promise<void> {
  if (isDesktopShell()) throw new Error('the desktop database is reset through the store');
  const b = backend;
  handle = null;
  backend = null;
  opening = null;
  await b?.close?.();
  await eraseDatabaseFiles(BROWSER_DB_NAME);
  await initDb();
}
