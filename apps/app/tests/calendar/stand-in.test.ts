// The calendar service stand-in over HTTP, through the service's own Node client and through ours:
// what the stand-in answers must be what the real service answers, or tests of the sync prove
// nothing. Runs where the stand-in is built (the backend stage sets TALLOWIND_CALENDAR_BIN).
import { spawn, type ChildProcess } from 'node:child_process';
import http from 'node:http';
import { auth, calendar, type calendar_v3 } from '@googleapis/calendar';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { deleteEvent, insertEvent, listEvents, listInstances, request, updateEvent, type GoogleEvent } from '@/calendar/api';
import { configureCalendar } from '@/calendar/config';

const bin = process.env.TALLOWIND_CALENDAR_BIN;
const ZONE = 'Europe/Berlin';
const at = (day: number, hour: number) => `2030-03-${String(day).padStart(2, '0')}T${String(hour).padStart(2, '0')}:00:00`;
// Local times with their zone, as the program writes them; the service answers them with the offset.
const local = (summary: string, day: number, recurrence?: string[]) => ({
  summary,
  start: { dateTime: at(day, 9), timeZone: ZONE },
  end: { dateTime: at(day, 10), timeZone: ZONE },
  ...(recurrence ? { recurrence } : {}),
});

describe.skipIf(!bin)('calendar service stand-in', () => {
  let proc: ChildProcess;
  let url = '';
  const token = async () => {
    const res = await fetch(`${url}/admin/access-token`, { method: 'POST', body: '{}' });
    return ((await res.json()) as { access_token: string }).access_token;
  };
  beforeAll(async () => {
    proc = spawn(bin!, ['--exit-with-parent', '--client', 'desktop-id:desktop-secret'], { stdio: ['ignore', 'pipe', 'inherit'] });
    url = await new Promise<string>((resolve, reject) => {
      let out = '';
      proc.stdout!.on('data', (d: Buffer) => {
        out += d.toString();
        const m = /TALLOWIND_CALENDAR_URL=(\S+)\n[\s\S]*ready/.exec(out);
        if (m) resolve(m[1]);
      });
      proc.on('exit', (code) => reject(new Error(`stand-in exited with ${code}`)));
    });
  });
  afterAll(() => {
    proc?.kill('SIGTERM');
  });

  it("answers the service's own client: paging, sync tokens, local times, ETags, a delete on a kept connection, occurrences", async () => {
    // One connection for everything, counted: a request after one the stand-in closed would fail.
    let sockets = 0;
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    const connect = agent.createConnection.bind(agent);
    agent.createConnection = ((...args: Parameters<typeof connect>) => (sockets++, connect(...args))) as typeof agent.createConnection;
    const oauth = new auth.OAuth2();
    oauth.setCredentials({ access_token: await token() });
    const api = calendar({ version: 'v3', auth: oauth, rootUrl: `${url}/`, agent });
    const events = api.events;

    const made: calendar_v3.Schema$Event[] = [];
    for (let day = 1; day <= 5; day++) made.push((await events.insert({ calendarId: 'primary', requestBody: local(`Focus ${day}`, day) })).data);
    expect(made[0].start).toEqual({ dateTime: '2030-03-01T09:00:00+01:00', timeZone: ZONE });

    const ids: string[] = [];
    let pageToken: string | undefined;
    let syncToken: string | undefined;
    for (let page = 0; page < 10; page++) {
      const { data } = await events.list({ calendarId: 'primary', maxResults: 2, pageToken });
      ids.push(...(data.items ?? []).map((e) => e.id!));
      pageToken = data.nextPageToken ?? undefined;
      syncToken = data.nextSyncToken ?? undefined;
      if (!pageToken) break;
    }
    expect(new Set(ids)).toEqual(new Set(made.map((e) => e.id)));
    expect(syncToken).toBeTruthy();

    // A change with the event's ETag goes through; one made with a stale ETag is refused.
    const patched = await events.patch({ calendarId: 'primary', eventId: made[0].id!, requestBody: { summary: 'Renamed' } }, { headers: { 'If-Match': made[0].etag! } });
    expect(patched.data.summary).toBe('Renamed');
    await expect(events.patch({ calendarId: 'primary', eventId: made[0].id!, requestBody: { summary: 'Lost' } }, { headers: { 'If-Match': made[0].etag! } }))
      .rejects.toMatchObject({ status: 412 });

    // A delete answers 204 and leaves the connection open for the next request.
    expect((await events.delete({ calendarId: 'primary', eventId: made[1].id! })).status).toBe(204);
    const changes = (await events.list({ calendarId: 'primary', syncToken })).data.items ?? [];
    expect(changes.map((e) => [e.id, e.status])).toEqual([[made[0].id, 'confirmed'], [made[1].id, 'cancelled']]);

    // The occurrences of a series, and one unchanged occurrence fetched by its own id.
    const series = (await events.insert({ calendarId: 'primary', requestBody: local('Standup', 9, ['RRULE:FREQ=DAILY;COUNT=4']) })).data;
    const occurrences = (await events.instances({ calendarId: 'primary', eventId: series.id! })).data.items ?? [];
    expect(occurrences.map((e) => e.start?.dateTime)).toEqual([9, 10, 11, 12].map((d) => `${at(d, 9)}+01:00`));
    const one = (await events.get({ calendarId: 'primary', eventId: occurrences[2].id! })).data;
    expect(one).toMatchObject({ id: occurrences[2].id, recurringEventId: series.id, summary: 'Standup', originalStartTime: occurrences[2].originalStartTime });
    await expect(events.get({ calendarId: 'primary', eventId: `${series.id}_20300309T090000Z` })).rejects.toMatchObject({ status: 404 });

    expect(sockets).toBe(1);
    agent.destroy();
  });

  it('answers our own client the same way', async () => {
    configureCalendar({ apiHost: url });
    try {
      const tok = await token();
      const cal = 'primary';
      const first = await insertEvent(tok, cal, local('Ours 1', 20));
      const second = await insertEvent(tok, cal, local('Ours 2', 21));
      expect(first.start?.dateTime).toBe('2030-03-20T09:00:00+01:00');
      let page = await listEvents(tok, cal, {});
      const seen: GoogleEvent[] = [...(page.items ?? [])];
      while (page.nextPageToken) {
        page = await listEvents(tok, cal, { pageToken: page.nextPageToken });
        seen.push(...(page.items ?? []));
      }
      expect(seen.map((e) => e.id)).toEqual(expect.arrayContaining([first.id, second.id]));
      const sync = page.nextSyncToken!;
      expect((await updateEvent(tok, cal, first.id, { summary: 'Ours renamed' })).summary).toBe('Ours renamed');
      await deleteEvent(tok, cal, second.id);
      const changed = (await listEvents(tok, cal, { syncToken: sync })).items ?? [];
      expect(changed.map((e) => [e.id, e.status])).toEqual([[first.id, 'confirmed'], [second.id, 'cancelled']]);

      const series = await insertEvent(tok, cal, local('Ours weekly', 22, ['RRULE:FREQ=WEEKLY;COUNT=3']));
      const occurrences = await listInstances(tok, cal, series.id, {});
      expect(occurrences.map((e) => e.originalStartTime?.dateTime)).toEqual(['2030-03-22T09:00:00+01:00', '2030-03-29T09:00:00+01:00', '2030-04-05T09:00:00+02:00']);
      const one = await request<GoogleEvent>(tok, 'GET', `/calendars/${cal}/events/${encodeURIComponent(occurrences[1].id)}`);
      expect(one).toMatchObject({ id: occurrences[1].id, recurringEventId: series.id });
    } finally {
      configureCalendar(null);
    }
  });
});
