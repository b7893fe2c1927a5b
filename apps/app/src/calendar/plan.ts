// The pure steps of the calendar sync: what to push, what a pulled event does to the local row,
// and the conversions between blocks and service events.
import { sha256 } from '@noble/hashes/sha2.js';
import { allDayIso, allDayKey, blockRuleText, googleRecurrence, isExpandableSeries, isSeriesMaster, withExdate } from '@/rules/block-recurrence';
import { deviceZone } from '@/rules/dates';
import type { Block } from '@/rules/types';
import type { NotificationPrefs } from '@/platform/notification-prefs';
import type { EventInput, EventTime, GoogleEvent } from './api';

export type PushAction = 'skip' | 'create' | 'update';
export type PullAction = 'skip' | 'create' | 'update' | 'delete' | 'unlink' | 'cancel-occurrence';

/** Changed since the last push or pull: never in step, or edited after it. */
export function changedLocally(b: Pick<Block, 'googleUpdatedAt' | 'updatedAt'>): boolean {
  if (!b.googleUpdatedAt) return true;
  return Date.parse(b.updatedAt ?? '') > Date.parse(b.googleUpdatedAt);
}

/** A series whose rule the engine cannot expand is a read-only copy of the service's data. */
export function isReadOnlySeries(b: Block): boolean {
  return isSeriesMaster(b) && !isExpandableSeries(b);
}

export function decidePushAction(b: Block): PushAction {
  if (isReadOnlySeries(b)) return 'skip';
  if (b.googleEventId) return changedLocally(b) ? 'update' : 'skip';
  return 'create';
}

export function decidePullAction(event: GoogleEvent, exists: boolean, locallyChanged: boolean): PullAction {
  if (event.status === 'cancelled') {
    if (event.recurringEventId) return 'cancel-occurrence';
    if (!exists) return 'skip';
    return locallyChanged ? 'unlink' : 'delete';
  }
  if (!fromGoogleEvent(event)) return 'skip';
  if (!exists) return 'create';
  return locallyChanged ? 'skip' : 'update';
}

/** The occurrence key of an event time: the UTC instant as ISO text, or the day of an all-day one. */
export function occurrenceKey(t: EventTime | undefined | null): string | undefined {
  if (!t || typeof t !== 'object') return undefined;
  if (typeof t.dateTime === 'string') {
    const ms = Date.parse(t.dateTime);
    return Number.isFinite(ms) ? new Date(ms).toISOString() : undefined;
  }
  if (typeof t.date === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(t.date)) return t.date;
  return undefined;
}

export function isRecurringGoogleEvent(e: GoogleEvent): boolean {
  return Array.isArray(e.recurrence) && e.recurrence.some((l) => typeof l === 'string' && l.trim() !== '');
}

export function isKnownZone(zone: unknown): zone is string {
  if (typeof zone !== 'string' || !zone) return false;
  try {
    new Intl.DateTimeFormat('en', { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

const MAX_RULE_LINES = 200;
const MAX_RULE_TEXT = 20000;

export interface PulledEvent {
  start: string;
  end: string;
  allDay: boolean;
  title?: string;
  isRecurring: boolean;
  recurrence: string[];
  timeZone?: string;
  originalStart?: string;
}

const warnedZones = new Set<string>();

/** The zone a series' wall times are read in when the service names one this platform does not know:
 *  the calendar's own zone, else the device's. Its instants come with an offset and stay as they are. */
function fallbackZone(zone: unknown, calendarZone: string | undefined): string {
  const to = isKnownZone(calendarZone) ? calendarZone : deviceZone();
  const name = String(zone ?? '');
  if (!warnedZones.has(name)) {
    warnedZones.add(name);
    console.warn('[google-calendar] unknown time zone, wall times read in', to, JSON.stringify(name.slice(0, 80)));
  }
  return to;
}

/** A block's fields from a service event; nothing for an event that cannot be read safely. */
export function fromGoogleEvent(e: GoogleEvent, calendarZone?: string): PulledEvent | null {
  if (!e || typeof e !== 'object' || typeof e.id !== 'string' || !e.id) return null;
  const s = e.start, en = e.end;
  if (!s || !en || typeof s !== 'object' || typeof en !== 'object') return null;
  const allDay = typeof s.date === 'string' && typeof s.dateTime !== 'string';
  let start: string, end: string;
  if (allDay) {
    if (typeof en.date !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(s.date!) || !/^\d{4}-\d{2}-\d{2}$/.test(en.date)) return null;
    start = allDayIso(s.date!);
    end = allDayIso(en.date);
  } else {
    const a = typeof s.dateTime === 'string' ? Date.parse(s.dateTime) : NaN;
    const b = typeof en.dateTime === 'string' ? Date.parse(en.dateTime) : NaN;
    if (!Number.isFinite(a) || !Number.isFinite(b)) return null;
    start = new Date(a).toISOString();
    end = new Date(b).toISOString();
  }
  if (!Number.isFinite(Date.parse(start)) || !Number.isFinite(Date.parse(end)) || Date.parse(end) < Date.parse(start)) return null;
  let recurrence: string[] = [];
  if (e.recurrence !== undefined) {
    if (!Array.isArray(e.recurrence)) return null;
    recurrence = e.recurrence.filter((l): l is string => typeof l === 'string').map((l) => l.trim()).filter(Boolean);
    // a rule text far past anything a person writes is refused, not expanded
    if (recurrence.length > MAX_RULE_LINES || recurrence.join('\n').length > MAX_RULE_TEXT) return null;
  }
  const isRecurring = recurrence.length > 0;
  const zone = s.timeZone;
  const out: PulledEvent = { start, end, allDay, isRecurring, recurrence };
  if (typeof e.summary === 'string') out.title = e.summary.slice(0, 500);
  if (isRecurring && !allDay) {
    out.timeZone = isKnownZone(zone) ? zone : fallbackZone(zone, calendarZone);
  }
  const key = occurrenceKey(e.originalStartTime);
  if (key) out.originalStart = key;
  return out;
}

/** A series rule after the service cancelled one occurrence: the full rule form plus its EXDATE, so a row
 *  stored in a shorthand ("weekdays") stays a rule the engine reads. */
export function cancelledOccurrenceRule(text: string, occurrenceKey: string): string {
  return withExdate(blockRuleText(text), occurrenceKey);
}

export function remindersFromPrefs(p: NotificationPrefs | null | undefined): EventInput['reminders'] | undefined {
  if (!p || !p.enabled) return undefined;
  const overrides: { method: 'popup'; minutes: number }[] = [];
  if (p.task?.before) overrides.push({ method: 'popup', minutes: p.task.beforeMinutes });
  if (p.task?.atStart) overrides.push({ method: 'popup', minutes: 0 });
  return overrides.length ? { useDefault: false, overrides } : undefined;
}

export function toGoogleEventInput(b: Block, defaultZone: string = deviceZone()): EventInput {
  const summary = b.title?.trim() || b.type;
  const series = isSeriesMaster(b);
  const input: EventInput = b.allDay
    ? { summary, start: { date: allDayKey(Date.parse(b.start)), dateTime: null }, end: { date: allDayKey(Date.parse(b.end)), dateTime: null } }
    : (() => {
        const timeZone = (series && b.timeZone) || defaultZone;
        return { summary, start: { dateTime: b.start, timeZone }, end: { dateTime: b.end, timeZone } };
      })();
  if (series) input.recurrence = googleRecurrence(blockRuleText(b.recurrenceRule!));
  return input;
}

/** The block id an imported event gets: the same on every device that imports it. */
export function importedBlockId(calendarId: string, eventId: string): string {
  const h = sha256(new TextEncoder().encode(`tallowind-import\n${calendarId}\n${eventId}`)).slice(0, 16);
  h[6] = (h[6] & 0x0f) | 0x50;
  h[8] = (h[8] & 0x3f) | 0x80;
  const hex = Array.from(h, (x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

/** Back-off before the n-th retry of a failed push (n from 1), honouring the service's Retry-After. */
export function retryDelayMs(attempt: number, retryAfterS: number | null): number {
  const base = Math.min(300000, 2000 * 2 ** Math.max(0, attempt - 1));
  return retryAfterS ? Math.max(base, retryAfterS * 1000) : base;
}
