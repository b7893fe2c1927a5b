// What the browser worker does with one open wa-sqlite database: run a single statement the way
// the host does (prepare, bind, step, finalize; nothing cached), and serve the migration runner.
// Kept apart from the worker's entry so that tests can run it on wa-sqlite in memory.

/* The part of wa-sqlite's API used here. */
export interface SqliteApi {
  statements(db: number, sql: string, options?: { unscoped?: boolean }): AsyncIterable<number>;
  bind_int(stmt: number, i: number, v: number): number;
  bind_int64(stmt: number, i: number, v: bigint): number;
  bind_double(stmt: number, i: number, v: number): number;
  bind_text(stmt: number, i: number, v: string): number;
  bind_blob(stmt: number, i: number, v: Uint8Array): number;
  bind_null(stmt: number, i: number): number;
  bind_parameter_count(stmt: number): number;
  step(stmt: number): Promise<number>;
  row(stmt: number): unknown[];
  column_count(stmt: number): number;
  finalize(stmt: number): Promise<number>;
  exec(db: number, sql: string): Promise<number>;
  close(db: number): Promise<number>;
}

export type Method = 'run' | 'all' | 'get' | 'values';

const SQLITE_ROW = 100;
const SQLITE_DONE = 101;
const INT32_MAX = 0x7fffffff;
const INT32_MIN = -0x80000000;

export function bindValue(sqlite3: SqliteApi, stmt: number, i: number, v: unknown): void {
  if (v === null || v === undefined) sqlite3.bind_null(stmt, i);
  else if (typeof v === 'boolean') sqlite3.bind_int(stmt, i, v ? 1 : 0);
  else if (typeof v === 'number') {
    if (Number.isInteger(v) && v >= INT32_MIN && v <= INT32_MAX) sqlite3.bind_int(stmt, i, v);
    else if (Number.isSafeInteger(v)) sqlite3.bind_int64(stmt, i, BigInt(v));
    else sqlite3.bind_double(stmt, i, v);
  } else if (typeof v === 'bigint') sqlite3.bind_int64(stmt, i, v);
  else if (typeof v === 'string') sqlite3.bind_text(stmt, i, v);
  else if (v instanceof Uint8Array) sqlite3.bind_blob(stmt, i, v);
  else sqlite3.bind_text(stmt, i, JSON.stringify(v));
}

function plainRow(row: unknown[]): unknown[] {
  for (let i = 0; i < row.length; i++) {
    const v = row[i];
    if (typeof v === 'bigint') row[i] = Number(v);
  }
  return row;
}

/**
 * Runs one statement. "run" answers no rows; "get" the first row or undefined when there is none
 * (so that a lookup that finds nothing reads as not found, never as an empty record); the other
 * methods every row, each an array of column values in the statement's column order.
 */
export async function runStatement(
  sqlite3: SqliteApi,
  db: number,
  sql: string,
  params: readonly unknown[],
  method: Method,
  onChunk?: (rows: unknown[][]) => void,
  chunkSize = 2000,
): Promise<unknown[][] | unknown[] | undefined> {
  const it = sqlite3.statements(db, sql, { unscoped: true })[Symbol.asyncIterator]();
  const { value: stmt } = await it.next();
  await it.return?.();
  if (!stmt) throw new Error('no statement in the SQL text');
  try {
    const expected = sqlite3.bind_parameter_count(stmt);
    if (params.length !== expected) {
      throw new Error(`Wrong number of parameters passed to query. Got ${params.length}, needed ${expected}`);
    }
    for (let i = 0; i < params.length; i++) bindValue(sqlite3, stmt, i + 1, params[i]);
    if (method === 'run') {
      while ((await sqlite3.step(stmt)) === SQLITE_ROW) {
        // a write with RETURNING: rows are not read
      }
      return [];
    }
    let rows: unknown[][] = [];
    for (;;) {
      const rc = await sqlite3.step(stmt);
      if (rc === SQLITE_ROW) {
        rows.push(plainRow(sqlite3.row(stmt)));
        if (method === 'get') break;
        // Long results leave in parts, so the page copies one part while the next is read.
        if (onChunk && rows.length >= chunkSize) {
          onChunk(rows);
          rows = [];
        }
      } else if (rc === SQLITE_DONE) break;
      else throw new Error(`step returned ${rc}`);
    }
    return method === 'get' ? rows[0] : rows;
  } finally {
    await sqlite3.finalize(stmt);
  }
}

// Finite reals written with 17 significant digits read back as the same double (SQLite's JSON has 15);
// printf drops the sign of a negative zero, which atan2 still tells apart.
export const jsonCell = (c: string) =>
  `CASE WHEN typeof(${c}) = 'real' AND abs(${c}) < 9e999 THEN json(CASE WHEN ${c} = 0 AND atan2(${c}, -1) < 0 THEN '-0.0' ELSE printf('%!.17g', ${c}) END) ELSE ${c} END`;

/** A select of `n` columns as one select of its rows' JSON text; `cell` writes column i (named c) in its row. */
export function jsonRowsSql(sql: string, n: number, cell: (c: string, i: number) => string = jsonCell): string {
  const cols = Array.from({ length: n }, (_, i) => `c${i}`);
  // The outer query is an aggregate, so SQLite does not flatten the inner one: its ORDER BY holds.
  return `WITH q(${cols.join(', ')}) AS (${sql}) SELECT json_group_array(json_array(${cols.map(cell).join(', ')})) FROM q`;
}

/**
 * A whole read as one JSON text that SQLite builds itself, `[[value, ...], ...]` in the statement's row and
 * column order: one step and one text copy instead of a call per cell, which is most of a large read's
 * time. Null when the statement is not a plain SELECT, its parameters do not fit, or a value has no JSON
 * form (a blob): the caller reads it row by row, which gives the same rows or the statement's own error.
 */
export async function readAsJson(sqlite3: SqliteApi, db: number, sql: string, params: readonly unknown[]): Promise<string | null> {
  if (!/^\s*select\b/i.test(sql)) return null;
  const it = sqlite3.statements(db, sql, { unscoped: true })[Symbol.asyncIterator]();
  let n: number;
  try {
    const { value: stmt } = await it.next();
    await it.return?.();
    if (!stmt) return null;
    try {
      if (sqlite3.bind_parameter_count(stmt) !== params.length) return null;
      n = sqlite3.column_count(stmt);
    } finally {
      await sqlite3.finalize(stmt);
    }
  } catch {
    return null;
  }
  if (n === 0) return null;
  try {
    const row = (await runStatement(sqlite3, db, jsonRowsSql(sql, n), params, 'get')) as unknown[] | undefined;
    return typeof row?.[0] === 'string' ? row[0] : null;
  } catch {
    return null;
  }
}

/** The name of the worker's error for an open of a database that must exist whose file is missing or empty. */
export const DATABASE_MISSING = 'DatabaseMissingError';

/** Whether the open file holds no page at all: a new or emptied file, no database. */
export async function isEmptyDatabase(sqlite3: SqliteApi, db: number): Promise<boolean> {
  const row = (await runStatement(sqlite3, db, 'PRAGMA page_count', [], 'get')) as unknown[] | undefined;
  return Number(row?.[0] ?? 0) === 0;
}

export function migrationTarget(sqlite3: SqliteApi, db: number) {
  return {
    exec: async (script: string) => {
      await sqlite3.exec(db, script);
    },
    query: async (sql: string, params: unknown[] = []) => (await runStatement(sqlite3, db, sql, params, 'all')) as unknown[][],
  };
}

/** An error as it crosses postMessage: its name and message survive, nothing else is needed. */
export interface WireError {
  name: string;
  message: string;
  code?: number;
}

export function toWireError(e: unknown): WireError {
  if (e && typeof e === 'object') {
    const o = e as { name?: unknown; message?: unknown; code?: unknown };
    return {
      name: typeof o.name === 'string' ? o.name : 'Error',
      message: typeof o.message === 'string' ? o.message : String(e),
      code: typeof o.code === 'number' ? o.code : undefined,
    };
  }
  return { name: 'Error', message: String(e) };
}

export function fromWireError(w: WireError): Error {
  const e = new Error(w.message);
  e.name = w.name;
  if (w.code !== undefined) (e as Error & { code?: number }).code = w.code;
  return e;
}
