// What the shared components read of the app's state. The root layout fills it from the store and the
// device preferences; components never reach into the store themselves.
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { type Locale } from '@/i18n';
import { accentTint, surfacesFor, themeAccent, type AccentPair, type Palette, type ThemeSetting } from '@/theme';

export type TimeFormat = '24h' | '12h';

export interface UiSettings {
  locale: Locale;
  theme: ThemeSetting;
  uiScale: number;
  timeFormat: TimeFormat;
  dayStartHour: number;
  /** Width tier of the window, as the shell's breakpoint hook gives it. */
  isMobile: boolean;
  /** Opens a route; the shell passes the router's push. */
  navigate: (href: string) => void;
  /** Replaces the current route without a new history entry. */
  replace: (href: string) => void;
  /** Goes back when there is history; false when there was none. */
  goBack: () => boolean;
}

const noop = () => {};
export const DEFAULT_UI: UiSettings = {
  locale: 'en',
  theme: 'system',
  uiScale: 1,
  timeFormat: '24h',
  dayStartHour: 4,
  isMobile: false,
  navigate: noop,
  replace: noop,
  goBack: () => false,
};

export interface ThemeColors {
  palette: Palette;
  accent: AccentPair;
  tint: string;
}
const colorsOf = (theme: ThemeSetting): ThemeColors => ({ palette: surfacesFor(theme), accent: themeAccent(theme), tint: accentTint(theme) });

type UiValue = UiSettings & { colors: ThemeColors };
let defaultValue: UiValue | null = null;
const UiContext = createContext<UiValue | null>(null);
const useUiValue = (): UiValue => useContext(UiContext) ?? (defaultValue ??= { ...DEFAULT_UI, colors: colorsOf(DEFAULT_UI.theme) });

export function UiProvider({ children, ...value }: Partial<UiSettings> & { children: ReactNode }) {
  const parent = useUiValue();
  const deps = [parent, ...Object.keys(value), ...Object.values(value)];
  const merged = useMemo(() => {
    const next = { ...parent, ...value } as UiValue;
    // Resolved once here rather than in every component that draws with concrete colours.
    next.colors = next.theme === parent.theme ? parent.colors : colorsOf(next.theme);
    return next;
  }, deps); // eslint-disable-line react-hooks/exhaustive-deps
  return <UiContext.Provider value={merged}>{children}</UiContext.Provider>;
}

export const useUi = (): UiSettings => useUiValue();

/** The resolved palette and accent of the current theme setting. */
export const useThemeColors = (): ThemeColors => useUiValue().colors;
