// Reading the whole database into the store (at a page's start a large ledger once the first screen has
// painted), with the clean-up steps of a start and of the hydration after the first sync, and `init`
// (quest seeding, expiry, rest payouts).
import type { Habit, LedgerEntry, LifeSphere, Locale, Profile, Quest, Settings, Task } from '@/rules/types';
import type { AppData, CollectionKey, GetState, HydrateOptions, SetState } from './types';
import { COLLECTION_KEYS } from './types';
import {
  DEFAULT_SETTINGS, expandBlocks, findOrphans, settingsFromRow, honoredRestBlocks, makeEntry, nowIso, REST_BLOCK_XP, restPayoutId, setPaused, spherePresets, todayKey, uid,
} from '@/rules';
import { W, claimOnce, liveLedgerAtMost, openDb, readLiveLedgerInPages, readLiveTables, readTombstones, settleWrites, type TableName } from './db';
import { withEntriesAdded, type LedgerLoad } from './ledger-load';
import { dbErrorOf } from './startup';
import { signedInUserId } from './auth';
import { questClaimKey, readFlag, SYNC_KEYS } from '@/db/sync-state';
import { expireQuests, makeQuests, questTemplates } from './quests';
import { planSphereMerges, sphereRewrites } from './sphere-identity';
import { byId, mergePatch } from './util';

export const EPOCH = '1970-01-01T00:00:00.000Z';

/** The six preset life areas of a locale as new records. */
export function presetSpheres(locale: Locale, now = nowIso()): LifeSphere[] {
  return spherePresets(locale).map((p: { name: string; colorKey: LifeSphere['colorKey']; icon: string }, i: number) => ({
    id: uid(), name: p.name, colorKey: p.colorKey, icon: p.icon, isArchived: false, order: i, createdAt: now, updatedAt: now,
  }));
}

/** For each id a time after both now and the row's own update time, so a repair always wins. */
export function bumpedTimes(rows: { id: string; updatedAt?: string | null }[], ids: string[], nowMs = Date.now()): Map<string, string> {
  const m = byId(rows);
  const out = new Map<string, string>();
  for (const id of ids) {
    const prev = Date.parse(m.get(id)?.updatedAt ?? '');
    out.set(id, new Date(Math.max(nowMs, (Number.isFinite(prev) ? prev : 0) + 1)).toISOString());
  }
  return out;
}

/** A point on the page's timeline, so a profile of a start shows its phases. */
const mark = (name: string) => globalThis.performance?.mark?.(`tallowind:${name}`);
const READ: TableName[] = ['profile', 'settings', ...COLLECTION_KEYS];
const READ_FIRST: TableName[] = READ.filter((t) => t !== 'ledger');

/**
 * Actions may run while the reads are under way. Records are never changed in place, so a record
 * that is not the same object as at the start was changed by an action, and an id that is gone was
 * removed by one: those changes are laid over what the database gave, instead of being lost (and,
 * for a completion, paid again).
 */
function keepConcurrent<T extends { id: string }>(loaded: T[], before: T[], now: T[]): T[] {
  if (before === now) return loaded;
  const old = byId(before);
  const cur = byId(now);
  const changed = new Map<string, T>();
  for (const r of now) if (old.get(r.id) !== r) changed.set(r.id, r);
  const removed = new Set<string>();
  for (const r of before) if (!cur.has(r.id)) removed.add(r.id);
  if (!changed.size && !removed.size) return loaded;
  const out: T[] = [];
  const seen = new Set<string>();
  for (const r of loaded) {
    if (removed.has(r.id)) continue;
    seen.add(r.id);
    out.push(changed.get(r.id) ?? r);
  }
  for (const [id, r] of changed) if (!seen.has(id)) out.push(r);
  return out;
}

export async function hydrate(get: GetState, set: SetState, ledgerLoad: LedgerLoad, options: HydrateOptions = {}): Promise<void> {
  // A ledger still being read goes in first: this read starts from a whole store.
  await ledgerLoad.settled();
  // Taken before anything waits, so every action from here on counts as concurrent.
  const before = get();
  await openDb();
  mark('db-open');
  // Writes queued before this hydration must be on disk before it reads, or it would read the
  // rows as they were before them (changes made from here on are laid over the reads below).
  await settleWrites();
  // A small ledger is read with the other tables: read after the first paint, it only cost the level card
  // a second drawing.
  const defer = !!options.deferLedger && !(options.smallLedger !== undefined && (await liveLedgerAtMost(options.smallLedger)));
  const rows = await readLiveTables(defer ? READ_FIRST : READ);
  mark('reads');
  const now = nowIso();

  // Singletons: created with the epoch as update time and clean, so any real row from elsewhere wins.
  let profileRow: Profile | undefined = rows.profile[0];
  if (!profileRow) {
    profileRow = { id: 'singleton', name: '', createdAt: now, updatedAt: EPOCH, deletedAt: null, syncedAt: null, dirty: false, userId: null };
    W.upsert('profile', profileRow);
  }
  let settingsRow: Settings | undefined = rows.settings[0];
  if (!settingsRow) {
    const { uiScale: _u, ...cols } = DEFAULT_SETTINGS as Settings;
    settingsRow = { ...cols, uiScale: 1, id: 'singleton', updatedAt: EPOCH, deletedAt: null, syncedAt: null, dirty: false, userId: null };
    W.upsert('settings', settingsRow);
  }
  const { uiScale: _ui, ...stored } = settingsRow;
  const settings: Settings = settingsFromRow(stored as Partial<Settings>);
  const ranges = setPaused(settings.pauseRanges ?? [], !!settings.pauseMode, todayKey(settings.dayStartHour));
  if (ranges !== settings.pauseRanges) {
    settings.pauseRanges = ranges;
    W.plainUpdate('settings', 'singleton', { pauseRanges: ranges });
  }

  const pendingFirstSync = !(signedInUserId() && (await readFlag(SYNC_KEYS.reconciledOnce)));

  let spheres = rows.spheres;
  if (!spheres.length) {
    const presets = presetSpheres(before.locale, now);
    if (await claimOnce(SYNC_KEYS.spheresSeeded)) {
      for (const p of presets) W.upsert('spheres', { ...p, deletedAt: null, syncedAt: null, userId: null, dirty: !pendingFirstSync });
      spheres = presets;
    }
  } else if (!pendingFirstSync) {
    const local = spheres.filter((a) => a.dirty === false && a.syncedAt == null).map((a) => a.id);
    if (local.length) {
      if (spheres.some((a) => a.syncedAt != null)) {
        W.hardDelete('spheres', local);
        const gone = new Set(local);
        spheres = spheres.filter((a) => !gone.has(a.id));
      } else W.patchMany('spheres', local, {});
    }
  }

  let quests = rows.quests;
  if (!pendingFirstSync) {
    const local = quests.filter((q) => q.dirty === false && q.syncedAt == null);
    if (local.length) {
      const synced = new Set(quests.filter((q) => q.syncedAt != null).map((q) => `${q.scope}|${q.periodStart}`));
      const drop = local.filter((q) => synced.has(`${q.scope}|${q.periodStart}`)).map((q) => q.id);
      const upload = local.filter((q) => !synced.has(`${q.scope}|${q.periodStart}`)).map((q) => q.id);
      W.hardDelete('quests', drop);
      W.patchMany('quests', upload, {});
      const gone = new Set(drop);
      quests = quests.filter((q) => !gone.has(q.id));
    }
  }

  // Older inline checklists become child tasks.
  let tasks = rows.tasks;
  const children: Task[] = [];
  const parents: string[] = [];
  for (const t of tasks) {
    if (!Array.isArray(t.subtasks) || !t.subtasks.length) continue;
    parents.push(t.id);
    for (const item of t.subtasks) {
      const child: Task = {
        id: uid(), title: String(item?.title ?? ''), kind: 'single', parentTaskId: t.id, difficulty: 'trivial', xp: 0,
        status: item?.done ? 'done' : 'open', subtasks: [], currentCount: 0, checkIns: [], createdAt: now, updatedAt: now,
      } as Task;
      for (const k of ['sphereId', 'goalId', 'stageId'] as const) if (t[k]) child[k] = t[k];
      children.push(child);
    }
  }
  if (parents.length) {
    const ps = new Set(parents);
    tasks = [...tasks.map((t) => (ps.has(t.id) ? { ...t, subtasks: [] } : t)), ...children];
    W.insertMany('tasks', children);
    W.patchMany('tasks', parents, { subtasks: [] });
  }

  const loaded: Partial<AppData> = {
    spheres,
    calendars: rows.calendars,
    goals: rows.goals,
    plans: rows.plans,
    stages: rows.stages,
    tasks,
    habits: rows.habits,
    quests,
    rewards: rows.rewards,
    redemptions: [...rows.redemptions].sort((a, b) => (a.occurredAt < b.occurredAt ? 1 : a.occurredAt > b.occurredAt ? -1 : 0)),
    blocks: rows.blocks,
    routines: rows.routines,
    ledger: defer ? [] : rows.ledger,
  };

  const cur = get();
  const next: Partial<AppData> = {
    profile: cur.profile !== before.profile ? cur.profile : { name: String(profileRow.name ?? ''), createdAt: String(profileRow.createdAt ?? now) },
    settings: cur.settings !== before.settings ? cur.settings : settings,
    pendingFirstSync,
    ledgerPending: defer,
  };
  for (const k of COLLECTION_KEYS) {
    if (defer && k === 'ledger') continue;
    (next as Record<string, unknown>)[k] = keepConcurrent(loaded[k] as { id: string }[], before[k] as { id: string }[], cur[k] as { id: string }[]);
  }
  set(next);

  if (!defer) {
    await repairs(get, set);
    return init(get, set);
  }
  await init(get, set);
  ledgerLoad.start(async () => {
    await settleWrites();
    const entries = await readLiveLedgerInPages();
    mark('ledger');
    set({ ledger: withEntriesAdded(entries, get().ledger) });
    await repairs(get, set);
    payRestBlocks(get, set);
    ledgerLoad.release(set);
  }).catch((err) => {
    console.error('[store] reading the ledger failed', err);
    set(dbErrorOf(err));
  });
}

/** The clean-up steps that read the whole ledger and tombstones (none before the first sync). */
async function repairs(get: GetState, set: SetState) {
  if (get().pendingFirstSync) return;
  await repairOrphans(get, set);
  await mergeSpheres(get, set);
}

async function repairOrphans(get: GetState, set: SetState) {
  const [goals, plans, stages] = await Promise.all([readTombstones('goals'), readTombstones('plans'), readTombstones('stages')]);
  if (!goals.length && !plans.length && !stages.length) return;
  const s = get();
  const o = findOrphans(s, { goals, plans, stages });
  if (!o.tasks.length && !o.habitIds.length && !o.heldEntryIds.length) return;
  const nowMs = Date.now();
  const tTimes = bumpedTimes(s.tasks, o.tasks.map((t: { id: string }) => t.id), nowMs);
  const hTimes = bumpedTimes(s.habits, o.habitIds, nowMs);
  const eTimes = bumpedTimes(s.ledger, o.heldEntryIds, nowMs);
  const repair = new Map<string, { stageId?: string; goalId?: string }>(o.tasks.map((t: { id: string; stageId?: string; goalId?: string }) => [t.id, t]));
  const held = new Set<string>(o.heldEntryIds);
  set({
    tasks: s.tasks.map((t) => {
      const r = repair.get(t.id);
      return r ? ({ ...mergePatch(t, { stageId: r.stageId ?? undefined, goalId: r.goalId ?? undefined }), updatedAt: tTimes.get(t.id) } as Task) : t;
    }),
    habits: s.habits.map((h) => (hTimes.has(h.id) ? ({ ...mergePatch(h, { goalId: undefined }), updatedAt: hTimes.get(h.id) } as Habit) : h)),
    ledger: s.ledger.filter((e) => !held.has(e.id)),
  });
  for (const [id, r] of repair) W.patch('tasks', id, { stageId: r.stageId ?? null, goalId: r.goalId ?? null, updatedAt: tTimes.get(id) });
  for (const id of o.habitIds) W.patch('habits', id, { goalId: null, updatedAt: hTimes.get(id) });
  for (const id of o.heldEntryIds) W.tombstoneAt('ledger', id, eTimes.get(id)!);
}

async function mergeSpheres(get: GetState, set: SetState) {
  const dead = await readTombstones('spheres');
  const s = get();
  const plan = planSphereMerges(s.spheres, dead);
  if (!plan.length) return;
  const rw = sphereRewrites(plan, s);
  const dupIds = plan.flatMap((p) => p.duplicateIds);
  const survivors = plan.filter((p) => p.unhide || Object.keys(p.inherit).length);
  const nowMs = Date.now();
  const sTimes = bumpedTimes(s.spheres, [...survivors.map((p) => p.survivorId), ...dupIds], nowMs);
  const gTimes = bumpedTimes(s.goals, rw.goals.map((g) => g.id), nowMs);
  const tTimes = bumpedTimes(s.tasks, rw.tasks.map((t) => t.id), nowMs);
  const hTimes = bumpedTimes(s.habits, rw.habits.map((h) => h.id), nowMs);
  const lTimes = bumpedTimes(s.ledger, rw.ledger.map((e) => e.id), nowMs);
  const dups = new Set(dupIds);
  const surv = new Map(survivors.map((p) => [p.survivorId, { ...(p.unhide ? { isArchived: false } : {}), ...p.inherit }]));
  const gMap = new Map(rw.goals.map((g) => [g.id, g]));
  const tMap = new Map(rw.tasks.map((t) => [t.id, t.sphereId]));
  const hMap = new Map(rw.habits.map((h) => [h.id, h.sphereId]));
  const lMap = new Map(rw.ledger.map((e) => [e.id, e.sphereId]));
  set({
    spheres: s.spheres.filter((a) => !dups.has(a.id)).map((a) => (surv.has(a.id) ? { ...a, ...surv.get(a.id), updatedAt: sTimes.get(a.id) } : a)),
    goals: s.goals.map((g) => (gMap.has(g.id) ? { ...g, ...gMap.get(g.id), updatedAt: gTimes.get(g.id) } : g)),
    tasks: s.tasks.map((t) => (tMap.has(t.id) ? { ...t, sphereId: tMap.get(t.id), updatedAt: tTimes.get(t.id) } : t)),
    habits: s.habits.map((h) => (hMap.has(h.id) ? { ...h, sphereId: hMap.get(h.id)!, updatedAt: hTimes.get(h.id) } : h)),
    ledger: s.ledger.map((e) => (lMap.has(e.id) ? ({ ...e, sphereId: lMap.get(e.id), updatedAt: lTimes.get(e.id)! } as LedgerEntry) : e)),
  });
  for (const g of rw.goals) W.patch('goals', g.id, { primarySphereId: g.primarySphereId, secondarySphereIds: g.secondarySphereIds, updatedAt: gTimes.get(g.id) });
  for (const t of rw.tasks) W.patch('tasks', t.id, { sphereId: t.sphereId, updatedAt: tTimes.get(t.id) });
  for (const h of rw.habits) W.patch('habits', h.id, { sphereId: h.sphereId, updatedAt: hTimes.get(h.id) });
  for (const e of rw.ledger) W.patch('ledger', e.id, { sphereId: e.sphereId, updatedAt: lTimes.get(e.id) });
  for (const [id, patch] of surv) W.patch('spheres', id, { ...patch, updatedAt: sTimes.get(id) });
  for (const id of dupIds) W.tombstoneAt('spheres', id, sTimes.get(id)!);
}

/** Seed the current quests (unless paused), expire past ones, pay honoured rest blocks, set `ready`. */
export async function init(get: GetState, set: SetState): Promise<void> {
  const first = get();
  const nowDate = new Date();
  const st = first.settings;
  const t = questTemplates(nowDate, st.dayStartHour, st.dailyNormWeight, first.locale);
  const present = (scope: string, start: string) => first.quests.some((q) => q.scope === scope && q.periodStart?.slice(0, 10) === start.slice(0, 10));
  const created = nowIso(nowDate);
  const seeded: Quest[] = [];
  if (!st.pauseMode) {
    const [day, week] = await Promise.all([
      present('daily', t.dayStart) ? false : claimOnce(questClaimKey('daily', t.dayStart)),
      present('weekly', t.weekStart) ? false : claimOnce(questClaimKey('weekly', t.weekStart)),
    ]);
    if (day) seeded.push(...makeQuests(t.daily, t.dayStart, t.dayEnd, created));
    if (week) seeded.push(...makeQuests(t.weekly, t.weekStart, t.weekEnd, created));
  }
  // From here on nothing waits: the state read below is the one replaced.
  const s = get();
  const now = nowIso();
  const { quests, expired } = expireQuests(s.quests, Date.now(), now);
  const have = new Set(quests.map((q) => q.id));
  const fresh = seeded.filter((q) => !have.has(q.id));
  if (!s.ready) mark('ready');
  // Run again each time Today shows: with nothing seeded or expired the list stays the same object, so
  // its readers do not draw again.
  const same = fresh.length === 0 && expired.length === 0 && quests.length === s.quests.length;
  set({ quests: same ? s.quests : [...quests, ...fresh], ready: true });
  W.insertManyIgnore('quests', fresh.map((q) => ({ ...q, updatedAt: q.createdAt, syncedAt: null, dirty: !s.pendingFirstSync })));
  W.patchMany('quests', expired, { status: 'expired', updatedAt: now });
  // Rest payouts are found by the ledger's entries: a ledger still being read pays them when it is in.
  if (!get().ledgerPending) payRestBlocks(get, set);
}

/** Pays the rest blocks honoured in the last week that the ledger has no payout of yet. */
function payRestBlocks(get: GetState, set: SetState): void {
  const s2 = get();
  // Only timed rest blocks can be honoured, and only rest entries say what was paid: narrowed here,
  // a large profile does not index its whole ledger on every start.
  const restRows = s2.blocks.filter((b) => b.type === 'rest' && !b.allDay);
  if (!restRows.length) return;
  // Each occurrence of a repeating rest block pays on its own day; only the last week can pay.
  const nowMs = Date.now();
  const restBlocks = expandBlocks(restRows, nowMs - 8 * 86_400_000, nowMs + 86_400_000);
  const restEntries = s2.ledger.filter((e) => e.sourceType === 'rest' || e.id.startsWith('rest:'));
  const honoured = honoredRestBlocks(restBlocks, s2.tasks, restEntries, new Date(), s2.settings.dayStartHour) as { block: { id: string; end: string }; dayKey: string }[];
  if (!honoured.length) return;
  const rest = s2.spheres.find((a) => a.colorKey === 'rest');
  const entries = honoured.map(({ block, dayKey }) => ({
    ...(makeEntry({ sourceType: 'rest', sourceId: block.id, xpDelta: REST_BLOCK_XP, coinDelta: 0, sphereId: rest?.id }, block.end) as LedgerEntry),
    id: restPayoutId(dayKey),
  }));
  set({ ledger: [...s2.ledger, ...entries], restPaidXp: s2.restPaidXp + REST_BLOCK_XP * entries.length });
  W.insertManyIgnore('ledger', entries);
}

export type { CollectionKey };
