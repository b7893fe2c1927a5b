import { describe, expect, it } from 'vitest';
import { isNull } from 'drizzle-orm';
import { getDb } from '@/db/client';
import { dataTable } from '@/db/tables';
import { mapRows, readLive, readLiveLedgerInPages } from '@/store/db';
import { setupStore } from './harness';

// The rows the builder's own select gives, decoded by each column: what a whole-table read must match.
async function builderRows(t: 'tasks' | 'habits') {
  const tb = dataTable(t);
  return mapRows(tb, (await getDb().all(getDb().select().from(tb).where(isNull(tb.deletedAt)))) as unknown[][]);
}

const TASK_COLS = 'id, title, notes, kind, difficulty, xp, estimated_minutes, status, subtasks, current_count, check_ins, created_at, updated_at, deleted_at, dirty';

describe('a whole table read at a start', () => {
  it('gives the records the builder gives: texts that look like JSON or numbers, reals in number columns, JSON columns, flags, nulls', async () => {
    const h = await setupStore({ hydrate: false });
    const rows: unknown[][] = [
      ['a', 'plain', null, 'single', 'easy', 10, null, 'open', '[]', 0, '[]', 'c', 'u', null, 1],
      ['b', '[1,2]', '{"x":1}', 'single', 'hard', 2.5, 0.1 + 0.2, 'done', '[{"title":"q\\"uote","done":true}]', -0, '["2024-01-01","2024-01-02"]', 'c', 'u', null, 0],
      ['c', 'é😀 "\\', '1.5', 'counter', 'medium', 2 ** 40 + 1, -0.5, 'open', '[{"title":"n","done":false,"extra":{"k":[1,null]}}]', 3, '[]', 'c', 'u', null, 1],
      ['gone', 'deleted', null, 'single', 'easy', 1, null, 'open', '[]', 0, '[]', 'c', 'u', 'd', 1],
    ];
    for (const r of rows) await h.db.exec(`INSERT INTO tasks (${TASK_COLS}) VALUES (${r.map(() => '?').join(', ')})`, r, 'run');
    const from = h.db.statements.length;
    const read = await readLive('tasks');
    // The read went as one JSON text, not row by row.
    expect(h.db.statements.slice(from)).toEqual([expect.stringContaining('json_group_array')]);
    expect(read).toEqual(await builderRows('tasks'));
    expect(read.map((t) => t.id)).toEqual(['a', 'b', 'c']);
    const b = read.find((t) => t.id === 'b')!;
    expect([b.xp, b.estimatedMinutes, b.dirty, b.subtasks[0].title, b.notes]).toEqual([2.5, 0.1 + 0.2, false, 'q"uote', '{"x":1}']);
  });

  it.each([
    ['a blob in a text column', "UPDATE tasks SET notes = x'00ff' WHERE id = 'a'"],
    ['a JSON column that holds no JSON', "UPDATE tasks SET check_ins = 'not json' WHERE id = 'a'"],
  ])('reads a table with %s row by row, as the builder does', async (_name, change) => {
    const h = await setupStore({ hydrate: false });
    await h.db.exec(`INSERT INTO tasks (${TASK_COLS}) VALUES ('a', 't', null, 'single', 'easy', 1, null, 'open', '[]', 0, '[]', 'c', 'u', null, 1)`, [], 'run');
    await h.db.exec(change, [], 'run');
    const builder = builderRows('tasks').then((r) => ({ rows: r }), (e: Error) => ({ error: e.name }));
    const read = readLive('tasks').then((r) => ({ rows: r }), (e: Error) => ({ error: e.name }));
    expect(await read).toEqual(await builder);
  });
});

describe('the ledger read in pages', () => {
  it('gives the same entries in the same order as one read, across pages that split a run of equal times', async () => {
    const h = await setupStore({ hydrate: false });
    // Seven entries at one time and three later, inserted out of order, one deleted: pages of 3 cut the run of ties.
    const ids = ['e9', 'e2', 'e7', 'e1', 'e5', 'e3', 'e8', 'e4', 'e6', 'e0'];
    for (const [i, id] of ids.entries()) {
      await h.db.exec(
        `INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, updated_at, deleted_at) VALUES (?, ?, 'task', ?, ?, 0, 'paid', 'u', ?)`,
        [id, i < 7 ? '2025-01-01T00:00:00.000Z' : `2025-01-0${i - 5}T00:00:00.000Z`, id, i, id === 'e5' ? 'd' : null], 'run');
    }
    const whole = await readLive('ledger');
    expect(whole).toHaveLength(9);
    for (const size of [1, 3, 9, 50]) expect(await readLiveLedgerInPages(size)).toEqual(whole);
  });
});
