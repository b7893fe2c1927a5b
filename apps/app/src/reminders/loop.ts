// The reminder loop: plans the reminders again whenever the data, the preferences or the clock make
// it worthwhile, and hands a changed plan to the notification adapter. One pass runs at a time; any
// number of requests during a pass give exactly one more.
import { AppState } from 'react-native';
import { getLastOpenedAt, setLastOpenedAt, useDevicePrefs } from '@/platform/prefs';
import { useAppStore } from '@/store';
import { canScheduleExactAlarms, notificationAdapter, showReminder, useNotificationPrefs } from './notifications';
import { planKey, planNotifications, type PlannedNotification } from './planner';

export const STORE_DEBOUNCE_MS = 1_500;
export const REPLAN_EVERY_MS = 3_600_000;

const loop = { running: false, rerun: false, current: Promise.resolve(), lastKey: null as string | null };

/**
 * The show function of the loop's plans: a task done or deleted since the plan was made (its
 * re-plan is still waiting for the store's quiet time) is not announced.
 */
export function showIfStillDue(n: PlannedNotification): void {
  const m = /^(?:taskBefore|taskStart|deadline):task:(.+):\d{4}-\d\d-\d\dT[\d:.]+Z$/.exec(n.id);
  if (m) {
    const task = useAppStore.getState().tasks.find((t) => t.id === m[1]);
    if (!task || task.status !== 'open' || task.deletedAt) return;
  }
  showReminder(n);
}

async function planAndApply(): Promise<void> {
  const s = useAppStore.getState();
  if (!s.ready) return;
  const plan = planNotifications(
    {
      tasks: s.tasks, blocks: s.blocks, habits: s.habits, goals: s.goals, stages: s.stages, plans: s.plans,
      dayStartHour: s.settings.dayStartHour, locale: s.locale, timeFormat: useDevicePrefs.getState().timeFormat,
      paused: s.settings.pauseMode, lastOpenedAt: getLastOpenedAt(),
    },
    useNotificationPrefs.getState().prefs,
    Date.now(),
  );
  const key = `${canScheduleExactAlarms()}:${planKey(plan)}`;
  if (key === loop.lastKey) return;
  await notificationAdapter.replaceAll(plan, showIfStillDue);
  loop.lastKey = key;
}

/** Asks for a pass: starts one, or, while one runs, one more after it. */
export function reconcileNow(): void {
  if (!notificationAdapter.supported) return;
  if (loop.running) {
    loop.rerun = true;
    return;
  }
  loop.running = true;
  loop.current = (async () => {
    do {
      loop.rerun = false;
      try {
        await planAndApply();
      } catch (e) {
        loop.lastKey = null;
        console.warn('[notifications] reconcile failed', e);
      }
    } while (loop.rerun);
    loop.running = false;
  })();
}

/** A pass, and the promise that settles when it and the passes it absorbed are done. */
export function reconcileAndWait(): Promise<void> {
  reconcileNow();
  return loop.current;
}

const pageActive = () => AppState.currentState === 'active';
const markOpened = () => setLastOpenedAt(new Date().toISOString());

/** Starts the loop's triggers and runs one pass; returns the function that stops them. */
export function startNotificationReconcile(): () => void {
  if (!notificationAdapter.supported) return () => {};
  let debounce: ReturnType<typeof setTimeout> | null = null;
  const offStore = useAppStore.subscribe(() => {
    if (debounce) clearTimeout(debounce);
    debounce = setTimeout(() => {
      debounce = null;
      reconcileNow();
    }, STORE_DEBOUNCE_MS);
  });
  const offPrefs = useNotificationPrefs.subscribe(() => reconcileNow());
  const offDevice = useDevicePrefs.subscribe((now, before) => {
    if (now.timeFormat !== before.timeFormat) reconcileNow();
  });
  const appState = AppState.addEventListener('change', (state) => {
    if (state !== 'active') return;
    markOpened();
    reconcileNow();
  });
  const hourly = setInterval(() => {
    if (pageActive()) markOpened();
    reconcileNow();
  }, REPLAN_EVERY_MS);
  if (pageActive()) markOpened();
  reconcileNow();
  return () => {
    clearInterval(hourly);
    if (debounce) clearTimeout(debounce);
    offStore();
    offPrefs();
    offDevice();
    appState.remove();
  };
}

/** Forgets the last applied plan, as a new page starts (for tests). */
export function resetReconcile(): void {
  loop.lastKey = null;
}
