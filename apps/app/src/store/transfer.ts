// The whole data set at once: the plain export, the import of a backup and the reset to presets.
import type { AppData, CollectionKey, GetState, ImportResult, SetState } from './types';
import { COLLECTION_KEYS, SCHEMA_VERSION } from './types';
import { DEFAULT_SETTINGS, nowIso } from '@/rules';
import { bulk } from './db';
import { signedInUserId } from './auth';
import { googlePullIdle, wipeGoogleCalendarState } from './google-calendar';
import { clearOnboardingFlags } from '@/platform/prefs';
import { useTourStore } from '@/tour/store';
import { checkImportData, IMPORT_MAX_CHARS } from './import-validation';
import { EPOCH, presetSpheres } from './hydrate';
import { warn } from './util';

const SETTINGS_COLUMNS = [
  'theme', 'penaltiesEnabled', 'penaltyDailyCap', 'hardcoreBalance', 'escrow', 'qualityPromptEnabled', 'pauseMode',
  'pauseRanges', 'dayStartHour', 'dailyNormWeight', 'questCount',
] as const;

type Row = Record<string, unknown>;
type Records = Record<CollectionKey, Row[]> & { profile: Row; settings: Row };
const asRecords = (s: AppData) => s as unknown as Records;

function rowFor(t: CollectionKey, rec: Row, asSeed: boolean, now: string): Row {
  const row: Row = { ...rec };
  if (t === 'quests') row.updatedAt = rec.createdAt;
  else if (t === 'redemptions') row.updatedAt = rec.occurredAt;
  else if (t === 'ledger') row.updatedAt = rec.updatedAt ?? rec.occurredAt;
  else row.updatedAt = rec.updatedAt ?? rec.createdAt ?? now;
  row.deletedAt = null;
  if (asSeed) {
    row.dirty = false;
    row.syncedAt = null;
  }
  return row;
}

/**
 * Replace every user table with the given state in one transaction, tracked as one pending write.
 * A failure rolls the transaction back and rejects with `RolledBack` when the file holds the old
 * state again, with the cause when even that is unsure.
 */
export class RolledBack extends Error {}

export function writeWholeState(s: AppData, asSeed = false, keepLinks = false): Promise<void> {
  const now = nowIso();
  const run = (async () => {
    await bulk.settle();
    // The write has the connection to itself: a write the user makes meanwhile waits for its end
    // instead of joining its transaction, and so stays whatever the outcome.
    await bulk.exclusively(async (b) => {
      try {
        await b.begin();
      } catch {
        // Only a whole-state write opens transactions: one left open by a failed rollback is ended first.
        await b.rollback();
        await b.begin();
      }
      try {
        for (const t of COLLECTION_KEYS) await b.deleteAll(t);
        await b.deleteQuestClaims();
        // The inserts go out in one turn, in order: the desktop host takes them as a few batches inside
        // this transaction instead of one bridge call each. Every one is settled before the commit.
        const inserts: Promise<void>[] = [];
        for (const t of COLLECTION_KEYS) {
          const rows = (s[t] as unknown as Row[]).map((r) => rowFor(t, r, asSeed, now));
          const per = Math.max(1, Math.floor(900 / bulk.columnCount(t)));
          for (let i = 0; i < rows.length; i += per) inserts.push(b.insertChunk(t, rows.slice(i, i + per)));
        }
        const failed = (await Promise.allSettled(inserts)).find((r) => r.status === 'rejected');
        if (failed) throw failed.reason;
        const stamp = asSeed ? { updatedAt: EPOCH, dirty: false } : { updatedAt: now, dirty: true };
        await b.updateSingleton('profile', { name: s.profile.name, ...stamp });
        const fields: Row = {};
        for (const k of SETTINGS_COLUMNS) fields[k] = (s.settings as unknown as Row)[k];
        await b.updateSingleton('settings', { ...fields, ...stamp });
        if (!keepLinks) {
          await b.deleteGoogleLinks();
          await b.clearSyncMemory();
        }
        await b.commit();
      } catch (e) {
        try {
          await b.rollback();
        } catch {
          throw e;
        }
        throw new RolledBack('the whole-state write was rolled back', { cause: e });
      }
    });
  })();
  bulk.track(run);
  return run;
}

/**
 * The remembered state with what the user changed while an import ran on top of `imported`: records
 * added or changed meanwhile, records removed meanwhile, and the fields of the profile and settings
 * changed meanwhile. Their writes wait for the import and land whatever its outcome, so memory keeps
 * them too.
 */
function withChangesSince(remembered: AppData, imported: AppData, now: AppData): AppData {
  const out: AppData = { ...remembered };
  const [r, was, is, o] = [remembered, imported, now, out].map(asRecords);
  for (const k of COLLECTION_KEYS) {
    if (was[k] === is[k]) continue;
    const seen = new Set(was[k]);
    const importedIds = new Set(was[k].map((x) => x.id));
    const kept = new Set(is[k].map((x) => x.id));
    const changed = new Map<unknown, Row>();
    for (const x of is[k]) if (!seen.has(x)) changed.set(x.id, x);
    const removed = new Set(was[k].filter((x) => !kept.has(x.id)).map((x) => x.id));
    if (!changed.size && !removed.size) continue;
    const list: Row[] = [];
    for (const x of r[k]) {
      if (removed.has(x.id)) continue;
      list.push(changed.get(x.id) ?? x);
      changed.delete(x.id);
    }
    // Records made meanwhile join; a record of the backup changed meanwhile goes with the backup.
    for (const [id, x] of changed) if (!importedIds.has(id)) list.push(x);
    o[k] = list;
  }
  for (const k of ['profile', 'settings'] as const) {
    if (was[k] === is[k]) continue;
    const fields: Row = {};
    for (const f of Object.keys(is[k])) if (is[k][f] !== was[k][f]) fields[f] = is[k][f];
    o[k] = { ...r[k], ...fields };
  }
  return out;
}

/** The data part of the state (everything but `ready` and the actions). */
function dataOf(s: AppData): AppData {
  const out = { schemaVersion: s.schemaVersion, profile: s.profile, settings: s.settings, locale: s.locale } as AppData;
  for (const k of COLLECTION_KEYS) (out as unknown as Row)[k] = s[k];
  Object.assign(out, { ready: s.ready, restPaidXp: s.restPaidXp, pendingFirstSync: s.pendingFirstSync, dbError: s.dbError, dbErrorDetail: s.dbErrorDetail });
  return out;
}

let lastRefusal: string | null = null;
/** Why the last import answered "invalid". */
export const lastImportRefusal = () => lastRefusal;

/** What the database said when it refused an import, sorted into what the user can be told of it. */
export const IMPORT_FAILURE_REASONS = ['same-id', 'bad-value', 'disk-full', 'read-only', 'busy', 'disk-error', 'other'] as const;
export type ImportFailureReason = (typeof IMPORT_FAILURE_REASONS)[number];
export interface ImportFailure {
  reason: ImportFailureReason;
  /** The database's own words, for whoever helps the user; no values of the backup are in them. */
  detail: string | null;
}

const FAILURE_PATTERNS: [RegExp, ImportFailureReason][] = [
  [/UNIQUE constraint failed|PRIMARY KEY/i, 'same-id'],
  [/constraint failed|datatype mismatch|string or blob too big|NUL byte|invalid utf-8|valid UTF-8|surrogate/i, 'bad-value'],
  [/disk is full|SQLITE_FULL|No space left/i, 'disk-full'],
  [/readonly|read-only|permission denied/i, 'read-only'],
  [/database is locked|database is busy|SQLITE_BUSY/i, 'busy'],
  [/disk I\/O error|SQLITE_IOERR/i, 'disk-error'],
];
const DETAIL_LIMIT = 200;

/** The innermost message of an error and its causes: the whole-state write wraps the database's own. */
function databaseWords(e: unknown): string | null {
  let at: unknown = e;
  let text: string | null = null;
  for (let depth = 0; at != null && depth < 5; depth++) {
    const message = at instanceof Error ? at.message : typeof at === 'string' ? at : null;
    if (message) text = message;
    at = at instanceof Error ? (at as { cause?: unknown }).cause : null;
  }
  // The driver's numeric code says nothing the words do not.
  return text ? text.replace(/\s+/g, ' ').replace(/^Error code \d+:\s*/i, '').trim().slice(0, DETAIL_LIMIT) : null;
}

export function importFailureOf(e: unknown): ImportFailure {
  const detail = databaseWords(e);
  const hit = detail ? FAILURE_PATTERNS.find(([re]) => re.test(detail)) : undefined;
  return { reason: hit ? hit[1] : 'other', detail };
}

let lastFailure: ImportFailure | null = null;
/** Why the database refused the last import that answered "write-failed" or "rollback-failed". */
export const lastImportFailure = () => lastFailure;

export function transferActions(get: GetState, set: SetState) {
  return {
    exportState(): string {
      const s = get();
      const out: Row = { schemaVersion: SCHEMA_VERSION, profile: { name: s.profile.name, createdAt: s.profile.createdAt }, settings: s.settings, locale: s.locale };
      for (const k of COLLECTION_KEYS) out[k] = s[k];
      Object.assign(out, { restPaidXp: s.restPaidXp, pendingFirstSync: s.pendingFirstSync, dbError: s.dbError, dbErrorDetail: s.dbErrorDetail });
      return JSON.stringify(out, null, 2);
    },

    async importState(text: string): Promise<ImportResult> {
      lastRefusal = null;
      lastFailure = null;
      if (typeof text !== 'string' || text.length > IMPORT_MAX_CHARS) {
        lastRefusal = 'the backup is too large';
        return 'invalid';
      }
      if (signedInUserId()) {
        lastRefusal = 'signed in: import replaces rows outside sync';
        return 'invalid';
      }
      let parsed: unknown;
      try {
        parsed = JSON.parse(text);
      } catch {
        lastRefusal = 'the backup is not JSON';
        return 'invalid';
      }
      const check = checkImportData(parsed);
      if (!check.ok) {
        lastRefusal = check.reason;
        return 'invalid';
      }
      const picked = check.data;
      const current = get();
      const remembered = dataOf(current);
      const next = { ...remembered } as AppData;
      for (const k of COLLECTION_KEYS) if (picked[k]) (next as unknown as Row)[k] = picked[k];
      if (picked.profile) next.profile = { ...picked.profile };
      if (picked.locale) next.locale = picked.locale;
      next.settings = { ...DEFAULT_SETTINGS, ...(picked.settings ?? current.settings) } as AppData['settings'];
      next.ready = true;
      set(next);
      try {
        await writeWholeState(next);
        return 'ok';
      } catch (e) {
        lastFailure = importFailureOf(e);
        const restored = withChangesSince(remembered, next, get());
        set({ ...restored, ready: true });
        if (e instanceof RolledBack) return 'write-failed';
        try {
          await writeWholeState(restored, false, true);
          return 'write-failed';
        } catch {
          return 'rollback-failed';
        }
      }
    },

    async resetAll(): Promise<boolean> {
      const s = get();
      const now = nowIso();
      const reset = {
        ...dataOf(s),
        schemaVersion: SCHEMA_VERSION,
        profile: { name: s.profile.name, createdAt: now },
        settings: { ...DEFAULT_SETTINGS },
        spheres: presetSpheres(s.locale, now),
      } as AppData;
      for (const k of COLLECTION_KEYS) if (k !== 'spheres') (reset as unknown as Row)[k] = [];
      set(reset);
      clearOnboardingFlags();
      // The run held in memory would otherwise store itself again and keep showing its steps.
      useTourStore.getState().end();
      try {
        await googlePullIdle();
      } catch {
        /* a failed pull counts as settled */
      }
      try {
        await writeWholeState(reset, true);
        await bulk.clearAgentTables();
      } catch {
        return false;
      }
      try {
        await wipeGoogleCalendarState();
      } catch (e) {
        warn('[google-calendar] wipe failed', e);
      }
      return true;
    },
  };
}
