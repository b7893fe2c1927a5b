// The browser database worker: wa-sqlite (the build that ships with expo-sqlite) over the
// origin-private file system, in the same folder and file layout as expo-sqlite's own worker. One
// message is one statement; messages run strictly one after the other in arrival order.
/// <reference lib="webworker" />
// @ts-expect-error plain JavaScript of the package, without types
import { AccessHandlePoolVFS } from '../../node_modules/expo-sqlite/web/wa-sqlite/AccessHandlePoolVFS.js';
// @ts-expect-error plain JavaScript of the package, without types
import { MemoryVFS } from '../../node_modules/expo-sqlite/web/wa-sqlite/MemoryVFS.js';
// @ts-expect-error plain JavaScript of the package, without types
import * as SQLite from '../../node_modules/expo-sqlite/web/wa-sqlite/sqlite-api.js';
// @ts-expect-error plain JavaScript of the package, without types
import WaSQLiteFactory from '../../node_modules/expo-sqlite/web/wa-sqlite/wa-sqlite.js';
// @ts-expect-error the wasm file is an asset: its import is its address
import wasmUrl from '../../node_modules/expo-sqlite/web/wa-sqlite/wa-sqlite.wasm';
import { runBrowserMigrations } from './migrations';
import { withReadAhead } from './read-ahead';
import {
  DATABASE_MISSING, isEmptyDatabase, migrationTarget, readAsJson, runStatement, toWireError, type Method, type SqliteApi,
} from './worker-core';

export type WorkerRequest =
  | { id: number; op: 'open'; name: string; memory?: boolean; mustExist?: boolean }
  | { id: number; op: 'query'; sql: string; params: unknown[]; method: Method }
  | { id: number; op: 'close' };

export type WorkerReply =
  | { id: number; ok: true; rows?: unknown; partial?: true; json?: string }
  | { id: number; ok: false; error: ReturnType<typeof toWireError> };

const VFS_NAME = 'expo-sqlite';
const SQLITE_OPEN_READWRITE = 0x2;
const SQLITE_OPEN_CREATE = 0x4;

const ReadAheadPoolVFS = withReadAhead(AccessHandlePoolVFS);

async function storedVfs(module: unknown) {
  const vfs = new ReadAheadPoolVFS(VFS_NAME, module);
  await vfs.isReady();
  return vfs;
}

let sqlite3: SqliteApi | null = null;
let db = 0;
let pool: { close?(): Promise<void> } | null = null;

const SQLITE_CANTOPEN = 14;

function missing(): Error {
  const e = new Error('the local database file is missing or empty, though this browser had made it');
  e.name = DATABASE_MISSING;
  return e;
}

// A database that must exist is opened without creating it, and an empty file is not taken for one.
async function open(name: string, memory = false, mustExist = false): Promise<void> {
  if (db) return;
  const module = await WaSQLiteFactory({ locateFile: () => wasmUrl });
  const api = SQLite.Factory(module);
  const vfs = memory ? await MemoryVFS.create('memory', module) : await storedVfs(module);
  api.vfs_register(vfs, true);
  let pointer: number;
  try {
    pointer = await api.open_v2(name, SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE), memory ? 'memory' : VFS_NAME);
  } catch (e) {
    if (mustExist && ((e as { code?: number }).code ?? 0) === SQLITE_CANTOPEN) throw missing();
    throw e;
  }
  try {
    if (mustExist && (await isEmptyDatabase(api, pointer))) throw missing();
    await runBrowserMigrations(migrationTarget(api, pointer));
  } catch (e) {
    await api.close(pointer).catch(() => {});
    await vfs.close?.();
    throw e;
  }
  sqlite3 = api;
  db = pointer;
  pool = vfs;
}

// The files' access handles are let go here, at once: a worker that is only ended lets go of them some time
// later, and until then the files can be neither removed nor opened again.
async function close(): Promise<void> {
  const [api, pointer, vfs] = [sqlite3, db, pool];
  sqlite3 = null;
  db = 0;
  pool = null;
  try {
    if (api && pointer) await api.close(pointer);
  } finally {
    await vfs?.close?.();
  }
}

const scope = self as DedicatedWorkerGlobalScope;

async function handle(msg: WorkerRequest): Promise<Partial<WorkerReply>> {
  if (msg.op === 'open') return { rows: await open(msg.name, msg.memory, msg.mustExist) };
  if (msg.op === 'close') return { rows: await close() };
  if (!sqlite3 || !db) throw new Error('database not open');
  // A read of many rows crosses as one text, which the page parses faster than it takes in a copy of
  // as many arrays.
  if (msg.method === 'all' || msg.method === 'values') {
    const json = await readAsJson(sqlite3, db, msg.sql, msg.params);
    if (json !== null) return { json };
  }
  return { rows: await runStatement(sqlite3, db, msg.sql, msg.params, msg.method, (rows) =>
    scope.postMessage({ id: msg.id, ok: true, rows, partial: true } satisfies WorkerReply),
  ) };
}

let chain: Promise<void> = Promise.resolve();

scope.onmessage = (event: MessageEvent<WorkerRequest>) => {
  const msg = event.data;
  chain = chain.then(async () => {
    let reply: WorkerReply;
    try {
      reply = { ...(await handle(msg)), id: msg.id, ok: true } as WorkerReply;
    } catch (e) {
      reply = { id: msg.id, ok: false, error: toWireError(e) };
    }
    scope.postMessage(reply);
  });
};
