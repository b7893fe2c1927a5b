// Web push and native push tokens. The web-push mirror copies every plan into the browser database the
// service worker reads, and registers the plan's instants with the backend, which sends an empty push
// at each so a closed tab still shows its reminders. It needs a web-push public key (a build setting,
// empty by default: then nothing here runs). The push-token functions are fixed: the desktop and the
// web register no native push token.
import { isSyncConfigured } from '@/auth/config';
import { hasDom } from '@/platform/env';
import { isDesktopShell } from '@/platform/shell';
import type { PlannedNotification } from './planner';

export const PUSH_DB = 'tallowind-push';
export const PUSH_STORE = 'reminders';
export const MAX_PUSH_TIMES = 200;
/** Eight days less one minute. */
export const PUSH_HORIZON_MS = 691_140_000;

function keyFromBuild(): string {
  try {
    return (process.env.EXPO_PUBLIC_TALLOWIND_PUSH_KEY ?? '').trim();
  } catch {
    return '';
  }
}
let pushKey = keyFromBuild();
/** Tests: set the web-push public key (base64url). */
export function configurePushKey(key: string): void {
  pushKey = key;
}

export function webPushSupported(): boolean {
  return (
    hasDom && !isDesktopShell() && pushKey.length > 0 && isSyncConfigured() &&
    'serviceWorker' in navigator && 'PushManager' in window && 'Notification' in window
  );
}

/** The distinct instants ahead (at most eight days less a minute), ascending, at most 200, as UTC ISO text. */
export function scheduleTimes(plan: readonly PlannedNotification[], now: number): string[] {
  const ms = new Set<number>();
  for (const n of plan) {
    const t = Date.parse(n.at);
    if (t - now > 0 && t - now <= PUSH_HORIZON_MS) ms.add(t);
  }
  return [...ms].sort((a, b) => a - b).slice(0, MAX_PUSH_TIMES).map((t) => new Date(t).toISOString());
}

export function keyBytes(base64url: string): Uint8Array {
  const b64 = base64url.replace(/-/g, '+').replace(/_/g, '/');
  const raw = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
  return Uint8Array.from(raw, (c) => c.charCodeAt(0));
}

const sameBytes = (a: ArrayBuffer | null | undefined, b: Uint8Array) => {
  if (!a || a.byteLength !== b.length) return false;
  const x = new Uint8Array(a);
  return x.every((v, i) => v === b[i]);
};

function putPlanned(plan: readonly PlannedNotification[]): Promise<void> {
  const planned = plan.map(({ id, at, title, body, url }) => ({ id, at, title, body, url }));
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(PUSH_DB, 1);
    open.onupgradeneeded = () => open.result.createObjectStore(PUSH_STORE);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      try {
        const tx = db.transaction(PUSH_STORE, 'readwrite');
        tx.objectStore(PUSH_STORE).put(planned, 'planned');
        tx.oncomplete = () => (db.close(), resolve());
        tx.onerror = tx.onabort = () => (db.close(), reject(tx.error));
      } catch (e) {
        db.close();
        reject(e);
      }
    };
  });
}

let lastSent: string | null = null;

/** Mirrors a plan for web push; rejects when the copy, the subscription or the backend fails. */
export async function syncWebPush(plan: readonly PlannedNotification[]): Promise<void> {
  if (!webPushSupported()) return;
  await putPlanned(plan);
  const reg = await navigator.serviceWorker.getRegistration();
  if (!reg) return;
  const times = Notification.permission === 'granted' ? scheduleTimes(plan, Date.now()) : [];
  const key = keyBytes(pushKey);
  let sub = await reg.pushManager.getSubscription();
  if (sub && !sameBytes(sub.options.applicationServerKey, key)) {
    await sub.unsubscribe();
    sub = null;
  }
  if (!sub && !times.length) return;
  sub ??= await reg.pushManager.subscribe({ userVisibleOnly: true, applicationServerKey: key as BufferSource });
  const text = `${sub.endpoint}|${times.join(',')}`;
  if (text === lastSent) return;
  // The backend keeps a schedule per signed-in account; signed out, there is no one to register it for.
  const { signedInUser, supabase } = await import('@/sync/session');
  if (!signedInUser()) return;
  const { error } = await supabase().rpc('replace_web_push_schedule', { p_endpoint: sub.endpoint, p_times: times });
  if (error) throw new Error(error.message);
  lastSent = text;
}

export const startPushTokenSync = (): (() => void) => () => {};
export const unregisterPushToken = (): Promise<void> => Promise.resolve();
export const registeredPushToken = (): string | null => null;
