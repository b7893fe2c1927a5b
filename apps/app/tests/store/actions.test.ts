// Refusals of made-up input (the assistant's tools call the same actions), life areas, quests,
// the locale change and the schedule actions.
import { afterEach, beforeEach, describe, expect, onTestFinished, test, vi } from 'vitest';
import { setupStore, type Harness } from './harness';
import { provideGoogleCalendar } from '@/store/google-calendar';
import { questTemplates, selectQuestsWithProgress } from '@/store/quests';
import { nextSphereColor, sphereKey } from '@/store/sphere-identity';
import type { Block, Goal, Task } from '@/rules/types';

// A real SQLite in WebAssembly: the first open compiles it, which is slow on a busy machine.
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
beforeEach(async () => {
  h = await setupStore();
});
afterEach(() => provideGoogleCalendar(null));
const st = () => h.store.getState();

test('actions refuse unknown references and bad values, and change nothing', () => {
  const sphere = st().spheres[0].id;
  const before = JSON.stringify([st().tasks, st().goals, st().habits, st().blocks, st().rewards]);
  const cases: [string, () => unknown, string][] = [
    ['task in a missing stage', () => st().addTask({ title: 't', stageId: 'nope' }), 'not-found'],
    ['task under a missing parent', () => st().addTask({ title: 't', parentTaskId: 'nope' }), 'not-found'],
    ['task with NaN XP', () => st().addTask({ title: 't', xp: NaN }), 'invalid'],
    ['task with fractional XP', () => st().addTask({ title: 't', xp: 2.5 }), 'invalid'],
    ['task with a deadline that does not parse', () => st().addTask({ title: 't', deadline: 'tomorrow' }), 'invalid'],
    ['streak task without a target', () => st().addTask({ title: 't', kind: 'streak' }), 'invalid'],
    ['goal in a missing life area', () => st().addGoal({ title: 'g', primarySphereId: 'nope' }), 'not-found'],
    ['goal with a negative bonus', () => st().addGoal({ title: 'g', primarySphereId: sphere, bonusXp: -5 }), 'invalid'],
    ['plan of a missing goal', () => st().addPlan({ goalId: 'nope', title: 'p' }), 'not-found'],
    ['habit in a missing area', () => st().addHabit({ title: 'h', sphereId: 'nope' }), 'not-found'],
    ['habit with no weekday', () => st().addHabit({ title: 'h', sphereId: sphere, cadence: { type: 'custom', days: [] } }), 'invalid'],
    ['habit eight times a week', () => st().addHabit({ title: 'h', sphereId: sphere, cadence: { type: 'xPerWeek', n: 8 } }), 'invalid'],
    ['reward with a string cost', () => st().addReward({ title: 'r', category: 'bonus', cost: '5' as never }), 'invalid'],
    ['block ending before it starts', () => st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T09:00:00.000Z', type: 'free' }), 'invalid'],
    ['block for a missing task', () => st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T11:00:00.000Z', type: 'task', taskId: 'nope' }), 'not-found'],
    ['update of a missing task', () => st().updateTask('nope', { title: 'x' }), 'not-found'],
    ['settings with day start 24', () => st().updateSettings({ dayStartHour: 24 }), 'invalid'],
    ['settings with escrow at 60 %', () => st().updateSettings({ escrow: { enabled: true, payoutPercent: 60 as 50 } }), 'invalid'],
  ];
  for (const [why, run, want] of cases) expect(run(), why).toBe(want);
  expect(JSON.stringify([st().tasks, st().goals, st().habits, st().blocks, st().rewards])).toBe(before);
  const t = st().addTask({ title: 'ok' }) as Task;
  expect(st().updateTask(t.id, { xp: -1 })).toBe('invalid');
  expect(st().updateTask(t.id, { title: undefined })).toBe('invalid');
  expect(st().tasks.find((x) => x.id === t.id)).toEqual(t);
  expect(st().applyManualPenalty(Infinity)).toEqual({ applied: 0 });
  expect(st().completeTask('nope')).toBeNull();
  expect(st().reopenTask('nope')).toBeNull();
  expect(st().checkInHabit('nope')).toBeNull();
  expect(st().claimQuest('nope')).toBeNull();
  expect(st().applyRoutineToDay('nope', '2030-01-01')).toEqual([]);
});

describe('life areas', () => {
  test('equal identities return the existing area; guards keep a rest area and a visible one', async () => {
    const health = st().spheres.find((a) => a.colorKey === 'health')!;
    expect(st().addSphere({ name: ' здоровье ', colorKey: 'health' })).toBe(health);
    const custom = st().addSphere({ name: 'Health', colorKey: 'career' });
    expect(typeof custom !== 'string' && custom.id !== health.id).toBe(true);
    const rest = st().spheres.find((a) => a.colorKey === 'rest')!;
    st().updateSphere(rest.id, { isArchived: true, colorKey: 'growth', description: 'calm' });
    expect(st().spheres.find((a) => a.id === rest.id)).toMatchObject({ isArchived: false, colorKey: 'rest', description: 'calm' });
    st().updateSphere(health.id, { name: 'Career', colorKey: 'career' });
    expect(st().spheres.find((a) => a.id === health.id)).toMatchObject({ name: health.name, colorKey: 'health' });
    expect(sphereKey({ name: 'Gesundheit', colorKey: 'health' })).toBe('health:preset');
    expect(nextSphereColor([])).toBe('career');
  });

  test('after the first sync, presets this device seeded are dropped where the account has its own, and equal areas merge', async () => {
    // The account's copies, synchronised, older than the local presets.
    const old = '2020-01-01T00:00:00.000Z';
    await h.flush();
    await h.db.exec(
      `insert into spheres (id, name, color_key, icon, is_archived, sort_order, created_at, updated_at, synced_at, dirty)
       values ('acc-career', 'Career', 'career', 'briefcase', 0, 0, ?, ?, ?, 0), ('dup-career', 'Karriere', 'career', 'rocket', 0, 1, ?, ?, ?, 0)`,
      [old, old, old, '2021-01-01T00:00:00.000Z', '2021-01-01T00:00:00.000Z', old], 'run');
    const goal = st().addGoal({ title: 'g', primarySphereId: 'dup-career' }) as Goal;
    expect(goal).toBe('not-found'); // not in memory yet
    await h.db.exec("insert into sync_state (key, value) values ('reconciled_once', '1')", [], 'run');
    const { provideAuth } = await import('@/store/auth');
    provideAuth({ signedInUserId: () => 'user-1' });
    try {
      await st().hydrate();
      const s = st();
      expect(s.pendingFirstSync).toBe(false);
      expect(s.spheres.map((a) => a.id)).toEqual(['acc-career']);
      expect(s.spheres[0].icon).toBe('rocket');
      await h.flush();
      expect(await h.db.rows('select id, deleted_at is not null as gone from spheres order by id')).toEqual([
        { id: 'acc-career', gone: 0 }, { id: 'dup-career', gone: 1 },
      ]);
    } finally {
      provideAuth({ signedInUserId: () => null });
    }
  });
});

describe('quests', () => {
  test('targets follow the daily norm', () => {
    const t = (n: number) => {
      const q = questTemplates(new Date(), 4, n, 'en');
      return [...q.daily, ...q.weekly].map((x) => x.target);
    };
    expect(t(15)).toEqual([3, 60, 1, 1, 400]);
    expect(t(1)).toEqual([1, 10, 1, 1, 70]);
    expect(t(12)).toEqual([2, 50, 1, 1, 330]);
    expect(questTemplates(new Date(), 4, 15, 'en').daily[0].title).toBe('Close 3 tasks');
  });

  test('earnXp follows paid, unreversed XP; a done quest pays once', () => {
    const earn = () => selectQuestsWithProgress(st()).find((q) => q.scope === 'daily' && q.kind === 'earnXp')!;
    const a = st().addTask({ title: 'a', xp: 40 }) as Task;
    const b = st().addTask({ title: 'b', xp: 25 }) as Task;
    st().completeTask(a.id);
    st().completeTask(b.id);
    expect(earn()).toMatchObject({ current: 65, status: 'done' });
    st().reopenTask(a.id);
    expect(earn()).toMatchObject({ current: 25, status: 'active' });
    st().completeTask(a.id);
    expect(st().claimQuest(earn().id)).toEqual({ xp: 15, coins: 3 });
    expect(st().claimQuest(earn().id)).toBeNull();
  });
});

test('changing the language renames untouched presets only', async () => {
  await h.flush();
  const health = st().spheres.find((a) => a.colorKey === 'health')!;
  const finance = st().spheres.find((a) => a.colorKey === 'finance')!;
  st().updateSphere(finance.id, { description: 'touched' }); // now dirty
  await h.flush();
  await st().setLocale('de');
  expect(st().locale).toBe('de');
  expect(st().spheres.find((a) => a.id === health.id)!.name).toBe('Gesundheit');
  expect(st().spheres.find((a) => a.id === finance.id)!.name).toBe('Finance');
  await h.flush();
  expect(await h.db.rows('select name, dirty from spheres where id = ?', [health.id])).toEqual([{ name: 'Gesundheit', dirty: 0 }]);
});

describe('schedule', () => {
  test('a pushed block stores its event link as a change of its own', async () => {
    provideGoogleCalendar({ pushBlockToGoogle: (pushed, onLinked) => onLinked({ googleEventId: 'ev1', googleUpdatedAt: pushed.updatedAt! }) });
    const cal = st().addCalendar({ name: 'Work', colorKey: '#4285F4', googleCalendarId: 'g1' });
    if (typeof cal === 'string') throw new Error(cal);
    const b = st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T11:00:00.000Z', type: 'free', calendarId: cal.id }) as Block;
    const linked = st().blocks.find((x) => x.id === b.id)!;
    expect(linked.googleEventId).toBe('ev1');
    expect(linked.updatedAt! > b.updatedAt!).toBe(true);
    expect(linked.googleUpdatedAt).toBe(linked.updatedAt);
    await h.flush();
    expect(await h.db.rows('select google_event_id, updated_at = google_updated_at as same, dirty from blocks')).toEqual([{ google_event_id: 'ev1', same: 1, dirty: 1 }]);
  });

  test('a link that comes back after a newer edit keeps the event id and leaves the edit unpushed', async () => {
    const answers: (() => void)[] = [];
    provideGoogleCalendar({ pushBlockToGoogle: (pushed, onLinked) => answers.push(() => onLinked({ googleEventId: 'ev1', googleUpdatedAt: pushed.updatedAt! })) });
    const cal = st().addCalendar({ name: 'Work', colorKey: '#4285F4', googleCalendarId: 'g1' });
    if (typeof cal === 'string') throw new Error(cal);
    const b = st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T11:00:00.000Z', type: 'free', calendarId: cal.id }) as Block;
    await new Promise((r) => setTimeout(r, 2));
    st().updateBlock(b.id, { title: 'edited' });
    answers[0]();
    const now = st().blocks.find((x) => x.id === b.id)!;
    expect(now.googleEventId).toBe('ev1');
    expect(now.title).toBe('edited');
    expect(now.googleUpdatedAt).toBeUndefined();
  });

  test('a rule makes a block recurring with the device zone; a routine block past midnight ends the next day', () => {
    const b = st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T11:00:00.000Z', type: 'free', recurrenceRule: 'FREQ=DAILY', isRecurring: false }) as Block;
    expect(b.isRecurring).toBe(true);
    expect(b.timeZone).toBeTruthy();
    const r = st().addRoutine({ title: 'night', blocks: [{ title: 'sleep', type: 'rest', startMinute: 1380, endMinute: 420 }] });
    if (typeof r === 'string') throw new Error(r);
    const [blk] = st().applyRoutineToDay(r.id, '2030-03-01');
    expect(new Date(blk.start).getDate()).toBe(1);
    expect(new Date(blk.end).getDate()).toBe(2);
    expect(new Date(blk.end).getHours()).toBe(7);
  });

  test('deleting a calendar drops its untouched imported blocks and detaches the rest', () => {
    const cal = st().addCalendar({ name: 'Work', colorKey: '#4285F4', googleCalendarId: 'g1' });
    if (typeof cal === 'string') throw new Error(cal);
    const t = '2030-01-01T00:00:00.000Z';
    h.store.setState({
      blocks: [
        { id: 'imp', start: t, end: t, type: 'free', isRecurring: false, calendarId: cal.id, importedFromGoogle: true, googleUpdatedAt: t, updatedAt: t, createdAt: t },
        { id: 'own', start: t, end: t, type: 'rest', isRecurring: false, calendarId: cal.id, createdAt: t, updatedAt: t },
      ] as Block[],
    });
    st().deleteCalendar(cal.id);
    expect(st().calendars).toEqual([]);
    expect(st().blocks.map((b) => [b.id, b.calendarId])).toEqual([['own', undefined]]);
  });
});

describe('database failures', () => {
  test('an open failure and a write that keeps failing both put the store into its error state', async () => {
    const { dbErrorOf, startStore } = await import('@/store/startup');
    const { WebStorageUnavailableError } = await import('@/db/storage-guards');
    const { reportDatabaseFailure, resetDatabaseFailure } = await import('@/db/failure');
    expect(dbErrorOf(new WebStorageUnavailableError('private-window')).dbError).toBe('private-window');
    expect(dbErrorOf(new Error('failed to open encrypted database (wrong key or corrupt file): x'))).toMatchObject({ dbError: 'unreadable' });
    expect(dbErrorOf(new Error('disk I/O error'))).toMatchObject({ dbError: 'unknown' });
    const started = startStore(h.store);
    reportDatabaseFailure('disk gone');
    await started;
    try {
      expect(st()).toMatchObject({ dbError: 'write-failed', dbErrorDetail: 'disk gone' });
    } finally {
      resetDatabaseFailure();
    }
  });
});

test('the 201st redemption drops the oldest from the list and from the live rows', async () => {
  const r = st().addReward({ title: 'free', category: 'recovery' });
  if (typeof r === 'string') throw new Error(r);
  const old = Array.from({ length: 200 }, (_, i) => ({
    id: `old${i}`, rewardId: r.id, rewardTitle: 'free', category: 'recovery' as const, coinsSpent: 0, xpEarned: 8,
    occurredAt: new Date(Date.UTC(2020, 0, 1) + (200 - i) * 60_000).toISOString(),
  }));
  await h.flush();
  for (const x of old) {
    await h.db.exec(
      'insert into redemptions (id, reward_id, reward_title, category, coins_spent, xp_earned, occurred_at, updated_at) values (?, ?, ?, ?, ?, ?, ?, ?)',
      [x.id, x.rewardId, x.rewardTitle, x.category, 0, 8, x.occurredAt, x.occurredAt], 'run');
  }
  h.store.setState({ redemptions: old });
  st().redeemReward(r.id);
  expect(st().redemptions).toHaveLength(200);
  expect(st().redemptions.some((x) => x.id === 'old199')).toBe(false);
  await h.flush();
  expect(await h.db.rows('select count(*) n from redemptions where deleted_at is null')).toEqual([{ n: 200 }]);
  expect(await h.db.rows("select deleted_at is not null as gone from redemptions where id = 'old199'")).toEqual([{ gone: 1 }]);
});

test('with pause mode on, init seeds nothing but still expires past quests; locale renames this period\'s generated titles', async () => {
  const q = st().quests.find((x) => x.scope === 'daily' && x.kind === 'closeTasks')!;
  expect(q.title).toBe('Close 3 tasks');
  await st().setLocale('de');
  expect(st().quests.find((x) => x.id === q.id)!.title).toBe('Erledige 3 Aufgaben');
  await h.flush();
  const old = { ...q, id: 'old', periodStart: '2020-01-01T04:00:00', periodEnd: '2020-01-02T04:00:00' };
  h.store.setState({ quests: [old], settings: { ...st().settings, pauseMode: true } });
  await st().init();
  expect(st().quests.map((x) => [x.id, x.status])).toEqual([['old', 'expired']]);
});

test('checkAllHabits counts the positive habits due that day', () => {
  const sphere = st().spheres[0].id;
  for (const title of ['a', 'b', 'c']) st().addHabit({ title, sphereId: sphere });
  st().addHabit({ title: 'never', sphereId: sphere, polarity: 'negative' });
  const [a, b] = st().habits;
  st().checkInHabit(a.id);
  st().checkInHabit(b.id);
  const quest = selectQuestsWithProgress(st()).find((x) => x.kind === 'checkAllHabits')!;
  expect([quest.current, quest.target, quest.status]).toEqual([2, 3, 'active']);
  // The day's count is kept for the habits as they are: a task's completion keeps it, a check-in does not.
  st().completeTask((st().addTask({ title: 'x' }) as Task).id);
  expect(selectQuestsWithProgress(st()).find((x) => x.kind === 'checkAllHabits')!.current).toBe(2);
  st().checkInHabit(st().habits[2].id);
  const all = selectQuestsWithProgress(st()).find((x) => x.kind === 'checkAllHabits')!;
  expect([all.current, all.target, all.status]).toEqual([3, 3, 'done']);
});

test('selectors give the same object for the same lists, so a store hook can take them directly', async () => {
  const { selectCoinBalance, selectGoalProgress, selectLevel, selectTaskSections } = await import('@/store');
  const a = st();
  expect(selectLevel(a)).toBe(selectLevel(st()));
  expect(selectTaskSections(a)).toBe(selectTaskSections(st()));
  expect(selectQuestsWithProgress(a)).toBe(selectQuestsWithProgress(st()));
  expect(selectGoalProgress(a, 'none')).toBeNull();
  const before = selectLevel(a);
  st().completeTask((st().addTask({ title: 'x', xp: 600 }) as Task).id);
  expect(selectLevel(st())).not.toBe(before);
  expect(selectLevel(st()).level).toBe(2);
  expect(selectCoinBalance(st())).toBe(120);
});

test('the same records fall into the sections of the day asked for, and a replaced record into its own', async () => {
  const { taskSectionsOn } = await import('@/store');
  const at = (d: number) => new Date(2026, 5, d, 12, 0).toISOString();
  const tasks = [
    { id: 'a', title: 'a', kind: 'single', status: 'open', deadline: at(9) },
    { id: 'b', title: 'b', kind: 'single', status: 'open', scheduledStart: at(11) },
    { id: 'c', title: 'c', kind: 'single', status: 'open' },
  ] as Task[];
  const ids = (s: ReturnType<typeof taskSectionsOn>) => [s.overdue, s.today, s.upcoming, s.noDate].map((x) => x.map((t) => t.id).join(''));
  expect(ids(taskSectionsOn(tasks, 4, '2026-06-10'))).toEqual(['a', '', 'b', 'c']);
  expect(ids(taskSectionsOn(tasks, 4, '2026-06-11'))).toEqual(['a', 'b', '', 'c']);
  expect(ids(taskSectionsOn(tasks, 4, '2026-06-09'))).toEqual(['', 'a', 'b', 'c']);
  const moved = [{ ...tasks[0], deadline: at(12) }, { ...tasks[1], status: 'done' }, tasks[2]] as Task[];
  expect(ids(taskSectionsOn(moved, 4, '2026-06-09'))).toEqual(['', '', 'a', 'c']);
  expect(ids(taskSectionsOn(tasks, 4, '2026-06-09'))).toEqual(['', 'a', 'b', 'c']);
});

test("a task change keeps the array of every section whose rows it leaves as they were", async () => {
  const { selectTaskSections } = await import('@/store');
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 5, 10, 12, 0));
  onTestFinished(() => { vi.useRealTimers(); });
  const past = new Date(2026, 5, 7, 12, 0).toISOString();
  const late = st().addTask({ title: 'late', deadline: past }) as Task;
  st().addTask({ title: 'later', deadline: past });
  st().addTask({ title: 'undated' });
  const before = selectTaskSections(st());
  st().completeTask(late.id);
  const after = selectTaskSections(st());
  expect(after.overdue.map((t) => t.title)).toEqual(['later']);
  expect(after.noDate).toBe(before.noDate);
  // A changed record is a new row, even where the section keeps its length.
  st().updateTask(after.noDate[0].id, { title: 'renamed' });
  expect(selectTaskSections(st()).noDate).not.toBe(after.noDate);
  expect(selectTaskSections(st()).noDate[0].title).toBe('renamed');
});
