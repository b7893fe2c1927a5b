// Design tokens. Colour and font tokens are CSS variable references with a built-in fallback, so that
// static style sheets follow whatever palette the root layout writes into the variables at run time.
import { readLocal } from '@/platform/env';
import { DARK_QUERY, hasDomNow, systemIsDark } from './env';
import { ACTIVE_FONT_PRESET, fontStacks } from './fonts';
import { ACCENTS, PALETTES, PALETTE_NAMES, Sphere, type AccentPair, type Palette, type PaletteName } from './palettes';

export { DARK_QUERY };
export const THEME_KEY = 'theme';
export type ThemeSetting = PaletteName | 'system' | string;

export function pickPalette(name: unknown, systemDark: boolean): PaletteName {
  if (typeof name === 'string' && Object.prototype.hasOwnProperty.call(PALETTES, name)) return name as PaletteName;
  return systemDark ? 'dark' : 'light';
}

/** Without a DOM static styles cannot follow a change, so the palette is fixed once at load. */
export const FIXED_PALETTE: PaletteName | null = hasDomNow() ? null : pickPalette(readLocal(THEME_KEY), systemIsDark());

export function resolveTheme(themeSetting: ThemeSetting | null | undefined): PaletteName {
  return FIXED_PALETTE ?? pickPalette(themeSetting, systemIsDark());
}

export const surfacesFor = (themeSetting: ThemeSetting | null | undefined): Palette => PALETTES[resolveTheme(themeSetting)];
export const themeAccent = (themeSetting: ThemeSetting | null | undefined): AccentPair => {
  const a = ACCENTS[resolveTheme(themeSetting)];
  return { primary: a.primary, onPrimary: a.onPrimary };
};
export const accentTint = (themeSetting: ThemeSetting | null | undefined): string => ACCENTS[resolveTheme(themeSetting)].tint;

export function themeNeedsRestart(fixed: PaletteName | null, name: unknown, systemDark: boolean): boolean {
  return fixed !== null && pickPalette(name, systemDark) !== fixed;
}
export const nativeThemeDiffers = (themeSetting: ThemeSetting | null | undefined): boolean =>
  themeNeedsRestart(FIXED_PALETTE, themeSetting, systemIsDark());

/** The palette behind every token's fallback, fixed at load. */
export const FALLBACK_PALETTE: PaletteName = resolveTheme('system');

export const cssVarName = (group: string, name: string) => `--tallowind-${group}-${name}`;

function tokenGroup<G extends keyof Palette>(group: G): Readonly<Palette[G]> {
  const src = PALETTES[FALLBACK_PALETTE][group] as Record<string, string>;
  const out: Record<string, string> = {};
  for (const [name, value] of Object.entries(src)) out[name] = `var(${cssVarName(group, name)}, ${value})`;
  return Object.freeze(out) as unknown as Palette[G];
}

export const Surface = tokenGroup('surface');
export const Border = tokenGroup('border');
export const TextColor = tokenGroup('text');
export const ShadowColor = tokenGroup('shadow');

/** A life area's colour by its colour key; an unknown key shows dim. */
export const sphereColor = (colorKey: string | undefined) =>
  colorKey && Object.prototype.hasOwnProperty.call(Sphere, colorKey) ? Sphere[colorKey as keyof typeof Sphere] : TextColor.dim;
export const Functional = tokenGroup('functional');
export const Difficulty = tokenGroup('difficulty');
export const Rank = tokenGroup('rank');

/** The accent as a token, for the places that style through the variables only. */
export const AccentColor = `var(--tallowind-accent, ${ACCENTS[FALLBACK_PALETTE].primary})`;
export const OnAccentColor = `var(--tallowind-on-accent, ${ACCENTS[FALLBACK_PALETTE].onPrimary})`;

export function withAlpha(color: string, alpha: number): string {
  if (color.startsWith('var(')) {
    return `var(--tallowind-unset, color-mix(in srgb, ${color} ${Math.round(100 * alpha)}%, transparent))`;
  }
  if (/^#[0-9a-fA-F]{6}$/.test(color)) {
    const a = Math.max(0, Math.min(255, Math.round(255 * alpha)));
    return color + a.toString(16).padStart(2, '0');
  }
  return color;
}

function luminance(hex: string): number {
  const ch = [1, 3, 5].map((i) => {
    const c = parseInt(hex.slice(i, i + 2), 16) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * ch[0] + 0.7152 * ch[1] + 0.0722 * ch[2];
}

export const ON_LIGHT_FILL = '#1B1B1F';
export const ON_DARK_FILL = '#FFFFFF';
export function onFill(hex: string): string {
  if (typeof hex !== 'string' || !/^#[0-9a-fA-F]{6}$/.test(hex)) return ON_DARK_FILL;
  return luminance(hex) > 0.2 ? ON_LIGHT_FILL : ON_DARK_FILL;
}
export const onDanger = (themeSetting: ThemeSetting | null | undefined) => onFill(surfacesFor(themeSetting).functional.danger);

/** Contrast ratio of two opaque hex colours (WCAG). */
export function contrastRatio(a: string, b: string): number {
  const la = luminance(a);
  const lb = luminance(b);
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

const k = ShadowColor.key;
const amb = ShadowColor.ambient;
export const Shadow = Object.freeze({
  thumb: `0 1px 2px ${k}, 0 2px 6px ${amb}`,
  control: `0 1px 2px ${k}, 0 4px 12px ${amb}`,
  float: `0 2px 6px ${k}, 0 12px 28px ${amb}`,
  overlay: `0 1px 4px ${k}, 0 16px 40px ${amb}`,
});
export const TitleShadow = `0 1px 6px ${k}`;

export const Radius = Object.freeze({ chip: 8, card: 12, toggle: 16, panel: 12, screen: 0, sheet: 16, menu: 12 });
export const Inset = Object.freeze({ card: 14, row: 12 });
export const Spacing = Object.freeze({ half: 2, one: 4, two: 8, three: 16, four: 24, five: 32, six: 64 });
export const SidebarWidth = Object.freeze({ expanded: 264, collapsed: 60, min: 180, max: 320 });
export const ContentMaxWidth = 1280;
export const UiScale = Object.freeze({ min: 0.85, max: 1.4, step: 0.05, default: 1 });
export const IS_BETA = true;

export const clampSidebarWidth = (w: number) => Math.round(Math.min(SidebarWidth.max, Math.max(SidebarWidth.min, w)));
export const clampUiScale = (s: number) => {
  const v = Number.isFinite(s) ? s : UiScale.default;
  return Math.round(Math.min(UiScale.max, Math.max(UiScale.min, v)) * 100) / 100;
};

const stacks = fontStacks(ACTIVE_FONT_PRESET);
export const Fonts = Object.freeze({
  sans: `var(--tallowind-font-sans, ${stacks.sans})`,
  display: `var(--tallowind-font-display, ${stacks.display})`,
  mono: `var(--tallowind-font-sans, ${stacks.sans})`,
  brand: "'Space Grotesk', system-ui, sans-serif",
});
export const FontsMedium = Object.freeze({ sans: Fonts.sans, mono: Fonts.mono });

type Weight = '400' | '500' | '600' | '700';
const type = (fontSize: number, lineHeight: number, fontWeight: Weight, fontFamily: string, letterSpacing?: number) =>
  Object.freeze(letterSpacing === undefined ? { fontSize, lineHeight, fontWeight, fontFamily } : { fontSize, lineHeight, fontWeight, fontFamily, letterSpacing });

export const Typography = Object.freeze({
  display: type(28, 34, '700', Fonts.display, 0.2),
  h1: type(22, 28, '700', Fonts.display),
  h2: type(17, 22, '700', Fonts.display),
  h3: type(15, 20, '600', Fonts.sans),
  body: type(15, 22, '400', Fonts.sans),
  bodyMed: type(15, 22, '500', Fonts.sans),
  small: type(13, 18, '400', Fonts.sans),
  smallMed: type(13, 18, '500', Fonts.sans),
  caption: type(12, 16, '400', Fonts.sans),
  mono: type(13, 18, '500', Fonts.mono),
  monoLg: type(20, 26, '600', Fonts.mono),
});

export const ControlFill = Object.freeze({ backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover });
export const OverlaySurface = Object.freeze({
  borderRadius: Radius.sheet,
  borderWidth: 0.5,
  borderColor: Border.hover,
  boxShadow: Shadow.overlay,
});
export const FloatSurface = Object.freeze({
  backgroundColor: Surface.elevated,
  borderRadius: Radius.menu,
  borderWidth: 0.5,
  borderColor: Border.hover,
  boxShadow: Shadow.float,
});

export { PALETTES, PALETTE_NAMES, ACCENTS };
export type { Palette, PaletteName, AccentPair };
