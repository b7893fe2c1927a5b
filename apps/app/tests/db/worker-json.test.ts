import { describe, expect, it } from 'vitest';
import { readAsJson, runStatement } from '@/db/worker-core';
import { openTestDb } from './engine';

// The whole-read JSON text must give exactly the rows the row-by-row read gives.
describe('a read as one JSON text', () => {
  it('gives the same values, types and order as the row-by-row read', async () => {
    const t = await openTestDb({ migrate: false });
    await t.exec('CREATE TABLE v (k INTEGER, a, b)');
    const values: unknown[] = [
      0.1 + 0.2, 1 / 3, 1e-300, 5e-324, 1.7976931348623157e308, -0.5, 3.0, 2 ** 53 + 2, -(2 ** 31) - 1, 0, 42,
      'plain', 'a"\\b\n\t', '\u0000nul', 'é😀', '[1,2]', '{"x":1}', '', null, 'true', '1.5',
    ];
    for (let i = 0; i < values.length; i++) await runStatement(t.sqlite3, t.db, 'INSERT INTO v VALUES (?, ?, ?)', [values.length - i, values[i], i], 'run');
    const sql = 'SELECT a, k, b AS a FROM v WHERE k > ? ORDER BY k DESC';
    const rows = await runStatement(t.sqlite3, t.db, sql, [0], 'all');
    const json = await readAsJson(t.sqlite3, t.db, sql, [0]);
    expect(json).not.toBeNull();
    expect(JSON.parse(json!)).toEqual(rows);
    expect(JSON.parse((await readAsJson(t.sqlite3, t.db, 'SELECT -0.0, 9e999', []))!)).toEqual(await runStatement(t.sqlite3, t.db, 'SELECT -0.0, 9e999', [], 'all'));
    expect(await readAsJson(t.sqlite3, t.db, 'SELECT a FROM v WHERE k < 0', [])).toBe('[]');
  });

  it('keeps the order of a long ordered read', async () => {
    const t = await openTestDb({ migrate: false });
    await t.exec("CREATE TABLE n (i INTEGER, s TEXT); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000) INSERT INTO n SELECT x, printf('%05d', (x * 7919) % 5000) FROM c;");
    const sql = 'SELECT s, i FROM n ORDER BY s, i';
    expect(JSON.parse((await readAsJson(t.sqlite3, t.db, sql, []))!)).toEqual(await runStatement(t.sqlite3, t.db, sql, [], 'all'));
  });

  it.each([
    ['a blob', 'SELECT x\'00ff\'', []],
    ['a write', "INSERT INTO w VALUES ('x') RETURNING s", []],
    ['too few parameters', 'SELECT s FROM w WHERE s = ?', []],
    ['a syntax error', 'SELECT FROM', []],
    ['no columns', 'SELECT', []],
  ])('leaves %s to the row-by-row read', async (_name, sql, params) => {
    const t = await openTestDb({ migrate: false });
    await t.exec('CREATE TABLE w (s TEXT)');
    expect(await readAsJson(t.sqlite3, t.db, sql, params)).toBeNull();
    expect(await runStatement(t.sqlite3, t.db, 'SELECT count(*) FROM w', [], 'all')).toEqual([[0]]);
  });
});
