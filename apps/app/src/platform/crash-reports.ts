// Crash reporting: off unless the build names a destination. Every event passes the privacy
// filter before it leaves; the device's switch drops events at once and closes the client.
import { useDevicePrefs } from './prefs';
import type { CrashClient, CrashClientOptions } from './crash-client';

// Expo inlines only the literal `process.env.EXPO_PUBLIC_…` form; the shipped build sets none.
function destinationFromBuild(): string {
  try {
    const v = process.env.EXPO_PUBLIC_TALLOWIND_CRASH_DSN;
    return typeof v === 'string' ? v.trim() : '';
  } catch {
    return ''; // no process object in this bundle: nothing was configured
  }
}

/** The crash-report service's client key address, or '' when the build names none. */
export const crashDestination = destinationFromBuild();
export const crashReportingAvailable = crashDestination !== '';

type Obj = Record<string, unknown>;

export function stripUrl(text: string): string {
  const i = text.search(/[?#]/);
  return i < 0 ? text : text.slice(0, i);
}

export function scrubBreadcrumb(b: Obj): Obj | null {
  const data = (b.data && typeof b.data === 'object' ? b.data : {}) as Obj;
  let kept: Obj;
  if (b.category === 'navigation') {
    kept = {};
    if (typeof data.from === 'string') kept.from = stripUrl(data.from);
    if (typeof data.to === 'string') kept.to = stripUrl(data.to);
  } else if (b.category === 'fetch' || b.category === 'xhr') {
    if (typeof data.url !== 'string') return null;
    let origin: string;
    try {
      origin = new URL(data.url).origin;
    } catch {
      return null;
    }
    if (!origin || origin === 'null') return null;
    kept = { url: origin, method: data.method, status_code: data.status_code };
  } else return null;
  return { category: b.category, type: b.type, level: b.level, timestamp: b.timestamp, data: kept };
}

export function scrubEvent<E extends Obj>(event: E): E {
  const e = event as Obj;
  delete e.user;
  delete e.extra;
  const req = e.request as Obj | undefined;
  if (req && typeof req.url === 'string') e.request = { url: stripUrl(req.url) };
  else delete e.request;
  if (Array.isArray(e.breadcrumbs)) e.breadcrumbs = (e.breadcrumbs as Obj[]).map(scrubBreadcrumb).filter((b): b is Obj => b !== null);
  return event;
}

export type CrashReportState = 'off' | 'loading' | 'running' | 'closed';

export interface CrashStartDeps {
  destination: string;
  /** The device switch at this moment. */
  enabled(): boolean;
  /** Calls back on every change of the switch; returns the unsubscribe. */
  watch(onChange: (on: boolean) => void): () => void;
  load(): Promise<{ init(options: CrashClientOptions): CrashClient; version: string | null }>;
}

let state: CrashReportState = 'off';
export const crashReportState = (): CrashReportState => state;

const defaultDeps = (): CrashStartDeps => ({
  destination: crashDestination,
  enabled: () => useDevicePrefs.getState().crashReports,
  watch: (onChange) => useDevicePrefs.subscribe((s, prev) => s.crashReports !== prev.crashReports && onChange(s.crashReports)),
  load: async () => {
    const [client, constants] = await Promise.all([import('./crash-client'), import('expo-constants').catch(() => null)]);
    const version = constants?.default?.expoConfig?.version;
    return { init: (o) => client.initCrashClient(o), version: typeof version === 'string' && version ? version : null };
  },
});

/**
 * Once when the page loads: with a destination and the switch on, loads the client and starts it;
 * switching off closes it for the rest of the page's life (on again applies at the next start, as
 * the settings say). Returns the stop used by tests.
 */
export function startCrashReports(deps: CrashStartDeps = defaultDeps()): () => void {
  if (state !== 'off' || !deps.destination || !deps.enabled()) return () => {};
  state = 'loading';
  let client: CrashClient | null = null;
  const close = () => {
    state = 'closed';
    unwatch();
    void client?.close();
    client = null;
  };
  const unwatch = deps.watch((on) => {
    if (!on && state !== 'closed') close();
  });
  deps
    .load()
    .then(({ init, version }) => {
      if (state !== 'loading') return;
      client = init({
        dsn: deps.destination,
        release: `tallowind@${version ?? '0.0.0'}`,
        environment: 'production',
        sendDefaultPii: false,
        autoSessionTracking: false,
        beforeBreadcrumb: scrubBreadcrumb,
        // Asked for every event, since the switch can go off between a capture and its send.
        beforeSend: (event) => (deps.enabled() ? scrubEvent(event) : null),
      });
      state = 'running';
    })
    .catch((e) => {
      state = 'closed';
      unwatch();
      console.warn('[crash-reports] not started:', e instanceof Error ? e.message : e);
    });
  return close;
}

/** Tests only: back to the state of a fresh page. */
export function resetCrashReportsForTests(): void {
  state = 'off';
}
