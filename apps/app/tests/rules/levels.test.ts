import { describe, expect, it } from 'vitest';
import { levelFromTotalXp, LOCALES, RANK_LABELS, rankLabel, RANKS, totalXpToReachLevel, xpForNextLevel } from '@/rules';

describe('levels and ranks', () => {
  it.each([
    [0, 1, 0, 500, 0, 'bronze'],
    [499, 1, 499, 500, 100, 'bronze'],
    [500, 2, 0, 900, 0, 'bronze'],
    [950, 2, 450, 900, 50, 'bronze'],
    [504, 2, 4, 900, 0, 'bronze'],
    [1400, 3, 0, 1300, 0, 'bronze'],
    [4399, 4, 1699, 1700, 100, 'bronze'],
    [4400, 5, 0, 2100, 0, 'silver'],
    [18_900, 10, 0, 4100, 0, 'gold'],
    [43_400, 15, 0, 6100, 0, 'platinum'],
    [77_900, 20, 0, 8100, 0, 'sapphire'],
    [122_400, 25, 0, 10_100, 0, 'amethyst'],
    [7_979_899, 199, 79_699, 79_700, 100, 'amethyst'],
    [7_979_900, 200, 0, 80_100, 0, 'amethyst'],
    [8_060_001, 200, 80_101, 80_100, 100, 'amethyst'],
    [50_000_000, 200, 42_020_100, 80_100, 100, 'amethyst'],
  ])('%i XP → level %i (%i of %i, %i %%), %s', (total, level, into, next, pct, rank) => {
    expect(levelFromTotalXp(total)).toMatchObject({ level, xpIntoLevel: into, xpForNext: next, progressPercent: pct, rank: { id: rank } });
  });

  it('agrees with the step-by-step definition at every level boundary', () => {
    for (let l = 1; l <= 200; l++) {
      const start = totalXpToReachLevel(l);
      expect(levelFromTotalXp(start).level).toBe(l);
      if (l > 1) expect(levelFromTotalXp(start - 1).level).toBe(l - 1);
      expect(totalXpToReachLevel(l + 1) - start).toBe(xpForNextLevel(l));
    }
  });

  it('keeps a negative or unreadable total at level 1 without a negative share', () => {
    expect(levelFromTotalXp(-5000)).toMatchObject({ level: 1, progressPercent: 0 });
    expect(levelFromTotalXp(Number.NaN)).toMatchObject({ level: 1, xpIntoLevel: 0, progressPercent: 0 });
  });

  it('names every rank in every locale', () => {
    for (const l of LOCALES) for (const r of RANKS) expect(RANK_LABELS[l][r.id]).toBeTruthy();
    expect(rankLabel('gold', 'de')).toBe('Gold');
    expect(rankLabel('silver', 'fr')).toBe('Argent');
  });
});
