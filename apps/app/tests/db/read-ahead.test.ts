import fs from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { withReadAhead, type FileMethods } from '@/db/read-ahead';
import { runStatement, type SqliteApi } from '@/db/worker-core';

const base = fileURLToPath(new URL('../../node_modules/expo-sqlite/web/wa-sqlite/', import.meta.url).href);
const { MemoryVFS } = (await import(/* @vite-ignore */ base + 'MemoryVFS.js')) as { MemoryVFS: new (name: string, module: unknown) => FileMethods };

const MAIN_DB = 0x100;
const CREATE = 0x4;

/** MemoryVFS counting the reads that reach it. */
class CountingVFS extends MemoryVFS {
  reads = 0;
  jRead(fileId: number, pData: Uint8Array, iOffset: number) {
    this.reads++;
    return super.jRead(fileId, pData, iOffset);
  }
}

// Small chunks and a cache of three of them, so reads cross edges, chunks are evicted and the last one is short.
const Cached = withReadAhead(CountingVFS, 64, 192);

function rng(seed: number) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}

describe('reads of the database file through the chunk cache', () => {
  it('answers every read as the file would while it is written, grown and cut', () => {
    const plain = new MemoryVFS('plain', null);
    const cached = new Cached('cached', null);
    const flags = new DataView(new ArrayBuffer(4));
    for (const v of [plain, cached]) v.jOpen('main.db', 1, MAIN_DB | CREATE, flags);
    const rand = rng(7);
    for (let step = 0; step < 4000; step++) {
      const op = rand();
      const at = Math.floor(rand() * 700);
      if (op < 0.3) {
        const data = Uint8Array.from({ length: 1 + Math.floor(rand() * 100) }, () => Math.floor(rand() * 256));
        expect(cached.jWrite(1, data.slice(), at)).toBe(plain.jWrite(1, data.slice(), at));
      } else if (op < 0.35) {
        expect(cached.jTruncate(1, at)).toBe(plain.jTruncate(1, at));
      } else {
        const n = 1 + Math.floor(rand() * 90);
        const a = new Uint8Array(n);
        const b = new Uint8Array(n);
        expect(cached.jRead(1, b, at)).toBe(plain.jRead(1, a, at));
        expect(b).toEqual(a);
      }
    }
  });

  it('reads each chunk of a scan from the file once and leaves other files alone', () => {
    const vfs = new Cached('scan', null);
    const flags = new DataView(new ArrayBuffer(4));
    vfs.jOpen('main.db', 1, MAIN_DB | CREATE, flags);
    vfs.jOpen('main.db-journal', 2, 0x800 | CREATE, flags);
    const bytes = Uint8Array.from({ length: 640 }, (_, i) => i % 251);
    vfs.jWrite(1, bytes, 0);
    vfs.jWrite(2, bytes, 0);
    const page = new Uint8Array(16);
    for (let at = 0; at < 640; at += 16) {
      vfs.jRead(1, page, at);
      expect(page).toEqual(bytes.subarray(at, at + 16));
    }
    expect(vfs.reads).toBe(10);
    for (let at = 0; at < 640; at += 16) vfs.jRead(2, page, at);
    expect(vfs.reads).toBe(50);
  });

  it('keeps a real database whole through writes, a vacuum and a reopen', async () => {
    const { default: Factory } = await import(/* @vite-ignore */ base + 'wa-sqlite.js');
    const SQLite = await import(/* @vite-ignore */ base + 'sqlite-api.js');
    const module = await Factory({ wasmBinary: fs.readFileSync(base + 'wa-sqlite.wasm') });
    const api = SQLite.Factory(module) as SqliteApi & {
      vfs_register(vfs: unknown, makeDefault: boolean): number;
      open_v2(name: string, flags: number, vfs: string): Promise<number>;
      close(db: number): Promise<number>;
    };
    const vfs = new (withReadAhead(MemoryVFS, 4096, 3 * 4096))('ahead', module);
    api.vfs_register(vfs, false);
    const q = (db: number, sql: string, params: unknown[] = []) => runStatement(api, db, sql, params, 'all') as Promise<unknown[][]>;
    let db = await api.open_v2('t.db', 0x2 | CREATE, 'ahead');
    await api.exec(db, 'PRAGMA cache_size = 2; CREATE TABLE r (id INTEGER PRIMARY KEY, s TEXT);');
    // 1,000 rows of 500 bytes: a file some forty times the cache, in a few seconds on a busy machine.
    const n = 1000;
    await api.exec(db, `WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ${n}) INSERT INTO r SELECT i, printf('%0500d', i) FROM c;`);
    await api.exec(db, "UPDATE r SET s = s || 'x' WHERE id % 3 = 0; DELETE FROM r WHERE id % 4 = 0;");
    await api.exec(db, "BEGIN; UPDATE r SET s = 'gone'; ROLLBACK; VACUUM;");
    const expected = [[n - n / 4, (n * (n + 1)) / 2 - (4 * (n / 4) * (n / 4 + 1)) / 2, Math.floor(n / 3) - Math.floor(n / 12)]];
    const check = "SELECT count(*), sum(id), sum(s LIKE '%x') FROM r";
    expect(await q(db, check)).toEqual(expected);
    await api.close(db);
    db = await api.open_v2('t.db', 0x2, 'ahead');
    expect(await q(db, 'PRAGMA integrity_check')).toEqual([['ok']]);
    expect(await q(db, check)).toEqual(expected);
    await api.close(db);
  });
});
