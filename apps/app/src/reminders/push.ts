// Web push and native push tokens. This build configures no web-push key, so the mirror of the plan
// for a service worker woken by push stays inactive; the push-token functions are fixed: the desktop
// and the web register no native push token.
import type { PlannedNotification } from './planner';

/** False in this build: no web-push public key is configured. */
export const webPushSupported = (): boolean => false;

/** Copies the plan for the service worker and registers its instants with the backend (inactive here). */
export async function syncWebPush(_plan: readonly PlannedNotification[]): Promise<void> {
  if (!webPushSupported()) return;
}

export const startPushTokenSync = (): (() => void) => () => {};
export const unregisterPushToken = (): Promise<void> => Promise.resolve();
export const registeredPushToken = (): string | null => null;
