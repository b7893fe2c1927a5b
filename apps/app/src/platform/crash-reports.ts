// Crash reporting: off unless the build names a destination. Every event passes the privacy
// filter before it leaves; the device's switch drops events at once and closes the client.

/** The crash-report service's client key address; this build names none. */
const DESTINATION = '';
export const crashReportingAvailable = DESTINATION !== '';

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
