// The calendar service's REST API as the sync and the settings use it.
import { calendarSettings } from './config';
import { GoogleApiError, GoogleSyncTokenInvalidError } from './errors';

export interface EventTime {
  date?: string | null;
  dateTime?: string | null;
  timeZone?: string;
}

export interface GoogleEvent {
  id: string;
  status?: string;
  summary?: string;
  start?: EventTime;
  end?: EventTime;
  recurrence?: string[];
  recurringEventId?: string;
  originalStartTime?: EventTime;
  etag?: string;
}

export interface EventInput {
  summary: string;
  start: EventTime;
  end: EventTime;
  recurrence?: string[];
  reminders?: { useDefault: false; overrides: { method: 'popup'; minutes: number }[] };
}

export interface CalendarListEntry {
  id: string;
  summary: string;
  primary?: boolean;
}

interface EventPage {
  items?: GoogleEvent[];
  /** the calendar's own zone */
  timeZone?: string;
  nextPageToken?: string;
  nextSyncToken?: string;
}

const TIMEOUT_MS = 20000;
const enc = encodeURIComponent;

export async function request<T>(token: string, method: string, path: string, body?: unknown): Promise<T> {
  const ctl = new AbortController();
  const timer = setTimeout(() => ctl.abort(), TIMEOUT_MS);
  try {
    const res = await fetch(`${calendarSettings().apiHost}/calendar/v3${path}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: ctl.signal,
    });
    if (!res.ok) {
      const text = await res.text().catch(() => '');
      let reason: string | null = null;
      try {
        const r = JSON.parse(text)?.error?.errors?.[0]?.reason;
        if (typeof r === 'string') reason = r;
      } catch {
        // not JSON
      }
      const ra = Number(res.headers.get('Retry-After'));
      throw new GoogleApiError(`Google Calendar API ${method} ${path} returned ${res.status}: ${text}`, res.status, reason, Number.isFinite(ra) && ra > 0 ? ra : null);
    }
    if (res.status === 204) return undefined as T;
    return (await res.json()) as T;
  } finally {
    clearTimeout(timer);
  }
}

const gone = (e: unknown) => e instanceof GoogleApiError && (e.status === 404 || e.status === 410);

export const insertEvent = (token: string, calendar: string, input: EventInput) =>
  request<GoogleEvent>(token, 'POST', `/calendars/${enc(calendar)}/events`, input);

export const updateEvent = (token: string, calendar: string, event: string, input: Partial<EventInput>) =>
  request<GoogleEvent>(token, 'PATCH', `/calendars/${enc(calendar)}/events/${enc(event)}`, input);

export async function deleteEvent(token: string, calendar: string, event: string): Promise<void> {
  try {
    await request<void>(token, 'DELETE', `/calendars/${enc(calendar)}/events/${enc(event)}`);
  } catch (e) {
    if (!gone(e)) throw e;
  }
}

export async function listEvents(
  token: string,
  calendar: string,
  opts: { syncToken?: string; pageToken?: string; timeMin?: string },
): Promise<EventPage> {
  const q = new URLSearchParams({ singleEvents: 'false', maxResults: '250' });
  if (opts.syncToken) q.set('syncToken', opts.syncToken);
  else if (opts.timeMin) q.set('timeMin', opts.timeMin);
  if (opts.pageToken) q.set('pageToken', opts.pageToken);
  try {
    return await request<EventPage>(token, 'GET', `/calendars/${enc(calendar)}/events?${q}`);
  } catch (e) {
    if (e instanceof GoogleApiError && e.status === 410) throw new GoogleSyncTokenInvalidError();
    throw e;
  }
}

export async function listInstances(token: string, calendar: string, event: string, params: Record<string, string>): Promise<GoogleEvent[]> {
  const out: GoogleEvent[] = [];
  let pageToken: string | undefined;
  for (let guard = 0; guard < 100; guard++) {
    const q = new URLSearchParams({ ...params, maxResults: '2500' });
    if (pageToken) q.set('pageToken', pageToken);
    const page = await request<EventPage>(token, 'GET', `/calendars/${enc(calendar)}/events/${enc(event)}/instances?${q}`);
    if (Array.isArray(page?.items)) out.push(...page.items);
    pageToken = page?.nextPageToken;
    if (!pageToken) break;
  }
  return out;
}

export const getGoogleCalendarListEntry = (token: string, calendar: string) =>
  request<CalendarListEntry>(token, 'GET', `/users/me/calendarList/${enc(calendar)}`);

export async function deleteGoogleCalendar(token: string, calendar: string): Promise<void> {
  try {
    await request<void>(token, 'DELETE', `/calendars/${enc(calendar)}`);
  } catch (e) {
    if (!gone(e)) throw e;
  }
}

export async function listGoogleCalendars(token: string): Promise<CalendarListEntry[]> {
  const page = await request<{ items?: CalendarListEntry[] }>(token, 'GET', '/users/me/calendarList');
  return Array.isArray(page?.items) ? page.items.filter((c) => c && typeof c.id === 'string') : [];
}

export const createGoogleCalendar = (token: string, name: string) =>
  request<CalendarListEntry>(token, 'POST', '/calendars', { summary: name });
