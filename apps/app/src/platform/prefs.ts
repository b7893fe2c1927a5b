// Device-local preferences: one installation's facts, kept in the origin's local storage, never in
// the database. Getters read at every call and fall back to the default for anything they do not
// accept; setters drop storage errors.
import { isLocale, type Locale } from '@/i18n/locales';
import { readLocal, removeLocalGuarded, writeLocal } from './env';
import { parseNotificationPrefs, type NotificationPrefs } from './notification-prefs';

export { isDesktopShell } from './shell';

export const PREF_KEYS = {
  customDataDir: 'tallowind-custom-data-dir',
  locale: 'tallowind-locale',
  onboardingSeen: 'tallowind-onboarding-seen',
  firstStepsDismissed: 'tallowind-first-steps-dismissed',
  firstStepsCollapsed: 'tallowind-first-steps-collapsed',
  notificationPrefs: 'tallowind-notification-prefs',
  lastOpenedAt: 'tallowind-last-opened-at',
  activeCalendar: 'tallowind-active-calendar',
  hiddenCalendars: 'tallowind-visible-calendars',
  tour: 'tallowind-tour',
  coachSeen: 'tallowind-coach-seen',
} as const;

const flag = (key: string) => readLocal(key) === '1';
const setFlag = (key: string, on: boolean) => writeLocal(key, on ? '1' : '0');

export const getStoredLocale = (): Locale => {
  const v = readLocal(PREF_KEYS.locale);
  return isLocale(v) ? v : 'en';
};
export const setStoredLocale = (locale: Locale | string) => writeLocal(PREF_KEYS.locale, locale);

export const getOnboardingSeen = () => flag(PREF_KEYS.onboardingSeen);
export const setOnboardingSeen = (on: boolean) => setFlag(PREF_KEYS.onboardingSeen, on);
export const getFirstStepsDismissed = () => flag(PREF_KEYS.firstStepsDismissed);
export const setFirstStepsDismissed = (on: boolean) => setFlag(PREF_KEYS.firstStepsDismissed, on);
export const getFirstStepsCollapsed = () => flag(PREF_KEYS.firstStepsCollapsed);
export const setFirstStepsCollapsed = (on: boolean) => setFlag(PREF_KEYS.firstStepsCollapsed, on);

export function clearOnboardingFlags(): void {
  for (const key of [
    PREF_KEYS.onboardingSeen,
    PREF_KEYS.firstStepsDismissed,
    PREF_KEYS.firstStepsCollapsed,
    PREF_KEYS.tour,
    PREF_KEYS.coachSeen,
  ]) {
    removeLocalGuarded(key);
  }
}

export const getNotificationPrefs = (): NotificationPrefs => parseNotificationPrefs(readLocal(PREF_KEYS.notificationPrefs));
export const setNotificationPrefs = (prefs: NotificationPrefs) => writeLocal(PREF_KEYS.notificationPrefs, JSON.stringify(prefs));

export function getLastOpenedAt(): string | null {
  const v = readLocal(PREF_KEYS.lastOpenedAt);
  if (!v) return null;
  return Number.isNaN(Date.parse(v)) ? null : v;
}
export const setLastOpenedAt = (iso: string) => writeLocal(PREF_KEYS.lastOpenedAt, iso);

export const getActiveCalendarId = (): string | null => readLocal(PREF_KEYS.activeCalendar) || null;
export function setActiveCalendarId(id: string | null): void {
  if (id) writeLocal(PREF_KEYS.activeCalendar, id);
  else removeLocalGuarded(PREF_KEYS.activeCalendar);
}

/** Ids of the calendars hidden on the schedule; null unless the stored value is a list of texts. */
export function getHiddenCalendarIds(): string[] | null {
  const v = readLocal(PREF_KEYS.hiddenCalendars);
  if (!v) return null;
  try {
    const parsed: unknown = JSON.parse(v);
    return Array.isArray(parsed) && parsed.every((x) => typeof x === 'string') ? parsed : null;
  } catch {
    return null;
  }
}
export const setHiddenCalendarIds = (ids: string[]) => writeLocal(PREF_KEYS.hiddenCalendars, JSON.stringify(ids));

export const getCustomDataDir = (): string | null => readLocal(PREF_KEYS.customDataDir) || null;
export const setCustomDataDir = (dir: string) => writeLocal(PREF_KEYS.customDataDir, dir);

const DEFAULT_FOLDER: Record<Locale, string> = {
  en: 'Default app folder',
  ru: 'Папка приложения по умолчанию',
  uk: 'Тека застосунку за замовчуванням',
  ro: 'Dosarul implicit al aplicației',
  de: 'Standardordner der App',
  fr: "Dossier par défaut de l'app",
  es: 'Carpeta predeterminada de la app',
};

export const FOLDER_DIALOG_TITLE: Record<Locale, string> = {
  en: 'Choose a data folder for tallowind',
  ru: 'Выберите папку данных для tallowind',
  uk: 'Виберіть теку даних для tallowind',
  ro: 'Alegeți un dosar de date pentru tallowind',
  de: 'Datenordner für tallowind wählen',
  fr: 'Choisir un dossier de données pour tallowind',
  es: 'Elige una carpeta de datos para tallowind',
};

export const getDataDirForDisplay = (): string => getCustomDataDir() ?? DEFAULT_FOLDER[getStoredLocale()];
