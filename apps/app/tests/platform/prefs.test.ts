import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  clearOnboardingFlags, getActiveCalendarId, getCustomDataDir, getDataDirForDisplay, getHiddenCalendarIds, getLastOpenedAt,
  getNotificationPrefs, getOnboardingSeen, getStoredLocale, setActiveCalendarId, setOnboardingSeen,
} from '@/platform/prefs';
import { DEFAULT_NOTIFICATION_PREFS, parseNotificationPrefs } from '@/platform/notification-prefs';

let store: Map<string, string>;
beforeEach(() => {
  store = new Map();
  vi.stubGlobal('localStorage', {
    getItem: (k: string) => (store.has(k) ? store.get(k)! : null),
    setItem: (k: string, v: string) => void store.set(k, v),
    removeItem: (k: string) => void store.delete(k),
  });
});
afterEach(() => vi.unstubAllGlobals());

describe('device preferences', () => {
  // The stored JSON is handed over as it is; the schedule reads a list out of it.
  it.each([
    ['["a","b"]', ['a', 'b']],
    ['[1,2]', [1, 2]],
    ['["a",1]', ['a', 1]],
    ['5', 5],
    ['{}', {}],
    ['not json', null],
    ['', null],
  ])('hidden calendars %s', (stored, expected) => {
    store.set('tallowind-visible-calendars', stored);
    expect(getHiddenCalendarIds()).toEqual(expected);
  });

  it('filters the locale, the last opening and empty values', () => {
    store.set('tallowind-locale', 'pt');
    expect(getStoredLocale()).toBe('en');
    store.set('tallowind-last-opened-at', 'yesterday');
    expect(getLastOpenedAt()).toBeNull();
    store.set('tallowind-custom-data-dir', '');
    expect(getCustomDataDir()).toBeNull();
    expect(getDataDirForDisplay()).toBe('Default app folder');
    setActiveCalendarId('cal');
    setActiveCalendarId('');
    expect(getActiveCalendarId()).toBeNull();
  });

  it('flags read true only for "1", and clearing removes every onboarding key', () => {
    setOnboardingSeen(true);
    expect(getOnboardingSeen()).toBe(true);
    store.set('tallowind-onboarding-seen', 'true');
    expect(getOnboardingSeen()).toBe(false);
    store.set('tallowind-tour', '{}');
    store.set('tallowind-coach-seen', '1');
    store.set('tallowind-locale', 'de');
    clearOnboardingFlags();
    expect([...store.keys()]).toEqual(['tallowind-locale']);
  });

  it('never throws when storage is refused', () => {
    vi.stubGlobal('localStorage', {
      getItem: () => {
        throw new Error('SecurityError');
      },
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
      removeItem: () => {
        throw new Error('SecurityError');
      },
    });
    expect(getOnboardingSeen()).toBe(false);
    expect(getNotificationPrefs()).toEqual(DEFAULT_NOTIFICATION_PREFS);
    expect(() => setOnboardingSeen(true)).not.toThrow();
    expect(() => clearOnboardingFlags()).not.toThrow();
  });
});

describe('notification preferences parsing', () => {
  it('falls back field by field', () => {
    const p = parseNotificationPrefs(JSON.stringify({ enabled: true, task: { beforeMinutes: 7, atStart: false }, streak: { time: '25:00' }, extra: 1 }));
    expect(p.enabled).toBe(true);
    expect(p.task).toEqual({ before: true, beforeMinutes: 10, atStart: false });
    expect(p.streak).toEqual({ enabled: true, time: '21:00' });
    expect('extra' in p).toBe(false);
    expect(parseNotificationPrefs('[1]')).toEqual(DEFAULT_NOTIFICATION_PREFS);
  });
});

describe('the interface preferences store', () => {
  // The store reads its values once, when its module loads.
  const load = async () => {
    vi.resetModules();
    return (await import('@/platform/prefs')).useDevicePrefs;
  };

  it.each([
    ['nothing stored', {}, { tabBar: { tabs: ['tasks', 'schedule', 'today', 'habits', 'progress'], start: 'today' }, font: 'geist', timeFormat: '24h', crashReports: true }],
    ['corrupt values', { 'tab-bar': '{tabs', 'font-preset': 'comic', 'time-format': '12H', 'crash-reports': 'no' }, { tabBar: { start: 'today' }, font: 'geist', timeFormat: '24h', crashReports: true }],
    ['repeated and unknown tabs', { 'tab-bar': '{"tabs":["agent","agent","bogus"],"start":"agent"}' }, { tabBar: { tabs: ['agent', 'tasks', 'schedule', 'today', 'habits'], start: 'agent' } }],
    ['stored choices', { 'font-preset': 'rubik', 'time-format': '12h', 'crash-reports': 'off' }, { font: 'rubik', timeFormat: '12h', crashReports: false }],
  ])('reads %s', async (_n, stored, want) => {
    for (const [k, v] of Object.entries(stored)) store.set(k, v);
    expect((await load()).getState()).toMatchObject(want);
  });

  it('setters store what the next load reads; an unknown font is kept as given and loads as the default', async () => {
    const prefs = await load();
    prefs.getState().setTimeFormat('12h');
    prefs.getState().setCrashReports(false);
    prefs.getState().setTabBar({ tabs: ['stats', 'stats'], start: 'stats' } as never);
    prefs.getState().setFont('comic' as never);
    expect(prefs.getState().font).toBe('comic');
    expect(store.get('font-preset')).toBe('comic');
    expect(store.get('crash-reports')).toBe('off');
    expect((await load()).getState()).toMatchObject({ timeFormat: '12h', crashReports: false, font: 'geist', tabBar: { tabs: ['stats', 'tasks', 'schedule', 'today', 'habits'], start: 'stats' } });
  });

  it('a refused write still changes the value for the page', async () => {
    const prefs = await load();
    vi.stubGlobal('localStorage', { getItem: () => null, setItem: () => { throw new Error('QuotaExceededError'); }, removeItem: () => {} });
    prefs.getState().setTimeFormat('12h');
    expect(prefs.getState().timeFormat).toBe('12h');
  });
});
