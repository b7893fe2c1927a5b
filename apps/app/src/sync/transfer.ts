// The three data movements of a cycle: push dirty rows, pull cloud rows by sequence, and the
// one-time scrub of old tombstones; plus the ping after an accepted push.
import { and, eq, getTableColumns, inArray, isNotNull, isNull, or } from 'drizzle-orm';
import { isCalendarHost } from '@/calendar/config';
import { getDb } from '@/db/client';
import { blankContent } from '@/db/persist';
import { MAX_RECURRENCE_TEXT } from '@/rules/block-recurrence';
import { mergePauseRanges } from '@/rules/pauses';
import { nowIso } from '@/rules/ids';
import type { PauseRange } from '@/rules/types';
import { canonicalTime, decryptRow, encryptRow, fromPgHex, MalformedPgHexError, rowAad, toHexDigits } from './envelope';
import { ResetIncompleteError, StaleKeyError, SyncLimitError } from './errors';
import { CLOUD_PAGE, readCloudPage, readCloudRowsBySeq, type CloudRow } from './cloud-rows';
import { recoverFromKeyRotation, recoverIfKeyRotated } from './keys';
import { currentUserId, supabase } from './session';
import * as S from './state';

export const PUSH_BATCH = 200;
export const PULL_PAGE = CLOUD_PAGE;

type Row = Record<string, unknown>;

function canonicalOrEpoch(t: unknown): string {
  try {
    return canonicalTime(String(t));
  } catch {
    return '1970-01-01T00:00:00.000Z';
  }
}

export async function pushDirtyRows(dek: Uint8Array): Promise<{ accepted: number }> {
  const userId = await currentUserId();
  if (await S.isResetPending()) throw new ResetIncompleteError();
  const generation = (await S.getCachedGeneration()) ?? 1;
  const db = getDb();
  // A row whose account copy has not applied here yet would overwrite that copy unseen.
  const waiting = await S.getWaitingRows();
  let accepted = 0;
  for (const [name, table] of S.SYNC_TABLES) {
    const dirty = (await db.select().from(table).where(eq(table.dirty, true))) as Row[];
    const rows = waiting.size ? dirty.filter((r) => !waiting.has(rowKey(name, String(r.id)))) : dirty;
    for (let i = 0; i < rows.length; i += PUSH_BATCH) {
      const batch = rows.slice(i, i + PUSH_BATCH);
      const items = batch.map((r) => {
        const t = canonicalOrEpoch(r.updatedAt);
        const env = encryptRow({ ...r, updatedAt: t }, dek, rowAad(userId, name, String(r.id), t));
        return { table_name: name, id: String(r.id), updated_at: t, deleted_at: (r.deletedAt as string | null) ?? null, ciphertext_hex: toHexDigits(env) };
      });
      const { data, error } = await supabase().rpc('push_sync_rows', { p_rows: items, p_generation: generation });
      if (error) {
        const msg = String(error.message ?? '');
        if (msg.includes('stale dek generation')) {
          await recoverFromKeyRotation();
          throw new StaleKeyError();
        }
        const at = msg.indexOf('sync_limit:');
        if (at >= 0) throw new SyncLimitError(msg.slice(at + 'sync_limit:'.length).trim());
        throw new Error(`push failed for table "${name}": ${msg}`);
      }
      const keys = new Set(
        ((data ?? []) as { out_table_name: string; out_id: string; out_updated_at: string }[]).map(
          (a) => `${a.out_table_name}\u0000${a.out_id}\u0000${canonicalOrEpoch(a.out_updated_at)}`,
        ),
      );
      accepted += keys.size;
      const now = nowIso();
      // Only the very version that was sent: a row edited meanwhile stays dirty.
      const sent = batch.filter((_, k) => keys.has(`${name}\u0000${items[k].id}\u0000${items[k].updated_at}`));
      for (let k = 0; k < sent.length; k += 100) {
        const part = sent.slice(k, k + 100).map((r) => and(eq(table.id, r.id as string), eq(table.updatedAt, r.updatedAt as string)));
        await db.update(table).set({ dirty: false, syncedAt: now }).where(or(...part));
      }
    }
  }
  return { accepted };
}

const rowKey = (table: string, id: string) => `${table}\u0000${id}`;

export type ApplyOutcome = 'applied' | 'skipped' | 'unknown-table' | 'corrupt-row' | 'decrypt-failed' | 'write-failed';

/** One read per table for a page's local copies (undefined: not looked up, read the row itself). */
async function localCopies(rows: CloudRow[]): Promise<Map<string, Row | null>> {
  const out = new Map<string, Row | null>();
  const byTable = new Map<string, string[]>();
  for (const r of rows) if (S.syncTableByName(r.table_name)) byTable.set(r.table_name, [...(byTable.get(r.table_name) ?? []), r.id]);
  for (const [name, ids] of byTable) {
    const table = S.syncTableByName(name)!;
    for (const id of ids) out.set(`${name}\u0000${id}`, null);
    for (let i = 0; i < ids.length; i += 400) {
      const found = (await getDb().select().from(table).where(inArray(table.id, ids.slice(i, i + 400)))) as Row[];
      for (const f of found) out.set(`${name}\u0000${f.id as string}`, f);
    }
  }
  return out;
}

/** New rows of a page, inserted together when the page ends (seq, table, values). */
type Inserts = { seq: number; name: string; values: Row }[];

export async function applyPulledRow(r: CloudRow, dek: Uint8Array, known?: Map<string, Row | null>, inserts?: Inserts): Promise<ApplyOutcome> {
  const table = S.syncTableByName(r.table_name);
  if (!table) return 'unknown-table';
  // The calendar grant is used only inside the desktop shell; a browser's database is not encrypted.
  if (r.table_name === 'google_links' && !isCalendarHost()) return 'skipped';
  let row: Row;
  let t: string;
  try {
    t = canonicalTime(r.updated_at);
    row = decryptRow(fromPgHex(r.ciphertext), dek, rowAad(r.user_id, r.table_name, r.id, t));
  } catch (e) {
    if (e instanceof MalformedPgHexError) {
      console.error('[sync] pulled row has a malformed ciphertext column', r.table_name, r.id, String(e));
      return 'corrupt-row';
    }
    console.error('[sync] failed to decrypt pulled row', r.table_name, r.id, String(e));
    return 'decrypt-failed';
  }
  try {
    const db = getDb();
    const key = `${r.table_name}\u0000${r.id}`;
    const local = known?.has(key) ? known.get(key) : ((await db.select().from(table).where(eq(table.id, r.id))) as Row[])[0];
    if (local) {
      const singleton = r.table_name === 'profile' || r.table_name === 'settings';
      const lt = String(local.updatedAt ?? '');
      if (!(singleton && local.syncedAt == null) && lt > t) return 'skipped';
      if (lt === t && !local.dirty) return 'skipped';
      if (lt === t && local.dirty) console.warn('[sync] pull overwrote a dirty local row on a timestamp tie', r.table_name, r.id);
    }
    // Only the table's own columns: a decrypted row from a newer or foreign build may carry more.
    const cols = getTableColumns(table);
    const values: Row = {};
    for (const [k, v] of Object.entries(row)) if (k in cols) values[k] = v;
    // A rule text past what the schedule reads is not kept: the block shows once, with a note.
    if (typeof values.recurrenceRule === 'string' && values.recurrenceRule.length > MAX_RECURRENCE_TEXT) {
      console.warn('[sync] pulled row has a repeat rule too long to read; it is not kept', r.table_name, r.id);
      values.recurrenceRule = null;
    }
    values.id = r.id;
    values.updatedAt = t;
    values.dirty = false;
    values.syncedAt = nowIso();
    if (r.table_name === 'settings' && local && Array.isArray(row.pauseRanges)) {
      // Both lists are the settings column's own JSON: the local one written by this app, the pulled one decrypted.
      const mine = Array.isArray(local.pauseRanges) ? (local.pauseRanges as PauseRange[]) : [];
      values.pauseRanges = mergePauseRanges(mine, row.pauseRanges as PauseRange[]);
    }
    if (local && (local as Row).__pending && inserts) {
      const at = inserts.findIndex((x) => x.name === r.table_name && x.values.id === r.id);
      if (at >= 0) inserts[at] = { seq: Number(r.seq), name: r.table_name, values };
    } else if (local) await db.update(table).set(values).where(eq(table.id, r.id));
    else if (inserts) inserts.push({ seq: Number(r.seq), name: r.table_name, values });
    else await db.insert(table).values(values);
    // A row repeated later in the same page must see this version.
    known?.set(key, { ...(local ?? {}), ...values, __pending: !local || (local as Row).__pending ? true : undefined });
    return 'applied';
  } catch (e) {
    console.error('[sync] failed to write pulled row locally', r.table_name, r.id, e);
    return 'write-failed';
  }
}

/** Inserts a page's new rows in chunks; a chunk that fails is tried row by row. Returns the seqs that failed. */
async function flushInserts(inserts: Inserts): Promise<number[]> {
  const failedSeqs: number[] = [];
  const db = getDb();
  const byTable = new Map<string, Inserts>();
  for (const x of inserts) byTable.set(x.name, [...(byTable.get(x.name) ?? []), x]);
  for (const [name, list] of byTable) {
    const table = S.syncTableByName(name)!;
    for (let i = 0; i < list.length; i += 50) {
      const chunk = list.slice(i, i + 50);
      try {
        await db.insert(table).values(chunk.map((x) => x.values));
      } catch {
        for (const x of chunk) {
          try {
            await db.insert(table).values(x.values);
          } catch (e) {
            console.error('[sync] failed to write pulled row locally', name, x.values.id, String(e));
            failedSeqs.push(x.seq);
          }
        }
      }
    }
  }
  return failedSeqs;
}

/** Applies rows in order, with one local read per table and the new rows inserted together. */
async function applyRows(rows: CloudRow[], dek: Uint8Array): Promise<ApplyOutcome[]> {
  const known = await localCopies(rows);
  const inserts: Inserts = [];
  const outcomes: ApplyOutcome[] = [];
  for (const r of rows) outcomes.push(await applyPulledRow(r, dek, known, inserts));
  const lost = new Set(await flushInserts(inserts));
  return outcomes.map((o, i) => (o === 'applied' && lost.has(Number(rows[i].seq)) ? 'write-failed' : o));
}

const FAILED: ApplyOutcome[] = ['corrupt-row', 'decrypt-failed', 'write-failed'];

export async function pullRemoteRows(dek: Uint8Array): Promise<{ applied: number; failed: number; cursor: string | null; pending: number }> {
  let cursor = await S.getCursor();
  let applied = 0;
  let failed = 0;
  let keyCheck = false;
  const retry = new Set(await S.getFailedSeqs());
  // The row each waiting number stands for, and the rows of a page the cursor is held before.
  const keyOf = new Map<number, string>();
  const held: string[] = [];
  let stuck = 0;

  if (retry.size > 0) {
    const rows = await readCloudRowsBySeq([...retry].sort((a, b) => a - b));
    const back = new Set(rows.map((r) => Number(r.seq)));
    for (const s of [...retry]) if (!back.has(s)) retry.delete(s);
    for (let i = 0; i < rows.length; i += PULL_PAGE) {
      const part = rows.slice(i, i + PULL_PAGE);
      const outcomes = await applyRows(part, dek);
      part.forEach((r, k) => {
        const o = outcomes[k];
        if (o === 'applied') applied++;
        if (!FAILED.includes(o)) retry.delete(Number(r.seq));
        else {
          keyOf.set(Number(r.seq), rowKey(r.table_name, r.id));
          if (o === 'decrypt-failed') keyCheck = true;
        }
      });
    }
  }

  for (;;) {
    let page: CloudRow[];
    try {
      page = await readCloudPage(Number(cursor ?? 0), PULL_PAGE);
    } catch (e) {
      throw new Error(`pull failed: ${(e as Error).message}`, { cause: e });
    }
    if (page.length === 0) break;
    let pageApplied = 0;
    let unknown = 0;
    const pageFailed: number[] = [];
    const outcomes = await applyRows(page, dek);
    page.forEach((r, k) => {
      const o = outcomes[k];
      if (o === 'applied') pageApplied++;
      else if (o === 'unknown-table') unknown++;
      else if (FAILED.includes(o)) {
        pageFailed.push(Number(r.seq));
        keyOf.set(Number(r.seq), rowKey(r.table_name, r.id));
        if (o === 'decrypt-failed') keyCheck = true;
      }
    });
    applied += pageApplied;
    failed += pageFailed.length;
    if (pageFailed.length > 0 && pageFailed.length + unknown === page.length) {
      console.error(`[sync] pull page made no progress (${pageFailed.length} failed) - cursor left at ${cursor ?? 0}`);
      stuck = pageFailed.length;
      held.push(...pageFailed.map((s) => keyOf.get(s)!));
      // The rest of the cloud is unread: a profile or settings row never synced waits for the account's copy.
      for (const name of ['profile', 'settings']) {
        const table = S.syncTableByName(name)!;
        for (const r of (await getDb().select().from(table).where(isNull(table.syncedAt))) as Row[]) held.push(rowKey(name, String(r.id)));
      }
      break;
    }
    for (const s of pageFailed) retry.add(s);
    cursor = String(page[page.length - 1].seq);
    await S.setCursor(cursor);
    if (page.length < PULL_PAGE) break;
  }

  const pending = [...retry].sort((a, b) => a - b);
  await S.setFailedSeqs(pending);
  await S.setWaitingRows([...pending.map((s) => keyOf.get(s)!), ...held]);
  if (keyCheck) await recoverIfKeyRotated();
  // Rows waiting: the retry list and the rows of a page the cursor is held before.
  return { applied, failed, cursor, pending: pending.length + stuck };
}

export async function scrubOldTombstones(): Promise<number> {
  if (await S.getTombstonesScrubbed()) return 0;
  const db = getDb();
  let changed = 0;
  for (const [, table] of S.SYNC_TABLES) {
    const blank = blankContent(table);
    const keys = Object.keys(blank);
    const rows = (await db.select().from(table).where(isNotNull(table.deletedAt))) as Row[];
    for (const r of rows) {
      if (keys.every((k) => JSON.stringify(r[k] ?? null) === JSON.stringify(blank[k]))) continue;
      const set: Row = { ...blank };
      if (r.dirty || r.syncedAt != null) {
        const ms = Date.parse(String(r.updatedAt));
        set.updatedAt = new Date((Number.isFinite(ms) ? ms : 0) + 1).toISOString();
        set.dirty = true;
      }
      await db
        .update(table)
        .set(set)
        .where(and(eq(table.id, r.id as string), eq(table.updatedAt, r.updatedAt as string)));
      changed++;
    }
  }
  await S.setTombstonesScrubbed();
  return changed;
}

let pushToken: () => string | null = () => null;
export function providePushToken(fn: () => string | null): void {
  pushToken = fn;
}

export function sendSyncPing(): void {
  const token = pushToken();
  try {
    supabase()
      .functions.invoke('sync-ping', { body: token ? { except_token: token } : {} })
      .then(
        (r) => {
          if (r.error) console.warn('[push] ping failed', r.error);
        },
        (e) => console.warn('[push] ping failed', e),
      );
  } catch (e) {
    console.warn('[push] ping failed', e);
  }
}

