import { eq } from 'drizzle-orm';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createDb } from '@/db/client';
import { createDesktopBackend } from '@/db/desktop';
import { databaseFailure, resetDatabaseFailure } from '@/db/failure';
import { errorDetail } from '@/db/storage-guards';
import * as schema from '@/db/schema';

function fakeHost(answers: Record<string, (args: any) => unknown>) {
  const calls: { command: string; args: any }[] = [];
  const invoke = vi.fn(async (command: string, args?: any) => {
    calls.push({ command, args });
    const f = answers[command];
    if (!f) throw new Error(`unexpected ${command}`);
    return f(args);
  });
  return { invoke, calls };
}

afterEach(() => {
  resetDatabaseFailure();
  vi.unstubAllGlobals();
});

describe('desktop back end', () => {
  it('opens with the stored custom folder and sends reads and writes as db_query and db_execute', async () => {
    vi.stubGlobal('localStorage', { getItem: (k: string) => (k === 'tallowind-custom-data-dir' ? '/data/x' : null) });
    const host = fakeHost({
      db_init: () => null,
      db_execute: () => null,
      db_query: () => [['singleton', 'Ada', '2026-01-01', '2026-01-02', null, null, 1, null]],
    });
    const backend = createDesktopBackend(host.invoke);
    await backend.open();
    const db = createDb(backend);
    await db.update(schema.profile).set({ name: 'Ada', dirty: true }).where(eq(schema.profile.id, 'singleton'));
    const rows = await db.select().from(schema.profile);
    expect(host.calls[0]).toEqual({ command: 'db_init', args: { customDir: '/data/x' } });
    expect(host.calls[1].command).toBe('db_execute');
    expect(host.calls[1].args.sql).toMatch(/^update "profile" set "name" = \?, "dirty" = \? where "profile"."id" = \?$/);
    expect(host.calls[1].args.params).toEqual(['Ada', 1, 'singleton']);
    expect(host.calls[2].command).toBe('db_query');
    expect(rows[0]).toMatchObject({ id: 'singleton', name: 'Ada', dirty: true });
  });

  it('keeps the custom folder the host opened from its own record when the page had lost it', async () => {
    const stored = new Map<string, string>();
    vi.stubGlobal('localStorage', { getItem: (k: string) => stored.get(k) ?? null, setItem: (k: string, v: string) => void stored.set(k, v), removeItem: (k: string) => void stored.delete(k) });
    const host = fakeHost({ db_init: () => '/media/drive/tallowind' });
    await createDesktopBackend(host.invoke).open();
    expect(host.calls[0]).toEqual({ command: 'db_init', args: { customDir: null } });
    expect(stored.get('tallowind-custom-data-dir')).toBe('/media/drive/tallowind');
  });

  it('answers a get that finds no row as not found', async () => {
    const host = fakeHost({ db_init: () => null, db_query: () => [] });
    const backend = createDesktopBackend(host.invoke);
    await backend.open();
    const row = await createDb(backend).select().from(schema.profile).where(eq(schema.profile.id, 'x')).get();
    expect(row).toBeUndefined();
  });

  it('keeps bound values out of a failed query error and its detail', async () => {
    const host = fakeHost({
      db_init: () => null,
      db_execute: () => {
        throw new Error('UNIQUE constraint failed: agent_state.key');
      },
    });
    const backend = createDesktopBackend(host.invoke);
    await backend.open();
    const secret = 'sk-or-v1-very-secret';
    const err = await createDb(backend)
      .insert(schema.agentState)
      .values({ key: 'api_key', value: secret })
      .then(() => null, (e: unknown) => e as Error);
    expect(err).toBeInstanceOf(Error);
    expect(err!.message).toMatch(/^Failed query: insert into "agent_state"/);
    expect(JSON.stringify(err, Object.getOwnPropertyNames(err))).not.toContain(secret);
    expect(errorDetail(err)).toBe(`${err!.message}\nUNIQUE constraint failed: agent_state.key`);
  });

  it.each([
    ['its connection', 'db_query', 'select 1', 'db not initialized - call db_init first'],
    ['its file', 'db_execute', 'create table t (x)',
      'database file is gone: /d/tallowind.db was deleted while tallowind was running, so nothing more is written to it. Put the file back, then restart tallowind'],
  ])('reports the host losing %s after a successful open as a database failure at once', async (_what, command, sql, answer) => {
    const host = fakeHost({
      db_init: () => null,
      [command]: () => {
        throw new Error(answer);
      },
    });
    const backend = createDesktopBackend(host.invoke);
    const method = command === 'db_query' ? 'all' : 'run';
    await expect(backend.query(sql, [], method)).rejects.toThrow();
    expect(databaseFailure()).toBeNull(); // not opened yet: the open's own failure belongs to the caller
    await backend.open();
    await expect(backend.query(sql, [], method)).rejects.toThrow();
    expect(databaseFailure()?.detail).toBe(answer);
  });

  it('sends the row writes of one turn as one batch, before a read of the same turn, each answered on its own', async () => {
    const host = fakeHost({
      db_init: () => null,
      db_execute: () => null,
      db_execute_batch: (a: { statements: { sql: string; rows?: unknown[][] }[] }) =>
        a.statements.flatMap((st) => st.rows
          ? st.rows.map((p) => (p[0] === 4 ? 'no such column: x' : null))
          : [st.sql.includes('bad') ? 'UNIQUE constraint failed: t.id' : null]),
      db_query: () => [[1]],
    });
    const backend = createDesktopBackend(host.invoke);
    await backend.open();
    const w1 = backend.query('insert into t values (?)', [1], 'run');
    const w2 = backend.query('insert into bad values (?)', [2], 'run');
    const w3 = backend.query('update t set x = ?', [3], 'run');
    const w4 = backend.query('update t set x = ?', [4], 'run');
    const w5 = backend.query('insert into t values (?)', [5], 'run');
    const read = backend.query('select * from t', [], 'all');
    await expect(w1).resolves.toEqual({ rows: [] });
    await expect(w2).rejects.toThrow('UNIQUE constraint failed: t.id');
    await expect(w3).resolves.toEqual({ rows: [] });
    await expect(w4).rejects.toThrow('no such column: x');
    await expect(w5).resolves.toEqual({ rows: [] });
    await expect(read).resolves.toEqual({ rows: [[1]] });
    expect(host.calls.slice(1).map((c) => c.command)).toEqual(['db_execute_batch', 'db_query']);
    // Writes in a row with one SQL text share an entry; the answers stay one per write.
    expect(host.calls[1].args.statements).toEqual([
      { sql: 'insert into t values (?)', params: [1] }, { sql: 'insert into bad values (?)', params: [2] },
      { sql: 'update t set x = ?', rows: [[3], [4]] }, { sql: 'insert into t values (?)', params: [5] },
    ]);
    // A lone write, and a statement that is not a row write, go as db_execute.
    await backend.query('delete from t', [], 'run');
    await backend.query('create table u (x)', [], 'run');
    expect(host.calls.slice(3).map((c) => c.command)).toEqual(['db_execute', 'db_execute']);
  });

  it('fails every write of a batch the host refused as a whole', async () => {
    const host = fakeHost({
      db_init: () => null,
      db_execute_batch: () => {
        throw new Error('database is locked');
      },
    });
    const backend = createDesktopBackend(host.invoke);
    await backend.open();
    const all = await Promise.allSettled([backend.query('insert into t values (1)', [], 'run'), backend.query('insert into t values (2)', [], 'run')]);
    expect(all.map((r) => r.status === 'rejected' && String((r.reason as Error).message))).toEqual(['database is locked', 'database is locked']);
  });

  it('passes a failing db_init on with the host text', async () => {
    const host = fakeHost({
      db_init: () => {
        throw new Error('failed to open encrypted database (wrong key or corrupt file): file is not a database');
      },
    });
    await expect(createDesktopBackend(host.invoke).open()).rejects.toThrow(/wrong key or corrupt file/);
  });
});
