// The CSS custom properties behind the tokens, and writing them into the document.
import { fontStacks, type FontPreset } from './fonts';
import { ACCENTS, PALETTE_GROUPS } from './palettes';
import { cssVarName, resolveTheme, surfacesFor, type ThemeSetting } from './tokens';

/** "#RRGGBB" to "rgba(r, g, b, a)"; anything else is returned unchanged. */
export function hexToRgba(hex: string, alpha: number): string {
  if (!/^#[0-9a-fA-F]{6}$/.test(hex)) return hex;
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgba(${r}, ${g}, ${b}, ${alpha})`;
}

/** Every colour property of the resolved palette, with the accent pair. */
export function themeVariables(themeSetting: ThemeSetting | null | undefined): Record<string, string> {
  const palette = surfacesFor(themeSetting);
  const mode = resolveTheme(themeSetting);
  const light = mode === 'light';
  const { primary: accent, onPrimary } = ACCENTS[mode];
  const out: Record<string, string> = {
    '--tallowind-accent': accent,
    '--tallowind-on-accent': onPrimary,
    '--tallowind-accent-translucent': hexToRgba(accent, 0.55),
    // The focus ring's two bands, black and white: the outer one the opposite of the palette's ground. Black also
    // stands 3.3:1 off the light accent's fill, where the text colour gives 2.7:1.
    '--tallowind-ring-outer': light ? '#000000' : '#FFFFFF',
    '--tallowind-ring-inner': light ? '#FFFFFF' : '#000000',
  };
  for (const group of PALETTE_GROUPS) {
    for (const [name, value] of Object.entries(palette[group])) out[cssVarName(group, name)] = value;
  }
  return out;
}

export function fontVariables(preset: FontPreset): Record<string, string> {
  const s = fontStacks(preset);
  return { '--tallowind-font-sans': s.sans, '--tallowind-font-display': s.display };
}

type StyledRoot = { style: { setProperty(name: string, value: string): void; colorScheme?: string } };
const docRoot = (): StyledRoot | null =>
  typeof document !== 'undefined' && document.documentElement ? document.documentElement : null;

/** Writes the palette of a theme setting into the page; returns the palette name in use. */
export function applyThemeVariables(themeSetting: ThemeSetting | null | undefined, root: StyledRoot | null = docRoot()) {
  const name = resolveTheme(themeSetting);
  if (!root) return name;
  for (const [k, v] of Object.entries(themeVariables(themeSetting))) root.style.setProperty(k, v);
  root.style.setProperty('color-scheme', name === 'light' ? 'light' : 'dark');
  return name;
}

export function applyFontVariables(preset: FontPreset, root: StyledRoot | null = docRoot()) {
  if (!root) return;
  for (const [k, v] of Object.entries(fontVariables(preset))) root.style.setProperty(k, v);
}
