// Hydration: singleton rows, seeding by claim, repairs, concurrent actions, quests and rest.
import { describe, expect, test, vi } from 'vitest';
import { addRestBlockEndedAnHourAgo, setupStore } from './harness';
import type { Task } from '@/rules/types';

// A real SQLite in WebAssembly: the first open compiles it, which is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

describe('first start', () => {
  test('creates clean singletons dated at the epoch, seeds presets and quests once, and becomes ready', async () => {
    const h = await setupStore();
    const s = h.store.getState();
    expect(s.ready).toBe(true);
    expect(s.pendingFirstSync).toBe(true);
    expect(s.spheres.map((a) => a.colorKey)).toEqual(['career', 'health', 'finance', 'relations', 'growth', 'rest']);
    expect(s.quests.map((q) => `${q.scope}:${q.kind}`).sort()).toEqual(
      ['daily:checkAllHabits', 'daily:closeTasks', 'daily:earnXp', 'weekly:earnXp', 'weekly:noOverdueWeek'],
    );
    await h.flush();
    for (const t of ['profile', 'settings']) {
      expect(await h.db.rows(`select id, updated_at, dirty from ${t}`)).toEqual([{ id: 'singleton', updated_at: '1970-01-01T00:00:00.000Z', dirty: 0 }]);
    }
    // Seeded before any sync: written clean, so the first sync can tell them apart.
    expect(await h.db.rows('select count(*) n from spheres where dirty = 0')).toEqual([{ n: 6 }]);
    expect(await h.db.rows('select count(*) n from quests where dirty = 0')).toEqual([{ n: 5 }]);
    // Two more hydrations at once, right after an action, seed nothing further and lose nothing.
    h.db.slowWrites(5);
    const added = Array.from({ length: 10 }, (_, i) => (s.addTask({ title: `fresh ${i}` }) as Task).id);
    await s.hydrate();
    expect(h.store.getState().tasks.map((x) => x.id)).toEqual(added);
    h.db.slowWrites(0);
    await Promise.all([s.hydrate(), s.hydrate(), s.init()]);
    expect(h.store.getState().spheres).toHaveLength(6);
    expect(h.store.getState().tasks.map((x) => x.id)).toEqual(added);
    await h.flush();
    expect(await h.db.rows('select count(*) n from spheres')).toEqual([{ n: 6 }]);
    expect(await h.db.rows('select count(*) n from quests')).toEqual([{ n: 5 }]);
    expect(h.store.getState().quests).toHaveLength(5);
  });

  test('quest ids are fixed by scope, period and kind', async () => {
    const h = await setupStore();
    const q = h.store.getState().quests.find((x) => x.scope === 'daily' && x.kind === 'earnXp')!;
    expect(q.id).toBe(`quest:daily:${q.periodStart.slice(0, 10)}:earnXp`);
  });

  test('a start that finds no life area after the claim was taken seeds none', async () => {
    const h = await setupStore();
    await h.flush();
    await h.db.exec('delete from spheres', [], 'run');
    await h.store.getState().hydrate();
    expect(h.store.getState().spheres).toEqual([]);
  });
});

describe('repairs on load', () => {
  test('inline subtasks become child tasks, pause mode gets its open range without a dirty mark', async () => {
    const h = await setupStore({ hydrate: false });
    await h.db.exec(
      `insert into tasks (id, title, kind, difficulty, xp, status, subtasks, current_count, check_ins, created_at, updated_at, dirty)
       values ('p', 'parent', 'single', 'easy', 15, 'open', ?, 0, '[]', '2030-01-01T00:00:00.000Z', '2030-01-01T00:00:00.000Z', 0)`,
      [JSON.stringify([{ title: 'a', done: true }, { title: 'b', done: false }])], 'run');
    await h.store.getState().hydrate();
    h.store.getState().updateSettings({ pauseMode: true });
    await h.flush();
    await h.db.exec("update settings set pause_ranges = '[]', dirty = 0", [], 'run');
    await h.store.getState().hydrate();
    const s = h.store.getState();
    const kids = s.tasks.filter((t) => t.parentTaskId === 'p');
    expect(kids.map((k) => [k.title, k.status, k.xp])).toEqual([['a', 'done', 0], ['b', 'open', 0]]);
    expect(s.tasks.find((t) => t.id === 'p')!.subtasks).toEqual([]);
    expect(s.settings.pauseRanges).toEqual([{ from: expect.any(String), to: null }]);
    await h.flush();
    expect(await h.db.rows('select dirty, pause_ranges != ? as set_ from settings', ['[]'])).toEqual([{ dirty: 0, set_: 1 }]);
  });

  test('redemptions come out newest first and the ledger in time order', async () => {
    const h = await setupStore();
    const s = h.store.getState();
    const r = s.addReward({ title: 'free', category: 'recovery' });
    if (typeof r === 'string') throw new Error(r);
    s.redeemReward(r.id);
    s.redeemReward(r.id);
    await h.flush();
    await h.db.exec("update ledger set occurred_at = '2000-01-01T00:00:00.000Z' where id = (select id from ledger order by occurred_at desc limit 1)", [], 'run');
    await s.hydrate();
    const after = h.store.getState();
    expect(after.redemptions[0].occurredAt >= after.redemptions[1].occurredAt).toBe(true);
    expect(after.ledger[0].occurredAt).toBe('2000-01-01T00:00:00.000Z');
  });
});

test('an action made while a hydration reads is kept, and is not paid twice', async () => {
  const h = await setupStore();
  const s = h.store.getState();
  const t = s.addTask({ title: 'x', xp: 40 }) as Task;
  await h.flush();
  const pending = s.hydrate();
  h.store.getState().completeTask(t.id);
  await pending;
  const after = h.store.getState();
  expect(after.tasks.find((x) => x.id === t.id)?.status).toBe('done');
  expect(after.completeTask(t.id)).toBeNull();
  expect(after.ledger.filter((e) => e.sourceId === t.id)).toHaveLength(1);
});

test('an honoured rest block is paid once, with the day id, even when init runs twice', async () => {
  const h = await setupStore();
  await addRestBlockEndedAnHourAgo(h);
  await h.store.getState().hydrate();
  const s = h.store.getState();
  await Promise.all([s.init(), s.init()]);
  const rest = h.store.getState().ledger.filter((e) => e.sourceType === 'rest');
  expect(rest).toHaveLength(1);
  expect(rest[0].id).toMatch(/^rest:\d{4}-\d{2}-\d{2}$/);
  expect(h.store.getState().restPaidXp).toBe(8);
  await h.flush();
  expect(await h.db.rows("select count(*) n from ledger where source_type = 'rest'")).toEqual([{ n: 1 }]);
});

test('each past occurrence of a repeating rest block pays on its own day, once', async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 5, 10, 18, 0));
  try {
    const h = await setupStore();
    const at = (d: number, hour: number) => new Date(2026, 5, d, hour, 0).toISOString();
    await h.db.exec(
      `insert into blocks (id, start, "end", type, is_recurring, recurrence_rule, time_zone, created_at, updated_at) values ('r', ?, ?, 'rest', 1, 'RRULE:FREQ=DAILY', '', ?, ?)`,
      [at(5, 11), at(5, 13), at(5, 8), at(5, 8)], 'run');
    await h.store.getState().hydrate();
    await h.store.getState().init();
    await h.store.getState().init();
    const ids = h.store.getState().ledger.filter((e) => e.sourceType === 'rest').map((e) => e.id).sort();
    expect(ids).toEqual([5, 6, 7, 8, 9, 10].map((d) => `rest:2026-06-${String(d).padStart(2, '0')}`));
    await h.flush();
    expect(await h.db.rows("select count(*) n from ledger where source_type = 'rest'")).toEqual([{ n: 6 }]);
  } finally {
    vi.useRealTimers();
  }
});

describe('the hydration after the first sync', () => {
  async function signedInAndReconciled(h: Awaited<ReturnType<typeof setupStore>>) {
    await h.flush();
    await h.db.exec("insert into sync_state (key, value) values ('reconciled_once', '1')", [], 'run');
    const { provideAuth } = await import('@/store/auth');
    provideAuth({ signedInUserId: () => 'user-1' });
    return () => provideAuth({ signedInUserId: () => null });
  }

  test('drops local quests of periods the account has, uploads the others, and repairs rows pointing at deleted records', async () => {
    const h = await setupStore();
    const s = h.store.getState();
    const goal = s.addGoal({ title: 'g', primarySphereId: s.spheres[0].id, createPlan: true, planStages: ['a'] });
    if (typeof goal === 'string') throw new Error(goal);
    const stage = h.store.getState().stages[0];
    s.updateSettings({ escrow: { enabled: true, payoutPercent: 50 } });
    const t = s.addTask({ title: 't', stageId: stage.id, goalId: goal.id }) as Task;
    s.completeTask(t.id);
    const daily = h.store.getState().quests.find((q) => q.scope === 'daily')!;
    const done = await signedInAndReconciled(h);
    try {
      // The account already has this day's quests (another device's copy of one is synchronised);
      // another device deleted the stage.
      await h.db.exec("update quests set synced_at = '2030-01-01T00:00:00.000Z' where id = ?", [daily.id], 'run');
      await h.db.exec("update stages set deleted_at = '2030-01-01T00:00:00.000Z'", [], 'run');
      await h.store.getState().hydrate();
      const after = h.store.getState();
      expect(after.quests.filter((q) => q.scope === 'daily').map((q) => q.id)).toEqual([daily.id]);
      const task = after.tasks.find((x) => x.id === t.id)!;
      expect([task.stageId, task.goalId]).toEqual([undefined, goal.id]);
      expect(after.ledger.some((e) => e.status === 'held')).toBe(false);
      await h.flush();
      expect(await h.db.rows("select count(*) n from quests where scope = 'daily'")).toEqual([{ n: 1 }]);
      expect(await h.db.rows("select dirty from quests where scope = 'weekly'")).toEqual([{ dirty: 1 }, { dirty: 1 }]);
      expect(await h.db.rows('select count(*) n from spheres where dirty = 1')).toEqual([{ n: 6 }]);
    } finally {
      done();
    }
  });
});

test('pause on and off on the same logical day leaves no range', async () => {
  const h = await setupStore();
  h.store.getState().updateSettings({ pauseMode: true });
  expect(h.store.getState().settings.pauseRanges).toHaveLength(1);
  h.store.getState().updateSettings({ pauseMode: false });
  expect(h.store.getState().settings.pauseRanges).toEqual([]);
  expect(h.store.getState().updateSettings({ id: 'other' } as never)).toBe('invalid');
});

test('the start reads the live ledger in time order from its index, without sorting it', async () => {
  const h = await setupStore();
  const read = h.db.statements.find((s) => /from "ledger"/i.test(s) && /order by/i.test(s));
  expect(read).toBeDefined();
  const plan = (await h.db.rows(`explain query plan ${read}`)).map((r) => String(r.detail)).join('\n');
  expect(plan).toContain('ledger_time_idx');
  expect(plan).not.toContain('TEMP B-TREE');
});
