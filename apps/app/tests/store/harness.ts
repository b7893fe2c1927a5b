// A fresh store over a fresh in-memory SQLite, through the production query builder and
// persistence helpers.
import { setBackendForTests } from '@/db/client';
import { flushDb } from '@/db/persist';
import { createAppStore, type AppState } from '@/store';
import type { HeldAction } from '@/store/ledger-load';
import { freshTestSqlite, type TestSqlite } from './sqlite';

export interface Harness {
  store: ReturnType<typeof createAppStore>;
  db: TestSqlite;
  flush(): Promise<void>;
}

export async function setupStore(opts: { hydrate?: boolean } = {}): Promise<Harness> {
  await flushDb();
  const db = await freshTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  const store = createAppStore();
  if (opts.hydrate !== false) await store.getState().hydrate();
  return { store, db, flush: () => flushDb() };
}

/** A store whose ledger is in answers every action at once: its state with those answers typed so. */
export type Loaded = {
  [K in keyof AppState]: K extends HeldAction ? (...args: Parameters<AppState[K]>) => Awaited<ReturnType<AppState[K]>> : AppState[K];
};
export const loaded = (s: AppState) => s as Loaded;

/** A two-hour rest block 'r' that ended an hour ago: honoured, so a start pays for it once. */
export async function addRestBlockEndedAnHourAgo(h: Harness): Promise<void> {
  const end = new Date(Date.now() - 3600_000);
  const start = new Date(end.getTime() - 2 * 3600_000);
  await h.db.exec(
    `insert into blocks (id, start, "end", type, is_recurring, created_at, updated_at) values ('r', ?, ?, 'rest', 0, ?, ?)`,
    [start.toISOString(), end.toISOString(), start.toISOString(), start.toISOString()], 'run');
}

/** Holds every read of the ledger until `release` is called. */
export function holdLedgerReads(h: Harness) {
  let release!: () => void;
  const open = new Promise<void>((r) => (release = r));
  setBackendForTests({
    open: async () => {},
    query: async (sql, params, method) => {
      if (method !== 'run' && /from "ledger"/.test(sql)) await open;
      return h.db.exec(sql, params, method);
    },
  });
  return release;
}
