// Whose rows the device holds, and the user's choice when another account's rows are found.
import { count, eq, getTableColumns, isNull } from 'drizzle-orm';
import { getDb } from '@/db/client';
import { AUTHORED_TABLE_NAMES } from '@/db/tables';
import { googlePullIdle, wipeGoogleCalendarState } from '@/store/google-calendar';
import { backendError } from './errors';
import { canonicalTime } from './envelope';
import { supabase } from './session';
import { clearSyncMemory, outboxKey, readState, removeState, writeState } from '@/db/sync-state';
import { bulk } from '@/store/db';
import * as S from './state';

export type AdoptChoice = 'merge' | 'upload' | 'discard';

export const AUTHORED_TABLES: readonly string[] = AUTHORED_TABLE_NAMES;
const EPOCH = '1970-01-01T00:00:00.000Z';

export async function hasAuthoredLocalData(): Promise<boolean> {
  for (const [name, t] of S.SYNC_TABLES) {
    if (!AUTHORED_TABLES.includes(name)) continue;
    const rows = await getDb().select({ id: t.id }).from(t).where(isNull(t.deletedAt)).limit(1);
    if (rows.length > 0) return true;
  }
  return false;
}

/**
 * Rows changed here and not yet sent to the account this device last synced with (0 when none);
 * with a user id, only when the device belongs to that account.
 */
export async function unsentChangeCount(userId?: string): Promise<number> {
  const owner = await S.getSyncUserId();
  if (owner === null || (userId !== undefined && owner !== userId)) return 0;
  let n = 0;
  for (const [, t] of S.SYNC_TABLES) n += Number((await getDb().select({ n: count() }).from(t).where(eq(t.dirty, true)))[0]?.n ?? 0);
  return n;
}

/**
 * Whether a change of owner must ask first: the device holds its user's own rows, or changes its
 * previous account has not received yet (deletions too), which taking the new account would erase.
 */
export async function mustAskBeforeOwnerChange(): Promise<boolean> {
  return (await hasAuthoredLocalData()) || (await unsentChangeCount()) > 0;
}

export async function localRowCounts(): Promise<Record<string, number>> {
  const out: Record<string, number> = {};
  for (const [name, t] of S.SYNC_TABLES) {
    const rows = await getDb().select({ n: count() }).from(t).where(isNull(t.deletedAt));
    out[name] = Number(rows[0]?.n ?? 0);
  }
  return out;
}

export async function remoteRowCount(): Promise<number> {
  const { count: n, error } = await supabase()
    .from('sync_rows')
    .select('id', { count: 'exact', head: true })
    .is('deleted_at', null)
    .in('table_name', [...AUTHORED_TABLES]);
  if (error) throw backendError(error);
  return n ?? 0;
}

type Row = Record<string, unknown>;
/** Per table name, rows as this device held them when it passed to another account. */
type Outbox = Record<string, Row[]>;

async function readOutbox(userId: string): Promise<Outbox> {
  const v = await readState(outboxKey(userId));
  if (!v) return {};
  try {
    const parsed: unknown = JSON.parse(v);
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? (parsed as Outbox) : {};
  } catch {
    return {};
  }
}

/** Changes kept on this device for the account, from a time it passed to another account. */
export async function keptChangeCount(userId: string): Promise<number> {
  return Object.values(await readOutbox(userId)).reduce((n, rows) => n + (Array.isArray(rows) ? rows.length : 0), 0);
}

/**
 * Keeps the unsent rows for the account the device is leaving, joined to what an earlier switch
 * kept for it (the later version of a row wins): whatever the answer, they reach that account when
 * it signs in here again.
 */
async function keepOutbox(userId: string): Promise<void> {
  const box = await readOutbox(userId);
  let kept = 0;
  for (const [name, t] of S.SYNC_TABLES) {
    const dirty = (await getDb().select().from(t).where(eq(t.dirty, true))) as Row[];
    if (dirty.length === 0) continue;
    const byId = new Map((Array.isArray(box[name]) ? box[name] : []).map((r) => [String(r.id), r]));
    for (const r of dirty) {
      const had = byId.get(String(r.id));
      if (!had || String(r.updatedAt) >= String(had.updatedAt)) byId.set(String(r.id), r);
    }
    box[name] = [...byId.values()];
    kept += dirty.length;
  }
  if (kept > 0) await writeState(outboxKey(userId), JSON.stringify(box));
}

/**
 * Puts the rows kept for the account back as its unsent changes, where the device holds no later
 * version of them, so that its next push sends them (the pull's newer-wins rule still applies).
 */
export async function restoreOutbox(userId: string): Promise<number> {
  const box = await readOutbox(userId);
  const db = getDb();
  let n = 0;
  for (const [name, t] of S.SYNC_TABLES) {
    const rows = box[name];
    if (!Array.isArray(rows) || rows.length === 0) continue;
    const cols = getTableColumns(t);
    for (const r of rows) {
      if (!r || typeof r.id !== 'string') continue;
      const values: Row = {};
      for (const [k, v] of Object.entries(r)) if (k in cols) values[k] = v;
      values.userId = userId;
      values.dirty = true;
      const local = (await db.select({ updatedAt: t.updatedAt }).from(t).where(eq(t.id, r.id)))[0];
      if (!local) await db.insert(t).values(values as typeof t.$inferInsert);
      else if (String(r.updatedAt) > String(local.updatedAt)) await db.update(t).set(values).where(eq(t.id, r.id));
      else continue;
      n++;
    }
  }
  await removeState(outboxKey(userId));
  return n;
}

interface Snap {
  id: string;
  userId: string | null;
  dirty: boolean;
  updatedAt: string;
  syncedAt: string | null;
}

async function rewriteOwnership(choice: 'merge' | 'upload', userId: string): Promise<void> {
  const db = getDb();
  const now = canonicalTime(new Date().toISOString());
  const snapshot = new Map<string, Snap[]>();
  for (const [name, t] of S.SYNC_TABLES) {
    snapshot.set(name, (await db.select({ id: t.id, userId: t.userId, dirty: t.dirty, updatedAt: t.updatedAt, syncedAt: t.syncedAt }).from(t)) as Snap[]);
  }
  const done: string[] = [];
  for (const [name, t] of S.SYNC_TABLES) {
    const singleton = name === 'profile' || name === 'settings';
    // An upload's profile and settings must win the first pull too, which otherwise hands a
    // never-synced singleton the cloud's copy: stamp them as synced so the newer time decides.
    const set: Record<string, unknown> =
      choice === 'upload'
        ? singleton
          ? { userId, dirty: true, updatedAt: now, syncedAt: now }
          : { userId, dirty: true, updatedAt: now }
        : singleton
          ? { userId, dirty: false, updatedAt: EPOCH }
          : { userId, dirty: true };
    try {
      await db.update(t).set(set);
      done.push(name);
    } catch (e) {
      for (const n of done) {
        const table = S.syncTableByName(n)!;
        for (const r of snapshot.get(n) ?? []) {
          try {
            await db.update(table).set({ userId: r.userId, dirty: r.dirty, updatedAt: r.updatedAt, syncedAt: r.syncedAt }).where(eq(table.id, r.id));
          } catch {
            // restore as far as possible
          }
        }
      }
      throw e;
    }
  }
}

export async function applyAdoptChoice(choice: AdoptChoice, userId: string): Promise<void> {
  try {
    await googlePullIdle();
  } catch {
    // waited long enough
  }
  // Kept before anything changes; a switch that fails leaves a copy whose rows are still here too,
  // and a later copy only ever puts back versions newer than the device's.
  const previous = await S.getSyncUserId();
  if (previous !== null && previous !== userId) await keepOutbox(previous);
  if (choice === 'discard') await S.clearAllDomainTables();
  else {
    await getDb().delete(S.syncTableByName('google_links')!);
    await rewriteOwnership(choice, userId);
  }
  await bulk.clearAgentTables();
  try {
    await wipeGoogleCalendarState();
  } catch (e) {
    console.warn('[google-calendar] wipe failed', e);
  }
  // After the calendar wipe, which would take the account's own link rows with it.
  await restoreOutbox(userId);
  await S.clearReconciledOnce();
  await S.guardedHydrate();
  await clearSyncMemory();
  await S.setSyncUserId(userId);
}
