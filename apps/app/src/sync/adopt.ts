// Whose rows the device holds, and the user's choice when another account's rows are found.
import { count, eq, isNull } from 'drizzle-orm';
import { getDb } from '@/db/client';
import { AUTHORED_TABLE_NAMES } from '@/db/tables';
import { googlePullIdle, wipeGoogleCalendarState } from '@/store/google-calendar';
import { backendError } from './errors';
import { canonicalTime } from './envelope';
import { supabase } from './session';
import { clearSyncMemory } from '@/db/sync-state';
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

/** Rows changed here and not yet sent to the account this device last synced with (0 when none). */
export async function unsentChangeCount(): Promise<number> {
  if ((await S.getSyncUserId()) === null) return 0;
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
  await S.clearReconciledOnce();
  await S.guardedHydrate();
  await clearSyncMemory();
  await S.setSyncUserId(userId);
}
