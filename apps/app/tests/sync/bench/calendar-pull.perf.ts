// An incremental calendar pull of 1,000 changed events from the stand-in (four pages of 250, each
// event applied to its block), against the same listing requests made directly with fetch.
import { afterAll, beforeAll, it } from 'vitest';
import { configureAuth } from '@/auth/config';
import * as auth from '@/calendar/auth';
import { configureCalendar } from '@/calendar/config';
import { getPullCursor } from '@/calendar/storage';
import { pullGoogleCalendarEvents } from '@/calendar/sync';
import { admin, remote, shell, startCalendar, type CalendarStandIn } from '../backend/calendar-stand-in';
import { Device, newAccount, startBackend, type Backend } from '../backend/device';

const EVENTS = 1000;
const ROUNDS = 5;
let b: Backend;
let cal: CalendarStandIn;

beforeAll(async () => {
  cal = await startCalendar();
  b = await startBackend(['--google-token-url', `${cal.url}/token`]);
  configureAuth({ backendUrl: b.cfg.url, publishableKey: b.cfg.anon_key });
  configureCalendar({ clientId: 'desktop-id', authHost: cal.url, tokenHost: cal.url, apiHost: cal.url, desktop: true });
  auth.provideCalendarAuthHooks({ shell });
});
afterAll(async () => {
  cal?.child.kill('SIGTERM');
  await b?.stop();
});

const median = (xs: number[]) => [...xs].sort((x, y) => x - y)[Math.floor(xs.length / 2)];

it('incremental calendar pull', async () => {
  const acc = await newAccount(b);
  const d = await Device.create('bench', b);
  await d.signIn(acc);
  const day = new Date(Date.now() + 86400000).toISOString().slice(0, 10);
  const ids: string[] = [];
  for (let i = 0; i < EVENTS; i++) {
    const h = String(i % 24).padStart(2, '0');
    const e = await remote(cal, 'POST', '/calendars/primary/events', { summary: `Event ${i}`, start: { dateTime: `${day}T${h}:00:00Z` }, end: { dateTime: `${day}T${h}:30:00Z` } });
    ids.push(e.id);
  }
  let calId = '';
  await d.run(async () => {
    await auth.connectGoogleCalendar();
    const c = d.store.getState().addCalendar({ name: 'Mine', colorKey: '#4285F4', googleCalendarId: 'planner@example.com' });
    if (typeof c === 'string') throw new Error(c);
    calId = c.id;
    await pullGoogleCalendarEvents();
  });
  const { access_token } = await admin(cal, 'POST', 'access-token', {});
  const app: number[] = [];
  const direct: number[] = [];
  for (let r = 0; r < ROUNDS; r++) {
    for (const id of ids) await remote(cal, 'PATCH', `/calendars/primary/events/${id}`, { summary: `Event ${id} r${r}` });
    const cursor = (await d.run(() => getPullCursor(calId)))!;
    // the baseline: the same pages with the same sync token, read and parsed, nothing applied
    let t0 = performance.now();
    let pageToken: string | undefined;
    let n = 0;
    do {
      const q = new URLSearchParams({ singleEvents: 'false', maxResults: '250', syncToken: cursor.syncToken });
      if (pageToken) q.set('pageToken', pageToken);
      const page = await (await fetch(`${cal.url}/calendar/v3/calendars/planner%40example.com/events?${q}`, { headers: { authorization: `Bearer ${access_token}` } })).json();
      n += page.items.length;
      pageToken = page.nextPageToken;
    } while (pageToken);
    direct.push(performance.now() - t0);
    if (n !== EVENTS) throw new Error(`listed ${n}`);
    t0 = performance.now();
    const changed = await d.run(() => pullGoogleCalendarEvents());
    app.push(performance.now() - t0);
    if (changed !== EVENTS) throw new Error(`pulled ${changed}`);
  }
  const a = median(app);
  const base = median(direct);
  console.log(`calendar pull: ${EVENTS} changed events, median of ${ROUNDS}: app ${a.toFixed(1)} ms, fetch only ${base.toFixed(1)} ms, ratio ${(a / base).toFixed(2)}x (goal at most 1.5x)`);
  // Both sides send the same four listing requests with the same sync token.
  console.log('calendar pull: the app side is the token, the kept pushes, those requests, reading the live blocks, deciding each event and the row upserts into the in-memory test database; not the store reload that follows a pull in the app');
});
