// A fresh store over a fresh in-memory SQLite, through the production query builder and
// persistence helpers.
import { setBackendForTests } from '@/db/client';
import { flushDb } from '@/db/persist';
import { createAppStore } from '@/store';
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
