// A page that looks like the desktop shell (marker object) with a local storage, over a fresh
// in-memory SQLite behind the production query builder.
import { setBackendForTests } from '@/db/client';
import { freshTestSqlite, type TestSqlite } from '../store/sqlite';

export class MemoryStorage {
  map = new Map<string, string>();
  getItem(k: string) {
    return this.map.has(k) ? this.map.get(k)! : null;
  }
  setItem(k: string, v: string) {
    this.map.set(k, String(v));
  }
  removeItem(k: string) {
    this.map.delete(k);
  }
  clear() {
    this.map.clear();
  }
  key(i: number) {
    return [...this.map.keys()][i] ?? null;
  }
  get length() {
    return this.map.size;
  }
}

export async function desktopPage(): Promise<{ db: TestSqlite; ls: MemoryStorage }> {
  const db = await freshTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  const ls = new MemoryStorage();
  const g = globalThis as Record<string, unknown>;
  g.localStorage = ls;
  g.window = { __TALLOWIND_DESKTOP__: { invoke: async () => null, listen: () => () => {} } };
  return { db, ls };
}
