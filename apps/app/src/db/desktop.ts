// The desktop back end: the host owns the encrypted file; statements cross the bridge as SQL text
// with positional parameters.
import { getCustomDataDir, setCustomDataDir } from '@/platform/prefs';
import { invoke } from '@/platform/shell';
import type { DbBackend, Method, ProxyResult } from './backend';
import { isHostDatabaseLost, reportDatabaseFailure } from './failure';

type Invoke = (command: string, args?: object) => Promise<unknown>;

// Row writes started in one turn share one host transaction (one commit instead of one each); the
// host still runs each as if alone and answers each on its own.
const ROW_WRITE = /^\s*(insert|update|delete|replace)\b/i;
const BATCH_MAX = 500;

interface Write {
  sql: string;
  params: unknown[];
  resolve: () => void;
  reject: (e: unknown) => void;
}

type BatchEntry = { sql: string; params: unknown[] } | { sql: string; rows: unknown[][] };

// Writes in a row with one SQL text (a store action's upserts) go as one entry with their rows of
// parameters: the text crosses to the host, and is looked up there, once instead of per write. The
// host answers each row in its place, so the answers still line up with the writes.
function grouped(writes: Write[]): BatchEntry[] {
  const out: BatchEntry[] = [];
  for (let i = 0; i < writes.length; ) {
    let j = i + 1;
    while (j < writes.length && writes[j].sql === writes[i].sql) j++;
    out.push(j - i === 1
      ? { sql: writes[i].sql, params: writes[i].params }
      : { sql: writes[i].sql, rows: writes.slice(i, j).map((w) => w.params) });
    i = j;
  }
  return out;
}

export function createDesktopBackend(call: Invoke = invoke): DbBackend {
  let opened = false;
  let batch: Write[] | null = null;
  const lost = (e: unknown) => {
    // The host lost its connection or its file after we had one: nothing later can be stored.
    if (opened && e instanceof Error && isHostDatabaseLost(e.message)) reportDatabaseFailure(e.message);
    return e;
  };
  // Sends the writes waiting for the end of the turn. A read sends them first: the host runs calls
  // in arrival order, so the read sees them.
  const flush = () => {
    const b = batch;
    batch = null;
    if (!b) return;
    if (b.length === 1) {
      const [w] = b;
      call('db_execute', { sql: w.sql, params: w.params }).then(() => w.resolve(), (e) => w.reject(lost(e)));
      return;
    }
    call('db_execute_batch', { statements: grouped(b) }).then(
      (answers) => {
        b.forEach((w, i) => {
          const error = Array.isArray(answers) ? answers[i] : 'malformed answer from the host';
          if (error === null) w.resolve();
          else w.reject(lost(new Error(String(error))));
        });
      },
      (e) => {
        lost(e);
        for (const w of b) w.reject(e);
      },
    );
  };
  return {
    async open() {
      // The host answers the custom folder it opened: its own record when this page had lost its word for it.
      const folder = await call('db_init', { customDir: getCustomDataDir() });
      if (typeof folder === 'string' && folder !== getCustomDataDir()) setCustomDataDir(folder);
      opened = true;
    },
    async query(sql: string, params: unknown[], method: Method): Promise<ProxyResult> {
      if (method === 'run' && ROW_WRITE.test(sql)) {
        await new Promise<void>((resolve, reject) => {
          if (!batch) {
            batch = [];
            queueMicrotask(flush);
          }
          batch.push({ sql, params, resolve, reject });
          if (batch.length >= BATCH_MAX) flush();
        });
        return { rows: [] };
      }
      flush();
      try {
        if (method === 'run') {
          await call('db_execute', { sql, params });
          return { rows: [] };
        }
        const rows = (await call('db_query', { sql, params })) as unknown[][];
        // A lookup that finds nothing is "not found" (undefined), never an empty record.
        return { rows: method === 'get' ? rows[0] : rows };
      } catch (e) {
        throw lost(e);
      }
    },
  };
}
