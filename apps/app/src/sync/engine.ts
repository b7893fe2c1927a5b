// The one place that runs synchronisation: single-flight cycles, the status the screens read,
// automatic triggers, the push pause and exclusive key-changing actions.
import { create } from 'zustand';
import { canonicalTime } from './envelope';
import {
  AdoptChoiceRequiredError,
  PassphraseDowngradeError,
  PassphraseRequiredError,
  ResetIncompleteError,
  StaleKeyError,
  SyncLimitError,
} from './errors';
import { mustAskBeforeOwnerChange } from './adopt';
import { ensureDek } from './keys';
import { onUserChange, signedInUser } from './session';
import * as S from './state';
import { pullRemoteRows, pushDirtyRows, scrubOldTombstones, sendSyncPing } from './transfer';

export type SyncStatus =
  | 'idle'
  | 'syncing'
  | 'error'
  | 'needs-adopt-choice'
  | 'needs-passphrase'
  | 'needs-downgrade-confirm'
  | 'reset-incomplete'
  | 'quota-exceeded';

export interface SyncStoreState {
  status: SyncStatus;
  lastSyncedAt: string | null;
  error: string | null;
  /** Pulled rows that have not applied yet and wait for a retry (0 when none). */
  pendingRows: number;
  syncNow(): Promise<void>;
  startAutoSync(): () => void;
  withSyncPaused<T>(action: () => Promise<T>): Promise<T>;
  clearPushPause(): void;
}

export const PUSH_PAUSE_MS = 600_000;
export const AUTO_INTERVAL_MS = 15_000;
export const CHANGE_DEBOUNCE_MS = 5_000;

let inFlight: Promise<void> | null = null;
let pushPauseUntil = 0;
let reconciledUser: string | null = null;

/** The engine's page-lifetime memory, so tests can run several devices in one process. */
export interface EngineMemory {
  inFlight: Promise<void> | null;
  pushPauseUntil: number;
  reconciledUser: string | null;
  view: Pick<SyncStoreState, 'status' | 'lastSyncedAt' | 'error' | 'pendingRows'>;
}

export function swapEngineMemoryForTests(next: EngineMemory | null): EngineMemory {
  const { status, lastSyncedAt, error, pendingRows } = useSyncStore.getState();
  const prev: EngineMemory = { inFlight, pushPauseUntil, reconciledUser, view: { status, lastSyncedAt, error, pendingRows } };
  const m = next ?? { inFlight: null, pushPauseUntil: 0, reconciledUser: null, view: { status: 'idle', lastSyncedAt: null, error: null, pendingRows: 0 } };
  inFlight = m.inFlight;
  pushPauseUntil = m.pushPauseUntil;
  reconciledUser = m.reconciledUser;
  useSyncStore.setState(m.view);
  return prev;
}

// The app store to watch for changes; the app provides it (tests too).
type Subscribable = { subscribe(listener: () => void): () => void };
let appStore: Subscribable | null = null;
export function provideAppStore(s: Subscribable | null): void {
  appStore = s;
}

/** Tests: forget the engine's page-lifetime memory. */
export function resetEngineForTests(): void {
  inFlight = null;
  pushPauseUntil = 0;
  reconciledUser = null;
  useSyncStore.setState({ status: 'idle', lastSyncedAt: null, error: null, pendingRows: 0 });
}

async function cycle(u: string): Promise<void> {
  const set = useSyncStore.setState;
  try {
    if ((await S.getSyncUserId()) !== u && (await mustAskBeforeOwnerChange())) {
      set({ status: 'needs-adopt-choice', error: null });
      return;
    }
    set({ status: 'syncing', error: null });
    const dek = await ensureDek();
    const generation = await S.getCachedGeneration();
    let limit = false;
    let resetIncomplete = false;
    const push = async () => {
      // A pull that took up a new key (a reset or rotation elsewhere) leaves the push to the next
      // cycle: sent under this cycle's key with the new generation, rows would be taken and open
      // on no other device.
      if ((await S.getCachedGeneration()) !== generation) return;
      if (Date.now() < pushPauseUntil) {
        limit = true;
        return;
      }
      try {
        const { accepted } = await pushDirtyRows(dek);
        if (accepted > 0) sendSyncPing();
      } catch (e) {
        if (e instanceof SyncLimitError) {
          pushPauseUntil = Date.now() + PUSH_PAUSE_MS;
          limit = true;
        } else if (e instanceof ResetIncompleteError) resetIncomplete = true;
        else throw e;
      }
    };
    const first = reconciledUser !== u;
    if (!first) await push();
    const { applied, failed, pending } = await pullRemoteRows(dek);
    if (failed > 0) {
      if (applied > 0) await S.guardedHydrate();
      // Rows that do not apply must not keep this device from sending its own changes; the push
      // holds back the rows whose account copy is among them.
      if (first) await push();
      set({ status: 'error', error: `${failed} row(s) failed to apply during pull`, pendingRows: pending });
      return;
    }
    reconciledUser = u;
    try {
      await scrubOldTombstones();
    } catch (e) {
      console.warn('[sync] tombstone scrub failed', e);
    }
    if (first) {
      await S.setReconciledOnce();
      await S.guardedHydrate();
      await push();
    } else if (applied > 0) await S.guardedHydrate();
    set({
      status: resetIncomplete ? 'reset-incomplete' : limit ? 'quota-exceeded' : 'idle',
      lastSyncedAt: canonicalTime(new Date().toISOString()),
      error: null,
      pendingRows: pending,
    });
  } catch (e) {
    if (e instanceof PassphraseRequiredError) set({ status: 'needs-passphrase', error: null });
    else if (e instanceof PassphraseDowngradeError) set({ status: 'needs-downgrade-confirm', error: null });
    else if (e instanceof AdoptChoiceRequiredError) set({ status: 'needs-adopt-choice', error: null });
    else if (e instanceof StaleKeyError) set({ status: 'idle', error: null });
    else set({ status: 'error', error: e instanceof Error ? e.message : String(e) });
  }
}

function syncNow(): Promise<void> {
  if (inFlight) return inFlight;
  const u = signedInUser();
  if (!u) {
    reconciledUser = null;
    pushPauseUntil = 0;
    return Promise.resolve();
  }
  const p = cycle(u).finally(() => {
    if (inFlight === p) inFlight = null;
  });
  inFlight = p;
  return p;
}

async function withSyncPaused<T>(action: () => Promise<T>): Promise<T> {
  while (inFlight) await inFlight.catch(() => {});
  const run = action();
  const settled = run.then(
    () => {},
    () => {},
  );
  const p = settled.finally(() => {
    if (inFlight === p) inFlight = null;
  });
  inFlight = p;
  return run;
}

function startAutoSync(): () => void {
  let stopped = false;
  let interval: ReturnType<typeof setInterval> | null = null;
  let debounce: ReturnType<typeof setTimeout> | null = null;
  const trigger = () => {
    if (!stopped) void syncNow();
  };
  trigger();
  const unAuth = onUserChange((id) => {
    useSyncStore.setState({ status: 'idle', error: null });
    if (id) trigger();
  });
  const hasDoc = typeof document !== 'undefined';
  const visible = () => !hasDoc || document.visibilityState !== 'hidden';
  const startInterval = () => {
    if (!interval) interval = setInterval(trigger, AUTO_INTERVAL_MS);
  };
  if (visible()) startInterval();
  const onVisibility = () => {
    if (visible()) {
      trigger();
      startInterval();
    } else {
      if (interval) clearInterval(interval);
      interval = null;
      const wait = inFlight ?? Promise.resolve();
      void wait.finally(trigger);
    }
  };
  if (hasDoc) document.addEventListener('visibilitychange', onVisibility);
  const unStore = appStore
    ? appStore.subscribe(() => {
        if (stopped || S.isHydrating()) return;
        if (debounce) clearTimeout(debounce);
        debounce = setTimeout(trigger, CHANGE_DEBOUNCE_MS);
      })
    : () => {};
  return () => {
    stopped = true;
    if (debounce) clearTimeout(debounce);
    if (interval) clearInterval(interval);
    unAuth();
    unStore();
    if (hasDoc) document.removeEventListener('visibilitychange', onVisibility);
  };
}

export const useSyncStore = create<SyncStoreState>()(() => ({
  status: 'idle',
  lastSyncedAt: null,
  error: null,
  pendingRows: 0,
  syncNow,
  startAutoSync,
  withSyncPaused,
  clearPushPause: () => {
    pushPauseUntil = 0;
  },
}));

export { syncNow, startAutoSync, withSyncPaused };
export const clearPushPause = () => useSyncStore.getState().clearPushPause();
