// A real SQLite for the tests: the wa-sqlite build the browser worker uses, in memory under Node.
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { DbBackend, Method } from '@/db/backend';
import { runBrowserMigrations } from '@/db/migrations';
import { migrationTarget, runStatement, type SqliteApi } from '@/db/worker-core';

const base = fileURLToPath(new URL('../../node_modules/expo-sqlite/web/wa-sqlite/', import.meta.url).href);

let apiPromise: Promise<SqliteApi & Record<string, any>> | null = null;

async function api() {
  if (!apiPromise) {
    apiPromise = (async () => {
      const { default: Factory } = await import(/* @vite-ignore */ base + 'wa-sqlite.js');
      const SQLite = await import(/* @vite-ignore */ base + 'sqlite-api.js');
      const module = await Factory({ wasmBinary: fs.readFileSync(base + 'wa-sqlite.wasm') });
      return SQLite.Factory(module);
    })();
  }
  return apiPromise;
}

let counter = 0;

export interface TestDb {
  sqlite3: SqliteApi & Record<string, any>;
  db: number;
  query(sql: string, params?: unknown[]): Promise<unknown[][]>;
  exec(sql: string): Promise<void>;
  backend: DbBackend & { calls: { sql: string; params: unknown[]; method: Method }[] };
}

/** A fresh database, migrated unless told otherwise. */
export async function openTestDb(opts: { migrate?: boolean } = {}): Promise<TestDb> {
  const sqlite3 = await api();
  const db = await sqlite3.open_v2(`file:test${++counter}?mode=memory`, 0x2 | 0x4 | 0x40);
  const target = migrationTarget(sqlite3, db);
  if (opts.migrate !== false) await runBrowserMigrations(target);
  const calls: { sql: string; params: unknown[]; method: Method }[] = [];
  const backend = {
    calls,
    open: async () => {},
    query: async (sql: string, params: unknown[], method: Method) => {
      calls.push({ sql, params, method });
      return { rows: await runStatement(sqlite3, db, sql, params, method) };
    },
  };
  return { sqlite3, db, query: target.query, exec: target.exec, backend };
}
