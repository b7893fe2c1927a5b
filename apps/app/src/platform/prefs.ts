// Device preferences: one installation's choices, kept in the origin's local storage, never in the
// database and never synchronised. `DEVICE_PREFS` is their schema: each one's key, how its stored text
// reads (anything not accepted reads as the default) and how a value is stored. The interface follows
// the ones in `useDevicePrefs`, read once at load; the rest are read at each call. Storage never
// fails a caller: a refused read is the default, a refused write is dropped.
import { create } from 'zustand';
import { isLocale, type Locale } from '@/i18n/locales';
import { normalizeTabConfig, type TabBarConfig } from '@/rules/tab-bar';
import type { TimeFormat } from '@/rules/time-of-day';
import { applyFontVariables, clampUiScale, FONT_PRESET_KEY, fontPresetOf, isFontPreset, UiScale, type FontPreset } from '@/theme';
import { readLocal, removeLocal, writeLocal } from './env';
import { parseNotificationPrefs, type NotificationPrefs } from './notification-prefs';

interface Pref<T> {
  key: string;
  /** The value of a stored text, null when nothing is stored. */
  read(stored: string | null): T;
  /** The text to store; null removes the key. */
  write(value: T): string | null;
}

const pref = <T>(key: string, read: (stored: string | null) => T, write: (value: T) => string | null): Pref<T> => ({ key, read, write });
const flag = (key: string) => pref(key, (s) => s === '1', (on: boolean) => (on ? '1' : '0'));
const optionalText = (key: string) => pref(key, (s) => s || null, (v: string | null) => v || null);

function parseJson(stored: string | null): unknown {
  try {
    return JSON.parse(stored ?? 'null');
  } catch {
    return null;
  }
}

function uiScaleOf(stored: string | null): number {
  const v = stored === null ? NaN : Number(stored);
  return Number.isFinite(v) && v > 0 ? clampUiScale(v) : UiScale.default;
}

export const DEVICE_PREFS = {
  locale: pref<Locale>('tallowind-locale', (s) => (isLocale(s) ? s : 'en'), (v) => v),
  onboardingSeen: flag('tallowind-onboarding-seen'),
  firstStepsDismissed: flag('tallowind-first-steps-dismissed'),
  firstStepsCollapsed: flag('tallowind-first-steps-collapsed'),
  tour: optionalText('tallowind-tour'),
  coachSeen: flag('tallowind-coach-seen'),
  notificationPrefs: pref<NotificationPrefs>('tallowind-notification-prefs', parseNotificationPrefs, (v) => JSON.stringify(v)),
  lastOpenedAt: pref<string | null>('tallowind-last-opened-at', (s) => (s && !Number.isNaN(Date.parse(s)) ? s : null), (v) => v),
  activeCalendar: optionalText('tallowind-active-calendar'),
  hiddenCalendars: pref<unknown>('tallowind-visible-calendars', parseJson, (v) => (v ? JSON.stringify(v) : null)),
  customDataDir: optionalText('tallowind-custom-data-dir'),
  tabBar: pref<TabBarConfig>('tab-bar', (s) => normalizeTabConfig(parseJson(s)), (v) => JSON.stringify(v)),
  font: pref<FontPreset>(FONT_PRESET_KEY, fontPresetOf, (v) => v),
  timeFormat: pref<TimeFormat>('time-format', (s) => (s === '12h' ? '12h' : '24h'), (v) => v),
  crashReports: pref<boolean>('crash-reports', (s) => s !== 'off', (on) => (on ? 'on' : 'off')),
  /** The settings table has no column for the scale, so it lives on the device and survives a restart. */
  uiScale: pref<number>('ui-scale', uiScaleOf, (v) => String(v)),
};

type Prefs = typeof DEVICE_PREFS;
export type DevicePrefName = keyof Prefs;
export type DevicePrefValue<K extends DevicePrefName> = Prefs[K] extends Pref<infer T> ? T : never;

export function readPref<K extends DevicePrefName>(name: K): DevicePrefValue<K> {
  const p = DEVICE_PREFS[name] as Pref<DevicePrefValue<K>>;
  return p.read(readLocal(p.key));
}

export function writePref<K extends DevicePrefName>(name: K, value: DevicePrefValue<K>): void {
  const p = DEVICE_PREFS[name] as Pref<DevicePrefValue<K>>;
  const text = p.write(value);
  if (text === null) removeLocal(p.key);
  else writeLocal(p.key, text);
}

export const clearPref = (name: DevicePrefName) => removeLocal(DEVICE_PREFS[name].key);

export interface DevicePrefs {
  tabBar: TabBarConfig;
  font: FontPreset;
  timeFormat: TimeFormat;
  crashReports: boolean;
  uiScale: number;
  setTabBar(config: TabBarConfig): void;
  setFont(preset: FontPreset): void;
  setTimeFormat(format: TimeFormat): void;
  setCrashReports(on: boolean): void;
  setUiScale(scale: number): void;
}

/** The preferences the interface follows, read once when the page loads; each setter stores, then updates. */
export const useDevicePrefs = create<DevicePrefs>()((set) => ({
  tabBar: readPref('tabBar'),
  font: readPref('font'),
  timeFormat: readPref('timeFormat'),
  crashReports: readPref('crashReports'),
  uiScale: readPref('uiScale'),
  setTabBar(config) {
    const tabBar = normalizeTabConfig(config);
    writePref('tabBar', tabBar);
    set({ tabBar });
  },
  setFont(preset) {
    // Stored as given: an unknown id reads as the default preset at the next load.
    writePref('font', preset);
    if (isFontPreset(preset)) applyFontVariables(preset);
    set({ font: preset });
  },
  setTimeFormat(format) {
    const v = format === '12h' ? '12h' : '24h';
    writePref('timeFormat', v);
    set({ timeFormat: v });
  },
  setCrashReports(on) {
    writePref('crashReports', on);
    set({ crashReports: on });
  },
  setUiScale(scale) {
    const v = clampUiScale(scale);
    writePref('uiScale', v);
    set({ uiScale: v });
  },
}));

export const getStoredLocale = () => readPref('locale');
export const setStoredLocale = (locale: Locale) => writePref('locale', locale);
export const getOnboardingSeen = () => readPref('onboardingSeen');
export const setOnboardingSeen = (on: boolean) => writePref('onboardingSeen', on);
export const getFirstStepsDismissed = () => readPref('firstStepsDismissed');
export const setFirstStepsDismissed = (on: boolean) => writePref('firstStepsDismissed', on);
export const getFirstStepsCollapsed = () => readPref('firstStepsCollapsed');
export const setFirstStepsCollapsed = (on: boolean) => writePref('firstStepsCollapsed', on);

export function clearOnboardingFlags(): void {
  for (const name of ['onboardingSeen', 'firstStepsDismissed', 'firstStepsCollapsed', 'tour', 'coachSeen'] as const) clearPref(name);
}

export const getNotificationPrefs = () => readPref('notificationPrefs');
export const setNotificationPrefs = (prefs: NotificationPrefs) => writePref('notificationPrefs', prefs);
export const getLastOpenedAt = () => readPref('lastOpenedAt');
export const setLastOpenedAt = (iso: string) => writePref('lastOpenedAt', iso);
export const getActiveCalendarId = () => readPref('activeCalendar');
export const setActiveCalendarId = (id: string | null) => writePref('activeCalendar', id);
/** Ids of the calendars hidden on the schedule: the stored JSON as it is, null when missing or not JSON. */
export const getHiddenCalendarIds = () => readPref('hiddenCalendars');
export const setHiddenCalendarIds = (ids: readonly unknown[]) => writePref('hiddenCalendars', ids);
/** The hidden ids as a list; a stored value that is not one hides nothing. */
export function hiddenCalendarList(): readonly unknown[] {
  const v = getHiddenCalendarIds();
  return Array.isArray(v) ? v : [];
}
export const getCustomDataDir = () => readPref('customDataDir');
export const setCustomDataDir = (dir: string) => writePref('customDataDir', dir);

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

/** The data folder's name for a row: the custom folder, else the default folder's name in that language. */
export const dataDirForDisplay = (custom: string | null, locale: Locale): string => custom ?? DEFAULT_FOLDER[locale];
export const getDataDirForDisplay = (): string => dataDirForDisplay(readPref('customDataDir'), readPref('locale'));
