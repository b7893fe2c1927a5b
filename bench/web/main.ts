// Benchmark page: 10,000 tracked upserts and then a read of 50,000 ledger rows through the page's
// database layer (query builder, write queue, worker), against the same statements run directly
// on wa-sqlite in a worker.
import { createBrowserBackend } from '@/db/browser';
import { getDb, installBackend } from '@/db/client';
import { flushDb, persistUpsert } from '@/db/persist';
import * as schema from '@/db/schema';
import { ledgerRow, SEED as FULL_SEED, UPSERTS as FULL_UPSERTS } from './rows';

const scale = Number(new URLSearchParams(location.search).get('scale') ?? '1');
const SEED = Math.round(FULL_SEED * scale);
const UPSERTS = Math.round(FULL_UPSERTS * scale);
const mark = (label: string) => console.log(`[bench] ${label} ${performance.now().toFixed(0)}`);

const out = document.getElementById('out')!;
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function run() {
  const backend = createBrowserBackend(
    () => new Worker(new URL('../../apps/app/src/db/worker.ts', import.meta.url), { type: 'module' }),
  );
  await backend.open();
  installBackend(backend);
  const db = getDb();

  const seed = [];
  for (let i = 0; i < SEED; i += 500) {
    const rows = Array.from({ length: 500 }, (_, k) => ledgerRow(i + k));
    seed.push(db.insert(schema.ledger).values(rows).toSQL());
  }
  const upsertRows = Array.from({ length: UPSERTS }, (_, k) => ledgerRow(SEED + k));
  const upserts = upsertRows.map((row) => {
    const { id: _id, ...rest } = row;
    return db.insert(schema.ledger).values(row).onConflictDoUpdate({ target: schema.ledger.id, set: rest }).toSQL();
  });
  const readSql = db.select().from(schema.ledger).toSQL().sql;

  mark('open');
  for (const s of seed) await backend.query(s.sql, s.params, 'run');
  mark('seeded');
  const t0 = performance.now();
  for (const row of upsertRows) persistUpsert(schema.ledger, row);
  await flushDb();
  const t1 = performance.now();
  mark('upserted');
  // Reads repeat: the median of five, each a full read of every row through the query builder.
  const reads: number[] = [];
  let rows: unknown[] = [];
  for (let k = 0; k < 5; k++) {
    const a = performance.now();
    rows = await db.select().from(schema.ledger);
    reads.push(performance.now() - a);
  }
  mark('read');
  if (rows.length !== SEED + UPSERTS) throw new Error(`read ${rows.length} rows`);

  const baseline = await new Promise<{ upsertMs: number; readMs: number; rows: number }>((resolve, reject) => {
    const w = new Worker(new URL('./baseline-worker.ts', import.meta.url), { type: 'module' });
    w.onmessage = (e) => resolve(e.data);
    w.onerror = (e) => reject(new Error(e.message));
    w.postMessage({ seed, upserts, read: readSql });
  });
  const result = { upsertMs: t1 - t0, readMs: median(reads), baseline };
  (window as unknown as { __bench: unknown }).__bench = result;
  out.textContent = JSON.stringify(result);
}

run().catch((e) => {
  (window as unknown as { __bench: unknown }).__bench = { error: String(e) };
});
