// What the shared components read of the app's state. The root layout fills it from the store and the
// device preferences; components never reach into the store themselves.
import { createContext, useContext, useMemo, useRef, useSyncExternalStore, type ReactNode } from 'react';
import { type Locale } from '@/i18n';
import { accentTint, subscribeSystemDark, surfacesFor, systemIsDark, themeAccent, type AccentPair, type Palette, type ThemeSetting } from '@/theme';
import type { AppHref } from '@/routes';

export type TimeFormat = '24h' | '12h';

export interface UiSettings {
  locale: Locale;
  theme: ThemeSetting;
  uiScale: number;
  timeFormat: TimeFormat;
  dayStartHour: number;
  /** Width tier of the window, as the shell's breakpoint hook gives it. */
  isMobile: boolean;
  /** Height the shell's own bar takes at the bottom of the window (the phone's tab bar), which toasts stay above. */
  bottomBar: number;
  /** Opens a route; the shell passes the router's push. */
  navigate: (href: AppHref) => void;
  /** Replaces the current route without a new history entry. */
  replace: (href: AppHref) => void;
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
  bottomBar: 0,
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

// `dark`: the system's preference the colours were resolved with; the "system" theme follows it.
type UiValue = UiSettings & { colors: ThemeColors; dark: boolean };
let defaultValue: UiValue | null = null;
const UiContext = createContext<UiValue | null>(null);
const useUiValue = (): UiValue => useContext(UiContext) ?? (defaultValue ??= { ...DEFAULT_UI, colors: colorsOf(DEFAULT_UI.theme), dark: systemIsDark() });

const sameFields = (a: object, b: object) => {
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  return ka.length === kb.length && ka.every((k, i) => k === kb[i] && Object.is(a[k as keyof typeof a], b[k as keyof typeof b]));
};

/** The props object of an earlier render while its fields are the same, so a memo can depend on it. */
function useSameFields<T extends object>(value: T): T {
  const kept = useRef(value);
  if (!sameFields(kept.current, value)) kept.current = value;
  return kept.current;
}

export function UiProvider({ children, ...given }: Partial<UiSettings> & { children: ReactNode }) {
  const parent = useUiValue();
  const value = useSameFields(given);
  const dark = useSyncExternalStore(subscribeSystemDark, systemIsDark, () => false);
  const merged = useMemo(() => {
    const next = { ...parent, ...value, dark } as UiValue;
    // Resolved once here rather than in every component that draws with concrete colours, and again when
    // the system's preference changes: the "system" theme's accent and surfaces change with it.
    next.colors = next.theme === parent.theme && dark === parent.dark ? parent.colors : colorsOf(next.theme);
    return next;
  }, [parent, value, dark]);
  return <UiContext.Provider value={merged}>{children}</UiContext.Provider>;
}

export const useUi = (): UiSettings => useUiValue();

/** The resolved palette and accent of the current theme setting. */
export const useThemeColors = (): ThemeColors => useUiValue().colors;
