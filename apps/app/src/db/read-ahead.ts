// Reads of the main database file in large aligned chunks, kept in a bounded cache. SQLite asks its
// file for one page at a time, and every read of an origin-private file is a call out of the wasm
// module (in chromium's off-the-record profiles a far dearer one than in a regular profile): a start that
// reads a 10 MB database did that some 2,500 times. The worker holds the file's only access handle,
// so nothing else changes it; every write goes through here and updates the chunks it overlaps.

const SQLITE_OK = 0;
const SQLITE_OPEN_MAIN_DB = 0x100;

/** The file methods of a wa-sqlite VFS that the cache takes part in. */
export interface FileMethods {
  jOpen(name: string | null, fileId: number, flags: number, pOutFlags: DataView): number;
  jClose(fileId: number): number;
  jRead(fileId: number, pData: Uint8Array, iOffset: number): number;
  jWrite(fileId: number, pData: Uint8Array, iOffset: number): number;
  jTruncate(fileId: number, iSize: number): number;
  jFileSize(fileId: number, pSize64: DataView): number;
}

// Reading 10 MB in 64 KB parts took 215 ms in chromium, in 4 KB pages 1.7-4.4 s, in 256 KB parts 345 ms.
export const CHUNK_BYTES = 64 * 1024;
export const CACHE_BYTES = 32 * 1024 * 1024;

interface Cached {
  size: number;
  /** Chunk index -> the file's bytes from index * CHUNK_BYTES, as many as the file had then. */
  chunks: Map<number, Uint8Array>;
}

type Ctor<T> = new (...args: any[]) => T; // eslint-disable-line @typescript-eslint/no-explicit-any

export function withReadAhead<T extends Ctor<FileMethods>>(Base: T, chunkBytes = CHUNK_BYTES, cacheBytes = CACHE_BYTES) {
  class ReadAhead extends Base {
    #files = new Map<number, Cached>();
    #held = 0;

    #sizeOf(fileId: number): number | null {
      const view = new DataView(new ArrayBuffer(8));
      if (super.jFileSize(fileId, view) !== SQLITE_OK) return null;
      return Number(view.getBigInt64(0, true));
    }

    #drop(file: Cached, index: number) {
      const c = file.chunks.get(index);
      if (!c) return;
      this.#held -= c.byteLength;
      file.chunks.delete(index);
    }

    #dropAll(file: Cached) {
      for (const c of file.chunks.values()) this.#held -= c.byteLength;
      file.chunks.clear();
    }

    // The oldest chunks go first: a start reads each page about once, mostly in file order.
    #makeRoom(bytes: number) {
      for (const file of this.#files.values()) {
        for (const index of file.chunks.keys()) {
          if (this.#held + bytes <= cacheBytes) return;
          this.#drop(file, index);
        }
      }
    }

    jOpen(name: string | null, fileId: number, flags: number, pOutFlags: DataView): number {
      const rc = super.jOpen(name, fileId, flags, pOutFlags);
      if (rc === SQLITE_OK && flags & SQLITE_OPEN_MAIN_DB) {
        const size = this.#sizeOf(fileId);
        if (size !== null) this.#files.set(fileId, { size, chunks: new Map() });
      }
      return rc;
    }

    jClose(fileId: number): number {
      const file = this.#files.get(fileId);
      if (file) {
        this.#dropAll(file);
        this.#files.delete(fileId);
      }
      return super.jClose(fileId);
    }

    jRead(fileId: number, pData: Uint8Array, iOffset: number): number {
      const file = this.#files.get(fileId);
      const n = pData.byteLength;
      const index = Math.floor(iOffset / chunkBytes);
      const at = iOffset - index * chunkBytes;
      // Reads past the end or across a chunk's edge are left to the file itself (short reads and all).
      if (!file || iOffset + n > file.size || at + n > chunkBytes) return super.jRead(fileId, pData, iOffset);
      let chunk = file.chunks.get(index);
      if (!chunk || at + n > chunk.byteLength) {
        if (chunk) this.#drop(file, index);
        const length = Math.min(chunkBytes, file.size - index * chunkBytes);
        this.#makeRoom(length);
        const buf = new Uint8Array(length);
        const rc = super.jRead(fileId, buf, index * chunkBytes);
        if (rc !== SQLITE_OK) return super.jRead(fileId, pData, iOffset);
        chunk = buf;
        file.chunks.set(index, chunk);
        this.#held += length;
      }
      pData.set(chunk.subarray(at, at + n));
      return SQLITE_OK;
    }

    jWrite(fileId: number, pData: Uint8Array, iOffset: number): number {
      const file = this.#files.get(fileId);
      const rc = super.jWrite(fileId, pData, iOffset);
      if (!file) return rc;
      if (rc !== SQLITE_OK) {
        // What reached the file is unknown: read it again.
        this.#dropAll(file);
        file.size = this.#sizeOf(fileId) ?? 0;
        return rc;
      }
      const end = iOffset + pData.byteLength;
      for (let index = Math.floor(iOffset / chunkBytes); index * chunkBytes < end; index++) {
        const chunk = file.chunks.get(index);
        if (!chunk) continue;
        const start = index * chunkBytes;
        const from = Math.max(iOffset, start);
        const to = Math.min(end, start + chunk.byteLength);
        // Bytes past a short chunk's end are not held; a read of them fetches the chunk again.
        if (to > from) chunk.set(pData.subarray(from - iOffset, to - iOffset), from - start);
      }
      file.size = Math.max(file.size, end);
      return rc;
    }

    jTruncate(fileId: number, iSize: number): number {
      const file = this.#files.get(fileId);
      const rc = super.jTruncate(fileId, iSize);
      if (file) {
        for (const [index, chunk] of [...file.chunks]) {
          if (index * chunkBytes + chunk.byteLength > iSize) this.#drop(file, index);
        }
        file.size = rc === SQLITE_OK ? iSize : (this.#sizeOf(fileId) ?? 0);
      }
      return rc;
    }
  }
  return ReadAhead;
}
