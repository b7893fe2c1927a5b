import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  autoRetries, clearAutoRetries, countAutoRetry, dbRecovery, errorDetail, holdDbLock, isOpenInAnotherTabError,
  isUnreadableDatabaseError, moveDatabaseAside, requestStartFresh, takeStartFreshRequest, webStorageUnavailableReason,
} from '@/db/storage-guards';

function memoryStorage(fail = false) {
  const m = new Map<string, string>();
  return {
    getItem: (k: string) => {
      if (fail) throw new Error('denied');
      return m.has(k) ? m.get(k)! : null;
    },
    setItem: (k: string, v: string) => {
      if (fail) throw new Error('denied');
      m.set(k, v);
    },
    removeItem: (k: string) => void m.delete(k),
  };
}

afterEach(() => vi.unstubAllGlobals());

describe('error detail', () => {
  const failed = (cause: string) => Object.assign(new Error('Failed query: select 1\nparams: secret,2'), { cause: new Error(cause) });
  it.each([
    ['short cause', failed('0123456789'), 'Failed query: select 1\n0123456789'],
    ['cause of 299', failed('c'.repeat(299)), 'c'.repeat(299)],
    ['cause over 300', failed('c'.repeat(400)), 'c'.repeat(300)],
    ['plain text', 'x'.repeat(500), 'x'.repeat(300)],
    ['a host answer that is its own cause', new Error('disk I/O error', { cause: 'disk I/O error' }), 'disk I/O error'],
  ])('%s', (_name, error, expected) => {
    expect(errorDetail(error)).toBe(expected);
  });
  it('never shows the parameters', () => {
    expect(errorDetail(new Error('Failed query: update t set a = ?\nparams: token-123'))).toBe('Failed query: update t set a = ?');
  });
});

describe('start fresh and retries in session storage', () => {
  it.each([
    [30_000, false],
    [29_999, true],
    [-1, false],
  ])('a request %i ms old is honoured: %s, and always consumed', (age, honoured) => {
    vi.stubGlobal('sessionStorage', memoryStorage());
    requestStartFresh(1_000_000 - age);
    expect(takeStartFreshRequest(1_000_000)).toBe(honoured);
    expect(takeStartFreshRequest(1_000_000)).toBe(false);
  });

  it('counts retries only where session storage works', () => {
    vi.stubGlobal('sessionStorage', memoryStorage());
    expect(countAutoRetry()).toBe(true);
    expect(countAutoRetry()).toBe(true);
    expect(autoRetries()).toBe(2);
    clearAutoRetries();
    expect(autoRetries()).toBe(0);
    vi.stubGlobal('sessionStorage', memoryStorage(true));
    expect(countAutoRetry()).toBe(false);
  });
});

describe('recognising the failures', () => {
  it('offers recovery by reason, and nothing when disabled', () => {
    expect(dbRecovery('open-in-another-tab', true, 2)).toEqual({ waitForOtherTab: true, tryAgain: true, startFresh: false });
    expect(dbRecovery('open-in-another-tab', true, 3)).toEqual({ waitForOtherTab: false, tryAgain: true, startFresh: false });
    expect(dbRecovery('database-unreadable', true, 0)).toEqual({ waitForOtherTab: false, tryAgain: false, startFresh: true });
    expect(dbRecovery('unknown', true, 0)).toEqual({ waitForOtherTab: false, tryAgain: true, startFresh: false });
    expect(dbRecovery('database-unreadable', false, 0)).toEqual({ waitForOtherTab: false, tryAgain: false, startFresh: false });
  });

  it('classifies engine and storage errors', () => {
    const dom = Object.assign(new Error('Access Handles cannot be created'), { name: 'NoModificationAllowedError' });
    expect(isOpenInAnotherTabError(dom)).toBe(true);
    expect(isOpenInAnotherTabError(new Error('other'))).toBe(false);
    expect(isUnreadableDatabaseError(new Error('Error code 26: file is not a database'))).toBe(true);
    expect(isUnreadableDatabaseError(new Error('Error code 11: database disk image is malformed'))).toBe(true);
    expect(isUnreadableDatabaseError(new Error('Error code 110: x'))).toBe(false);
  });

  it('names a missing origin-private file system by the secure-context flag', () => {
    vi.stubGlobal('navigator', {});
    vi.stubGlobal('isSecureContext', false);
    expect(webStorageUnavailableReason()).toBe('insecure-origin');
    vi.stubGlobal('isSecureContext', true);
    expect(webStorageUnavailableReason()).toBe('unsupported-browser');
  });

  it('takes the tab lock when free, refuses when another tab holds it, and passes without Web Locks', async () => {
    vi.stubGlobal('navigator', {});
    expect(await holdDbLock()).toBe(true);
    vi.stubGlobal('navigator', { locks: { request: async (_n: string, _o: unknown, cb: (l: unknown) => unknown) => cb(null) } });
    expect(await holdDbLock()).toBe(false);
  });
});

// A small origin-private file system: folders of files with bytes, and move() on file handles.
function fakeOpfs(files: Record<string, string>) {
  const folders = new Map<string, Map<string, { bytes: Uint8Array }>>();
  const folder = (name: string) => {
    if (!folders.has(name)) folders.set(name, new Map());
    return folders.get(name)!;
  };
  const header = (path: string) => {
    const b = new Uint8Array(4096 + 10);
    b.set(new TextEncoder().encode(path));
    return b;
  };
  for (const [name, path] of Object.entries(files)) folder('expo-sqlite').set(name, { bytes: path ? header(path) : new Uint8Array() });
  const fileHandle = (dirName: string, name: string): any => ({
    kind: 'file',
    name,
    dir: dirName,
    async getFile() {
      const bytes = folder(this.dir).get(this.name)!.bytes;
      return { slice: (a: number, b: number) => ({ arrayBuffer: async () => bytes.slice(a, b).buffer }) };
    },
    async move(target: any, newName: string) {
      const f = folder(this.dir).get(this.name)!;
      folder(this.dir).delete(this.name);
      folder(target.name).set(newName, f);
      this.dir = target.name;
      this.name = newName;
    },
  });
  const dirHandle = (name: string): any => ({
    kind: 'directory',
    name,
    async getDirectoryHandle(n: string) {
      folder(n);
      return dirHandle(n);
    },
    async getFileHandle(n: string) {
      if (!folder(name).has(n)) folder(name).set(n, { bytes: new Uint8Array() });
      return fileHandle(name, n);
    },
    async removeEntry(n: string) {
      folder(name).delete(n);
    },
    async *entries() {
      for (const n of [...folder(name).keys()]) yield [n, fileHandle(name, n)];
    },
  });
  return { root: dirHandle('root'), folders };
}

describe('setting a damaged database aside', () => {
  it('moves the database and its journal, leaves empty files, and keeps unused files', async () => {
    const fs = fakeOpfs({ a: '/tallowind.db', b: '/tallowind.db-journal', c: '', d: '/other.db' });
    vi.stubGlobal('navigator', { storage: { getDirectory: async () => fs.root } });
    const names = await moveDatabaseAside('tallowind.db', Date.UTC(2026, 2, 5, 10, 20, 30, 123));
    expect(names).toEqual(['2026-03-05T10-20-30-123Z-tallowind.db', '2026-03-05T10-20-30-123Z-tallowind.db-journal']);
    expect([...fs.folders.get('tallowind-backups')!.keys()]).toEqual(names);
    const sqlite = fs.folders.get('expo-sqlite')!;
    expect([...sqlite.keys()].sort()).toEqual(['a', 'b', 'c', 'd']);
    expect(sqlite.get('a')!.bytes.length).toBe(0);
    expect(sqlite.get('d')!.bytes.length).toBeGreaterThan(0);
  });
});
