// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { applyThemeVariables, fontVariables, hexToRgba, themeVariables, Surface, Difficulty } from '@/theme';

describe('theme variables', () => {
  it('writes every token a style refers to', () => {
    const vars = themeVariables('violet');
    const named = [Surface.card, Surface.canvas, Difficulty.epic].map((tok) => /var\((--[\w-]+),/.exec(tok)![1]);
    for (const n of named) expect(vars[n]).toMatch(/^#/);
    expect(vars['--tallowind-surface-card']).toBe('#2F2A35');
    expect(vars['--tallowind-difficulty-epic']).toBe('#C77DF5');
    expect(vars['--tallowind-accent']).toBe('#A78BF5');
    expect(vars['--tallowind-accent-translucent']).toBe('rgba(167, 139, 245, 0.55)');
    expect(vars['--tallowind-on-accent']).toBe('#1B1230');
    expect(vars['--tallowind-ring-outer']).toBe('#FFFFFF');
    expect(vars['--tallowind-ring-inner']).toBe('#000000');
    expect(themeVariables('light')['--tallowind-ring-inner']).toBe('#FFFFFF');
    expect(vars['--tallowind-unset']).toBeUndefined();
    expect(Object.keys(vars)).toHaveLength(5 + 7 + 3 + 4 + 2 + 3 + 5 + 6);
  });

  it('applies the palette and colour scheme to a root', () => {
    const set: Record<string, string> = {};
    const root = { style: { setProperty: (k: string, v: string) => void (set[k] = v) } };
    expect(applyThemeVariables('light', root)).toBe('light');
    expect(set['color-scheme']).toBe('light');
    expect(set['--tallowind-text-primary']).toBe('#1D1D1F');
    applyThemeVariables('amber', root);
    expect(set['color-scheme']).toBe('dark');
    expect(set['--tallowind-text-primary']).toBe('#F8F5F1');
  });

  it('gives the font properties and converts hex to rgba', () => {
    expect(fontVariables('system')['--tallowind-font-display']).toContain('system-ui');
    expect(hexToRgba('#005CC2', 0.55)).toBe('rgba(0, 92, 194, 0.55)');
    expect(hexToRgba('red', 0.5)).toBe('red');
  });
});
