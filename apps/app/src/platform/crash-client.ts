// The crash-report client: catches the page's uncaught errors and rejected promises, keeps a short
// trail of breadcrumbs (navigation, fetch, console) and posts each event as an envelope to the
// service's ingest address. Loaded on demand, only when reports may be sent; every event and
// breadcrumb passes the caller's filters before it is kept or leaves.

type Obj = Record<string, unknown>;

export interface CrashClientOptions {
  /** The service's client key address: scheme://publicKey@host[:port][/path]/projectId */
  dsn: string;
  release: string;
  environment: string;
  /** Identity and addresses of the user are never attached; named so that callers say so. */
  sendDefaultPii: false;
  autoSessionTracking: false;
  beforeBreadcrumb(breadcrumb: Obj): Obj | null;
  /** The event about to be sent, or null to drop it. */
  beforeSend(event: Obj): Obj | null;
}

/** What the client hooks into: the page's window, or a stand-in of it in tests. */
export interface CrashScope {
  addEventListener(type: string, listener: (e: Event) => void): void;
  removeEventListener(type: string, listener: (e: Event) => void): void;
  fetch: typeof fetch;
  location: { href: string };
  history?: { pushState(...a: unknown[]): void; replaceState(...a: unknown[]): void };
  console?: Pick<Console, 'error' | 'warn'>;
  navigator?: { userAgent?: string };
}

export interface CrashClient {
  captureException(error: unknown, mechanism?: string): void;
  /** Detaches every hook and waits (up to timeoutMs) for the events already on their way. */
  close(timeoutMs?: number): Promise<boolean>;
}

const SDK = { name: 'tallowind.crash', version: '1.0.0' };
const MAX_BREADCRUMBS = 50;
/** A page stuck in an error loop sends a handful, not thousands. */
const MAX_EVENTS = 30;

export interface Destination {
  envelopeUrl: string;
  publicKey: string;
}

export function parseDsn(dsn: string): Destination {
  let u: URL;
  try {
    u = new URL(dsn);
  } catch {
    throw new Error('crash reports: the destination is not an address');
  }
  const parts = u.pathname.split('/').filter(Boolean);
  const project = parts.pop();
  if ((u.protocol !== 'https:' && u.protocol !== 'http:') || !u.username || !project || !/^\d+$/.test(project)) {
    throw new Error('crash reports: the destination must read scheme://key@host/project');
  }
  const prefix = parts.length ? `/${parts.join('/')}` : '';
  const query = new URLSearchParams({ sentry_version: '7', sentry_key: u.username, sentry_client: `${SDK.name}/${SDK.version}` });
  return { envelopeUrl: `${u.protocol}//${u.host}${prefix}/api/${project}/envelope/?${query}`, publicKey: u.username };
}

function eventId(): string {
  const bytes = new Uint8Array(16);
  globalThis.crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

const FRAME_V8 = /^\s*at (?:(.+?) \()?(.+?):(\d+):(\d+)\)?\s*$/;
const FRAME_JSC = /^\s*(?:(.*?)@)?(.+?):(\d+):(\d+)\s*$/;

/** Stack frames, oldest first as the service wants them; addresses lose their query. */
export function parseStack(stack: string): Obj[] {
  const frames: Obj[] = [];
  for (const line of stack.split('\n')) {
    const m = FRAME_V8.exec(line) ?? (/^\s*at /.test(line) ? null : FRAME_JSC.exec(line));
    if (!m) continue;
    const file = m[2].replace(/[?#].*$/, '');
    if (!/^[a-z][\w+.-]*:/i.test(file)) continue;
    frames.push({ filename: file, function: m[1] || '?', lineno: Number(m[3]), colno: Number(m[4]), in_app: true });
  }
  return frames.reverse();
}

function exceptionOf(error: unknown, mechanism: string): Obj {
  const e = error instanceof Error ? error : null;
  const value = e ? e.message : typeof error === 'string' ? error : (() => {
    try {
      return JSON.stringify(error) ?? String(error);
    } catch {
      return String(error);
    }
  })();
  const frames = e?.stack ? parseStack(e.stack) : [];
  return {
    type: e ? e.name || 'Error' : 'Error',
    value,
    ...(frames.length ? { stacktrace: { frames } } : {}),
    mechanism: { type: mechanism, handled: false },
  };
}

export function initCrashClient(options: CrashClientOptions, scope: CrashScope = window): CrashClient {
  const dest = parseDsn(options.dsn);
  // Our own posts go through the fetch we found, so they leave no breadcrumb of their own.
  const send = scope.fetch.bind(scope);
  const breadcrumbs: Obj[] = [];
  const pending = new Set<Promise<unknown>>();
  let sent = 0;
  let last = '';
  let live = true;

  const addBreadcrumb = (b: Obj) => {
    if (!live) return;
    const kept = options.beforeBreadcrumb({ timestamp: Date.now() / 1000, ...b });
    if (!kept) return;
    breadcrumbs.push(kept);
    if (breadcrumbs.length > MAX_BREADCRUMBS) breadcrumbs.shift();
  };

  const captureException = (error: unknown, mechanism = 'generic') => {
    if (!live || sent >= MAX_EVENTS) return;
    const exception = exceptionOf(error, mechanism);
    const key = `${exception.type}:${exception.value}`;
    if (key === last) return; // the same error again at once: a loop, not news
    const event = options.beforeSend({
      event_id: eventId(),
      timestamp: Date.now() / 1000,
      platform: 'javascript',
      level: 'error',
      release: options.release,
      environment: options.environment,
      exception: { values: [exception] },
      request: { url: scope.location.href, headers: { 'User-Agent': scope.navigator?.userAgent ?? '' } },
      breadcrumbs: breadcrumbs.slice(),
      sdk: SDK,
    });
    if (!event) return;
    last = key;
    sent += 1;
    const head = { event_id: event.event_id, sent_at: new Date().toISOString(), sdk: SDK };
    const body = `${JSON.stringify(head)}\n${JSON.stringify({ type: 'event' })}\n${JSON.stringify(event)}\n`;
    // No referrer: the page's address may hold what the filter took out of the event.
    const p = send(dest.envelopeUrl, { method: 'POST', body, keepalive: body.length < 60_000, referrerPolicy: 'no-referrer', credentials: 'omit' })
      .then(
        () => undefined,
        () => undefined, // a report that cannot be delivered is not worth another error
      );
    pending.add(p);
    void p.finally(() => pending.delete(p));
  };

  const onError = (e: Event) => {
    const ev = e as ErrorEvent;
    captureException(ev.error ?? ev.message, 'onerror');
  };
  const onRejection = (e: Event) => captureException((e as PromiseRejectionEvent).reason, 'onunhandledrejection');
  const undo: (() => void)[] = [];
  const listen = (type: string, fn: (e: Event) => void) => {
    scope.addEventListener(type, fn);
    undo.push(() => scope.removeEventListener(type, fn));
  };
  listen('error', onError);
  listen('unhandledrejection', onRejection);

  // Wraps a method; closing puts the original back, or leaves a pass-through when someone wrapped it after us.
  const wrap = <T extends object, K extends keyof T>(target: T | undefined, name: K, make: (orig: T[K]) => T[K]) => {
    if (!target || typeof target[name] !== 'function') return;
    const orig = target[name];
    const wrapped = make(orig);
    target[name] = wrapped;
    undo.push(() => {
      if (target[name] === wrapped) target[name] = orig;
    });
  };

  let at = scope.location.href;
  const moved = () => {
    const to = scope.location.href;
    if (to !== at) addBreadcrumb({ category: 'navigation', data: { from: at, to } });
    at = to;
  };
  listen('popstate', moved);
  for (const name of ['pushState', 'replaceState'] as const) {
    wrap(scope.history, name, (orig) =>
      function (this: unknown, ...args: unknown[]) {
        const r = (orig as (...a: unknown[]) => void).apply(this, args);
        moved();
        return r;
      } as typeof orig,
    );
  }
  wrap(scope, 'fetch', (orig) =>
    function (input: RequestInfo | URL, init?: RequestInit) {
      const raw = typeof input === 'string' ? input : input instanceof URL ? input.href : (input as Request).url;
      let url = raw;
      try {
        url = new URL(raw, scope.location.href).href;
      } catch {
        // kept as given; the filter drops what is not an address
      }
      const method = (init?.method ?? (input as Request).method ?? 'GET').toUpperCase();
      // The window's own fetch refuses any other receiver.
      const r = orig.call(scope, input, init);
      if (live) {
        r.then(
          (res) => addBreadcrumb({ category: 'fetch', type: 'http', level: 'info', data: { url, method, status_code: res.status } }),
          () => addBreadcrumb({ category: 'fetch', type: 'http', level: 'error', data: { url, method } }),
        );
      }
      return r;
    } as typeof fetch,
  );
  for (const level of ['error', 'warn'] as const) {
    wrap(scope.console, level, (orig) =>
      function (this: unknown, ...args: unknown[]) {
        addBreadcrumb({ category: 'console', level: level === 'warn' ? 'warning' : 'error', data: { arguments: args } });
        return (orig as (...a: unknown[]) => void).apply(this, args);
      } as typeof orig,
    );
  }

  return {
    captureException,
    async close(timeoutMs = 2000) {
      if (!live) return true;
      live = false;
      for (const u of undo.splice(0).reverse()) u();
      breadcrumbs.length = 0;
      let timer: ReturnType<typeof setTimeout> | undefined;
      const out = await Promise.race([
        Promise.all([...pending]).then(() => true),
        new Promise<boolean>((r) => (timer = setTimeout(() => r(false), timeoutMs))),
      ]);
      clearTimeout(timer);
      return out;
    },
  };
}
