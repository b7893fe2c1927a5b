// Start-up side effects of the store in a page: hydrate, map an open failure to the database-error
// state, follow database failures that the persistence layer reports, restore the session.
import type { StoreApi, UseBoundStore } from 'zustand';
import type { AppState } from './types';
import { restoreIfConfigured, subscribeAuth } from './auth';
import { hostCause, onDatabaseFailure } from '@/db/failure';
import { errorDetail, WebStorageUnavailableError } from '@/db/storage-guards';

/** A ledger this small (a new user's first weeks) is read with the first tables: that costs less than a second drawing of its figures. */
export const SMALL_LEDGER = 2000;

export function dbErrorOf(err: unknown): { dbError: string; dbErrorDetail: string | null } {
  if (err instanceof WebStorageUnavailableError) return { dbError: (err as { reason: string }).reason, dbErrorDetail: errorDetail(err) };
  // The host's texts name their cause (a missing folder or file, an unreadable one), each with its own words.
  const detail = errorDetail(err);
  return { dbError: hostCause(detail)?.kind ?? 'unknown', dbErrorDetail: detail };
}

/** Starts the store in a page; the promise settles when the first hydration has (it never rejects). */
export function startStore(store: UseBoundStore<StoreApi<AppState>>): Promise<void> {
  // The ledger is read once the first screen has painted, unless it is small: a year of it is the largest table.
  const first = store.getState().hydrate({ deferLedger: true, smallLedger: SMALL_LEDGER }).catch((err) => {
    console.error('[store] hydrate failed', err);
    store.setState(dbErrorOf(err));
  });
  // Writes that keep failing put the store into its error state rather than losing work silently.
  onDatabaseFailure((f) => store.setState({ dbError: f.kind, dbErrorDetail: f.detail }));
  void restoreIfConfigured()
    .catch(() => {})
    .then(() => subscribeAuth());
  return first;
}
