// Automatic calendar pulls while the program is in use: at once when a linked calendar exists, then
// every minute while the page is visible, when it becomes visible and on window focus (all unforced,
// so the pull gate's 30 s apply). The schedule's refresh button shares the same state.
import { useEffect } from 'react';
import { create } from 'zustand';
import { useAuthStore } from '@/auth/store';
import { addWindowListener, hasDom, removeWindowListener } from '@/platform/env';
import { useAppStore } from '@/store';
import { useSyncStore } from '@/sync';
import { isGoogleCalendarConfigured } from './config';

export type RefreshError = 'expired' | 'failed' | null;

interface RefreshState {
  connected: boolean;
  busy: boolean;
  error: RefreshError;
}

const useRefreshState = create<RefreshState>()(() => ({ connected: false, busy: false, error: null }));
const PULL_EVERY_MS = 60000;

async function pull(force: boolean, onError?: (kind: Exclude<RefreshError, null>) => void): Promise<void> {
  if (force) useRefreshState.setState({ busy: true });
  try {
    const { pullGoogleCalendar } = await import('./gated-pull');
    const run = pullGoogleCalendar(force);
    if (!run) return;
    const changed = await run;
    if (changed > 0) await useAppStore.getState().hydrate();
    useRefreshState.setState({ error: null });
  } catch (e) {
    await useAppStore.getState().hydrate().catch(() => {});
    const { GoogleAuthExpiredError } = await import('./errors');
    const kind = e instanceof GoogleAuthExpiredError ? 'expired' : 'failed';
    useRefreshState.setState({ error: kind });
    console.warn('[google-calendar] refresh failed', e);
    onError?.(kind);
  } finally {
    if (force) useRefreshState.setState({ busy: false });
  }
}

/** The automatic pulls; mounted by `GoogleAutoPull` where linking is configured. Draws nothing. */
export default function GoogleAutoPullLive(): null {
  const hasCalendars = useAppStore((s) => s.calendars.length > 0);
  const lastSyncedAt = useSyncStore((s) => s.lastSyncedAt);
  const signedIn = useAuthStore((s) => !!s.user);
  const connected = useRefreshState((s) => s.connected);

  useEffect(() => {
    if (!hasCalendars || !isGoogleCalendarConfigured()) {
      useRefreshState.setState({ connected: false });
      return;
    }
    let live = true;
    void (async () => {
      const auth = await import('./auth');
      auth.provideLinkChangeSync(() => useSyncStore.getState().syncNow());
      const s = await auth.getGoogleCalendarStatus().catch(() => null);
      if (!live || !s) return;
      useRefreshState.setState({ connected: s.kind === 'connected', ...(s.kind === 'connected' && s.expired ? { error: 'expired' as const } : {}) });
    })();
    return () => {
      live = false;
    };
  }, [hasCalendars, lastSyncedAt, signedIn]);

  useEffect(() => {
    if (!connected || !hasCalendars) return;
    void pull(false);
    const visible = () => !hasDom || document.visibilityState !== 'hidden';
    const timer = setInterval(() => {
      if (visible()) void pull(false);
    }, PULL_EVERY_MS);
    const onActive = () => {
      if (visible()) void pull(false);
    };
    addWindowListener('focus', onActive);
    if (hasDom) document.addEventListener('visibilitychange', onActive);
    return () => {
      clearInterval(timer);
      removeWindowListener('focus', onActive);
      if (hasDom) document.removeEventListener('visibilitychange', onActive);
    };
  }, [connected, hasCalendars]);
  return null;
}

/** The schedule's refresh button: nothing unless a calendar is linked; `refresh` forces a pull. */
export function useGoogleRefresh(onError?: (kind: Exclude<RefreshError, null>) => void): { available: boolean; busy: boolean; error: RefreshError; refresh(): void } {
  const { connected, busy, error } = useRefreshState();
  const hasCalendars = useAppStore((s) => s.calendars.length > 0);
  const available = connected && hasCalendars;
  useEffect(() => {
    if (available) void pull(false);
  }, [available]);
  return { available, busy, error, refresh: () => void pull(true, onError) };
}
