// The baseline: the same statements run directly on wa-sqlite inside a worker, over the same kind of
// origin-private storage, with no page round trips and no query builder.
// @ts-ignore plain JavaScript of the package
import { AccessHandlePoolVFS } from '../../apps/app/node_modules/expo-sqlite/web/wa-sqlite/AccessHandlePoolVFS.js';
// @ts-ignore plain JavaScript of the package
import * as SQLite from '../../apps/app/node_modules/expo-sqlite/web/wa-sqlite/sqlite-api.js';
// @ts-ignore plain JavaScript of the package
import Factory from '../../apps/app/node_modules/expo-sqlite/web/wa-sqlite/wa-sqlite.js';
// @ts-ignore asset address
import wasmUrl from '../../apps/app/node_modules/expo-sqlite/web/wa-sqlite/wa-sqlite.wasm?url';
import { runBrowserMigrations } from '../../apps/app/src/db/migrations';
import { migrationTarget, runStatement } from '../../apps/app/src/db/worker-core';

type Stmt = { sql: string; params: unknown[] };

self.onmessage = async (e: MessageEvent<{ seed: Stmt[]; upserts: Stmt[]; read: string }>) => {
  const module = await Factory({ locateFile: () => wasmUrl });
  const sqlite3 = SQLite.Factory(module);
  const vfs = await AccessHandlePoolVFS.create('bench-baseline', module);
  sqlite3.vfs_register(vfs, true);
  const db = await sqlite3.open_v2('baseline.db', 0x6, 'bench-baseline');
  await runBrowserMigrations(migrationTarget(sqlite3, db));
  for (const s of e.data.seed) await runStatement(sqlite3, db, s.sql, s.params, 'run');
  const t0 = performance.now();
  for (const s of e.data.upserts) await runStatement(sqlite3, db, s.sql, s.params, 'run');
  const t1 = performance.now();
  const reads: number[] = [];
  let rows: unknown[][] = [];
  for (let k = 0; k < 5; k++) {
    const a = performance.now();
    rows = (await runStatement(sqlite3, db, e.data.read, [], 'all')) as unknown[][];
    reads.push(performance.now() - a);
  }
  reads.sort((a, b) => a - b);
  (self as unknown as Worker).postMessage({ upsertMs: t1 - t0, readMs: reads[2], rows: rows.length });
};
