// Export, import with its checks, and reset.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { setupStore } from './harness';
import { openTestSqlite } from './sqlite';
import { installBackend, setBackendForTests } from '@/db/client';
import { createDesktopBackend } from '@/db/desktop';
import { desktopHostOver } from './desktop-host';
import { createAppStore } from '@/store';
import { checkImportData, IMPORT_MAX_CHARS } from '@/store/import-validation';
import { importFailureOf, lastImportFailure, lastImportRefusal, RolledBack } from '@/store/transfer';
import type { Task } from '@/rules/types';
import { snapshotOf, type SnapshotSource } from '@/tour/engine';
import { useTourStore } from '@/tour/store';

// A real SQLite in WebAssembly: the first open compiles it, which is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

// Midday of a fixed date: a day start moved by the test must not cross the logical day.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 5, 10, 12, 0));
});
afterEach(() => vi.useRealTimers());

const SYNC = new Set(['deletedAt', 'syncedAt', 'dirty', 'userId']);
/** The lists' contents, without empty fields and sync columns, which a read from disk adds. */
const lists = (s: object) =>
  JSON.parse(
    JSON.stringify(['spheres', 'goals', 'plans', 'stages', 'tasks', 'habits', 'rewards', 'ledger'].map((k) => (s as Record<string, unknown>)[k])),
    (key, v) => (v === null || SYNC.has(key) ? undefined : v),
  );

async function populated() {
  const h = await setupStore();
  const s = h.store.getState();
  const goal = s.addGoal({ title: 'g', primarySphereId: s.spheres[0].id, createPlan: true, planStages: ['a', 'b'] });
  if (typeof goal === 'string') throw new Error(goal);
  const t = s.addTask({ title: 't', goalId: goal.id, xp: 25 }) as Task;
  s.completeTask(t.id);
  s.addHabit({ title: 'h', sphereId: s.spheres[1].id, cadence: { type: 'custom', days: [0, 2] } });
  s.updateSettings({ theme: 'dark', dayStartHour: 5 });
  await h.flush();
  return h;
}

test('export then import gives back the same lists and settings, and the same rows on disk', async () => {
  const h = await populated();
  const text = h.store.getState().exportState();
  const before = lists(h.store.getState());
  const parsed = JSON.parse(text);
  expect(Object.keys(parsed).slice(0, 4)).toEqual(['schemaVersion', 'profile', 'settings', 'locale']);

  // A second device: its own database and store.
  const db2 = await openTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db2.exec(sql, params, method) });
  const other = { db: db2, store: createAppStore() };
  await other.store.getState().hydrate();
  expect(await other.store.getState().importState(text)).toBe('ok');
  expect(lists(other.store.getState())).toEqual(before);
  expect(other.store.getState().settings).toMatchObject({ theme: 'dark', dayStartHour: 5 });
  await other.store.getState().hydrate();
  expect(lists(other.store.getState()).slice(1)).toEqual(before.slice(1));
  // The claims went with the old data; the imported quests cover this period, so none is seeded again.
  expect(await other.db.rows("select count(*) n from sync_state where key like 'quests_seeded:%'")).toEqual([{ n: 0 }]);
  expect(await other.db.rows('select count(*) n from quests')).toEqual([{ n: 5 }]);
});

test('a file holding only the ledger replaces only the ledger; missing settings keep the current ones', async () => {
  const h = await populated();
  const tasks = h.store.getState().tasks;
  expect(await h.store.getState().importState('{"ledger": []}')).toBe('ok');
  expect(h.store.getState().ledger).toEqual([]);
  expect(h.store.getState().tasks).toEqual(tasks);
  expect(h.store.getState().settings.theme).toBe('dark');
  expect(await h.store.getState().importState('{"ledger": [], "settings": {"theme": "light"}}')).toBe('ok');
  expect(h.store.getState().settings).toMatchObject({ theme: 'light', dayStartHour: 4 });
});

// Escrow is taken as any object; completing a task in a stage then reads each field, a missing or odd one as its default.
test.each([
  // case, escrow in the file, XP held of 40, percent read
  ['{}', {}, 0, 50],
  ['only switched on', { enabled: true }, 20, 50],
  ['on with an odd percent', { enabled: true, payoutPercent: 'all' }, 20, 50],
  ['on at 70', { enabled: true, payoutPercent: 70 }, 12, 70],
  ['a flag that is not one', { enabled: 'yes', payoutPercent: 70 }, 0, 70],
])('a backup whose escrow is %s is taken; its fields read as their defaults where missing', async (_n, escrow, held, percent) => {
  const h = await populated();
  expect(await h.store.getState().importState(JSON.stringify({ ledger: [], settings: { escrow } }))).toBe('ok');
  expect(h.store.getState().settings.escrow).toEqual(escrow);
  const t = h.store.getState().addTask({ title: 'staged', stageId: h.store.getState().stages[0].id, xp: 40 }) as Task;
  expect(h.store.getState().completeTask(t.id)).toMatchObject({ xpPaid: 40 - held, xpHeld: held });
  // Switching it on or off keeps a sound percent beside the flag.
  expect(h.store.getState().updateSettings({ escrow: { enabled: !held } as never })).toBeUndefined();
  expect(h.store.getState().settings.escrow).toEqual({ enabled: !held, payoutPercent: percent });
});

describe('import refusals', () => {
  const entry = { id: 'e', occurredAt: '2030-01-01T00:00:00.000Z', sourceType: 'task', sourceId: 't', xpDelta: 5, coinDelta: 1, status: 'paid', updatedAt: '2030-01-01T00:00:00.000Z' };
  test.each([
    ['no ledger', { tasks: [] }],
    ['a repeated id', { ledger: [entry, entry] }],
    ['a row that is a list', { ledger: [[1]] }],
    ['a numeric id', { ledger: [{ ...entry, id: 5 }] }],
    ['NaN-like XP', { ledger: [{ ...entry, xpDelta: '5' }] }],
    ['a fractional amount', { ledger: [{ ...entry, coinDelta: 1.5 }] }],
    ['an unknown status', { ledger: [{ ...entry, status: 'gift' }] }],
    ['a time that does not parse', { ledger: [{ ...entry, occurredAt: 'yesterday' }] }],
    ['a task without a title', { ledger: [], tasks: [{ id: 't', kind: 'single', difficulty: 'easy', xp: 1, status: 'open', subtasks: [], currentCount: 0, checkIns: [], createdAt: '2030-01-01T00:00:00.000Z' }] }],
    ['a profile without a name', { ledger: [], profile: { name: null, createdAt: '2030-01-01T00:00:00.000Z' } }],
    ['too many rows', { ledger: Array.from({ length: 100_001 }, (_, i) => ({ ...entry, id: `e${i}` })) }],
  ])('%s', (_why, value) => {
    const r = checkImportData(value);
    expect(r.ok).toBe(false);
    if (!r.ok) expect(r.reason).toBeTruthy();
  });

  test('a task under a stage of one goal and under another goal is refused with the reason; the stage\'s own goal passes', async () => {
    const h = await populated();
    const s = h.store.getState();
    const other = s.addGoal({ title: 'other', primarySphereId: s.spheres[0].id });
    if (typeof other === 'string') throw new Error(other);
    const stage = s.stages[0];
    const own = s.plans.find((p) => p.id === stage.planId)!.goalId;
    s.addTask({ title: 'staged', stageId: stage.id, goalId: own });
    const backup = JSON.parse(s.exportState());
    expect(checkImportData(backup).ok).toBe(true);
    const row = backup.tasks.findIndex((t: Task) => t.stageId === stage.id);
    backup.tasks[row].goalId = other.id;
    expect(checkImportData(backup)).toEqual({ ok: false, reason: `tasks row ${row + 1}: its stage ${stage.id} belongs to goal ${own}, not to goal ${other.id}` });
  });

  test('quietly dropped: a mistyped setting and an unknown language; 100000 rows pass', () => {
    const r = checkImportData({ ledger: Array.from({ length: 100_000 }, (_, i) => ({ ...entry, id: `e${i}` })), settings: { theme: 3, dayStartHour: 6 }, locale: 'it' });
    expect(r.ok && r.data.settings).toEqual({ dayStartHour: 6 });
    expect(r.ok && r.data.locale).toBeUndefined();
  });

  test('an oversize or broken text is refused before anything changes', async () => {
    const h = await populated();
    const before = h.store.getState().tasks;
    expect(await h.store.getState().importState('x'.repeat(IMPORT_MAX_CHARS + 1))).toBe('invalid');
    expect(await h.store.getState().importState('{"ledger": [')).toBe('invalid');
    expect(await h.store.getState().importState(JSON.stringify({ ledger: [{ ...entry, xpDelta: 1e300 }] }))).toBe('invalid');
    expect(lastImportRefusal()).toMatch(/xpDelta/);
    expect(h.store.getState().tasks).toBe(before);
  });
});

test('a failed write rolls memory and disk back; a failed rollback is repaired by writing the old state, or says so', async () => {
  const h = await populated();
  const keep = lists(h.store.getState());
  let calls = 0;
  h.db.failWhen((sql) => /^insert into "tasks"/i.test(sql) && ++calls === 1);
  expect(await h.store.getState().importState(JSON.stringify({ ledger: [] }))).toBe('write-failed');
  h.db.failWhen(null);
  expect(lists(h.store.getState())).toEqual(keep);
  await h.store.getState().hydrate();
  expect(lists(h.store.getState())).toEqual(keep);

  // The rollback fails too: the old state is written again.
  calls = 0;
  let rollbacks = 0;
  h.db.failWhen((sql) => (/^insert into "tasks"/i.test(sql) && ++calls === 1) || (/^rollback/i.test(sql) && ++rollbacks === 1));
  expect(await h.store.getState().importState(JSON.stringify({ ledger: [] }))).toBe('write-failed');
  h.db.failWhen(null);
  await h.store.getState().hydrate();
  expect(lists(h.store.getState()).slice(1)).toEqual(keep.slice(1));

  h.db.failWhen((sql) => /^insert into "goals"/i.test(sql) || /^rollback/i.test(sql));
  expect(await h.store.getState().importState(JSON.stringify({ ledger: [] }))).toBe('rollback-failed');
  h.db.failWhen(null);
  expect(lists(h.store.getState())).toEqual(keep);
});

test('a backup the database refuses part-way changes nothing, and the refusal is named in words a user is told', async () => {
  const h = await populated();
  const keep = lists(h.store.getState());
  const file = JSON.parse(h.store.getState().exportState());
  // Two ids that differ only in an unpaired surrogate: distinct to the checks, one and the same once stored.
  const r = { id: 'r', title: 'Tea', category: 'bonus', cost: 3, icon: 'gift', isRepeatable: true, timesRedeemed: 0, createdAt: file.profile.createdAt, updatedAt: file.profile.createdAt };
  file.rewards = [{ ...r, id: 'r\ud800' }, { ...r, id: 'r\udfff' }];
  expect(await h.store.getState().importState(JSON.stringify(file))).toBe('write-failed');
  expect(lastImportFailure()).toEqual({ reason: 'same-id', detail: 'UNIQUE constraint failed: rewards.id' });
  expect(lists(h.store.getState())).toEqual(keep);
  await h.store.getState().hydrate();
  expect(lists(h.store.getState())).toEqual(keep);
  // The next import starts with no refusal of its own.
  expect(await h.store.getState().importState(h.store.getState().exportState())).toBe('ok');
  expect(lastImportFailure()).toBeNull();
});

test.each([
  ['UNIQUE constraint failed: rewards.id', 'same-id'],
  ['NOT NULL constraint failed: tasks.title', 'bad-value'],
  ['invalid utf-8 in parameter 3', 'bad-value'],
  ['database or disk is full', 'disk-full'],
  ['attempt to write a readonly database', 'read-only'],
  ['database is locked', 'busy'],
  ['disk I/O error', 'disk-error'],
  ['the host went away', 'other'],
])('a database refusal "%s" is told as %s', (message, reason) => {
  const e = new RolledBack('the whole-state write was rolled back', { cause: new Error(message) });
  expect(importFailureOf(e)).toEqual({ reason, detail: message });
});

describe('writes made while an import runs stay, whatever its outcome', () => {
  // The import is held at its last table, which the database then refuses; quick adds and edits come
  // meanwhile, of a task the device had and of one only the file has.
  const LEDGER_INSERT = /^insert into "ledger"/i;
  test.each(['browser', 'desktop'] as const)('%s', async (build) => {
    const h = await populated();
    let reached!: () => void;
    const atLedger = new Promise<void>((r) => (reached = r));
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    const before = async (sql: string) => {
      if (!LEDGER_INSERT.test(sql)) return;
      reached();
      await held;
    };
    if (build === 'browser') {
      setBackendForTests({ open: async () => {}, query: async (sql, params, method) => (await before(sql), h.db.exec(sql, params, method)) });
    } else {
      installBackend(createDesktopBackend(desktopHostOver(h.db, before)));
    }
    const s = h.store.getState();
    const file = JSON.parse(s.exportState());
    file.tasks.push({ ...file.tasks[0], id: 'from-the-file', title: 'only in the file' });
    h.db.failWhen((sql) => LEDGER_INSERT.test(sql));
    const outcome = s.importState(JSON.stringify(file));
    await atLedger;
    for (const title of ['quick 1', 'quick 2', 'quick 3']) h.store.getState().addTask({ title });
    const kept = h.store.getState().tasks.find((t) => t.title === 't')!;
    h.store.getState().updateTask(kept.id, { title: 't renamed' });
    h.store.getState().updateTask('from-the-file', { title: 'changed in the file' });
    release();
    expect(await outcome).toBe('write-failed');
    h.db.failWhen(null);
    await h.flush();
    const want = ['t renamed', 'quick 1', 'quick 2', 'quick 3'];
    expect(h.store.getState().tasks.map((t) => t.title)).toEqual(want);
    await h.store.getState().hydrate();
    expect(h.store.getState().tasks.map((t) => t.title).sort()).toEqual([...want].sort());
  });
});

test('reset keeps the name, seeds new presets clean, empties the rest and drops quest claims only', async () => {
  const h = await populated();
  h.store.getState().setProfileName('Ada');
  const oldIds = h.store.getState().spheres.map((a) => a.id);
  useTourStore.getState().start(['today', 'finish'], snapshotOf(h.store.getState() as unknown as SnapshotSource), 'desktop');
  expect(useTourStore.getState().run).not.toBeNull();
  expect(await h.store.getState().resetAll()).toBe(true);
  expect(useTourStore.getState().run).toBeNull();
  const s = h.store.getState();
  expect(s.profile.name).toBe('Ada');
  expect(s.spheres).toHaveLength(6);
  expect(s.spheres.some((a) => oldIds.includes(a.id))).toBe(false);
  expect([s.goals, s.tasks, s.habits, s.ledger, s.quests]).toEqual([[], [], [], [], []]);
  expect(s.settings.theme).toBe('system');
  expect(await h.db.rows('select key from sync_state order by key')).toEqual([{ key: 'spheres_seeded' }]);
  expect(await h.db.rows('select count(*) n from spheres where dirty = 0 and deleted_at is null')).toEqual([{ n: 6 }]);
  expect(await h.db.rows('select name, updated_at, dirty from profile')).toEqual([{ name: 'Ada', updated_at: '1970-01-01T00:00:00.000Z', dirty: 0 }]);
  await s.init();
  expect(h.store.getState().quests).toHaveLength(5);
});
