// Set up before every suite of the zone runs (vitest.zones.mts): each zone's workers must have started
// in that zone. A worker left in another zone would skip that zone's rows and pass, so the run fails
// instead, before any suite code makes a date.
import { beforeAll, expect, inject } from 'vitest';

declare module 'vitest' {
  interface ProvidedContext {
    zone?: string;
  }
}

/** Minutes east of UTC that `zone` (the process zone when undefined) has at `at`, as Intl reads it. */
function offsetIn(zone: string | undefined, at: number): number {
  const name = new Intl.DateTimeFormat('en-US', { timeZone: zone, timeZoneName: 'longOffset' })
    .formatToParts(at).find((p) => p.type === 'timeZoneName')!.value;
  const m = /GMT([+-])(\d\d):(\d\d)/.exec(name);
  return m ? (m[1] === '+' ? 1 : -1) * (Number(m[2]) * 60 + Number(m[3])) : 0;
}

beforeAll(() => {
  const zone = inject('zone');
  expect(process.env.TZ, 'TZ of the worker').toBe(zone);
  // Winter and summer, for the zones that switch.
  for (const at of [Date.UTC(2026, 0, 15, 12), Date.UTC(2026, 6, 15, 12)]) {
    expect(0 - new Date(at).getTimezoneOffset(), `local offset in ${zone}`).toBe(offsetIn(zone, at));
    expect(offsetIn(undefined, at), `Intl's default zone in ${zone}`).toBe(offsetIn(zone, at));
  }
});
