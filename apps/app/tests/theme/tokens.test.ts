// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  ACCENTS, PALETTES, PALETTE_NAMES, clampSidebarWidth, clampUiScale, contrastRatio, fontStacks, onFill, pickPalette,
  themeNeedsRestart, withAlpha,
} from '@/theme';

describe('palettes', () => {
  it('picks a named palette, else follows the system scheme', () => {
    expect(pickPalette('system', true)).toBe('dark');
    expect(pickPalette('violet', false)).toBe('violet');
    expect(pickPalette('', false)).toBe('light');
    expect(pickPalette(undefined, true)).toBe('dark');
    expect(pickPalette('constructor', false)).toBe('light');
    expect(pickPalette('__proto__', true)).toBe('dark');
  });

  it('needs a restart only when a fixed palette would change', () => {
    expect(themeNeedsRestart(null, 'amber', true)).toBe(false);
    expect(themeNeedsRestart('dark', 'system', true)).toBe(false);
    expect(themeNeedsRestart('dark', 'light', true)).toBe(true);
  });

  it('keeps body text readable on every palette (WCAG AA)', () => {
    for (const name of PALETTE_NAMES) {
      const p = PALETTES[name];
      for (const bg of [p.surface.canvas, p.surface.card, p.surface.elevated]) {
        expect(contrastRatio(p.text.primary, bg), `${name} primary`).toBeGreaterThanOrEqual(4.5);
        expect(contrastRatio(p.text.secondary, bg), `${name} secondary`).toBeGreaterThanOrEqual(4.5);
      }
      expect(contrastRatio(ACCENTS[name].onPrimary, ACCENTS[name].primary), `${name} accent`).toBeGreaterThanOrEqual(4.5);
    }
  });

  it('draws the focus ring (the accent) at 3:1 or more against every surface it can sit on', () => {
    for (const name of PALETTE_NAMES) {
      for (const [surface, bg] of Object.entries(PALETTES[name].surface)) {
        expect(contrastRatio(ACCENTS[name].primary, bg), `${name} ${surface}`).toBeGreaterThanOrEqual(3);
      }
    }
  });
});

describe('colour helpers', () => {
  it.each([
    ['#FFD60A', '#1B1B1F'],
    ['#1F5FB8', '#FFFFFF'],
    ['var(--tallowind-functional-danger, #FF6961)', '#FFFFFF'],
    ['#FFF', '#FFFFFF'],
  ])('onFill(%s) is %s', (c, want) => expect(onFill(c)).toBe(want));

  it('mixes alpha into tokens and hex colours', () => {
    expect(withAlpha('#30D158', 0.15)).toBe('#30D15826');
    expect(withAlpha('#000000', 0)).toBe('#00000000');
    expect(withAlpha('var(--tallowind-functional-success, #30D158)', 0.15)).toBe(
      'var(--tallowind-unset, color-mix(in srgb, var(--tallowind-functional-success, #30D158) 15%, transparent))',
    );
  });

  it('clamps scale and sidebar width', () => {
    expect([2, 0.8, 1.234, NaN].map(clampUiScale)).toEqual([1.4, 0.85, 1.23, 1]);
    expect([400.6, 100, 200.4].map(clampSidebarWidth)).toEqual([320, 180, 200]);
  });

  it('builds font stacks', () => {
    expect(fontStacks('unbounded-onest').display).toBe(
      "'Unbounded', 'Onest', -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, system-ui, sans-serif",
    );
    expect(fontStacks('geist')).toEqual({
      sans: "'Geist', -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, system-ui, sans-serif",
      display: "'Geist', -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, system-ui, sans-serif",
    });
    const sys = fontStacks('system');
    expect(sys.sans).toBe(sys.display);
    expect(sys.sans).toBe("-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, system-ui, sans-serif");
  });
});

describe('tokens at load', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.resetModules();
  });

  const domWith = (dark: boolean, stored: Record<string, string> = {}) => {
    vi.resetModules();
    vi.stubGlobal('window', {
      addEventListener() {},
      removeEventListener() {},
      matchMedia: (q: string) => ({ matches: dark && q === '(prefers-color-scheme: dark)' }),
    });
    vi.stubGlobal('localStorage', { getItem: (k: string) => stored[k] ?? null });
  };

  it('falls back to the dark palette on a dark machine', async () => {
    domWith(true);
    const t = await import('@/theme/tokens');
    expect(t.Surface.card).toBe('var(--tallowind-surface-card, #2C2C2E)');
    expect(t.Rank.gold).toBe('var(--tallowind-rank-gold, #FFD60A)');
    expect(t.withAlpha(t.Functional.success, 0.15)).toBe(
      'var(--tallowind-unset, color-mix(in srgb, var(--tallowind-functional-success, #30D158) 15%, transparent))',
    );
    expect(t.FIXED_PALETTE).toBeNull();
    expect(t.nativeThemeDiffers('light')).toBe(false);
    expect(t.resolveTheme('amber')).toBe('amber');
  });

  it('reads the stored font preset into the font fallbacks, ignoring unknown ones', async () => {
    domWith(false, { 'font-preset': 'rubik' });
    let t = await import('@/theme/tokens');
    expect(t.Fonts.sans.startsWith("var(--tallowind-font-sans, 'Rubik', ")).toBe(true);
    expect(t.Surface.card).toBe('var(--tallowind-surface-card, #FFFFFF)');
    vi.resetModules();
    domWith(false, { 'font-preset': 'comic-sans' });
    const f = await import('@/theme/fonts');
    expect(f.readFontPreset()).toBe('geist');
    t = await import('@/theme/tokens');
    expect(t.Fonts.display.startsWith("var(--tallowind-font-display, 'Geist', ")).toBe(true);
  });

  it('fixes the palette at load where there is no DOM', async () => {
    vi.resetModules();
    vi.stubGlobal('window', undefined);
    vi.stubGlobal('localStorage', { getItem: (k: string) => (k === 'theme' ? 'amber' : null) });
    const t = await import('@/theme/tokens');
    expect(t.FIXED_PALETTE).toBe('amber');
    expect(t.resolveTheme('light')).toBe('amber');
    expect(t.nativeThemeDiffers('light')).toBe(true);
    expect(t.nativeThemeDiffers('amber')).toBe(false);
  });
});
