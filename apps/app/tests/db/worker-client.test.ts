import { afterEach, describe, expect, it, vi } from 'vitest';
import { createBrowserBackend, WorkerClient } from '@/db/browser';
import { databaseFailure, resetDatabaseFailure } from '@/db/failure';
import { DATABASE_MISSING, readAsJson, runStatement, toWireError, type WireError } from '@/db/worker-core';
import { isOpenInAnotherTabError, WebStorageUnavailableError } from '@/db/storage-guards';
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

describe('browser back end over the worker', () => {
  // A worker that opens as told and answers every query with `fault` (a wire error), or dies.
  function scriptedWorker(fault: WireError | 'dies' | null, opens: unknown[]) {
    const w: any = {
      onmessage: null,
      onerror: null,
      postMessage(msg: any) {
        setTimeout(() => {
          if (msg.op === 'open') {
            opens.push(msg.mustExist);
            const missing = msg.mustExist && fault === null;
            return w.onmessage({ data: missing ? { id: msg.id, ok: false, error: { name: DATABASE_MISSING, message: 'missing' } } : { id: msg.id, ok: true } });
          }
          if (fault === 'dies') return w.onerror({ message: 'out of memory' });
          w.onmessage({ data: fault ? { id: msg.id, ok: false, error: fault } : { id: msg.id, ok: true, rows: [] } });
        }, 0);
      },
      terminate() {},
    };
    return w as Worker;
  }

  function browserStubs(made: boolean) {
    const local = new Map<string, string>(made ? [['tallowind-db-made', '1']] : []);
    const storage = (m: Map<string, string>) => ({ getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k) });
    vi.stubGlobal('navigator', { storage: { getDirectory: async () => ({}) } });
    vi.stubGlobal('localStorage', storage(local));
    vi.stubGlobal('sessionStorage', storage(new Map()));
    return local;
  }

  afterEach(() => {
    resetDatabaseFailure();
    vi.unstubAllGlobals();
  });

  it.each([
    ['an I/O error of the file', { name: 'Error', message: 'Error code 10: disk I/O error', code: 10 }, 'unknown'],
    ['a file that is no database any more', { name: 'Error', message: 'Error code 26: file is not a database', code: 26 }, 'unknown'],
    ['a worker that died', 'dies', 'unknown'],
    ['a statement\'s own fault', { name: 'Error', message: 'Error code 19: UNIQUE constraint failed: t.id', code: 19 }, null],
  ] as const)('a read failed by %s shows the error screen only when the database failed', async (_what, fault, kind) => {
    browserStubs(false);
    const backend = createBrowserBackend(() => scriptedWorker(fault, []));
    await backend.open();
    await expect(backend.query('select "value" from "agent_state" where "key" = ?', ['k'], 'all')).rejects.toThrow();
    expect(databaseFailure()?.kind ?? null).toBe(kind);
    // A worker that died answers nothing more: later statements fail at once instead of waiting for good.
    if (fault === 'dies') await expect(backend.query('select 1', [], 'all')).rejects.toThrow(/database worker failed/);
  });

  it('closes the database in the worker before ending it, which alone would hold the files a while longer', async () => {
    browserStubs(false);
    const log: string[] = [];
    const worker = (dies: boolean) => {
      const w: any = {
        postMessage(msg: any) {
          log.push(msg.op);
          setTimeout(() => (dies && msg.op === 'close' ? w.onerror({ message: 'gone' }) : w.onmessage({ data: { id: msg.id, ok: true } })), 0);
        },
        terminate: () => log.push('terminate'),
      };
      return w as Worker;
    };
    for (const dies of [false, true]) {
      log.length = 0;
      const backend = createBrowserBackend(() => worker(dies));
      await backend.open();
      await backend.close!();
      // A worker that fails meanwhile is ended all the same.
      expect(log).toEqual(['open', 'close', 'terminate']);
    }
  });

  it('once this browser made its database, a missing or empty file at the next open is an error, not a new database', async () => {
    const local = browserStubs(false);
    const opens: unknown[] = [];
    await createBrowserBackend(() => scriptedWorker(null, opens)).open();
    expect(local.get('tallowind-db-made')).toBe('1');
    const refused = await createBrowserBackend(() => scriptedWorker(null, opens)).open().catch((e: unknown) => e);
    expect(refused).toBeInstanceOf(WebStorageUnavailableError);
    expect((refused as WebStorageUnavailableError).reason).toBe('database-unreadable');
    // Erasing all data on purpose makes the file anew.
    await createBrowserBackend(() => scriptedWorker(null, opens), true).open();
    expect(opens).toEqual([false, true, false]);
  });
});
