// Two-way calendar sync: local block changes are pushed at once (one push at a time per block,
// failed pushes kept and retried with back-off), the service's changes are pulled per calendar
// with its sync tokens and written to the `blocks` table directly.
import { and, eq, getTableColumns, isNull, sql, type SQL } from 'drizzle-orm';
import { getDb } from '@/db/client';
import { flushDb, tombstonePatch } from '@/db/persist';
import * as schema from '@/db/schema';
import { getNotificationPrefs } from '@/platform/prefs';
import { isSeriesMaster, mergeRecurrence, needsInstances, withInstances } from '@/rules/block-recurrence';
import { deviceZone } from '@/rules/dates';
import { nowIso, uid } from '@/rules/ids';
import { planDuplicateCleanup } from '@/rules/series-plans';
import type { Block, Calendar } from '@/rules/types';
import * as api from './api';
import { dropCachedToken, getValidGoogleAccessToken } from './auth';
import { isGoogleCalendarConfigured } from './config';
import { GoogleApiError, GoogleAuthExpiredError, GoogleSyncTokenInvalidError } from './errors';
import { cancelledOccurrenceRule, changedLocally, decidePullAction, decidePushAction, fromGoogleEvent, importedBlockId, isReadOnlySeries, occurrenceKey, remindersFromPrefs, retryDelayMs, toGoogleEventInput } from './plan';
import { getPullCursor, setPullCursor } from './storage';

const B = schema.blocks;
const C = schema.calendars;
const G = schema.googleCalendarState;
type Row = Record<string, unknown>;
/** A blocks row as the query builder writes it, and a patch of one. */
type BlockRow = typeof B.$inferInsert;
type BlockPatch = Partial<BlockRow>;

const DAY_MS = 86400000;
const PULL_BACK_MS = 30 * DAY_MS;
const INSTANCE_HORIZON_MS = 180 * DAY_MS;
const INSTANCE_WINDOW_MS = 365 * DAY_MS;
const PENDING_KEY = 'pending_push';

export interface CalendarLink {
  googleEventId: string;
  googleUpdatedAt: string;
}

/** A row as the store types it: NULL columns left out. */
function toBlock(r: Row): Block {
  const b: Row = {};
  for (const [k, v] of Object.entries(r)) if (v !== null && v !== undefined) b[k] = v;
  return b as unknown as Block;
}

async function readBlock(id: string): Promise<Block | null> {
  const rows = (await getDb().select().from(B).where(eq(B.id, id))) as Row[];
  return rows[0] ? toBlock(rows[0]) : null;
}

async function liveCalendar(id: string | undefined): Promise<Calendar | null> {
  if (!id) return null;
  const rows = (await getDb().select().from(C).where(and(eq(C.id, id), isNull(C.deletedAt)))) as Row[];
  return rows[0] ? (rows[0] as unknown as Calendar) : null;
}

// ---- pending pushes ---------------------------------------------------------------------------

/** A push that did not reach the service. Deletions keep what the request needs: the row is gone. */
interface Pending {
  id: string;
  kind: 'push' | 'delete';
  calendarId?: string;
  googleEventId?: string;
  attempt: number;
  dueAt: number;
}

async function readPending(): Promise<Pending[]> {
  const rows = await getDb().select().from(G).where(eq(G.key, PENDING_KEY));
  try {
    const list = rows[0] ? JSON.parse(rows[0].value) : [];
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

async function writePending(list: Pending[]): Promise<void> {
  const value = JSON.stringify(list);
  if (!list.length) await getDb().delete(G).where(eq(G.key, PENDING_KEY));
  else await getDb().insert(G).values({ key: PENDING_KEY, value }).onConflictDoUpdate({ target: G.key, set: { value } });
}

let retryTimer: ReturnType<typeof setTimeout> | null = null;

async function markPending(p: Omit<Pending, 'attempt' | 'dueAt'>, error: unknown): Promise<void> {
  const list = await readPending();
  const prev = list.find((x) => x.id === p.id);
  const attempt = (prev?.attempt ?? 0) + 1;
  const retryAfter = error instanceof GoogleApiError ? error.retryAfter : null;
  const next: Pending = { ...p, attempt, dueAt: Date.now() + retryDelayMs(attempt, retryAfter) };
  await writePending([...list.filter((x) => x.id !== p.id), next]);
  scheduleRetry(next.dueAt - Date.now());
}

async function clearPending(id: string, kind: Pending['kind']): Promise<void> {
  const list = await readPending();
  const rest = list.filter((x) => !(x.id === id && x.kind === kind));
  if (rest.length !== list.length) await writePending(rest);
}

function scheduleRetry(delayMs: number) {
  if (retryTimer) clearTimeout(retryTimer);
  retryTimer = setTimeout(() => {
    retryTimer = null;
    retryPendingPushes().catch((e) => console.warn('[google-calendar] push retry failed', e));
  }, Math.max(0, delayMs));
  (retryTimer as { unref?: () => void }).unref?.();
}

/** Runs the kept pushes that are due (all of them with `all`); returns how many are still kept. */
export async function retryPendingPushes(all = false): Promise<number> {
  if (!isGoogleCalendarConfigured()) return 0;
  const now = Date.now();
  for (const p of await readPending()) {
    if (!all && p.dueAt > now) continue;
    if (p.kind === 'delete') {
      await serial(p.id, () => deleteNow({ id: p.id, calendarId: p.calendarId, googleEventId: p.googleEventId }));
    } else {
      const row = await readBlock(p.id);
      if (!row || row.deletedAt) await clearPending(p.id, 'push');
      else await serial(p.id, () => pushNow(row.id, null));
    }
  }
  const left = await readPending();
  if (left.length) scheduleRetry(Math.min(...left.map((x) => x.dueAt)) - Date.now());
  return left.length;
}

// ---- push -------------------------------------------------------------------------------------

const chains = new Map<string, Promise<void>>();

/** One push at a time per block: the next starts when the previous has settled. */
function serial(id: string, run: () => Promise<void>): Promise<void> {
  const prev = chains.get(id) ?? Promise.resolve();
  const next = prev.then(run, run);
  chains.set(id, next);
  void next.finally(() => {
    if (chains.get(id) === next) chains.delete(id);
  });
  return next;
}

async function token(): Promise<string | null> {
  return getValidGoogleAccessToken();
}

/** The token, retried once after a 401 with a fresh one. */
async function withToken<T>(fn: (t: string) => Promise<T>): Promise<T | undefined> {
  const t = await token();
  if (!t) return undefined;
  try {
    return await fn(t);
  } catch (e) {
    if (!(e instanceof GoogleApiError) || e.status !== 401) throw e;
    dropCachedToken();
    const again = await token();
    if (!again) return undefined;
    return fn(again);
  }
}

async function pushNow(id: string, onPatched: ((l: CalendarLink) => void) | null): Promise<void> {
  // the row as it is now, not as it was when the push was asked for
  await flushDb();
  const block = await readBlock(id);
  if (!block || block.deletedAt || !block.calendarId) return;
  if (decidePushAction(block) === 'skip') {
    await clearPending(id, 'push');
    return;
  }
  try {
    const cal = await liveCalendar(block.calendarId);
    if (!cal) return;
    const done = await withToken(async (t) => {
      if (block.seriesId && !block.isRecurring) return pushOverride(t, cal, block);
      const action = decidePushAction(block);
      const input = toGoogleEventInput(block);
      if (action === 'create') {
        if (!block.allDay) {
          const reminders = remindersFromPrefs(getNotificationPrefs());
          if (reminders) input.reminders = reminders;
        }
        return api.insertEvent(t, cal.googleCalendarId, input);
      }
      return api.updateEvent(t, cal.googleCalendarId, block.googleEventId!, input);
    });
    if (!done || typeof done.id !== 'string') return;
    await clearPending(id, 'push');
    const wasCreate = !block.googleEventId;
    const now = await readBlock(id);
    if (!now) return;
    if (now.updatedAt === block.updatedAt) {
      const link = { googleEventId: done.id, googleUpdatedAt: block.updatedAt! };
      await getDb().update(B).set({ ...link, updatedAt: block.updatedAt }).where(and(eq(B.id, id), eq(B.updatedAt, block.updatedAt!)));
      onPatched?.(link);
    } else if (!now.googleEventId) {
      // edited meanwhile: keep the event id (so the next push updates, not creates) and the edit
      await getDb().update(B).set({ googleEventId: done.id }).where(eq(B.id, id));
    }
    if (wasCreate && isSeriesMaster(block)) await pushNewOverrides(block.id);
  } catch (e) {
    if (e instanceof GoogleAuthExpiredError) return;
    console.warn('[google-calendar] push failed', e);
    await markPending({ id, kind: 'push' }, e);
  }
}

async function pushOverride(t: string, cal: Calendar, block: Block): Promise<api.GoogleEvent | undefined> {
  const master = await readBlock(block.seriesId!);
  if (!master?.googleEventId || !block.originalStart) return undefined;
  let instanceId = block.googleEventId;
  if (!instanceId) {
    const found = await api.listInstances(t, cal.googleCalendarId, master.googleEventId, { originalStart: block.originalStart });
    instanceId = found[0]?.id;
  }
  if (!instanceId) return undefined;
  return api.updateEvent(t, cal.googleCalendarId, instanceId, toGoogleEventInput(block, master.timeZone || deviceZone()));
}

async function pushNewOverrides(masterId: string): Promise<void> {
  await flushDb();
  const rows = (await getDb().select().from(B).where(and(eq(B.seriesId, masterId), isNull(B.deletedAt)))) as Row[];
  for (const r of rows) if (!r.googleEventId) await serial(String(r.id), () => pushNow(String(r.id), null));
}

async function deleteNow(b: Pick<Block, 'id' | 'calendarId' | 'googleEventId'>): Promise<void> {
  try {
    const cal = await liveCalendar(b.calendarId);
    if (!cal || !b.googleEventId) {
      await clearPending(b.id, 'delete');
      return;
    }
    const done = await withToken(async (t) => {
      await api.deleteEvent(t, cal.googleCalendarId, b.googleEventId!);
      return true;
    });
    if (done) await clearPending(b.id, 'delete');
  } catch (e) {
    if (e instanceof GoogleAuthExpiredError) return;
    console.warn('[google-calendar] delete push failed', e);
    await markPending({ id: b.id, kind: 'delete', calendarId: b.calendarId, googleEventId: b.googleEventId }, e);
  }
}

/** Pushes one block; `onPatched` gets the link after a create or update that the row still matches. */
export function pushBlockToGoogle(block: Block, onPatched: (link: CalendarLink) => void): Promise<void> {
  if (!isGoogleCalendarConfigured() || !block.calendarId) return Promise.resolve();
  return serial(block.id, () => pushNow(block.id, onPatched)).catch((e) => console.warn('[google-calendar] push failed', e));
}

export function pushBlockDeletedToGoogle(block: Block): Promise<void> {
  if (!isGoogleCalendarConfigured() || isReadOnlySeries(block) || !block.googleEventId || !block.calendarId) return Promise.resolve();
  const target = { id: block.id, calendarId: block.calendarId, googleEventId: block.googleEventId };
  return serial(block.id, () => deleteNow(target)).catch((e) => console.warn('[google-calendar] delete push failed', e));
}

/** Tests: wait for every push that has been asked for. */
export async function pushesIdle(): Promise<void> {
  while (chains.size) await Promise.all([...chains.values()]);
}

// ---- pull -------------------------------------------------------------------------------------

function bump(row: Block, now: string): BlockPatch {
  return changedLocally(row) ? { updatedAt: now, dirty: true } : { updatedAt: now, googleUpdatedAt: now, dirty: true };
}

// Created and updated rows of a pull are written in a few multi-row upserts instead of one statement
// per event; every other write first flushes them, so writes still land in the order they were made.
const upsertSet: Record<string, SQL> = (() => {
  const out: Record<string, SQL> = {};
  for (const [key, col] of Object.entries(getTableColumns(B))) if (key !== 'id' && key !== 'createdAt') out[key] = sql.raw(`excluded."${col.name}"`);
  return out;
})();
const batch = new Map<string, BlockRow>();

async function flushBatch(): Promise<void> {
  if (!batch.size) return;
  const rows = [...batch.values()];
  batch.clear();
  // Sent in one turn, so the desktop back end runs them as one batch in one transaction.
  const writes = [];
  for (let i = 0; i < rows.length; i += 100) {
    writes.push(getDb().insert(B).values(rows.slice(i, i + 100)).onConflictDoUpdate({ target: B.id, set: upsertSet }).then(() => {}));
  }
  await Promise.all(writes);
}

async function patchRow(id: string, fields: BlockPatch): Promise<void> {
  await flushBatch();
  await getDb().update(B).set(fields).where(eq(B.id, id));
}

async function tombstone(id: string, now: string): Promise<void> {
  await flushBatch();
  await getDb().update(B).set(tombstonePatch(B, now)).where(eq(B.id, id));
}

const UNLINK = { googleEventId: null, googleUpdatedAt: null, calendarId: null } as const;

async function pullCalendar(cal: Calendar, t: string, pendingDeletes: Set<string>): Promise<number> {
  const L = cal.id;
  const cursor = await getPullCursor(L);
  let syncToken = cursor?.version === 2 ? cursor.syncToken : undefined;
  const items: api.GoogleEvent[] = [];
  let nextSync: string | undefined;
  let calendarZone: string | undefined;
  for (let attempt = 0; ; attempt++) {
    items.length = 0;
    try {
      let pageToken: string | undefined;
      const timeMin = syncToken ? undefined : new Date(Date.now() - PULL_BACK_MS).toISOString();
      for (let guard = 0; guard < 10000; guard++) {
        const page = await api.listEvents(t, cal.googleCalendarId, { syncToken, pageToken, timeMin });
        if (Array.isArray(page?.items)) items.push(...page.items.filter((x) => x && typeof x === 'object' && typeof x.id === 'string'));
        if (page?.nextSyncToken) nextSync = page.nextSyncToken;
        if (typeof page?.timeZone === 'string') calendarZone = page.timeZone;
        pageToken = page?.nextPageToken;
        if (!pageToken) break;
      }
      break;
    } catch (e) {
      if (e instanceof GoogleSyncTokenInvalidError && attempt === 0 && syncToken) {
        syncToken = undefined;
        continue;
      }
      throw e;
    }
  }
  if (!(await liveCalendar(L))) return 0;

  const now = nowIso();
  const rawRows = await getDb().select().from(B).where(isNull(B.deletedAt));
  const raw = new Map(rawRows.map((r) => [String(r.id), r]));
  const all = rawRows.map(toBlock);
  const considered = all.filter((b) => b.googleEventId && (b.calendarId === L || !b.calendarId));
  const { drop, repoint } = planDuplicateCleanup(considered.filter((b) => b.calendarId === L));
  const dropped = new Set(drop);
  for (const { from, to } of repoint) {
    for (const o of all.filter((b) => b.seriesId === from)) await patchRow(o.id, { seriesId: to, ...bump(o, now) });
  }
  for (const id of drop) await tombstone(id, now);
  const byEvent = new Map<string, Block>();
  for (const b of considered) if (!dropped.has(b.id)) byEvent.set(b.googleEventId!, b);
  const byId = new Map(all.map((b) => [b.id, b]));
  const overridesOf = (masterId: string) => all.filter((b) => b.seriesId === masterId && !dropped.has(b.id));

  const ordered = [...items.filter((e) => !e.recurringEventId), ...items.filter((e) => e.recurringEventId)];
  let handled = 0;
  for (const event of ordered) {
    if (handled > 0 && handled % 50 === 0 && !(await liveCalendar(L))) {
      await flushBatch();
      return handled + drop.length;
    }
    handled++;
    if (pendingDeletes.has(event.id)) continue;  // removed here, its deletion not yet through
    const master = event.recurringEventId ? byEvent.get(event.recurringEventId) : undefined;
    const key = occurrenceKey(event.originalStartTime);
    let row = byEvent.get(event.id);
    if (event.recurringEventId && master?.isRecurring && key) {
      if (row && row.seriesId !== master.id) {
        await patchRow(row.id, { seriesId: master.id, originalStart: key, ...bump(row, now) });
        row = { ...row, seriesId: master.id, originalStart: key };
      } else if (!row) {
        const adopt = all.find((b) => b.seriesId === master.id && b.originalStart === key && !b.googleEventId && !b.deletedAt);
        if (adopt) {
          await patchRow(adopt.id, { googleEventId: event.id, ...bump(adopt, now) });
          row = { ...adopt, googleEventId: event.id };
          byEvent.set(event.id, row);
        }
      }
    }
    const action = decidePullAction(event, !!row, !!row && changedLocally(row));
    const pulled = fromGoogleEvent(event, calendarZone);
    switch (action) {
      case 'unlink': {
        const r = row!;
        await patchRow(r.id, { ...UNLINK, updatedAt: now, dirty: true });
        if (r.isRecurring) for (const o of overridesOf(r.id)) await patchRow(o.id, { ...UNLINK, updatedAt: now, dirty: true });
        byEvent.delete(event.id);
        break;
      }
      case 'delete': {
        const r = row!;
        if (r.isRecurring) {
          for (const o of overridesOf(r.id)) {
            if (changedLocally(o)) await patchRow(o.id, { ...UNLINK, seriesId: null, originalStart: null, updatedAt: now, dirty: true });
            else await tombstone(o.id, now);
          }
        }
        await tombstone(r.id, now);
        byEvent.delete(event.id);
        break;
      }
      case 'cancel-occurrence': {
        if (row) {
          if (changedLocally(row)) await patchRow(row.id, { ...UNLINK, updatedAt: now, dirty: true });
          else await tombstone(row.id, now);
          byEvent.delete(event.id);
        }
        if (master?.isRecurring && master.recurrenceRule && key) {
          const fresh = (await readBlock(master.id)) ?? master;
          const text = cancelledOccurrenceRule(fresh.recurrenceRule ?? master.recurrenceRule, key);
          if (text !== fresh.recurrenceRule) await patchRow(master.id, { recurrenceRule: text, ...bump(fresh, now) });
        }
        break;
      }
      case 'create': {
        if (!pulled) break;
        if (event.recurringEventId && !master?.isRecurring) break;
        let id = importedBlockId(L, event.id);
        const existing = byId.get(id);
        if (existing && !existing.deletedAt) id = uid();
        const values: Omit<BlockRow, 'id' | 'createdAt'> = {
          start: pulled.start, end: pulled.end, title: pulled.title ?? null, isRecurring: pulled.isRecurring,
          recurrenceRule: pulled.isRecurring ? pulled.recurrence.join('\n') : null, xpAwardedFor: null,
          googleEventId: event.id, googleUpdatedAt: now, calendarId: L, timeZone: pulled.timeZone ?? null, allDay: pulled.allDay,
          importedFromGoogle: true, updatedAt: now, deletedAt: null, syncedAt: null, dirty: true, userId: null,
          seriesId: null, originalStart: null, type: 'free', taskId: null, habitId: null,
        };
        if (event.recurringEventId && master) {
          Object.assign(values, { seriesId: master.id, originalStart: key ?? null, type: master.type, taskId: master.taskId ?? null, habitId: master.habitId ?? null });
        }
        // a tombstone with this id is revived by the upsert, keeping its creation time
        batch.set(id, { id, createdAt: now, ...values });
        const made = toBlock({ id, createdAt: now, ...values });
        byEvent.set(event.id, made);
        byId.set(id, made);
        break;
      }
      case 'update': {
        if (!pulled) break;
        const r = row!;
        const fields: BlockPatch = {
          start: pulled.start, end: pulled.end, allDay: pulled.allDay, isRecurring: pulled.isRecurring,
          recurrenceRule: pulled.isRecurring ? mergeRecurrence(pulled.recurrence, r.recurrenceRule ?? '') : null,
          timeZone: pulled.timeZone ?? null, calendarId: L, googleUpdatedAt: now, updatedAt: now, dirty: true,
        };
        if (pulled.title !== undefined) fields.title = pulled.title;
        const base = batch.get(r.id) ?? raw.get(r.id);
        if (base) batch.set(r.id, { ...base, ...fields });
        else await patchRow(r.id, fields);
        byEvent.set(event.id, { ...r, ...(fields as Partial<Block>) } as Block);
        break;
      }
      default:
        break;
    }
  }

  await flushBatch();
  let refreshed = 0;
  const horizon = Date.now() + INSTANCE_HORIZON_MS;
  const series = ((await getDb().select().from(B).where(and(eq(B.calendarId, L), isNull(B.deletedAt), eq(B.isRecurring, true)))) as Row[]).map(toBlock);
  for (const s of series) {
    if (!s.googleEventId || !needsInstances(s, horizon)) continue;
    try {
      const windowEnd = Date.now() + INSTANCE_WINDOW_MS;
      const list = await api.listInstances(t, cal.googleCalendarId, s.googleEventId, {
        timeMin: new Date(Date.now() - PULL_BACK_MS).toISOString(),
        timeMax: new Date(windowEnd).toISOString(),
      });
      const keys = list.filter((i) => i.status !== 'cancelled').map((i) => occurrenceKey(i.originalStartTime) ?? occurrenceKey(i.start)).filter((k): k is string => !!k);
      await patchRow(s.id, { recurrenceRule: withInstances(s.recurrenceRule ?? '', keys, windowEnd), ...bump(s, nowIso()) });
      refreshed++;
    } catch (e) {
      console.warn('[google-calendar] instances fetch failed for', s.googleEventId, e);
    }
  }
  if ((await liveCalendar(L)) && nextSync) await setPullCursor(L, { syncToken: nextSync, version: 2 });
  return handled + refreshed + drop.length;
}

/** Pulls every linked calendar; the number of changed rows. */
export async function pullGoogleCalendarEvents(): Promise<number> {
  if (!isGoogleCalendarConfigured()) return 0;
  const t = await token();
  if (!t) return 0;
  // kept pushes go first, so a pull does not bring back what was removed here
  await retryPendingPushes(true).catch(() => 0);
  const pendingDeletes = new Set((await readPending()).filter((p) => p.kind === 'delete' && p.googleEventId).map((p) => p.googleEventId!));
  const cals = (await getDb().select().from(C).where(isNull(C.deletedAt))) as unknown as Calendar[];
  const failed: string[] = [];
  let sum = 0;
  let current = t;
  for (const cal of cals) {
    try {
      try {
        sum += await pullCalendar(cal, current, pendingDeletes);
      } catch (e) {
        // an access token the service no longer takes: once more with a fresh one
        if (!(e instanceof GoogleApiError) || e.status !== 401) throw e;
        dropCachedToken();
        const fresh = await token();
        if (!fresh) return sum;
        current = fresh;
        sum += await pullCalendar(cal, current, pendingDeletes);
      }
    } catch (e) {
      await flushBatch().catch(() => batch.clear());
      if (e instanceof GoogleApiError && (e.status === 404 || e.status === 410)) continue;
      if (e instanceof GoogleAuthExpiredError) throw e;
      console.warn('[google-calendar] pull failed for', cal.googleCalendarId, e);
      failed.push(cal.name);
    }
  }
  if (failed.length) throw new Error(`Google Calendar pull failed for: ${failed.join(', ')}`);
  return sum;
}

/** The pushes kept for a retry (tests and the settings' view of pending work). */
export const pendingPushes = readPending;
