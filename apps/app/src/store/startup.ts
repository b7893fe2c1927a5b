// Start-up side effects of the store in a page: hydrate, map an open failure to the database-error
// state, follow database failures that the persistence layer reports, restore the session.
import type { StoreApi, UseBoundStore } from 'zustand';
import type { AppState } from './types';
import { restoreIfConfigured, subscribeAuth } from './auth';
import { onDatabaseFailure } from '@/db/failure';
import { errorDetail, WebStorageUnavailableError } from '@/db/storage-guards';

export function dbErrorOf(err: unknown): { dbError: string; dbErrorDetail: string | null } {
  if (err instanceof WebStorageUnavailableError) return { dbError: (err as { reason: string }).reason, dbErrorDetail: errorDetail(err) };
  return { dbError: 'unknown', dbErrorDetail: errorDetail(err) };
}

// Long enough for any first screen; the rest of the data loads then even if none showed.
const PAINT_WAIT_MS = 5000;

/** Settles at the second frame after a screen is in the document (or after PAINT_WAIT_MS). */
export function firstScreenPainted(doc: Document = document): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(done, PAINT_WAIT_MS);
    let mo: MutationObserver | null = null;
    function done() {
      clearTimeout(timer);
      mo?.disconnect();
      resolve();
    }
    const seen = () => {
      if (!doc.querySelector('[data-screen]')) return false;
      mo?.disconnect();
      requestAnimationFrame(() => requestAnimationFrame(done));
      return true;
    };
    if (seen()) return;
    mo = new MutationObserver(seen);
    mo.observe(doc.documentElement, { childList: true, subtree: true });
  });
}

/** Starts the store in a page; the promise settles when the first hydration has (it never rejects). */
export function startStore(store: UseBoundStore<StoreApi<AppState>>, painted: () => Promise<void> = firstScreenPainted): Promise<void> {
  const first = store.getState().hydrate({ painted }).catch((err) => {
    console.error('[store] hydrate failed', err);
    store.setState(dbErrorOf(err));
  });
  // Writes that keep failing put the store into its error state rather than losing work silently.
  onDatabaseFailure((f) => store.setState({ dbError: 'unknown', dbErrorDetail: f.detail }));
  void restoreIfConfigured()
    .catch(() => {})
    .then(() => subscribeAuth());
  return first;
}
