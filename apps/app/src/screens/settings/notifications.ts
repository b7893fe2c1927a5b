// The device's reminder preferences as a store, and the platform's permission to notify.
import { create } from 'zustand';
import { getNotificationPrefs, setNotificationPrefs } from '@/platform/prefs';
import type { NotificationPrefs } from '@/platform/notification-prefs';
import { isDesktopShell } from '@/platform/shell';
import { isPermissionGranted, requestPermission as requestDesktop } from '@/platform/desktop/notification';

export type Permission = 'granted' | 'denied' | 'undetermined';

export const useNotificationPrefs = create<{ prefs: NotificationPrefs; setPrefs(p: NotificationPrefs): void }>()((set) => ({
  prefs: getNotificationPrefs(),
  setPrefs(prefs) {
    setNotificationPrefs(prefs);
    set({ prefs });
  },
}));

const browserNotification = () => (typeof window !== 'undefined' && 'Notification' in window ? window.Notification : null);

export const notificationAdapter = {
  get supported(): boolean {
    return isDesktopShell() || browserNotification() !== null;
  },
  async permission(): Promise<Permission> {
    if (isDesktopShell()) return (await isPermissionGranted()) ? 'granted' : 'undetermined';
    const n = browserNotification();
    if (!n) return 'denied';
    return n.permission === 'default' ? 'undetermined' : n.permission;
  },
  async requestPermission(): Promise<Permission> {
    if (isDesktopShell()) return (await requestDesktop()) === 'granted' ? 'granted' : 'undetermined';
    const n = browserNotification();
    if (!n) return 'denied';
    const r = await n.requestPermission();
    return r === 'default' ? 'undetermined' : r;
  },
};

/** 24-hour text as typed: three digits read as H:MM, four as HH:MM, capped at 23:59; else the fallback. */
export function normalizeHm(text: string, fallback: string): string {
  const d = text.replace(/\D/g, '');
  if (d.length !== 3 && d.length !== 4) return fallback;
  const h = Math.min(23, Number(d.slice(0, d.length - 2)));
  const m = Math.min(59, Number(d.slice(-2)));
  return `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`;
}
