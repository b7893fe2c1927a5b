// The store's one door to the database: every write goes through the tracked persistence helpers,
// every read through the query builder. Table names are the store's collection keys.
import { and, asc, Column, desc, eq, getTableColumns, getTableName, inArray, is, isNotNull, isNull, sql, SQL } from 'drizzle-orm';
import { exclusively, getBackend, getDb, initDb, type Db } from '@/db/client';
import type { DbBackend } from '@/db/backend';
import * as schema from '@/db/schema';
import { dataTable, type DataTable, type RowOf, type StoreTableName } from '@/db/tables';
import { claimState, clearSyncMemory, removeQuestClaims } from '@/db/sync-state';
import {
  nullCleared, persistDelete, persistDeleteMany, persistInsert, persistInsertMany, persistPatch, persistPatchMany,
  persistUpsert, tombstonePatch, track, flushDb,
} from '@/db/persist';
import { jsonCell, jsonRowsSql } from '@/db/worker-core';
import { uid } from '@/rules';

export type TableName = StoreTableName;
export const table = (t: TableName) => dataTable(t);

type Row = Record<string, unknown>;
/** A record as the builder's loose row (the record types have no index signature). */
const asRow = (o: object) => o as Row;

/** Tracked writes: each call starts one statement at once, in call order, and never throws. */
export const W = {
  insert: <N extends TableName>(t: N, row: RowOf<N>) => persistInsert(dataTable(t), asRow(row)),
  insertMany: <N extends TableName>(t: N, rows: RowOf<N>[]) => {
    if (rows.length) persistInsertMany(dataTable(t), rows.map(asRow));
  },
  /** Insert rows whose ids are derived (quests, rest payouts): a row that exists already stays. */
  insertManyIgnore: (t: TableName, rows: object[]) => {
    if (rows.length) track(getDb().insert(dataTable(t)).values(rows as Row[]).onConflictDoNothing());
  },
  upsert: (t: TableName, row: object) => persistUpsert(dataTable(t), row as Row),
  patch: (t: TableName, id: string, patch: object) => persistPatch(dataTable(t), id, patch as Row),
  /** A generic update: fields the caller cleared are written as NULL. */
  patchCleared: (t: TableName, id: string, patch: object) => persistPatch(dataTable(t), id, nullCleared(dataTable(t), patch as Row)),
  patchMany: (t: TableName, ids: string[], patch: object) => {
    if (ids.length) persistPatchMany(dataTable(t), ids, patch as Row);
  },
  remove: (t: TableName, id: string) => persistDelete(dataTable(t), id),
  removeMany: (t: TableName, ids: string[]) => {
    if (ids.length) persistDeleteMany(dataTable(t), ids);
  },
  /** A tombstone dated with the given time (repairs that must end up newer than the row). */
  tombstoneAt: (t: TableName, id: string, time: string) => persistPatch(dataTable(t), id, tombstonePatch(dataTable(t), time) as Row),
  /** An update that leaves `dirty` and `updatedAt` alone. */
  plainUpdate: (t: TableName, id: string, fields: object) => {
    const tb = dataTable(t);
    track(getDb().update(tb).set(fields as Row).where(eq(tb.id, id)));
  },
  /** Rows removed outright (no tombstone): seeded copies the account already has. */
  hardDelete: (t: TableName, ids: string[]) => {
    if (!ids.length) return;
    const tb = dataTable(t);
    track(getDb().delete(tb).where(inArray(tb.id, ids)));
  },
};

export const openDb = () => initDb();

/** Settles once the writes queued so far have. */
export const settleWrites = () => flushDb();

// Hydration reads every row of every table: the builder's generic row mapper (a reduce with a
// class check and a path walk per cell) costs more than the reads themselves on a large profile.
// The rows come back raw and are mapped here by the table's own column decoders, the same way.
type Decode = ((v: unknown) => unknown) | null;
const mappers = new Map<DataTable, { keys: string[]; decode: Decode[] }>();
const identity = Column.prototype.mapFromDriverValue;

function mapperOf(tb: DataTable) {
  let m = mappers.get(tb);
  if (!m) {
    const cols = Object.entries(getTableColumns(tb)) as [string, Column][];
    m = {
      keys: cols.map(([k]) => k),
      decode: cols.map(([, c]) => (c.mapFromDriverValue === identity ? null : (v: unknown) => c.mapFromDriverValue(v))),
    };
    mappers.set(tb, m);
  }
  return m;
}

/** Raw rows (arrays in column order, as a select of the whole table returns them) as records. */
export function mapRows(tb: DataTable, rows: unknown[][]): Row[] {
  const { keys, decode } = mapperOf(tb);
  const n = keys.length;
  return rows.map((raw) => {
    const o: Row = {};
    for (let j = 0; j < n; j++) {
      const v = raw[j];
      const d = decode[j];
      o[keys[j]] = v === null ? null : d ? d(v) : v;
    }
    return o;
  });
}

// A whole table crosses fastest as one JSON text that the database builds itself, with the JSON
// columns set in as JSON (parsed in the same pass as the rest, instead of one parse per cell) and
// only the number columns checked for reals: a text column holds text alone, its affinity turns
// numbers into text. The flags are the one thing left to decode here.
type Kind = 'text' | 'number' | 'json' | 'flag';
const kinds = new Map<DataTable, Kind[] | null>();

function kindsOf(tb: DataTable): Kind[] | null {
  if (kinds.has(tb)) return kinds.get(tb)!;
  const out: Kind[] = [];
  for (const c of Object.values(getTableColumns(tb)) as Column[]) {
    const plain = c.mapFromDriverValue === identity;
    if (c.columnType === 'SQLiteText' && plain) out.push('text');
    else if (c.columnType === 'SQLiteInteger' && plain) out.push('number');
    else if (c.columnType === 'SQLiteTextJson') out.push('json');
    else if (c.columnType === 'SQLiteBoolean') out.push('flag');
    else {
      // Another kind of column is read the builder's way.
      kinds.set(tb, null);
      return null;
    }
  }
  kinds.set(tb, out);
  return out;
}

/** The select as one JSON text of its rows, or null when a column's kind is not one this handles. */
export function asJsonRead(tb: DataTable, q: { toSQL(): { sql: string; params: unknown[] } }): { sql: string; params: unknown[] } | null {
  const k = kindsOf(tb);
  if (!k) return null;
  const { sql, params } = q.toSQL();
  return { sql: jsonRowsSql(sql, k.length, (c, i) => (k[i] === 'text' ? c : k[i] === 'json' ? `json(${c})` : jsonCell(c))), params };
}

/** The rows of a JSON read as records. */
export function mapJsonRows(tb: DataTable, text: string): Row[] {
  const keys = mapperOf(tb).keys;
  const flags = kindsOf(tb)!.flatMap((kind, j) => (kind === 'flag' ? [j] : []));
  const n = keys.length;
  return (JSON.parse(text) as unknown[][]).map((raw) => {
    for (const j of flags) if (raw[j] !== null) raw[j] = Number(raw[j]) === 1;
    const o: Row = {};
    for (let j = 0; j < n; j++) o[keys[j]] = raw[j];
    return o;
  });
}

async function readRows<N extends TableName>(t: N, q: { getSQL(): SQL; toSQL(): { sql: string; params: unknown[] } }): Promise<RowOf<N>[]> {
  const tb = dataTable(t);
  const read = asJsonRead(tb, q);
  // A value JSON cannot hold (a blob, a JSON column's malformed text) fails the statement: such a
  // table is read row by row, which gives the same rows or the error of the value itself.
  const text = read ? await getBackend().query(read.sql, read.params, 'get').then((r) => (r.rows as unknown[] | undefined)?.[0], () => null) : null;
  // Decoded by the table's own columns, so each record has the registry's row shape.
  const rows = typeof text === 'string' ? mapJsonRows(tb, text) : mapRows(tb, (await getDb().all(q)) as unknown[][]);
  return rows as unknown as RowOf<N>[];
}

/** Every live row of a table, the ledger in a defined order (time, then id). */
export async function readLive<N extends TableName>(t: N): Promise<RowOf<N>[]> {
  const tb = dataTable(t);
  const q = getDb().select().from(tb).where(isNull(tb.deletedAt));
  return readRows(t, t === 'ledger' ? q.orderBy(asc(schema.ledger.occurredAt), asc(tb.id)) : q);
}

// A page's decoding is a task that a press made meanwhile waits for: 5,000 entries took some 12 ms in chromium.
const LEDGER_PAGE = 2000;

/** Whether the live ledger holds at most `n` entries (counted no further than one past that). */
export async function liveLedgerAtMost(n: number): Promise<boolean> {
  const tb = schema.ledger;
  const rows = (await getDb().all(sql`select count(*) from (select 1 from ${tb} where ${tb.deletedAt} is null limit ${n + 1})`)) as unknown[][];
  return Number(rows[0]?.[0]) <= n;
}

/**
 * The live ledger as `readLive` gives it, read in pages of its time order (from the time index), each
 * decoded in a task of its own: a year of entries read in one piece held the page's thread for half a
 * second just after the first screen had painted, so that a press then was drawn only after it.
 */
export async function readLiveLedgerInPages(size = LEDGER_PAGE): Promise<RowOf<'ledger'>[]> {
  const tb = schema.ledger;
  const out: RowOf<'ledger'>[] = [];
  for (let last: RowOf<'ledger'> | undefined; ;) {
    const after = last ? sql`(${tb.occurredAt}, ${tb.id}) > (${last.occurredAt}, ${last.id})` : undefined;
    const q = getDb().select().from(tb).where(and(isNull(tb.deletedAt), after)).orderBy(asc(tb.occurredAt), asc(tb.id)).limit(size);
    const rows = await readRows('ledger', q);
    for (const r of rows) out.push(r);
    if (rows.length < size) return out;
    last = rows[rows.length - 1];
  }
}

export async function readTombstones<N extends TableName>(t: N): Promise<RowOf<N>[]> {
  const tb = dataTable(t);
  return readRows(t, getDb().select().from(tb).where(isNotNull(tb.deletedAt)));
}

export type TableRows<N extends TableName = TableName> = { [K in N]: RowOf<K>[] };

/** The live rows of several tables at once, each under its name with its own row type. */
export async function readLiveTables<N extends TableName>(names: readonly N[]): Promise<TableRows<N>> {
  const out: Partial<TableRows<N>> = {};
  await Promise.all(names.map(async (t) => {
    out[t] = await readLive(t);
  }));
  return out as TableRows<N>;
}

/** Wins a one-time seeding step: true for the caller whose id the claim row holds. */
export const claimOnce = (key: string): Promise<boolean> => claimState(key, uid());

/** Of the given ids, those whose row is clean and was never synchronised. */
export async function cleanUnsyncedIds(t: TableName, ids: string[]): Promise<Set<string>> {
  if (!ids.length) return new Set();
  const tb = dataTable(t);
  await flushDb(); // the rows' own pending writes decide whether they are still clean
  const rows = await getDb()
    .select({ id: tb.id, dirty: tb.dirty, syncedAt: tb.syncedAt })
    .from(tb)
    .where(inArray(tb.id, ids));
  return new Set((rows as Row[]).filter((r) => r.dirty === false && r.syncedAt == null).map((r) => r.id as string));
}

/** Keep the newest `keep` live redemption rows; older ones become tombstones. Runs after pending writes. */
export function trimRedemptions(keep: number) {
  const tb = schema.redemptions;
  track(async () => {
    const rows = await getDb().select({ id: tb.id }).from(tb).where(isNull(tb.deletedAt)).orderBy(desc(tb.occurredAt));
    const old = (rows as Row[]).slice(keep).map((r) => r.id as string);
    if (old.length) await getDb().update(tb).set(tombstonePatch(tb) as Row).where(inArray(tb.id, old));
  });
}

// A whole backup's rows written as the query builder would write them (same statement, the columns'
// own value mapping and defaults), without building its expression tree for every value: for tens of
// thousands of rows that tree costs more than the database's own work.
interface InsertPlan {
  head: string;
  tuple: string;
  cols: { key: string; col: Column }[];
}
const plans = new Map<TableName, InsertPlan>();

function insertPlan(t: TableName): InsertPlan {
  let plan = plans.get(t);
  if (!plan) {
    const cols = Object.entries(getTableColumns(dataTable(t)) as Record<string, Column>)
      // Generated columns take no value, as in the builder's own insert (an untyped method of its columns).
      .filter(([, col]) => !(col as unknown as { shouldDisableInsert(): boolean }).shouldDisableInsert())
      .map(([key, col]) => ({ key, col }));
    for (const { col } of cols) if (is(col.default, SQL)) throw new Error(`${t}.${col.name} has an SQL default`);
    plan = {
      head: `insert into "${getTableName(dataTable(t))}" (${cols.map((c) => `"${c.col.name}"`).join(', ')}) values `,
      tuple: `(${cols.map(() => '?').join(', ')})`,
      cols,
    };
    plans.set(t, plan);
  }
  return plan;
}

function driverValue(col: Column, value: unknown): unknown {
  let v = value;
  if (v === undefined) {
    if (col.default !== undefined && col.default !== null) v = col.default;
    else if (col.defaultFn) v = col.defaultFn();
    else if (col.onUpdateFn) v = col.onUpdateFn();
    else return null;
  }
  return v === null ? null : col.mapToDriverValue(v);
}

async function insertRows(backend: DbBackend, t: TableName, rows: Row[]): Promise<void> {
  if (!rows.length) return;
  const plan = insertPlan(t);
  const params: unknown[] = [];
  for (const r of rows) for (const { key, col } of plan.cols) params.push(driverValue(col, r[key]));
  await backend.query(plan.head + Array(rows.length).fill(plan.tuple).join(', '), params, 'run');
}

const agentClearListeners = new Set<() => void>();

/** Called after the assistant's tables were emptied, so what holds their contents in memory can forget it. */
export function onAgentTablesCleared(fn: () => void): () => void {
  agentClearListeners.add(fn);
  return () => agentClearListeners.delete(fn);
}

/** The statements of a whole-state write, on the connection its exclusive section holds. */
export function bulkOn(db: Db, backend: DbBackend) {
  return {
    deleteAll: (t: TableName) => db.delete(dataTable(t)),
    insertChunk: (t: TableName, rows: Row[]) => insertRows(backend, t, rows),
    deleteQuestClaims: () => removeQuestClaims(db),
    updateSingleton: (t: 'profile' | 'settings', fields: Row) => db.update(dataTable(t)).set(fields).where(eq(dataTable(t).id, 'singleton')),
    deleteGoogleLinks: () => db.delete(schema.googleLinks),
    clearSyncMemory: () => clearSyncMemory(db),
    // One transaction for the whole state: one commit instead of one per statement, and a failure
    // leaves the file as it was.
    begin: () => db.run(sql`begin immediate`),
    commit: () => db.run(sql`commit`),
    rollback: () => db.run(sql`rollback`),
  };
}

/** Plain statements the whole-state write runs one after the other. */
export const bulk = {
  /** Runs a whole-state write with the connection to itself; writes made meanwhile wait for its end. */
  exclusively: <T>(body: (b: ReturnType<typeof bulkOn>) => Promise<T>) => exclusively((db, raw) => body(bulkOn(db, raw))),
  columnCount: (t: TableName) => Object.keys(getTableColumns(dataTable(t))).length,
  async clearAgentTables() {
    const db = getDb();
    await db.delete(schema.agentMessages);
    await db.delete(schema.agentConversations);
    await db.delete(schema.agentState);
    for (const fn of agentClearListeners) fn();
  },
  /** Wait for the writes queued so far, so a whole-state write is not overtaken by an older one. */
  settle: () => flushDb(),
  track,
};

