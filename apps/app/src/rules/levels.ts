// Levels and ranks, always derived from the total XP of the ledger.
import { finiteOr, roundHalfUp } from './math';
import type { LevelInfo, Locale, LocaleTable, Rank, RankId } from './types';
import { LOCALES } from './types';

export const MAX_LEVEL = 200;

export const RANKS: readonly Rank[] = [
  { id: 'bronze', minLevel: 1, color: '#C68B4F' },
  { id: 'silver', minLevel: 5, color: '#B4ADA4' },
  { id: 'gold', minLevel: 10, color: '#E8B33C' },
  { id: 'platinum', minLevel: 15, color: '#9FBFC4' },
  { id: 'sapphire', minLevel: 20, color: '#4A86D8' },
  { id: 'amethyst', minLevel: 25, color: '#C084FC' },
];

export const RANK_LABELS: LocaleTable<Record<RankId, string>> = {
  en: { bronze: 'Bronze', silver: 'Silver', gold: 'Gold', platinum: 'Platinum', sapphire: 'Sapphire', amethyst: 'Amethyst' },
  ru: { bronze: 'Бронза', silver: 'Серебро', gold: 'Золото', platinum: 'Платина', sapphire: 'Сапфир', amethyst: 'Аметист' },
  uk: { bronze: 'Бронза', silver: 'Срібло', gold: 'Золото', platinum: 'Платина', sapphire: 'Сапфір', amethyst: 'Аметист' },
  ro: { bronze: 'Bronz', silver: 'Argint', gold: 'Aur', platinum: 'Platină', sapphire: 'Safir', amethyst: 'Ametist' },
  de: { bronze: 'Bronze', silver: 'Silber', gold: 'Gold', platinum: 'Platin', sapphire: 'Saphir', amethyst: 'Amethyst' },
  fr: { bronze: 'Bronze', silver: 'Argent', gold: 'Or', platinum: 'Platine', sapphire: 'Saphir', amethyst: 'Améthyste' },
  es: { bronze: 'Bronce', silver: 'Plata', gold: 'Oro', platinum: 'Platino', sapphire: 'Zafiro', amethyst: 'Amatista' },
};

/** XP from the start of level L to the start of level L + 1. */
export function xpForNextLevel(level: number): number {
  return 400 * level + 100;
}

/** Total XP at which level L starts. */
export function totalXpToReachLevel(level: number): number {
  return level <= 1 ? 0 : 200 * level * level - 100 * level - 100;
}

export function rankForLevel(level: number): Rank {
  let rank = RANKS[0];
  for (const r of RANKS) if (r.minLevel <= level) rank = r;
  return rank;
}

/**
 * Level info of a total. A negative total (more reversed than earned) stays at level 1 with
 * 0 % rather than a negative share; a non-finite total reads as 0.
 */
export function levelFromTotalXp(totalXp: number): LevelInfo {
  const total = finiteOr(totalXp, 0);
  // Closed form of the level start, then a step either way to absorb floating error.
  const estimate = Math.floor((100 + Math.sqrt(10000 + 800 * (total + 100))) / 400);
  let level = Number.isFinite(estimate) ? Math.max(1, Math.min(MAX_LEVEL, estimate)) : 1;
  while (level < MAX_LEVEL && totalXpToReachLevel(level + 1) <= total) level++;
  while (level > 1 && totalXpToReachLevel(level) > total) level--;
  const xpIntoLevel = total - totalXpToReachLevel(level);
  const xpForNext = xpForNextLevel(level);
  const progressPercent = Math.max(0, Math.min(100, roundHalfUp((100 * xpIntoLevel) / xpForNext)));
  return { level, xpIntoLevel, xpForNext, progressPercent, rank: rankForLevel(level) };
}

export function rankLabel(rankId: RankId, locale: Locale): string {
  const table = RANK_LABELS[LOCALES.includes(locale) ? locale : 'en'];
  return table[rankId] ?? table.bronze;
}
