// The six colour palettes and the colours that do not change with the palette.

export const PALETTE_NAMES = ['light', 'dark', 'tallowind', 'amber', 'cool', 'violet'] as const;
export type PaletteName = (typeof PALETTE_NAMES)[number];

export interface Palette {
  surface: { rail: string; sunken: string; canvas: string; card: string; elevated: string; hover: string; active: string };
  border: { hairline: string; grid: string; hover: string };
  text: { primary: string; secondary: string; muted: string; dim: string };
  shadow: { key: string; ambient: string };
  functional: { xpGold: string; success: string; danger: string };
  difficulty: { trivial: string; easy: string; medium: string; hard: string; epic: string };
  rank: { bronze: string; silver: string; gold: string; platinum: string; sapphire: string; amethyst: string };
}
export type PaletteGroup = keyof Palette;
export const PALETTE_GROUPS: PaletteGroup[] = ['surface', 'border', 'text', 'shadow', 'functional', 'difficulty', 'rank'];

export interface AccentPair {
  primary: string;
  onPrimary: string;
}

const lightFixed = {
  functional: { xpGold: '#9A4B00', success: '#1F7A36', danger: '#C4001A' },
  difficulty: { trivial: '#6E6E73', easy: '#1F7A36', medium: '#007482', hard: '#B84800', epic: '#7B3FD4' },
  rank: { bronze: '#8A5A2B', silver: '#636366', gold: '#8A6500', platinum: '#4D7076', sapphire: '#1F5FB8', amethyst: '#8A3FC4' },
};
const darkFixed = {
  functional: { xpGold: '#FF9F0A', success: '#30D158', danger: '#FF6961' },
  difficulty: { trivial: '#98989D', easy: '#30D158', medium: '#40C8E0', hard: '#FF8A3D', epic: '#C77DF5' },
  rank: { bronze: '#D9A066', silver: '#AEAEB2', gold: '#FFD60A', platinum: '#9FC4CA', sapphire: '#409CFF', amethyst: '#C77DF5' },
};

// Columns of the per-palette table, in the order rail, sunken, canvas, card, elevated, hover, active,
// hairline, grid, border hover, primary, secondary, muted, dim, shadow key, shadow ambient.
function palette(c: string[], dark: boolean): Palette {
  const fixed = dark ? darkFixed : lightFixed;
  return {
    surface: { rail: c[0], sunken: c[1], canvas: c[2], card: c[3], elevated: c[4], hover: c[5], active: c[6] },
    border: { hairline: c[7], grid: c[8], hover: c[9] },
    text: { primary: c[10], secondary: c[11], muted: c[12], dim: c[13] },
    shadow: { key: c[14], ambient: c[15] },
    functional: { ...fixed.functional },
    difficulty: { ...fixed.difficulty },
    rank: { ...fixed.rank },
  };
}

export const PALETTES: Readonly<Record<PaletteName, Palette>> = Object.freeze({
  light: palette(['#E8E8ED', '#EBEBF0', '#F5F5F7', '#FFFFFF', '#FFFFFF', '#F0F0F3', '#E5E5EA', '#E5E5EA', '#D1D1D6', '#C6C6C8', '#1D1D1F', '#636366', '#636366', '#AEAEB2', 'rgba(29, 29, 32, 0.10)', 'rgba(29, 29, 32, 0.14)'], false),
  dark: palette(['#262628', '#19191B', '#1C1C1E', '#2C2C2E', '#3A3A3C', '#333336', '#3A3A3C', '#38383A', '#48484A', '#545458', '#F5F5F7', '#A5A5AA', '#A5A5AA', '#545458', 'rgba(3, 3, 4, 0.50)', 'rgba(3, 3, 4, 0.36)'], true),
  tallowind: palette(['#202731', '#131A23', '#161D27', '#262D37', '#333B46', '#2C343F', '#333B46', '#313944', '#414954', '#4D5561', '#F2F6FB', '#9EA6B3', '#9EA6B3', '#4D5561', 'rgba(1, 3, 10, 0.50)', 'rgba(1, 3, 10, 0.36)'], true),
  amber: palette(['#2B251F', '#1E1812', '#211B15', '#312B25', '#3F3933', '#38322C', '#3F3933', '#3D3731', '#4D4740', '#5A534C', '#F8F5F1', '#ABA49E', '#ABA49E', '#5A534C', 'rgba(6, 3, 1, 0.50)', 'rgba(6, 3, 1, 0.36)'], true),
  cool: palette(['#22272D', '#151A20', '#181D23', '#282D33', '#353B42', '#2F343B', '#353B42', '#343940', '#434950', '#4F555C', '#F3F6F9', '#A0A6AD', '#A0A6AD', '#4F555C', 'rgba(1, 3, 7, 0.50)', 'rgba(1, 3, 7, 0.36)'], true),
  violet: palette(['#29242F', '#1C1722', '#1F1A25', '#2F2A35', '#3D3844', '#36313D', '#3D3844', '#3B3642', '#4B4552', '#57525F', '#F7F4FA', '#ABA4B2', '#ABA4B2', '#57525F', 'rgba(5, 2, 8, 0.50)', 'rgba(5, 2, 8, 0.36)'], true),
});

export const ACCENTS: Readonly<Record<PaletteName, AccentPair & { tint: string }>> = Object.freeze({
  light: { primary: '#005CC2', onPrimary: '#FFFFFF', tint: 'rgba(0, 92, 194, 0.10)' },
  dark: { primary: '#64AEFF', onPrimary: '#04162B', tint: 'rgba(100, 174, 255, 0.14)' },
  tallowind: { primary: '#95B2DC', onPrimary: '#08101E', tint: 'rgba(149, 178, 220, 0.15)' },
  amber: { primary: '#F0B84E', onPrimary: '#241703', tint: 'rgba(240, 184, 78, 0.13)' },
  cool: { primary: '#6BA6F0', onPrimary: '#0B1626', tint: 'rgba(107, 166, 240, 0.15)' },
  violet: { primary: '#A78BF5', onPrimary: '#1B1230', tint: 'rgba(167, 139, 245, 0.15)' },
});

/** Life-area colours by colour key; the same in every palette. */
export const Sphere = Object.freeze({
  career: '#6D9DE0',
  health: '#6EC79B',
  finance: '#EAB308',
  relations: '#C084FC',
  growth: '#E8734A',
  rest: '#9FBFC4',
});
export type SphereColorKey = keyof typeof Sphere;

/** Backdrop behind dialogs and sheets. */
export const Scrim = 'rgba(0,0,0,0.45)';

/** Card white of the light palette, used where a colour must stay white in every palette (switch knob). */
export const KNOB_WHITE = '#FFFFFF';
