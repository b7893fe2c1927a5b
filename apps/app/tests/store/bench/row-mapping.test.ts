// Hydration maps raw rows itself (the query builder's mapper is too slow for a large profile): for
// every table it must give exactly what the builder gives, key order included.
import { beforeAll, describe, expect, test, vi } from 'vitest';
import { getTableColumns, isNotNull, isNull } from 'drizzle-orm';
import { getDb, setBackendForTests } from '@/db/client';
import { readLive, readTombstones, table, type TableName } from '@/store/db';
import { openTestSqlite } from '../sqlite';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const TABLES: TableName[] = ['profile', 'settings', 'spheres', 'calendars', 'goals', 'plans', 'stages', 'tasks', 'habits', 'quests', 'rewards', 'redemptions', 'blocks', 'routines', 'ledger'];

type Col = { dataType: string; notNull: boolean };
/** A value for every column by its type; `empty` leaves the nullable ones NULL and picks the other value of each type. */
function rowOf(t: TableName, id: string, empty: boolean, deletedAt: string | null) {
  const row: Record<string, unknown> = {};
  for (const [k, c] of Object.entries(getTableColumns(table(t))) as [string, Col][]) {
    if (empty && !c.notNull) row[k] = null;
    else if (c.dataType === 'boolean') row[k] = !empty;
    else if (c.dataType === 'number') row[k] = empty ? 0 : -7;
    else if (c.dataType === 'json') row[k] = empty ? [] : { a: [1, 'b', null], c: { d: true } };
    else row[k] = empty ? '' : `${k} ü 🙂`;
  }
  return { ...row, id, deletedAt };
}

beforeAll(async () => {
  const db = await openTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  for (const t of TABLES) {
    await getDb().insert(table(t)).values([
      rowOf(t, 'b-full', false, null),
      rowOf(t, 'a-empty', true, null),
      rowOf(t, 'c-gone', false, '2024-01-02T00:00:00.000Z'),
    ] as never);
  }
});

describe('hydration reads', () => {
  test.each(TABLES)('%s: live rows and tombstones as the query builder maps them', async (t) => {
    const tb = table(t);
    const live = await readLive(t);
    const built = await getDb().select().from(tb).where(isNull(tb.deletedAt));
    expect(live.map((r) => r.id).sort()).toEqual(['a-empty', 'b-full']);
    const byId = (rows: readonly { id?: unknown }[]) => [...rows].sort((a, b) => String(a.id).localeCompare(String(b.id)));
    expect(byId(live)).toStrictEqual(byId(built));
    expect(live.map((r) => Object.keys(r))).toEqual((built as object[]).map((r) => Object.keys(r)));
    const gone = await readTombstones(t);
    expect(gone).toStrictEqual(await getDb().select().from(tb).where(isNotNull(tb.deletedAt)));
    expect(gone.map((r) => r.id)).toEqual(['c-gone']);
  });
});
