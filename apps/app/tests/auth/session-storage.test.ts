import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { sessionStorageAdapter as store } from '@/auth/session-storage';
import { desktopPage, type MemoryStorage } from './desktop-env';
import type { TestSqlite } from '../store/sqlite';

let db: TestSqlite;
let ls: MemoryStorage;
const row = async (k: string) => (await db.rows(`SELECT value FROM sync_state WHERE key = ?`, [`auth:${k}`]))[0]?.value ?? null;

beforeEach(async () => {
  ({ db, ls } = await desktopPage());
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterAll(() => {
  delete (globalThis as Record<string, unknown>).window;
  delete (globalThis as Record<string, unknown>).localStorage;
});

describe('desktop session storage', () => {
  it('writes, replaces and reads rows auth:<key>', async () => {
    await store.setItem('sb-token', '{"a":1}');
    await store.setItem('sb-token', '{"a":2}');
    expect(await row('sb-token')).toBe('{"a":2}');
    expect(await store.getItem('sb-token')).toBe('{"a":2}');
    expect(ls.length).toBe(0);
  });

  it('moves a session an earlier version kept in local storage; the database copy wins when both exist', async () => {
    ls.setItem('k1', 'old-session');
    expect(await store.getItem('k1')).toBe('old-session');
    expect(await row('k1')).toBe('old-session');
    expect(ls.getItem('k1')).toBeNull();

    await store.setItem('k2', 'db-session');
    ls.setItem('k2', 'stale');
    expect(await store.getItem('k2')).toBe('db-session');
    expect(ls.getItem('k2')).toBeNull();
  });

  it('a failed move keeps the local copy and tries again on the next read', async () => {
    ls.setItem('k', 'legacy');
    db.failWhen((sql) => /insert/i.test(sql));
    expect(await store.getItem('k')).toBe('legacy');
    expect(ls.getItem('k')).toBe('legacy');
    db.failWhen(null);
    expect(await store.getItem('k')).toBe('legacy');
    expect(await row('k')).toBe('legacy');
    expect(ls.getItem('k')).toBeNull();
  });

  it('a failed delete neutralises the row with "null"; a failing read gives null', async () => {
    await store.setItem('k', 'session');
    db.failWhen((sql) => /delete/i.test(sql));
    await store.removeItem('k');
    db.failWhen(null);
    expect(await row('k')).toBe('null');
    db.failWhen(() => true);
    expect(await store.getItem('k')).toBeNull();
    await expect(store.setItem('k', 'x')).resolves.toBeUndefined();
    db.failWhen(null);
  });

  it('the warnings name the key and the error class, never the stored text', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    db.failWhen(() => true);
    await store.setItem('k', 'secret-refresh-token');
    db.failWhen(null);
    const logged = JSON.stringify(warn.mock.calls);
    expect(logged).toContain('[auth] session storage setItem failed');
    expect(logged).not.toContain('secret-refresh-token');
  });
});
