// @vitest-environment jsdom
// The reminder loop and its timers on a fake clock: when passes run, when a reminder shows, and that
// it shows at most once and never for a task done or deleted meanwhile.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_NOTIFICATION_PREFS, type NotificationPrefs } from '@/platform/notification-prefs';
import { armedReminders, armTimers, notificationAdapter, useNotificationPrefs } from '@/reminders/notifications';
import { reconcileAndWait, resetReconcile, startNotificationReconcile, STORE_DEBOUNCE_MS } from '@/reminders/loop';
import type { PlannedNotification } from '@/reminders/planner';
import type { Task } from '@/rules/types';
import { initialData, useAppStore } from '@/store';

const T0 = Date.parse('2026-06-10T10:00:00.000Z');
const MIN = 60_000;
const at = (ms: number) => new Date(ms).toISOString();
const reminder = (id: string, ms: number): PlannedNotification => ({ id, kind: 'taskStart', at: at(ms), title: id, body: '', url: `/tasks/${id}` });

// The browser's notification interface, recording what it shows.
const shown: { title: string; tag?: string }[] = [];
class FakeNotification {
  static permission: NotificationPermission = 'granted';
  static requestPermission = async () => FakeNotification.permission;
  onclick: (() => void) | null = null;
  constructor(title: string, options: { tag?: string } = {}) {
    shown.push({ title, tag: options.tag });
  }
  close() {}
}
beforeAll(() => vi.stubGlobal('Notification', FakeNotification));
afterAll(() => vi.unstubAllGlobals());

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(T0);
  shown.length = 0;
  FakeNotification.permission = 'granted';
});
afterEach(() => {
  armTimers([], () => {});
  vi.useRealTimers();
});

describe('armTimers', () => {
  it('shows a reminder once at its time, never one beyond the longest timer, and drops one a re-plan left out', () => {
    const show = vi.fn();
    armTimers([reminder('a', T0 + MIN), reminder('b', T0 + 2 * MIN), reminder('far', T0 + 25 * 86_400_000)], show);
    expect(armedReminders().map((n) => n.id)).toEqual(['a', 'b']);
    vi.advanceTimersByTime(MIN);
    expect(show.mock.calls.map(([n]) => n.id)).toEqual(['a']);
    // The same plan again, after a fires: a is behind now, so it is not armed again.
    armTimers([reminder('a', T0 + MIN), reminder('b', T0 + 2 * MIN)], show);
    armTimers([reminder('a', T0 + MIN)], show);
    vi.advanceTimersByTime(10 * MIN);
    expect(show.mock.calls.map(([n]) => n.id)).toEqual(['a']);
  });

  it.each([
    ['at most five minutes late: shown at once', 4 * MIN, ['r']],
    ['later than that: dropped', 6 * MIN, []],
  ])('after a suspension the watchdog re-arms; a reminder %s', (_n, late, want) => {
    const show = vi.fn();
    armTimers([reminder('r', T0 + 10 * MIN)], show);
    vi.advanceTimersByTime(MIN);
    // The machine sleeps past the reminder: the clock jumps, no timer runs meanwhile.
    vi.setSystemTime(T0 + 10 * MIN + late - MIN + 1);
    vi.advanceTimersByTime(2 * MIN);
    expect(show.mock.calls.map(([n]) => n.id)).toEqual(want);
  });
});

describe('reminder loop', () => {
  const task = (over: Partial<Task> = {}): Task =>
    ({
      id: 't1', title: 'Call the bank', kind: 'single', difficulty: 'easy', xp: 15, status: 'open', subtasks: [], currentCount: 0, checkIns: [],
      scheduledStart: at(T0 + 3 * MIN), createdAt: at(T0 - 86_400_000), updatedAt: at(T0 - 86_400_000), ...over,
    }) as Task;
  const off = { enabled: false, time: '10:00' };
  const prefs: NotificationPrefs = {
    ...DEFAULT_NOTIFICATION_PREFS, enabled: true, task: { before: false, beforeMinutes: 10, atStart: true },
    deadline: off, streak: off, dailyPlan: off, dailyReview: off, finishLine: off, comeback: { enabled: false },
  };
  let stop: () => void = () => {};

  beforeEach(() => {
    resetReconcile();
    useNotificationPrefs.setState({ prefs });
    useAppStore.setState({ ...initialData(), ready: true, tasks: [task()] } as never);
  });
  afterEach(() => stop());

  it('plans once 1.5 s after a burst of store changes, and an unchanged plan is not armed again', async () => {
    const replaceAll = vi.spyOn(notificationAdapter, 'replaceAll');
    stop = startNotificationReconcile();
    await vi.advanceTimersByTimeAsync(0);
    expect(replaceAll).toHaveBeenCalledTimes(1);
    for (let i = 0; i < 10; i++) {
      useAppStore.setState({ tasks: [task({ title: `Call the bank ${i}` })] });
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(replaceAll).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(STORE_DEBOUNCE_MS);
    expect(replaceAll).toHaveBeenCalledTimes(2);
    expect(armedReminders()[0].title).toBe('Call the bank 9');
    // A change that leaves the plan as it was.
    useAppStore.setState({ profile: { ...useAppStore.getState().profile, name: 'Ann' } });
    await vi.advanceTimersByTimeAsync(STORE_DEBOUNCE_MS);
    expect(replaceAll).toHaveBeenCalledTimes(2);
    replaceAll.mockRestore();
  });

  it('runs one more pass for any number of requests during a pass; after a failed pass the same plan is applied again', async () => {
    let release!: () => void;
    const replaceAll = vi.spyOn(notificationAdapter, 'replaceAll').mockImplementationOnce(() => new Promise<void>((r) => (release = r)));
    stop = startNotificationReconcile();
    await vi.advanceTimersByTimeAsync(0);
    for (const atStart of [false, true, false]) useNotificationPrefs.getState().setPrefs({ ...prefs, task: { ...prefs.task, atStart } });
    release();
    await reconcileAndWait();
    expect(replaceAll).toHaveBeenCalledTimes(2);
    expect(armedReminders()).toEqual([]);

    replaceAll.mockRejectedValueOnce(new Error('push mirror down'));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    useNotificationPrefs.getState().setPrefs({ ...prefs });
    await reconcileAndWait();
    expect(warn).toHaveBeenCalledWith('[notifications] reconcile failed', expect.any(Error));
    await reconcileAndWait();
    expect(replaceAll).toHaveBeenCalledTimes(4);
    await reconcileAndWait();
    expect(replaceAll).toHaveBeenCalledTimes(4);
    replaceAll.mockRestore();
    warn.mockRestore();
  });

  it('shows a reminder at its time once, and none for a task done or deleted before its re-plan', async () => {
    stop = startNotificationReconcile();
    await vi.advanceTimersByTimeAsync(3 * MIN);
    expect(shown).toEqual([{ title: 'Call the bank', tag: `taskStart:task:t1:${at(T0 + 3 * MIN)}` }]);
    await vi.advanceTimersByTimeAsync(60 * MIN);
    expect(shown).toHaveLength(1);

    for (const change of [{ status: 'done' }, { deletedAt: at(T0) }] as Partial<Task>[]) {
      shown.length = 0;
      const start = Date.now() + STORE_DEBOUNCE_MS + 1000;
      useAppStore.setState({ tasks: [task({ id: 't3', scheduledStart: at(start) })] });
      await vi.advanceTimersByTimeAsync(STORE_DEBOUNCE_MS + 10);
      expect(armedReminders().map((n) => n.id)).toEqual([`taskStart:task:t3:${at(start)}`]);
      // Done or deleted a second before its reminder: the timer fires while the re-plan still waits.
      useAppStore.setState({ tasks: [task({ id: 't3', scheduledStart: at(start), ...change })] });
      await vi.advanceTimersByTimeAsync(STORE_DEBOUNCE_MS + 10);
      expect(shown, JSON.stringify(change)).toEqual([]);
    }
  });

  it('plans nothing while the store is not ready (a second tab) or the permission is not granted', async () => {
    useAppStore.setState({ ready: false });
    stop = startNotificationReconcile();
    await vi.advanceTimersByTimeAsync(5 * MIN);
    expect(armedReminders()).toEqual([]);
    stop();
    useAppStore.setState({ ready: true });
    FakeNotification.permission = 'default';
    expect(await notificationAdapter.permission()).toBe('undetermined');
    resetReconcile();
    stop = startNotificationReconcile();
    await vi.advanceTimersByTimeAsync(5 * MIN);
    expect(shown).toEqual([]);
  });
});
