// Deleting a linked calendar at the calendar service, with the answer sorted into what the user is told.
// The client modules are loaded on first use so the schedule screen does not carry them.
import type { CalendarListEntry } from '@/calendar/api';

export type DeleteErrorKind = 'primary' | 'notOwner' | 'notFound' | 'expired' | 'rateLimited' | 'failed' | 'unknown';

type Entry = CalendarListEntry & { accessRole?: string; dataOwner?: string };

export interface DeleteDeps {
  token(): Promise<string | null>;
  email(): Promise<string | null>;
  entry(token: string, id: string): Promise<Entry>;
  remove(token: string, id: string): Promise<void>;
  isExpired(e: unknown): boolean;
  apiStatus(e: unknown): { status: number; rateLimit: boolean } | null;
}

async function liveDeps(): Promise<DeleteDeps> {
  const [api, auth, errors] = await Promise.all([import('@/calendar/api'), import('@/calendar/auth'), import('@/calendar/errors')]);
  return {
    token: auth.getValidGoogleAccessToken,
    email: auth.getConnectedEmail,
    entry: (tok, id) => api.getGoogleCalendarListEntry(tok, id) as Promise<Entry>,
    remove: api.deleteGoogleCalendar,
    isExpired: (e) => e instanceof errors.GoogleAuthExpiredError,
    apiStatus: (e) => (e instanceof errors.GoogleApiError ? { status: e.status, rateLimit: e.isRateLimit } : null),
  };
}

let provided: DeleteDeps | null = null;
/** Tests: stand-in service calls (null goes back to the real client). */
export function provideDeleteDeps(d: DeleteDeps | null) {
  provided = d;
}

function classify(d: DeleteDeps, e: unknown): DeleteErrorKind {
  if (d.isExpired(e)) return 'expired';
  const api = d.apiStatus(e);
  if (!api) return 'failed';
  if (api.rateLimit) return 'rateLimited';
  if (api.status === 404 || api.status === 410) return 'notFound';
  if (api.status === 403) return 'notOwner';
  return 'failed';
}

/** Deletes the calendar at the service; null on success, else what went wrong. */
export async function deleteCalendarInGoogle(serviceCalendarId: string): Promise<DeleteErrorKind | null> {
  let d: DeleteDeps;
  try {
    d = provided ?? (await liveDeps());
  } catch {
    return 'failed';
  }
  let token: string | null;
  let email: string | null;
  try {
    [token, email] = await Promise.all([d.token(), d.email()]);
  } catch (e) {
    return d.isExpired(e) ? 'expired' : 'failed';
  }
  if (!token || !email) return 'failed';
  let entry: Entry;
  try {
    entry = await d.entry(token, serviceCalendarId);
  } catch (e) {
    console.warn('[google-calendar] calendar lookup before delete failed', e);
    return classify(d, e);
  }
  if (entry.primary) return 'primary';
  if ((entry.accessRole && entry.accessRole !== 'owner') || (entry.dataOwner && entry.dataOwner.toLowerCase() !== email.toLowerCase())) return 'notOwner';
  try {
    await d.remove(token, serviceCalendarId);
    return null;
  } catch (e) {
    console.warn('[google-calendar] calendar delete failed', e);
    const api = d.apiStatus(e);
    if (api && api.status < 500) return classify(d, e);
  }
  // A server error or no answer: the deletion may have happened; look again.
  try {
    await d.entry(token, serviceCalendarId);
    return 'unknown';
  } catch (e) {
    return d.apiStatus(e)?.status === 404 ? null : 'unknown';
  }
}
