// Font presets and the font stacks they give.
import { readLocal } from '@/platform/env';

export const FONT_PRESETS = ['geist', 'unbounded-onest', 'onest', 'manrope', 'rubik', 'system'] as const;
export type FontPreset = (typeof FONT_PRESETS)[number];
export const DEFAULT_FONT_PRESET: FontPreset = 'geist';
export const FONT_PRESET_KEY = 'font-preset';

export const SYSTEM_STACK = "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, system-ui, sans-serif";

const FACES: Record<FontPreset, { sans: string | null; display: string | null }> = {
  geist: { sans: 'Geist', display: 'Geist' },
  'unbounded-onest': { sans: 'Onest', display: 'Unbounded' },
  onest: { sans: 'Onest', display: 'Onest' },
  manrope: { sans: 'Manrope', display: 'Manrope' },
  rubik: { sans: 'Rubik', display: 'Rubik' },
  system: { sans: null, display: null },
};

export const isFontPreset = (v: unknown): v is FontPreset =>
  typeof v === 'string' && (FONT_PRESETS as readonly string[]).includes(v);

/** A stored preset id as the preset it names; anything unknown is the default. */
export const fontPresetOf = (stored: string | null): FontPreset => (isFontPreset(stored) ? stored : DEFAULT_FONT_PRESET);

export const readFontPreset = (): FontPreset => fontPresetOf(readLocal(FONT_PRESET_KEY));

export function fontStacks(preset: FontPreset): { sans: string; display: string } {
  const face = FACES[isFontPreset(preset) ? preset : DEFAULT_FONT_PRESET];
  const sans = face.sans ? `'${face.sans}', ${SYSTEM_STACK}` : SYSTEM_STACK;
  const display = face.display && face.display !== face.sans ? `'${face.display}', ${sans}` : sans;
  return { sans, display };
}

export const previewFamily = (preset: FontPreset): string => fontStacks(preset).display;

/** The preset read once at load; the fallbacks inside the font tokens use its stacks. */
export const ACTIVE_FONT_PRESET: FontPreset = readFontPreset();
