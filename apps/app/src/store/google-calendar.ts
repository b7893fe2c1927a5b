// The calendar service as the store and adopt use it. The client modules are loaded on first use,
// and only in a build that can link a calendar at all; elsewhere nothing is pushed, no pull runs
// and there is no link to wipe. Tests may install their own services with `provideGoogleCalendar`.
import { isGoogleCalendarConfigured } from '@/calendar/config';
import type { Block } from '@/rules/types';

export interface CalendarLink { googleEventId: string; googleUpdatedAt: string }

export interface GoogleCalendarServices {
  pushBlockToGoogle(block: Block, onLinked: (link: CalendarLink) => void): void;
  pushBlockDeletedToGoogle(block: Block): void;
  googlePullIdle(): Promise<void>;
  pushesIdle(): Promise<void>;
  wipeGoogleCalendarState(): Promise<void>;
}

const notConfigured: GoogleCalendarServices = {
  pushBlockToGoogle() {},
  pushBlockDeletedToGoogle() {},
  googlePullIdle: () => Promise.resolve(),
  pushesIdle: () => Promise.resolve(),
  wipeGoogleCalendarState: () => Promise.resolve(),
};

let loaded: Promise<GoogleCalendarServices> | null = null;

function client(): Promise<GoogleCalendarServices> {
  if (!loaded) {
    loaded = Promise.all([import('@/calendar/sync'), import('@/calendar/gated-pull'), import('@/calendar/auth')]).then(
      ([sync, gate, auth]) => ({
        pushBlockToGoogle: (b, cb) => void sync.pushBlockToGoogle(b, cb),
        pushBlockDeletedToGoogle: (b) => void sync.pushBlockDeletedToGoogle(b),
        googlePullIdle: gate.googlePullIdle,
        pushesIdle: sync.pushesIdle,
        wipeGoogleCalendarState: auth.wipeGoogleCalendarState,
      }),
    );
  }
  return loaded;
}

let override: GoogleCalendarServices | null = null;

/** Tests: install services in place of the real client (null goes back to it). */
export function provideGoogleCalendar(impl: Partial<GoogleCalendarServices> | null) {
  override = impl ? { ...notConfigured, ...impl } : null;
}

// Pushes asked for while the client modules are still loading: until they reach the client, its own
// count of running pushes does not know them.
const handing = new Set<Promise<void>>();

function run(fn: (s: GoogleCalendarServices) => void, failure: string) {
  if (override) return fn(override);
  if (!isGoogleCalendarConfigured()) return;
  const p: Promise<void> = client()
    .then(fn)
    .catch((e) => console.warn(failure, e))
    .finally(() => handing.delete(p));
  handing.add(p);
}

/** Settles once every push and delete asked for so far has run. */
export async function googlePushesIdle(): Promise<void> {
  if (override) return override.pushesIdle();
  while (handing.size) await Promise.all([...handing]);
  if (loaded) await (await loaded).pushesIdle();
}

export const pushBlockToGoogle: GoogleCalendarServices['pushBlockToGoogle'] = (b, cb) =>
  run((s) => s.pushBlockToGoogle(b, cb), '[google-calendar] push failed');
export const pushBlockDeletedToGoogle: GoogleCalendarServices['pushBlockDeletedToGoogle'] = (b) =>
  run((s) => s.pushBlockDeletedToGoogle(b), '[google-calendar] delete push failed');

export async function googlePullIdle(): Promise<void> {
  if (override) return override.googlePullIdle();
  // a pull can only be running once the client is loaded
  if (!loaded) return;
  return (await loaded).googlePullIdle();
}

export async function wipeGoogleCalendarState(): Promise<void> {
  if (override) return override.wipeGoogleCalendarState();
  if (!isGoogleCalendarConfigured() && !loaded) return;
  return (await client()).wipeGoogleCalendarState();
}
