// Delivery of planned reminders: the device's reminder preferences as a store, the platform's
// permission to notify, one in-page timer per reminder (with a watchdog for suspended machines), and
// the taps on shown reminders. Nothing is scheduled with the operating system: reminders arm while
// the program runs.
import { create } from 'zustand';
import { hasDom } from '@/platform/env';
import { getNotificationPrefs, setNotificationPrefs } from '@/platform/prefs';
import type { NotificationPrefs } from '@/platform/notification-prefs';
import { invoke, isDesktopShell } from '@/platform/shell';
import { isPermissionGranted, onAction, requestPermission as requestDesktop, sendNotification } from '@/platform/desktop/notification';
import type { PlannedNotification } from './planner';
import { syncWebPush } from './push';

export type Permission = 'granted' | 'denied' | 'undetermined';

/** The longest delay an in-page timer takes; reminders further ahead are not armed. */
export const MAX_DELAY_MS = 2_147_483_647;
/** How late a reminder may still be shown. */
export const GRACE_MS = 300_000;
export const WATCHDOG_MS = 60_000;
/** A gap between watchdog ticks longer than this means the page or the machine was suspended. */
export const CLOCK_JUMP_MS = 120_000;
export const NOTIFICATION_ICON = '/icons/icon-192.png';

export const useNotificationPrefs = create<{ prefs: NotificationPrefs; setPrefs(p: NotificationPrefs): void }>()((set) => ({
  prefs: getNotificationPrefs(),
  setPrefs(prefs) {
    setNotificationPrefs(prefs);
    set({ prefs });
  },
}));

/** 24-hour text as typed: three digits read as H:MM, four as HH:MM, capped at 23:59; else the fallback. */
export function normalizeHm(text: string, fallback: string): string {
  const d = text.replace(/\D/g, '');
  if (d.length !== 3 && d.length !== 4) return fallback;
  const h = Math.min(23, Number(d.slice(0, d.length - 2)));
  const m = Math.min(59, Number(d.slice(-2)));
  return `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`;
}

// Phones can refuse exact alarms or stop a program in the background; neither the desktop shell nor a
// browser offers that module, so these report that nothing stands in the way.
type PowerSettings = { canScheduleExactAlarms(): boolean; isIgnoringBatteryOptimizations(): boolean; openExactAlarmSettings(): void; requestIgnoreBatteryOptimizations(): void };
const powerSettings = null as PowerSettings | null;
export const canScheduleExactAlarms = () => powerSettings?.canScheduleExactAlarms() ?? true;
export const isIgnoringBatteryOptimizations = () => powerSettings?.isIgnoringBatteryOptimizations() ?? true;
export const openExactAlarmSettings = () => powerSettings?.openExactAlarmSettings();
export const requestIgnoreBatteryOptimizations = () => powerSettings?.requestIgnoreBatteryOptimizations();

type Show = (n: PlannedNotification) => void;

const armed = {
  timers: [] as ReturnType<typeof setTimeout>[],
  list: [] as PlannedNotification[],
  plan: [] as readonly PlannedNotification[],
  show: null as Show | null,
  lastTick: 0,
  watchdog: null as ReturnType<typeof setInterval> | null,
};

/** The reminders armed and not fired yet (for tests and the watchdog). */
export const armedReminders = (): readonly PlannedNotification[] => armed.list;

/**
 * Replaces every armed timer with one per reminder of the plan ahead of now. Reminders of the
 * previous arming that did not fire and are at most five minutes late fire at once; a timer that
 * fires more than five minutes late drops its reminder.
 */
export function armTimers(plan: readonly PlannedNotification[], show: Show, now = Date.now()): void {
  for (const t of armed.timers) clearTimeout(t);
  const kept = armed.list.filter((n) => {
    const late = now - Date.parse(n.at);
    return late >= 0 && late <= GRACE_MS;
  });
  const ahead = plan.filter((n) => {
    const d = Date.parse(n.at) - now;
    return d > 0 && d <= MAX_DELAY_MS;
  });
  const list = [...kept, ...ahead];
  armed.list = list;
  armed.plan = plan;
  armed.show = show;
  armed.timers = list.map((n) =>
    setTimeout(() => {
      armed.list = armed.list.filter((x) => x !== n);
      if (Date.now() - Date.parse(n.at) <= GRACE_MS) show(n);
    }, Math.max(0, Date.parse(n.at) - now)),
  );
  armed.lastTick = now;
  if (!list.length) {
    if (armed.watchdog) clearInterval(armed.watchdog);
    armed.watchdog = null;
    return;
  }
  armed.watchdog ??= setInterval(() => {
    const at = Date.now();
    const gap = at - armed.lastTick;
    armed.lastTick = at;
    if (gap > CLOCK_JUMP_MS && armed.show) armTimers(armed.plan, armed.show, at);
  }, WATCHDOG_MS);
}

let tapCallback: ((url: string) => void) | null = null;

const browserNotification = () => (hasDom && 'Notification' in window ? window.Notification : null);

async function showNow(n: PlannedNotification): Promise<void> {
  if (isDesktopShell()) {
    await sendNotification({ title: n.title, body: n.body, extra: { url: n.url } });
    return;
  }
  const N = browserNotification();
  if (!N || N.permission !== 'granted') return;
  const reg = 'serviceWorker' in navigator ? await navigator.serviceWorker.getRegistration() : undefined;
  if (reg?.active) {
    // Clicks come back from the service worker as a message.
    await reg.showNotification(n.title, { body: n.body, tag: n.id, icon: NOTIFICATION_ICON, data: { url: n.url } });
    return;
  }
  const shown = new N(n.title, { body: n.body, tag: n.id, icon: NOTIFICATION_ICON });
  shown.onclick = () => {
    window.focus();
    shown.close();
    tapCallback?.(n.url);
  };
}

/** Shows one reminder now; a failure is logged, never retried. */
export function showReminder(n: PlannedNotification): void {
  showNow(n).catch((e) => console.warn('[notifications] show failed', e));
}

export const notificationAdapter = {
  get supported(): boolean {
    return isDesktopShell() || browserNotification() !== null;
  },
  async permission(): Promise<Permission> {
    if (isDesktopShell()) return (await isPermissionGranted()) ? 'granted' : 'undetermined';
    const N = browserNotification();
    if (!N) return 'denied';
    return N.permission === 'default' ? 'undetermined' : N.permission;
  },
  /** Asks the user; true when reminders may be shown. */
  async requestPermission(): Promise<boolean> {
    if (isDesktopShell()) return (await isPermissionGranted()) || (await requestDesktop()) === 'granted';
    const N = browserNotification();
    if (!N) return false;
    return (await N.requestPermission()) === 'granted';
  },
  /** Arms the plan, then mirrors it for web push; a failed mirror rejects after the timers are armed. */
  async replaceAll(plan: readonly PlannedNotification[], show: Show = showReminder): Promise<void> {
    armTimers(plan, show);
    await syncWebPush(plan);
  },
  /** Calls back with the route of a tapped reminder. */
  listenForTaps(callback: (url: string) => void): () => void {
    tapCallback = callback;
    let off: (() => void) | null = null;
    if (isDesktopShell()) {
      off = onAction((event) => {
        const url = (event?.notification?.extra as { url?: unknown } | undefined)?.url;
        if (typeof url !== 'string') return;
        invoke('plugin:window|set_focus').catch(() => {});
        tapCallback?.(url);
      });
    } else if (hasDom && 'serviceWorker' in navigator) {
      const onMessage = (e: MessageEvent) => {
        const d = e.data as { type?: unknown; url?: unknown } | null;
        if (d && d.type === 'notification-click' && typeof d.url === 'string') tapCallback?.(d.url);
      };
      navigator.serviceWorker.addEventListener('message', onMessage);
      off = () => navigator.serviceWorker.removeEventListener('message', onMessage);
    }
    return () => {
      if (tapCallback === callback) tapCallback = null;
      off?.();
    };
  },
};
