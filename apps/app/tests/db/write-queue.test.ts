import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { databaseFailure, onDatabaseFailure, resetDatabaseFailure } from '@/db/failure';
import { clearWriteQueueForTests, configureWriteQueueForTests, flushDb, pendingWrites, RETRY_DELAYS_MS, FAILED_RETRY_MS, track } from '@/db/write-queue';

const warn = vi.spyOn(console, 'warn');

beforeEach(() => {
  warn.mockImplementation(() => {});
  configureWriteQueueForTests({ retry: [1, 1, 1], failed: 5 });
});
afterEach(async () => {
  configureWriteQueueForTests({ retry: RETRY_DELAYS_MS, failed: FAILED_RETRY_MS });
  clearWriteQueueForTests();
  resetDatabaseFailure();
  warn.mockReset();
});

const ok = (log: string[], name: string) => () => {
  log.push(name);
  return Promise.resolve();
};

describe('tracked writes', () => {
  it('start in call order without waiting, and flush waits for them all', async () => {
    const started: string[] = [];
    let finished = 0;
    const slow = (name: string, ms: number) => () => {
      started.push(name);
      return new Promise((r) => setTimeout(() => r(finished++), ms));
    };
    track(slow('a', 15));
    track(slow('b', 1));
    track(slow('c', 5));
    await Promise.resolve();
    expect(started).toEqual(['a', 'b', 'c']);
    await flushDb();
    expect(finished).toBe(3);
    expect(pendingWrites()).toBe(0);
  });

  it('a failing write is replayed with the writes after it, so the later write still wins; logs carry no parameters', async () => {
    const row = { v: '' };
    const applied: string[] = [];
    let attempts = 0;
    track(() => {
      attempts++;
      if (attempts < 3) return Promise.reject(Object.assign(new Error('Failed query: update x set a = ?\nparams: secret-token'), { cause: new Error('disk I/O error') }));
      applied.push('a');
      row.v = 'a';
      return Promise.resolve();
    });
    track(() => {
      applied.push('b');
      row.v = 'b';
      return Promise.resolve();
    });
    await flushDb();
    expect(row.v).toBe('b');
    expect(applied.slice(-2)).toEqual(['a', 'b']);
    expect(databaseFailure()).toBeNull();
    const logged = warn.mock.calls.map((c) => c.join(' ')).join('\n');
    expect(logged).toContain('[db] write failed');
    expect(logged).not.toContain('secret-token');
  });

  it('a write that keeps failing signals the database failure, is kept, and succeeds later', async () => {
    const failures: string[] = [];
    const off = onDatabaseFailure((f) => failures.push(f.detail));
    let broken = true;
    const log: string[] = [];
    track(() => (broken ? Promise.reject(new Error('disk I/O error')) : Promise.resolve(log.push('kept'))));
    track(ok(log, 'after'));
    await flushDb(); // resolves once the failure is signalled, though the writes are still queued
    expect(failures).toEqual(['disk I/O error']);
    expect(pendingWrites()).toBe(2);
    broken = false;
    await vi.waitFor(() => expect(log.slice(-2)).toEqual(['kept', 'after']));
    expect(log.filter((x) => x === 'kept')).toHaveLength(1);
    off();
  });

  it('the host losing its database fails at once', async () => {
    track(() => Promise.reject(new Error('db not initialized - call db_init first')));
    await flushDb();
    expect(databaseFailure()?.detail).toContain('db not initialized');
  });

  it('a statement that can never succeed is logged and dropped without blocking the rest', async () => {
    const log: string[] = [];
    track(() => Promise.reject(new Error('NOT NULL constraint failed: tasks.updated_at')));
    track(ok(log, 'next'));
    await flushDb();
    expect(log).toEqual(['next']);
    expect(databaseFailure()).toBeNull();
  });

  it('flush resolves at once when nothing is pending, and waits for running promises', async () => {
    await flushDb();
    let done = false;
    track(new Promise<void>((r) => setTimeout(() => { done = true; r(); }, 5)));
    track(Promise.reject(new Error('boom')));
    await flushDb();
    expect(done).toBe(true);
  });
});
