// Build settings of the calendar link: whether this build can link a calendar-service account, the
// OAuth client id of the desktop client and the service's hosts. Expo inlines EXPO_PUBLIC_* at
// export time; tests replace them with `configureCalendar`.
import { isSyncConfigured } from '@/auth/config';
import { isDesktopShell } from '@/platform/shell';

export interface CalendarSettings {
  clientId: string;
  /** Origin of the consent page (its path is fixed). */
  authHost: string;
  /** Origin of the token and revoke endpoints. */
  tokenHost: string;
  /** Origin of the REST API (the path prefix /calendar/v3 is fixed). */
  apiHost: string;
  /** Tests: act as the desktop shell (null: ask the page). */
  desktop: boolean | null;
}

const env = (v: string | undefined, fallback: string) => (typeof v === 'string' && v.trim()) || fallback;

function fromBuild(): CalendarSettings {
  try {
    return {
      clientId: env(process.env.EXPO_PUBLIC_TALLOWIND_GOOGLE_CLIENT_ID, ''),
      authHost: env(process.env.EXPO_PUBLIC_TALLOWIND_GOOGLE_AUTH_HOST, 'https://accounts.google.com'),
      tokenHost: env(process.env.EXPO_PUBLIC_TALLOWIND_GOOGLE_TOKEN_HOST, 'https://oauth2.googleapis.com'),
      apiHost: env(process.env.EXPO_PUBLIC_TALLOWIND_GOOGLE_API_HOST, 'https://www.googleapis.com'),
      desktop: null,
    };
  } catch {
    return { clientId: '', authHost: 'https://accounts.google.com', tokenHost: 'https://oauth2.googleapis.com', apiHost: 'https://www.googleapis.com', desktop: null };
  }
}

let settings: CalendarSettings = fromBuild();

export function calendarSettings(): Readonly<CalendarSettings> {
  return settings;
}

export function configureCalendar(patch: Partial<CalendarSettings> | null): void {
  settings = patch ? { ...settings, ...patch } : fromBuild();
}

/** The page runs inside the desktop shell (the only place a calendar grant is used and kept). */
export function isCalendarHost(): boolean {
  return settings.desktop ?? isDesktopShell();
}

export function isPlainWeb(): boolean {
  return typeof document !== 'undefined' && !isCalendarHost();
}

/** The desktop client id, when this build can link at all. */
export function googleClientId(): string | null {
  if (isPlainWeb() || !isCalendarHost() || !isSyncConfigured()) return null;
  return settings.clientId || null;
}

export function isGoogleCalendarConfigured(): boolean {
  return googleClientId() !== null;
}

export const OAUTH_SCOPES = [
  'openid',
  'email',
  'https://www.googleapis.com/auth/calendar.events',
  'https://www.googleapis.com/auth/calendar.calendarlist.readonly',
  'https://www.googleapis.com/auth/calendar.calendars',
] as const;
export const AUTH_PATH = '/o/oauth2/v2/auth';
export const TOKEN_PATH = '/token';
export const REVOKE_PATH = '/revoke';
