// Tracked writes. Statements are sent at once, in call order, and both back ends run them in
// arrival order, so an insert followed by a patch of the same row lands in that order. Results are
// taken in the same order: when a write fails, it and every write after it are sent again, in
// order, after a pause. Every write the store makes sets columns to fixed values (or inserts a
// row that then exists), so replaying the tail leaves each row as the last write meant it and an
// earlier write can never overwrite a later one. A write that keeps failing, or the host reporting
// that it lost its database, puts the page into the database-error state; the queued writes are
// kept and retried from then on. A statement's own fault (a refused value, a constraint) fails that
// write alone: it is tried once more by itself, since a refusal of a whole message also fails the
// writes that travelled with it, and dropped if it fails alone too.
import { describeError } from './errors';
import { databaseFailure, isHostDatabaseLost, reportDatabaseFailure } from './failure';

/** A statement whose re-run cannot succeed: it is logged and dropped instead of blocking the rest. */
const STATEMENT_FAULT =
  /constraint failed|syntax error|no such (table|column)|has no column|Wrong number of parameters|Execute returned results|Multiple statements|datatype mismatch|too many SQL variables|no statement in the SQL text|invalid args|malformed bridge message|string or blob too big|NUL byte|invalid utf-8|valid UTF-8|surrogate/i;

export const RETRY_DELAYS_MS = [200, 1000, 4000];
export const FAILED_RETRY_MS = 5000;

type Runnable = PromiseLike<unknown> | (() => PromiseLike<unknown>);

interface Entry {
  run: () => PromiseLike<unknown>;
  attempt: Promise<unknown> | null;
  failures: number;
  /** Whether the current attempt was sent by itself. */
  alone: boolean;
  release: () => void;
  done: Promise<void>;
}

const queue: Entry[] = [];
const watched = new Set<Promise<void>>();
let pumping = false;
let pausing = false;
let delays = { retry: RETRY_DELAYS_MS, failed: FAILED_RETRY_MS };

const sleep = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));
const isPromise = (v: unknown): v is Promise<unknown> => v instanceof Promise;

function logFailure(e: unknown) {
  console.warn('[db] write failed', describeError(e));
}

function dispatch(e: Entry, alone = false): void {
  e.alone = alone;
  let attempt: Promise<unknown>;
  try {
    attempt = Promise.resolve(e.run());
  } catch (err) {
    attempt = Promise.reject(err);
  }
  attempt.catch(() => {}); // looked at in order by the pump
  e.attempt = attempt;
}

function enqueue(run: () => PromiseLike<unknown>): void {
  let release!: () => void;
  const done = new Promise<void>((r) => (release = r));
  const entry: Entry = { run, attempt: null, failures: 0, alone: false, release, done };
  queue.push(entry);
  if (!pausing) dispatch(entry); // while pausing, the replay sends it in its turn
  if (databaseFailure()) entry.release(); // a flush must not wait for a database that is gone
  void pump();
}

async function pump(): Promise<void> {
  if (pumping) return;
  pumping = true;
  // Set while the head is re-sent by itself: the writes behind it wait, and are sent again after it
  // if it lands (it then ran after them).
  let isolating = false;
  const endIsolation = (replay: boolean) => {
    isolating = false;
    pausing = false;
    for (const q of queue) if (replay || !q.attempt) dispatch(q);
  };
  try {
    while (queue.length) {
      const head = queue[0];
      try {
        if (!head.attempt) dispatch(head);
        await head.attempt;
        queue.shift();
        head.release();
        if (isolating) endIsolation(true);
        continue;
      } catch (e) {
        logFailure(e);
        const text = describeError(e);
        if (STATEMENT_FAULT.test(text) && !isHostDatabaseLost(text)) {
          if (head.alone) {
            queue.shift();
            head.release();
            if (isolating) endIsolation(false);
          } else {
            isolating = true;
            pausing = true;
            dispatch(head, true);
          }
          continue;
        }
        isolating = false;
        head.failures += 1;
        if (isHostDatabaseLost(text) || head.failures > delays.retry.length) {
          reportDatabaseFailure(text);
        }
        pausing = true;
        if (databaseFailure()) {
          for (const q of queue) q.release();
          await sleep(delays.failed);
        } else {
          await sleep(delays.retry[head.failures - 1]);
        }
        pausing = false;
        for (const q of queue) dispatch(q);
      }
    }
  } finally {
    pumping = false;
    pausing = false;
  }
}

/**
 * Starts a write without making the caller wait. A query of the builder or a function that starts
 * the write is queued and retried; an already running promise is only watched (it cannot be re-run).
 */
export function track(write: Runnable): void {
  if (typeof write === 'function') {
    enqueue(write);
  } else if (isPromise(write)) {
    const w = write.then(
      () => undefined,
      (e) => logFailure(e),
    );
    watched.add(w);
    void w.finally(() => watched.delete(w));
  } else {
    // The builder's queries run again on every then(): the same object serves every retry.
    enqueue(() => write);
  }
}

/** Settles once every write pending now has settled (or been kept after a database failure). */
export function flushDb(): Promise<void> {
  const waits = [...queue.map((e) => e.done), ...watched];
  return Promise.all(waits).then(() => undefined);
}

export const pendingWrites = () => queue.length + watched.size;

/** Tests only. */
export function configureWriteQueueForTests(d: { retry: number[]; failed: number }): void {
  delays = d;
}

/** Tests only: drop every queued write. */
export function clearWriteQueueForTests(): void {
  for (const e of queue.splice(0)) e.release();
}
