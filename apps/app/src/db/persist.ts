// Persistence helpers: every background write of the store goes through them. Patches stamp the row
// dirty with a fresh updatedAt; deletions of synced rows become tombstones that keep identity,
// times, sync columns and the links that the post-sync clean-up follows.
import { eq, getTableColumns, getTableName, inArray } from 'drizzle-orm';
import type { SQLiteColumn } from 'drizzle-orm/sqlite-core';
import { nowIso } from '@/rules/ids';
import { getDb } from './client';
import { tombstoneLinks, type DataTable } from './tables';

export { flushDb, track, pendingWrites } from './write-queue';
import { track } from './write-queue';

type Row = Record<string, unknown>;

const KEPT = new Set(['id', 'createdAt', 'updatedAt', 'deletedAt', 'syncedAt', 'dirty', 'userId']);

const columnsOf = (table: DataTable) => getTableColumns(table) as Record<string, SQLiteColumn>;

export function blankContent(table: DataTable): Row {
  const links = new Set(tombstoneLinks(getTableName(table)));
  const out: Row = {};
  for (const [key, col] of Object.entries(columnsOf(table))) {
    if (KEPT.has(key) || links.has(key)) continue;
    if (!col.notNull) out[key] = null;
    else if (col.columnType === 'SQLiteBoolean') out[key] = false;
    else if (col.columnType === 'SQLiteTextJson' || col.columnType === 'SQLiteBlobJson') out[key] = [];
    else if (col.dataType === 'number' || col.dataType === 'bigint') out[key] = 0;
    else out[key] = '';
  }
  return out;
}

export function tombstonePatch<T extends DataTable>(table: T, time: string = nowIso()): Partial<T['$inferInsert']> {
  // The blanked columns are the table's own, each cleared to a value its column accepts.
  return { ...blankContent(table), deletedAt: time, updatedAt: time, dirty: true } as Partial<T['$inferInsert']>;
}

/** Unset (undefined) fields of nullable columns become null, so that the patch clears them. */
export function nullCleared(table: DataTable, patch: Row): Row {
  const cols = columnsOf(table);
  const out: Row = { ...patch };
  for (const [key, value] of Object.entries(patch)) {
    if (value === undefined && cols[key] && !cols[key].notNull) out[key] = null;
  }
  return out;
}

/** The patch's column fields that carry a value or null, then dirty and updatedAt. */
function stamped(table: DataTable, patch: Row): Row {
  const cols = columnsOf(table);
  const set: Row = {};
  for (const [key, value] of Object.entries(patch)) {
    if (value !== undefined && key in cols) set[key] = value;
  }
  set.dirty = true;
  set.updatedAt = patch.updatedAt != null ? patch.updatedAt : nowIso();
  return set;
}

function columnFields(table: DataTable, row: Row): Row {
  const cols = columnsOf(table);
  const out: Row = {};
  for (const [key, value] of Object.entries(row)) if (key in cols && value !== undefined) out[key] = value;
  return out;
}

export function persistInsert(table: DataTable, row: Row): void {
  track(getDb().insert(table).values(row));
}

export function persistInsertMany(table: DataTable, rows: Row[]): void {
  if (!rows.length) return;
  track(getDb().insert(table).values(rows));
}

export function persistUpsert(table: DataTable, row: Row): void {
  const { id: _id, ...rest } = columnFields(table, row);
  const q = getDb().insert(table).values(row);
  track(Object.keys(rest).length ? q.onConflictDoUpdate({ target: table.id, set: rest }) : q.onConflictDoNothing());
}

export function persistPatch(table: DataTable, id: string, patch: Row): void {
  track(getDb().update(table).set(stamped(table, patch)).where(eq(table.id, id)));
}

export function persistPatchMany(table: DataTable, ids: string[], patch: Row): void {
  if (!ids.length) return;
  track(getDb().update(table).set(stamped(table, patch)).where(inArray(table.id, ids)));
}

export function persistDelete(table: DataTable, id: string): void {
  track(getDb().update(table).set(tombstonePatch(table)).where(eq(table.id, id)));
}

export function persistDeleteMany(table: DataTable, ids: string[]): void {
  if (!ids.length) return;
  track(getDb().update(table).set(tombstonePatch(table)).where(inArray(table.id, ids)));
}
