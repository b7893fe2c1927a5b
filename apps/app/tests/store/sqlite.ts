// A real SQLite for the store's tests: the wa-sqlite build that the browser database uses, run in
// Node over an in-memory file system, with the schema's migration steps applied.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const appDir = path.resolve(here, '../..');
const waDir = path.join(appDir, 'node_modules/expo-sqlite/web/wa-sqlite');
const schemaDir = path.resolve(appDir, '../../schema');

type Method = 'run' | 'all' | 'get' | 'values';
export interface TestSqlite {
  /** The query builder's callback: SQL text, parameters, method → raw rows. */
  exec(sql: string, params: unknown[], method: Method): Promise<{ rows: unknown[] }>;
  /** Rows as objects, for checks. */
  rows(sql: string, params?: unknown[]): Promise<Record<string, unknown>[]>;
  /** Fail every statement whose SQL matches, until cleared. */
  failWhen(test: ((sql: string) => boolean) | null): void;
  /** Answer writes only after a delay, as a worker or the desktop bridge may (0 turns it off). */
  slowWrites(ms: number): void;
  /** Whether a transaction is open (one a failed rollback left behind). */
  inTransaction(): boolean;
  statements: string[];
}

let factoryPromise: Promise<{ sqlite3: any; mod: any; MemoryVFS: any }> | null = null;

async function factory() {
  if (!factoryPromise) {
    factoryPromise = (async () => {
      const require = createRequire(import.meta.url);
      const Factory = require(path.join(waDir, 'wa-sqlite.js'));
      const SQLite = await import(path.join(waDir, 'sqlite-api.js'));
      const { MemoryVFS } = await import(path.join(waDir, 'MemoryVFS.js'));
      const mod = await Factory({ wasmBinary: fs.readFileSync(path.join(waDir, 'wa-sqlite.wasm')) });
      const sqlite3 = SQLite.Factory(mod);
      return { sqlite3, mod, MemoryVFS };
    })();
  }
  return factoryPromise;
}

let counter = 0;

export async function openTestSqlite(): Promise<TestSqlite> {
  const { sqlite3, mod, MemoryVFS } = await factory();
  const vfsName = `mem${++counter}`;
  const vfs = await MemoryVFS.create(vfsName, mod);
  // The page data arrives wrapped in a proxy, which MemoryVFS copies a byte at a time through the
  // proxy's trap; the browser's own VFS writes `pData.subarray()`, a plain view, and so does this.
  const write = vfs.jWrite.bind(vfs);
  vfs.jWrite = (fileId: number, pData: Uint8Array, offset: number) => write(fileId, pData.subarray(), offset);
  sqlite3.vfs_register(vfs, false);
  const db = await sqlite3.open_v2(`test${counter}.db`, undefined, vfsName);
  const steps = JSON.parse(fs.readFileSync(path.join(schemaDir, 'migrations.json'), 'utf8')) as { file: string }[];
  for (const s of steps) await sqlite3.exec(db, fs.readFileSync(path.join(schemaDir, s.file), 'utf8'));

  let fail: ((sql: string) => boolean) | null = null;
  let writeDelay = 0;
  const statements: string[] = [];
  // One statement at a time, in arrival order, as the worker does.
  let queue: Promise<unknown> = Promise.resolve();

  async function runOne(sql: string, params: unknown[]): Promise<unknown[][]> {
    const out: unknown[][] = [];
    for await (const stmt of sqlite3.statements(db, sql)) {
      if (params.length) sqlite3.bind_collection(stmt, params.map((p) => (typeof p === 'boolean' ? (p ? 1 : 0) : p === undefined ? null : p)));
      while ((await sqlite3.step(stmt)) === 100) out.push(sqlite3.row(stmt));
    }
    return out;
  }

  const api: TestSqlite = {
    statements,
    failWhen(t) {
      fail = t;
    },
    slowWrites(ms) {
      writeDelay = ms;
    },
    inTransaction: () => sqlite3.get_autocommit(db) === 0,
    exec(sql, params, method) {
      const delay = method === 'run' ? writeDelay : 0;
      const prev = queue;
      const p = (delay ? new Promise((r) => setTimeout(r, delay)).then(() => prev) : prev).then(async () => {
        statements.push(sql);
        if (fail && fail(sql)) throw new Error('simulated write failure');
        const rows = await runOne(sql, params);
        if (method === 'run') return { rows: [] };
        if (method === 'get') return { rows: rows[0] ?? [] };
        return { rows };
      });
      queue = p.catch(() => {});
      return p;
    },
    async rows(sql, params = []) {
      await queue;
      const out: Record<string, unknown>[] = [];
      for await (const stmt of sqlite3.statements(db, sql)) {
        if (params.length) sqlite3.bind_collection(stmt, params as never);
        const cols: string[] = sqlite3.column_names(stmt);
        while ((await sqlite3.step(stmt)) === 100) {
          const r = sqlite3.row(stmt);
          out.push(Object.fromEntries(cols.map((c, i) => [c, r[i]])));
        }
      }
      return out;
    },
  };
  return api;
}

let shared: TestSqlite | null = null;

/** An empty database with the schema: the file's one instance, emptied (much cheaper than migrating anew). */
export async function freshTestSqlite(): Promise<TestSqlite> {
  if (!shared) {
    shared = await openTestSqlite();
    return shared;
  }
  shared.failWhen(null);
  shared.slowWrites(0);
  // A test whose rollback was made to fail leaves its transaction open: the next one starts without it.
  if (shared.inTransaction()) await shared.exec('rollback', [], 'run');
  const tables = await shared.rows("select name from sqlite_master where type = 'table' and name not like 'sqlite_%'");
  for (const t of tables) await shared.exec(`delete from "${t.name as string}"`, [], 'run');
  shared.statements.length = 0;
  return shared;
}
