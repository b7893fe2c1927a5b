// The calendar service as the store and adopt use it. Unless an integration installs itself with
// `provideGoogleCalendar` the service counts as not configured: nothing is pushed, no pull is running
// and there is no link to wipe.
import type { Block } from '@/rules/types';

export interface CalendarLink { googleEventId: string; googleUpdatedAt: string }

export interface GoogleCalendarServices {
  pushBlockToGoogle(block: Block, onLinked: (link: CalendarLink) => void): void;
  pushBlockDeletedToGoogle(block: Block): void;
  googlePullIdle(): Promise<void>;
  wipeGoogleCalendarState(): Promise<void>;
}

const notConfigured: GoogleCalendarServices = {
  pushBlockToGoogle() {},
  pushBlockDeletedToGoogle() {},
  googlePullIdle: () => Promise.resolve(),
  wipeGoogleCalendarState: () => Promise.resolve(),
};

let services: GoogleCalendarServices = notConfigured;

/** The calendar integration installs itself here when it loads. */
export function provideGoogleCalendar(impl: Partial<GoogleCalendarServices> | null) {
  services = impl ? { ...notConfigured, ...impl } : notConfigured;
}

export const pushBlockToGoogle: GoogleCalendarServices['pushBlockToGoogle'] = (b, cb) => services.pushBlockToGoogle(b, cb);
export const pushBlockDeletedToGoogle: GoogleCalendarServices['pushBlockDeletedToGoogle'] = (b) => services.pushBlockDeletedToGoogle(b);
export const googlePullIdle = () => services.googlePullIdle();
export const wipeGoogleCalendarState = () => services.wipeGoogleCalendarState();
