// The browser back end: SQLite in a worker over the origin-private file system, guarded by the
// storage checks and the one-tab lock, migrated by the page's own runner inside the worker.
import type { DbBackend, Method, ProxyResult } from './backend';
import {
  clearAutoRetries, databaseWasMade, errorDetail, holdDbLock, isOpenInAnotherTabError, isPrivateWindow, isStorageFailure,
  isUnreadableDatabaseError, markDatabaseMade, moveDatabaseAside, requestPersistentStorage, takeStartFreshRequest,
  webStorageUnavailableReason, WebStorageUnavailableError,
} from './storage-guards';
import { reportDatabaseFailure } from './failure';
import { DATABASE_MISSING, fromWireError } from './worker-core';
import type { WorkerReply, WorkerRequest } from './worker';
import { createDbWorker } from './worker-factory';

export const BROWSER_DB_NAME = 'tallowind.db';

type DistributiveOmit<T, K extends keyof T> = T extends unknown ? Omit<T, K> : never;
type Pending = { resolve: (v: unknown) => void; reject: (e: Error) => void; parts?: unknown[][][] };

/** The page's end of the worker: one request per message, answered in order. */
export class WorkerClient {
  private nextId = 1;
  private pending = new Map<number, Pending>();
  /** Set once the worker failed: nothing sent after it would ever be answered. */
  private failed: Error | null = null;
  constructor(private readonly worker: Worker) {
    worker.onmessage = (event: MessageEvent<WorkerReply>) => {
      const reply = event.data;
      const p = this.pending.get(reply.id);
      if (!p) return;
      if (reply.ok && reply.partial) {
        (p.parts ??= []).push(reply.rows as unknown[][]);
        return;
      }
      this.pending.delete(reply.id);
      if (!reply.ok) p.reject(fromWireError(reply.error));
      else if (reply.json !== undefined) p.resolve(JSON.parse(reply.json));
      else if (p.parts) p.resolve(p.parts.flat().concat(reply.rows as unknown[][]));
      else p.resolve(reply.rows);
    };
    worker.onerror = (event) => {
      const err = new Error(`database worker failed: ${(event as ErrorEvent).message ?? 'unknown'}`);
      for (const p of this.pending.values()) p.reject(err);
      this.pending.clear();
      this.failed = err;
    };
  }
  request(msg: DistributiveOmit<WorkerRequest, 'id'>): Promise<unknown> {
    const id = this.nextId++;
    if (this.failed) return Promise.reject(this.failed);
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ ...msg, id });
    });
  }
}

/**
 * `createAnew`: the caller erased the database on purpose (erasing all data), so a missing file is
 * made; otherwise, once this browser has made its database, a missing or empty file is an error.
 */
export function createBrowserBackend(createWorker: () => Worker = createDbWorker, createAnew = false): DbBackend {
  let client: WorkerClient | null = null;
  let worker: Worker | null = null;
  let opened = false;
  return {
    async open() {
      // A benchmark's bare window (no host, no origin-private file system) sets this before the page
      // starts: the database then lives in the worker's memory and is gone with the page.
      if ((globalThis as { __TALLOWIND_MEMORY_DB__?: unknown }).__TALLOWIND_MEMORY_DB__ === true) {
        worker = createWorker();
        const c = new WorkerClient(worker);
        await c.request({ op: 'open', name: BROWSER_DB_NAME, memory: true });
        client = c;
        return;
      }
      const startFresh = takeStartFreshRequest();
      const reason = webStorageUnavailableReason();
      if (reason) throw new WebStorageUnavailableError(reason);
      if (await isPrivateWindow()) throw new WebStorageUnavailableError('private-window');
      if (!(await holdDbLock())) throw new WebStorageUnavailableError('open-in-another-tab');
      if (startFresh) {
        const names = await moveDatabaseAside(BROWSER_DB_NAME);
        console.warn('[db] started fresh, backup kept:', names);
      }
      worker = createWorker();
      const c = new WorkerClient(worker);
      try {
        await c.request({ op: 'open', name: BROWSER_DB_NAME, mustExist: databaseWasMade() && !startFresh && !createAnew });
      } catch (e) {
        if (isOpenInAnotherTabError(e)) throw new WebStorageUnavailableError('open-in-another-tab');
        if (isUnreadableDatabaseError(e) || (e as Error).name === DATABASE_MISSING) throw new WebStorageUnavailableError('database-unreadable');
        throw e;
      }
      client = c;
      opened = true;
      markDatabaseMade();
      clearAutoRetries();
      requestPersistentStorage();
    },
    async query(sql: string, params: unknown[], method: Method): Promise<ProxyResult> {
      if (!client) throw new Error('database not open');
      try {
        return { rows: await client.request({ op: 'query', sql, params, method }) };
      } catch (e) {
        // The file or the worker failed, not the statement: the user sees the error screen instead of
        // screens that stay blank, and nothing more is taken as stored.
        if (opened && isStorageFailure(e)) reportDatabaseFailure(errorDetail(e), 'unknown');
        throw e;
      }
    },
    async close() {
      // Only ended, the worker would let go of the files' access handles some time later; the erase removes
      // and opens the files again right after, so the worker closes them first.
      const [c, w] = [client, worker];
      worker = null;
      client = null;
      await c?.request({ op: 'close' }).catch(() => {});
      w?.terminate();
    },
  };
}
