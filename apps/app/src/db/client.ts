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
// The connection as the exclusive section uses it, past the gate that holds every other statement.
let ungated: { db: Db; backend: DbBackend } | null = null;
let section: Promise<void> | null = null;

// A lone surrogate (half an emoji, a "\ud83d" escape in a file) cannot be encoded as UTF-8: the host
// would refuse the statement and the writes sent with it. A NUL ends a text in the browser's SQLite,
// which binds texts as C strings. Every statement's text values pass here and are stored with
// either one as U+FFFD, the same in both back ends.
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
type MaybeWellFormed = { isWellFormed?(): boolean; toWellFormed?(): string };

export function wellFormed(text: string): string {
  const s: MaybeWellFormed = text;
  let out = !s.isWellFormed ? text.replace(LONE_SURROGATE, '\uFFFD') : s.isWellFormed() ? text : s.toWellFormed!();
  if (out.includes('\0')) out = out.replaceAll('\0', '\uFFFD');
  return out;
}

function wellFormedParams(params: unknown[]): unknown[] {
  let out: unknown[] | null = null;
  for (let i = 0; i < params.length; i++) {
    const v = params[i];
    if (typeof v !== 'string') continue;
    const w = wellFormed(v);
    if (w !== v) (out ??= params.slice())[i] = w;
  }
  return out ?? params;
}

/** The back end with every statement's values made well formed. */
function wellFormedBackend(b: DbBackend): DbBackend {
  return { ...b, query: (sql, params, method) => b.query(wellFormed(sql), wellFormedParams(params), method), close: b.close?.bind(b) };
}

// While a section holds the connection, every other statement waits for its end, in the order it
// came: a write made meanwhile must not run inside the section's transaction and share its fate.
function gatedBackend(b: DbBackend): DbBackend {
  return {
    ...b,
    query: async (sql, params, method) => {
      while (section) await section;
      return b.query(sql, params, method);
    },
  };
}

function install(b: DbBackend): void {
  ungated = { db: createDb(b), backend: b };
  backend = gatedBackend(b);
  handle = createDb(backend);
}

/**
 * Runs `body` with the connection to itself: statements made elsewhere meanwhile wait and run after
 * it, whatever its outcome. `body` must use the handles it is given (the shared ones would wait).
 */
export async function exclusively<T>(body: (db: Db, raw: DbBackend) => Promise<T>): Promise<T> {
  while (section) await section;
  if (!ungated) throw new Error('db not initialized - call initDb() first');
  let end!: () => void;
  section = new Promise<void>((r) => (end = r));
  try {
    return await body(ungated.db, ungated.backend);
  } finally {
    section = null;
    end();
  }
}

export function createDb(b: DbBackend): Db {
  return drizzle(
    (sql, params, method) => b.query(sql, params as unknown[], method) as Promise<{ rows: any[] }>, // eslint-disable-line @typescript-eslint/no-explicit-any
    { schema },
  );
}

function openDb(createAnew: boolean): Promise<void> {
  if (!opening) {
    const b = wellFormedBackend(isDesktopShell() ? createDesktopBackend() : createBrowserBackend(undefined, createAnew));
    opening = b.open().then(() => install(b));
  }
  return opening;
}

export const initDb = (): Promise<void> => openDb(false);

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
  if (b) install(wellFormedBackend(b));
  else {
    backend = null;
    handle = null;
    ungated = null;
  }
  opening = b ? Promise.resolve() : null;
}

export const setBackendForTests = installBackend;

/** Browser only: drops the database file and opens a new, empty one in its place. */
export async function resetLocalDatabase(): Promise<void> {
  if (isDesktopShell()) throw new Error('the desktop database is reset through the store');
  const b = backend;
  handle = null;
  backend = null;
  ungated = null;
  opening = null;
  await b?.close?.();
  await eraseDatabaseFiles(BROWSER_DB_NAME);
  await openDb(true);
}
