// The crash-report privacy filter, the client and the device switch: what of an event may leave the
// device, and when anything is sent at all.
import http from 'node:http';
import { afterEach, beforeEach, describe, expect, it, test, vi } from 'vitest';
import { initCrashClient, parseDsn, parseStack, type CrashClientOptions, type CrashScope } from '@/platform/crash-client';
import {
  crashReportingAvailable, crashReportState, resetCrashReportsForTests, scrubBreadcrumb, scrubEvent, startCrashReports, stripUrl,
} from '@/platform/crash-reports';

test('no destination in this build', () => {
  expect(crashReportingAvailable).toBe(false);
});

test('addresses lose their query and fragment', () => {
  expect(stripUrl('/goals/42?tab=plans#top')).toBe('/goals/42');
  expect(stripUrl('/today')).toBe('/today');
});

test('events keep no identity, extras, query strings or unknown breadcrumbs', () => {
  const event = scrubEvent({
    message: 'boom',
    user: { email: 'a@b.c' },
    extra: { goal: 'secret' },
    request: { url: 'https://x.app/tasks?q=doctor', headers: { cookie: 'c' } },
    breadcrumbs: [
      { category: 'navigation', type: 'nav', level: 'info', timestamp: 1, data: { from: '/a?x=1', to: '/b#c' }, message: 'm' },
      { category: 'fetch', data: { url: 'https://api.example.com:8443/rows?id=1', method: 'GET', status_code: 200, body: 'x' } },
      { category: 'xhr', data: { url: '/relative', method: 'GET' } },
      { category: 'console', data: { arguments: ['task title'] } },
      { category: 'ui.click', message: 'button' },
    ],
  });
  expect(event).toEqual({
    message: 'boom',
    request: { url: 'https://x.app/tasks' },
    breadcrumbs: [
      { category: 'navigation', type: 'nav', level: 'info', timestamp: 1, data: { from: '/a', to: '/b' } },
      { category: 'fetch', type: undefined, level: undefined, timestamp: undefined, data: { url: 'https://api.example.com:8443', method: 'GET', status_code: 200 } },
    ],
  });
  expect(scrubEvent({ request: { method: 'GET' } })).toEqual({});
  expect(scrubBreadcrumb({ category: 'fetch', data: {} })).toBeNull();
});

describe('the crash-report client and its switch', () => {
  const PERSONAL = 'Secret doctor visit';
  let server: http.Server;
  let received: { url: string; headers: http.IncomingHttpHeaders; body: string }[];
  let origin: string;

  beforeEach(async () => {
    resetCrashReportsForTests();
    received = [];
    // The service's stand-in: records every envelope.
    server = http.createServer((req, res) => {
      let body = '';
      req.on('data', (d) => (body += d));
      req.on('end', () => {
        if (req.url?.includes('/envelope/')) received.push({ url: req.url, headers: req.headers, body });
        res.writeHead(200, { 'access-control-allow-origin': '*' }).end('{}');
      });
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    origin = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
  });
  afterEach(() => new Promise<void>((r) => server.close(() => r())));

  /** A stand-in of the page's window, and a count of the posts the client makes through its fetch. */
  function page() {
    const events = new EventTarget();
    const counted = { posts: 0 };
    const nativeFetch: typeof fetch = (input, init) => {
      if (init?.method === 'POST') counted.posts += 1;
      return fetch(input, init);
    };
    const location = { href: `http://app.test/tasks?q=${encodeURIComponent(PERSONAL)}#${encodeURIComponent(PERSONAL)}` };
    const go = (_s: unknown, _t: unknown, url: unknown) => void (location.href = new URL(String(url), location.href).href);
    const scope = {
      addEventListener: events.addEventListener.bind(events),
      removeEventListener: events.removeEventListener.bind(events),
      fetch: nativeFetch,
      location,
      history: { pushState: go, replaceState: go },
      console: { error: (..._a: unknown[]) => {}, warn: (..._a: unknown[]) => {} },
      navigator: { userAgent: 'test' },
    } satisfies CrashScope;
    const fail = (message: string) => events.dispatchEvent(Object.assign(new Event('error'), { error: new Error(message), message }));
    return { scope, nativeFetch, counted, fail };
  }

  function start(p: ReturnType<typeof page>, { destination = `${origin.replace('//', '//pubkey@')}/7`, on = true } = {}) {
    const sw = { on, listeners: [] as ((on: boolean) => void)[] };
    const load = vi.fn(async () => ({ init: (o: CrashClientOptions) => initCrashClient(o, p.scope), version: '1.2.3' }));
    const stop = startCrashReports({
      destination,
      enabled: () => sw.on,
      watch: (cb) => {
        sw.listeners.push(cb);
        return () => void sw.listeners.splice(sw.listeners.indexOf(cb), 1);
      },
      load,
    });
    const flip = (next: boolean) => {
      sw.on = next;
      for (const l of [...sw.listeners]) l(next);
    };
    return { load, stop, flip, sw };
  }

  const until = async (what: () => boolean, label: string) => {
    for (const end = Date.now() + 10_000; !what(); await new Promise((r) => setTimeout(r, 10))) {
      if (Date.now() > end) throw new Error(`timed out waiting for ${label}`);
    }
  };

  it('loads nothing without a destination or with the switch off', () => {
    for (const opts of [{ destination: '' }, { on: false }]) {
      resetCrashReportsForTests();
      const s = start(page(), opts);
      expect(s.load).not.toHaveBeenCalled();
      expect(crashReportState()).toBe('off');
    }
  });

  it('sends a scrubbed event to the destination, then nothing once switched off, and stays closed', async () => {
    const p = page();
    const s = start(p);
    await until(() => crashReportState() === 'running', 'the client');
    p.scope.console.error(`goal ${PERSONAL}`);
    await p.scope.fetch(`${origin}/rows?title=${encodeURIComponent(PERSONAL)}`);
    p.scope.history.pushState(null, '', `/goals/7?name=${encodeURIComponent(PERSONAL)}`);
    p.fail('render failed');
    await until(() => received.length === 1, 'the envelope');

    const [{ url, body }] = received;
    expect(url).toMatch(/^\/api\/7\/envelope\/\?/);
    expect(new URLSearchParams(url.split('?')[1]).get('sentry_key')).toBe('pubkey');
    expect(body).not.toContain('Secret');
    expect(body).not.toContain('q=');
    const [head, item, event] = body.trimEnd().split('\n').map((l) => JSON.parse(l));
    expect(item).toEqual({ type: 'event' });
    expect(head.event_id).toBe(event.event_id);
    expect(event).toMatchObject({ release: 'tallowind@1.2.3', environment: 'production', request: { url: 'http://app.test/goals/7' } });
    expect(event.exception.values[0]).toMatchObject({ type: 'Error', value: 'render failed', mechanism: { type: 'onerror' } });
    expect(event.user).toBeUndefined();
    expect(event.breadcrumbs.map((b: { category: string; data: unknown }) => [b.category, b.data])).toEqual([
      ['fetch', { url: origin, method: 'GET', status_code: 200 }],
      ['navigation', { from: 'http://app.test/tasks', to: 'http://app.test/goals/7' }],
    ]);

    // Off between a capture and its send: the filter drops it before the client is even closed.
    s.sw.on = false;
    p.fail('second');
    expect(p.counted.posts).toBe(1);

    s.flip(false);
    expect(crashReportState()).toBe('closed');
    expect(p.scope.fetch).toBe(p.nativeFetch); // its hooks are gone
    s.flip(true); // applies at the next start only
    p.fail('third');
    expect(crashReportState()).toBe('closed');
    expect(p.counted.posts).toBe(1);
    expect(s.load).toHaveBeenCalledTimes(1);
  });

  it('switched off while loading: never starts', async () => {
    const p = page();
    const s = start(p);
    s.flip(false);
    await s.load.mock.results[0].value;
    p.fail('late');
    expect(crashReportState()).toBe('closed');
    expect(p.counted.posts).toBe(0);
  });
});

test.each([
  ['https://abc@o1.ingest.sentry.io/42', 'https://o1.ingest.sentry.io/api/42/envelope/'],
  ['http://k@127.0.0.1:9000/base/7', 'http://127.0.0.1:9000/base/api/7/envelope/'],
])('destination %s posts to %s', (dsn, envelope) => {
  expect(parseDsn(dsn).envelopeUrl.split('?')[0]).toBe(envelope);
});

test.each(['not an address', 'https://o1.ingest.sentry.io/42', 'https://k@host/', 'ftp://k@host/1'])('destination %s is refused', (dsn) => {
  expect(() => parseDsn(dsn)).toThrow(/crash reports: the destination/);
});

test('stack frames of both engines, oldest first, without query strings', () => {
  const v8 = 'Error: x\n    at inner (http://a.test/app.js?v=1:10:5)\n    at http://a.test/entry.js:2:3';
  const jsc = 'inner@http://a.test/app.js#x:10:5\nglobal code@http://a.test/entry.js:2:3';
  for (const stack of [v8, jsc]) {
    expect(parseStack(stack).map((f) => [f.filename, f.lineno])).toEqual([['http://a.test/entry.js', 2], ['http://a.test/app.js', 10]]);
  }
});
