// Device preferences of the settings area as the shell reads them: the tab bar, the font preset, the
// time format, the crash-report switch and the UI scale. Kept in local storage, never synchronised.
// The settings screen will own this store; the shell carries it until then.
import { create } from 'zustand';
import { readLocal, writeLocal } from '@/platform/env';
import { applyFontVariables, clampUiScale, FONT_PRESET_KEY, isFontPreset, readFontPreset, UiScale, type FontPreset } from '@/theme';
import { normalizeTabConfig, type TabBarConfig } from './tabs';

export const TAB_BAR_KEY = 'tab-bar';
export const TIME_FORMAT_KEY = 'time-format';
export const CRASH_REPORTS_KEY = 'crash-reports';
/** The settings table has no column for the scale, so it lives on the device and survives a restart. */
export const UI_SCALE_KEY = 'ui-scale';

function readTabBar(): TabBarConfig {
  try {
    return normalizeTabConfig(JSON.parse(readLocal(TAB_BAR_KEY) ?? 'null'));
  } catch {
    return normalizeTabConfig(null);
  }
}

export function readUiScale(): number {
  const raw = readLocal(UI_SCALE_KEY);
  const v = raw === null ? NaN : Number(raw);
  return Number.isFinite(v) && v > 0 ? clampUiScale(v) : UiScale.default;
}

export interface DevicePrefs {
  tabBar: TabBarConfig;
  font: FontPreset;
  timeFormat: '12h' | '24h';
  crashReports: boolean;
  uiScale: number;
  setTabBar(config: TabBarConfig): void;
  setFont(preset: FontPreset): void;
  setTimeFormat(format: '12h' | '24h'): void;
  setCrashReports(on: boolean): void;
  setUiScale(scale: number): void;
}

export const useDevicePrefs = create<DevicePrefs>()((set) => ({
  tabBar: readTabBar(),
  font: readFontPreset(),
  timeFormat: readLocal(TIME_FORMAT_KEY) === '12h' ? '12h' : '24h',
  crashReports: readLocal(CRASH_REPORTS_KEY) !== 'off',
  uiScale: readUiScale(),
  setTabBar(config) {
    const tabBar = normalizeTabConfig(config);
    writeLocal(TAB_BAR_KEY, JSON.stringify(tabBar));
    set({ tabBar });
  },
  setFont(preset) {
    if (!isFontPreset(preset)) return;
    writeLocal(FONT_PRESET_KEY, preset);
    applyFontVariables(preset);
    set({ font: preset });
  },
  setTimeFormat(format) {
    const v = format === '12h' ? '12h' : '24h';
    writeLocal(TIME_FORMAT_KEY, v);
    set({ timeFormat: v });
  },
  setCrashReports(on) {
    writeLocal(CRASH_REPORTS_KEY, on ? 'on' : 'off');
    set({ crashReports: on });
  },
  setUiScale(scale) {
    const v = clampUiScale(scale);
    writeLocal(UI_SCALE_KEY, String(v));
    set({ uiScale: v });
  },
}));
