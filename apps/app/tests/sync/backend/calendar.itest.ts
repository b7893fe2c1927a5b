// The calendar link and two-way sync against the calendar service stand-in, with the code exchange
// and refreshes going through the backend stand-in's function, as the desktop program does them.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { configureAuth } from '@/auth/config';
import * as auth from '@/calendar/auth';
import { listGoogleCalendars } from '@/calendar/api';
import { configureCalendar } from '@/calendar/config';
import { GoogleAuthCancelledError, GoogleAuthExpiredError } from '@/calendar/errors';
import { pendingPushes, pullGoogleCalendarEvents, retryPendingPushes } from '@/calendar/sync';
import { googlePushesIdle } from '@/store/google-calendar';
import type { Block, Calendar } from '@/rules/types';
import { admin as adminAt, events as eventsAt, remote as remoteAt, shell, startCalendar, type CalendarStandIn } from './calendar-stand-in';
import { Device, newAccount, startBackend, type Backend } from './device';

let b: Backend;
let cal: CalendarStandIn;
const admin = (method: string, sub: string, body?: unknown) => adminAt(cal, method, sub, body);
const remote = (method: string, p: string, body?: unknown) => remoteAt(cal, method, p, body);
const events = () => eventsAt(cal);

// The store hands a push to the calendar client only once the client's modules have loaded.
const settle = googlePushesIdle;

beforeAll(async () => {
  cal = await startCalendar();
  b = await startBackend(['--google-token-url', `${cal.url}/token`]);
  configureAuth({ backendUrl: b.cfg.url, publishableKey: b.cfg.anon_key });
  configureCalendar({ clientId: 'desktop-id', authHost: cal.url, tokenHost: cal.url, apiHost: cal.url, desktop: true });
  auth.provideCalendarAuthHooks({ shell });
});

afterAll(async () => {
  configureCalendar(null);
  auth.provideCalendarAuthHooks(null);
  cal?.child.kill('SIGTERM');
  await b?.stop();
});

describe('calendar link and sync', () => {
  it('links, pulls, pushes, settles changes on both sides, survives failures and unlinks', async () => {
    const acc = await newAccount(b);
    const d = await Device.create('desk', b);
    await d.signIn(acc);
    const st = () => d.store.getState();

    await d.run(async () => {
      // a cancelled consent is a cancel, not a failure
      await admin('POST', 'config', { consent: 'deny' });
      await expect(auth.connectGoogleCalendar()).rejects.toBeInstanceOf(GoogleAuthCancelledError);
      await admin('POST', 'config', { consent: 'allow' });
      expect(await auth.connectGoogleCalendar()).toBe('planner@example.com');
      expect(await auth.getGoogleCalendarStatus()).toEqual({ kind: 'connected', email: 'planner@example.com', expired: false });

      const token = (await auth.getValidGoogleAccessToken())!;
      const [primary] = await listGoogleCalendars(token);
      expect(primary).toMatchObject({ id: 'planner@example.com', primary: true });
      st().addCalendar({ name: 'Mine', colorKey: '#4285F4', googleCalendarId: primary.id });
    });
    const calendar = st().calendars[0] as Calendar;

    // pull: a plain event and a weekly series become blocks
    const day = new Date(Date.now() + 2 * 86400000).toISOString().slice(0, 10);
    const plain = await remote('POST', '/calendars/primary/events', { summary: 'Dentist', start: { dateTime: `${day}T09:00:00Z` }, end: { dateTime: `${day}T10:00:00Z` } });
    const series = await remote('POST', '/calendars/primary/events', {
      summary: 'Standup', start: { dateTime: `${day}T08:00:00+01:00`, timeZone: 'Europe/Berlin' }, end: { dateTime: `${day}T08:15:00+01:00`, timeZone: 'Europe/Berlin' },
      recurrence: ['RRULE:FREQ=WEEKLY;COUNT=10'],
    });
    await d.run(async () => {
      expect(await pullGoogleCalendarEvents()).toBeGreaterThanOrEqual(2);
      await st().hydrate();
    });
    const dentist = st().blocks.find((x) => x.googleEventId === plain.id)!;
    expect(dentist).toMatchObject({ title: 'Dentist', calendarId: calendar.id, importedFromGoogle: true, start: `${day}T09:00:00.000Z` });
    expect(st().blocks.find((x) => x.googleEventId === series.id)).toMatchObject({ isRecurring: true, recurrenceRule: 'RRULE:FREQ=WEEKLY;COUNT=10', timeZone: 'Europe/Berlin' });

    // push: a new block, edited twice at once, makes one event with the last title
    let mine!: Block;
    await d.run(async () => {
      mine = st().addBlock({ start: `${day}T14:00:00.000Z`, end: `${day}T15:00:00.000Z`, type: 'free', calendarId: calendar.id, title: 'Write' }) as Block;
      st().updateBlock(mine.id, { title: 'Write 2' });
      st().updateBlock(mine.id, { title: 'Write 3' });
      await settle();
    });
    const written = (await events()).filter((e) => e.summary?.startsWith('Write'));
    expect(written.map((e) => e.summary)).toEqual(['Write 3']);
    expect(st().blocks.find((x) => x.id === mine.id)!.googleEventId).toBe(written[0].id);

    // both sides change: the remote edit of an untouched block arrives, the local edit that has
    // not reached the service yet wins over the remote one and is retried until it does
    await remote('PATCH', `/calendars/primary/events/${plain.id}`, { summary: 'Dentist (moved)' });
    await remote('PATCH', `/calendars/primary/events/${written[0].id}`, { summary: 'Remote title' });
    await admin('POST', 'config', { fail: [{ status: 503, method: 'PATCH', count: 2 }] });
    await d.run(async () => {
      st().updateBlock(mine.id, { title: 'Local title' });
      await settle();
      expect((await pendingPushes()).map((p) => p.kind)).toEqual(['push']);
      await pullGoogleCalendarEvents();
      await st().hydrate();
      expect(st().blocks.find((x) => x.id === dentist.id)!.title).toBe('Dentist (moved)');
      expect(st().blocks.find((x) => x.id === mine.id)!.title).toBe('Local title');
      expect(await retryPendingPushes(true)).toBe(0);
    });
    expect((await events()).find((e) => e.id === written[0].id)!.summary).toBe('Local title');

    // a failed deletion is kept and retried; the next full listing does not bring the block back
    await admin('POST', 'config', { fail: [{ status: 503, method: 'DELETE', count: 2 }], expire_sync_tokens: true });
    await d.run(async () => {
      st().deleteBlock(mine.id);
      await settle();
      await pullGoogleCalendarEvents();
      await st().hydrate();
      expect(st().blocks.some((x) => x.googleEventId === written[0].id)).toBe(false);
      expect(await retryPendingPushes(true)).toBe(0);
    });
    expect((await events()).find((e) => e.id === written[0].id)!.status).toBe('cancelled');

    // a removal at the service of an untouched block removes it here; an expired access token is refreshed
    await remote('DELETE', `/calendars/primary/events/${plain.id}`);
    await admin('POST', 'config', { expire_access_tokens: true });
    await d.run(async () => {
      await pullGoogleCalendarEvents();
      await st().hydrate();
      expect(st().blocks.some((x) => x.id === dentist.id)).toBe(false);
    });

    // a revoked grant: the pull stops with the expired error, and the status says so
    await admin('POST', 'config', { revoke_grants: true });
    await d.run(async () => {
      auth.dropCachedToken();
      await expect(pullGoogleCalendarEvents()).rejects.toBeInstanceOf(GoogleAuthExpiredError);
      expect(await auth.getGoogleCalendarStatus()).toMatchObject({ kind: 'connected', expired: true });
      // reconnecting writes a new link version, which clears the mark
      await auth.connectGoogleCalendar();
      expect(await auth.getGoogleCalendarStatus()).toMatchObject({ kind: 'connected', expired: false });
      await auth.disconnectGoogleCalendar();
      expect(await auth.getGoogleCalendarStatus()).toEqual({ kind: 'notConnected' });
      expect(await auth.getValidGoogleAccessToken()).toBeNull();
    });
    expect((await admin('GET', 'state')).liveGrants).toBe(0);
  });

  it('a browser keeps no calendar grant from the account sync; a desktop device does', async () => {
    const acc = await newAccount(b);
    const desk = await Device.create('desk2', b);
    const web = await Device.create('web', b);
    await desk.signIn(acc);
    await web.signIn(acc);
    await admin('POST', 'config', { consent: 'allow' });
    await desk.run(() => auth.connectGoogleCalendar());
    await desk.sync();
    configureCalendar({ desktop: false });
    try {
      await web.sync();
    } finally {
      configureCalendar({ desktop: true });
    }
    expect(await web.db.rows('select id from google_links')).toEqual([]);
    const other = await Device.create('desk3', b);
    await other.signIn(acc);
    await other.sync();
    expect(await other.db.rows('select google_email, client from google_links')).toEqual([{ google_email: 'planner@example.com', client: 'desktop' }]);
    expect(await other.run(() => auth.getGoogleCalendarStatus())).toMatchObject({ kind: 'connected', email: 'planner@example.com' });
  });
});
