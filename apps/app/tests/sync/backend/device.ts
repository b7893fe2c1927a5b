// Devices for the sync tests: each has its own migrated SQLite behind the real query builder, its
// own app store, its own backend client signed in against the stand-in and its own engine memory.
// One device is active at a time (the database handle and the engine are page-wide).
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { SupabaseClient } from '@supabase/supabase-js';
import { installBackend } from '@/db/client';
import { flushDb } from '@/db/persist';
import { createAppStore } from '@/store';
import { provideAuth } from '@/store/auth';
import { provideSyncSession } from '@/sync/session';
import { provideHydrate } from '@/sync/state';
import { swapEngineMemoryForTests, useSyncStore, type EngineMemory } from '@/sync/engine';
import { provideKeyVault, plainVault } from '@/sync/key-vault';
import { openTestSqlite, type TestSqlite } from '../../store/sqlite';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const harness = require(path.resolve(here, '../../../../../services/backend/tests/js/harness.js'));

export interface Backend {
  cfg: { url: string; anon_key: string; service_key: string };
  captcha: { token(): string };
  admin(method: string, sub: string, body?: unknown): Promise<unknown>;
  client(): SupabaseClient;
  stop(): Promise<void>;
}

export async function startBackend(extraArgs: string[] = []): Promise<Backend> {
  return harness.startBackend(extraArgs);
}

export interface Account {
  email: string;
  password: string;
}

let accounts = 0;
export async function newAccount(b: Backend): Promise<Account> {
  const acc = { email: `sync${Date.now()}-${++accounts}@example.com`, password: 'correct horse battery 9' };
  const c = b.client();
  const { error } = await c.auth.signUp({ email: acc.email, password: acc.password, options: { captchaToken: b.captcha.token() } });
  if (error) throw error;
  return acc;
}

export class Device {
  db!: TestSqlite;
  store = createAppStore();
  client: SupabaseClient | null = null;
  userId: string | null = null;
  memory: EngineMemory | null = null;
  constructor(
    public name: string,
    private b: Backend,
  ) {}

  static async create(name: string, b: Backend): Promise<Device> {
    const d = new Device(name, b);
    d.db = await openTestSqlite();
    await d.run(() => d.store.getState().hydrate());
    return d;
  }

  async signIn(acc: Account): Promise<void> {
    const c = this.b.client();
    const { data, error } = await c.auth.signInWithPassword({ ...acc, options: { captchaToken: this.b.captcha.token() } });
    if (error) throw error;
    this.client = c;
    this.userId = data.user!.id;
  }

  signOut(): void {
    this.client = null;
    this.userId = null;
  }

  /** The page loaded again: a fresh store and engine memory over the same database. */
  async restart(): Promise<void> {
    this.memory = null;
    this.store = createAppStore();
    await this.run(() => this.store.getState().hydrate());
  }

  /** Runs fn with this device active; never two devices at once. */
  async run<T>(fn: () => Promise<T> | T): Promise<T> {
    await active;
    let release!: () => void;
    active = new Promise<void>((r) => (release = r));
    try {
      installBackend({ open: async () => {}, query: (sql, params, method) => this.db.exec(sql, params, method) });
      provideKeyVault(plainVault);
      provideSyncSession({
        userId: () => this.userId,
        client: () => {
          if (!this.client) throw new Error('not signed in');
          return this.client;
        },
        prove: async (proof, action) => {
          const c = this.b.client();
          const { data } = await this.client!.auth.getUser();
          const { error } = await c.auth.signInWithPassword({
            email: data.user!.email!,
            password: (proof as { password: string }).password,
            options: { captchaToken: this.b.captcha.token() },
          });
          if (error) throw new Error('WrongPasswordError');
          return action(c);
        },
      });
      // The store reads who is signed in, as in the app (its steps after the first sync need it).
      provideAuth({ signedInUserId: () => this.userId });
      provideHydrate(() => this.store.getState().hydrate());
      swapEngineMemoryForTests(this.memory);
      const out = await fn();
      await flushDb();
      return out;
    } finally {
      this.memory = swapEngineMemoryForTests(null);
      release();
    }
  }

  sync(): Promise<void> {
    return this.run(() => useSyncStore.getState().syncNow());
  }

  status() {
    return this.memory?.view ?? { status: 'idle', error: null, lastSyncedAt: null, pendingRows: 0 };
  }

  /** Live and dead rows of the synced content tables, without the device-local sync columns. */
  async snapshot(tables = ['tasks', 'goals', 'habits', 'ledger', 'rewards', 'spheres']): Promise<Record<string, unknown[]>> {
    const out: Record<string, unknown[]> = {};
    for (const t of tables) {
      const rows = await this.db.rows(`select * from "${t}" order by id`);
      out[t] = rows.map(({ synced_at, dirty, ...rest }) => (void synced_at, void dirty, rest));
    }
    return out;
  }
}

let active: Promise<void> = Promise.resolve();
