import { describe, expect, it } from 'vitest';
import { WorkerClient } from '@/db/browser';
import { readAsJson, runStatement, toWireError } from '@/db/worker-core';
import { isOpenInAnotherTabError } from '@/db/storage-guards';
import { openTestDb } from './engine';

// A stand-in for the worker thread: the same statement runner, replies posted as the worker does.
function fakeWorker(t: Awaited<ReturnType<typeof openTestDb>>, fail?: Error) {
  const w: any = {
    onmessage: null,
    onerror: null,
    postMessage(msg: any) {
      const reply = (data: unknown) => setTimeout(() => w.onmessage({ data }), 0);
      void (async () => {
        if (fail) return reply({ id: msg.id, ok: false, error: toWireError(fail) });
        const rows = await runStatement(t.sqlite3, t.db, msg.sql, msg.params, msg.method, (part) => reply({ id: msg.id, ok: true, rows: part, partial: true }), 1000);
        reply({ id: msg.id, ok: true, rows });
      })();
    },
  };
  return w as Worker;
}

describe('page end of the worker', () => {
  it('puts a long result sent in parts back together in order', async () => {
    const t = await openTestDb();
    await t.exec('CREATE TABLE n (i INTEGER); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4500) INSERT INTO n SELECT x FROM c;');
    const client = new WorkerClient(fakeWorker(t));
    const rows = (await client.request({ op: 'query', sql: 'SELECT i FROM n ORDER BY i', params: [], method: 'all' })) as number[][];
    expect(rows).toHaveLength(4500);
    expect(rows.every((r, k) => r[0] === k + 1)).toBe(true);
    const one = await client.request({ op: 'query', sql: 'SELECT i FROM n WHERE i = ?', params: [-1], method: 'get' });
    expect(one).toBeUndefined();
  });

  it('takes a read that crossed as one JSON text as its rows', async () => {
    const t = await openTestDb();
    const w: any = { postMessage: (msg: any) => setTimeout(async () => w.onmessage({ data: { id: msg.id, ok: true, json: await readAsJson(t.sqlite3, t.db, msg.sql, msg.params) } }), 0) };
    const client = new WorkerClient(w as Worker);
    expect(await client.request({ op: 'query', sql: "SELECT 1, 'a', NULL", params: [], method: 'all' })).toEqual([[1, 'a', null]]);
  });

  it('keeps the name of a storage error, by which the open recognises a second tab', async () => {
    const t = await openTestDb();
    const dom = Object.assign(new Error('Access Handles cannot be created'), { name: 'NoModificationAllowedError' });
    const client = new WorkerClient(fakeWorker(t, dom));
    const err = (await client.request({ op: 'open', name: 'tallowind.db' }).catch((e: unknown) => e)) as Error;
    expect(err.name).toBe('NoModificationAllowedError');
    expect(isOpenInAnotherTabError(err)).toBe(true);
  });
});
