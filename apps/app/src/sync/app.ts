// Connects the sync engine to the running app: the auth store and shared client, the app store
// (its reload and its changes), and the account's sign-out and deletion hooks. The app shell calls
// `startSyncInApp` once the app store is ready and the returned stop function when it is not.
import { provideAccountHooks } from '@/auth/hooks';
import { useAppStore } from '@/store';
import { provideAppStore, useSyncStore, withSyncPaused } from './engine';
import { clearCursorAndDek, provideHydrate, setCachedDek, setCachedGeneration } from './state';
import { wireSyncToAuth } from './wire-auth';

let wired = false;

export function wireSync(): void {
  if (wired) return;
  wired = true;
  wireSyncToAuth();
  provideHydrate(() => useAppStore.getState().hydrate());
  provideAppStore(useAppStore);
  provideAccountHooks({
    withSyncPaused,
    forgetCachedKey: async () => {
      await setCachedDek(null);
      await setCachedGeneration(null);
    },
    clearCursorAndDek,
  });
}

export function startSyncInApp(): () => void {
  wireSync();
  return useSyncStore.getState().startAutoSync();
}
