// Odd texts on their way to the desktop host, through the store, the write queue and the desktop back
// end's batching, against a host that reads arguments as strictly as the real one used to: a message
// holding a text that is not well formed is refused whole.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setBackendForTests, wellFormed } from '@/db/client';
import { createDesktopBackend } from '@/db/desktop';
import { databaseFailure, resetDatabaseFailure } from '@/db/failure';
import { clearWriteQueueForTests, configureWriteQueueForTests, FAILED_RETRY_MS, flushDb, RETRY_DELAYS_MS } from '@/db/write-queue';
import { createAppStore } from '@/store';
import { freshTestSqlite, type TestSqlite } from '../store/sqlite';

const LONE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const MB = 'x'.repeat(1 << 20);

// What reaches the database for each text a user, a file or the assistant may hand the store.
const TEXTS: [string, string, string][] = [
  ['half an emoji (high surrogate)', 'bad \ud83d title', 'bad \ufffd title'],
  ['a lone low surrogate', 'tail \ude00', 'tail \ufffd'],
  ['a pair in the wrong order', '\ude00\ud83d', '\ufffd\ufffd'],
  ['a whole emoji', 'ok \ud83d\ude00', 'ok \ud83d\ude00'],
  ['a NUL', 'a\u0000b', 'a\ufffdb'],
  ['a line separator', 'a\u2028b\u2029c', 'a\u2028b\u2029c'],
  ['1 MB of text', MB, MB],
];

interface StrictHost {
  invoke(command: string, args?: any): Promise<unknown>;
  refusedMessages: number;
  /** Refuse every statement whose SQL matches, as the host refuses a statement it cannot run. */
  refuse(test: ((sql: string, params: unknown[]) => string | null) | null): void;
}

function strictHost(db: TestSqlite): StrictHost {
  let refuse: ((sql: string, params: unknown[]) => string | null) | null = null;
  const host: StrictHost = {
    refusedMessages: 0,
    refuse: (t) => (refuse = t),
    async invoke(command, args) {
      let unreadable = false;
      JSON.stringify(args ?? {}, (_k, v) => ((unreadable ||= typeof v === 'string' && LONE.test(v)), v));
      if (unreadable) {
        host.refusedMessages++;
        throw new Error('malformed bridge message');
      }
      if (command === 'db_init') return null;
      const one = async (sql: string, params: unknown[], method: 'run' | 'all') => {
        const own = refuse?.(sql, params);
        if (own) throw new Error(own);
        return (await db.exec(sql, params, method)).rows;
      };
      if (command === 'db_execute') return one(args.sql, args.params, 'run').then(() => null);
      if (command === 'db_query') return one(args.sql, args.params, 'all');
      if (command === 'db_execute_batch') {
        const answers: (string | null)[] = [];
        // A group stands for one statement per row of parameters.
        for (const s of args.statements) {
          for (const params of s.rows ?? [s.params]) answers.push(await one(s.sql, params, 'run').then(() => null, (e: Error) => e.message));
        }
        return answers;
      }
      throw new Error(`unexpected ${command}`);
    },
  };
  return host;
}

let db: TestSqlite;
let host: StrictHost;

beforeEach(async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  configureWriteQueueForTests({ retry: [1, 1, 1], failed: 5 });
  await flushDb();
  db = await freshTestSqlite();
  host = strictHost(db);
  const backend = createDesktopBackend(host.invoke);
  await backend.open();
  setBackendForTests(backend);
});

afterEach(() => {
  configureWriteQueueForTests({ retry: RETRY_DELAYS_MS, failed: FAILED_RETRY_MS });
  clearWriteQueueForTests();
  resetDatabaseFailure();
  vi.restoreAllMocks();
});

async function hydrated() {
  const store = createAppStore();
  await store.getState().hydrate();
  await flushDb();
  return store;
}

const titles = async () => (await db.rows('select title from tasks order by created_at, rowid')).map((r) => r.title);

describe('odd texts on the way to the host', () => {
  it('a title with half an emoji between two normal tasks: all three are stored, no database failure', async () => {
    const store = await hydrated();
    const s = store.getState();
    s.addTask({ title: 'first', difficulty: 'easy' });
    s.addTask({ title: 'bad \ud83d title', difficulty: 'easy' });
    s.addTask({ title: 'third', difficulty: 'easy' });
    await flushDb();
    expect(await titles()).toEqual(['first', 'bad \ufffd title', 'third']);
    expect(host.refusedMessages).toBe(0);
    expect(databaseFailure()).toBeNull();
    expect(store.getState().dbError).toBeNull();
  });

  it.each(TEXTS)('notes holding %s, between two normal tasks: all three are stored', async (_name, notes, stored) => {
    const store = await hydrated();
    const s = store.getState();
    s.addTask({ title: 'first', difficulty: 'easy' });
    s.addTask({ title: 'odd', notes, difficulty: 'easy' });
    s.addTask({ title: 'third', difficulty: 'easy' });
    await flushDb();
    expect(await titles()).toEqual(['first', 'odd', 'third']);
    expect((await db.rows("select notes from tasks where title = 'odd'"))[0].notes).toBe(stored);
    expect(host.refusedMessages).toBe(0);
    expect(databaseFailure()).toBeNull();
    expect(store.getState().dbError).toBeNull();
  });

  it('the well-formed rule changes only lone halves', () => {
    for (const [, text, stored] of TEXTS) expect(wellFormed(text)).toBe(stored);
    const s = 'plain text';
    expect(wellFormed(s)).toBe(s);
  });
});

describe('a statement refused for its own sake', () => {
  it('fails that write alone: its neighbours in the same message land, in order, and the database is not failed', async () => {
    const store = await hydrated();
    // The host refuses the one statement, and, like a host that cannot read a message, every
    // statement sent with it.
    host.refuse((sql, params) => (/^insert into "tasks"/.test(sql) && params.includes('refused') ? 'invalid args `params` for command `db_execute`: unreadable value' : null));
    const raw = host.invoke;
    host.invoke = async (command, args) => {
      if (command === 'db_execute_batch' && args.statements.some((st: { params?: unknown[]; rows?: unknown[][] }) => (st.rows ?? [st.params ?? []]).some((p) => p.includes('refused')))) throw new Error('malformed bridge message');
      return raw(command, args);
    };
    const s = store.getState();
    s.addTask({ title: 'first', difficulty: 'easy' });
    const refused = s.addTask({ title: 'refused', difficulty: 'easy' }) as { id: string };
    s.addTask({ title: 'third', difficulty: 'easy' });
    s.updateTask(refused.id, { title: 'renamed' });
    await flushDb();
    expect(await titles()).toEqual(['first', 'third']);
    expect(databaseFailure()).toBeNull();
    expect(store.getState().dbError).toBeNull();
    s.addTask({ title: 'later', difficulty: 'easy' });
    await flushDb();
    expect(await titles()).toEqual(['first', 'third', 'later']);
  });

  it('a failing disk is still the database failing', async () => {
    const store = await hydrated();
    host.refuse(() => 'disk I/O error');
    store.getState().addTask({ title: 'first', difficulty: 'easy' });
    await flushDb();
    expect(databaseFailure()?.detail).toContain('disk I/O error');
  });
});
