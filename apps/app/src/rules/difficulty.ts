// Difficulty levels: the default XP of a task and its weight in progress and day load.
import type { DifficultyLevel, LocaleTable, Quality } from './types';

export const DIFFICULTY_LEVELS: readonly DifficultyLevel[] = ['trivial', 'easy', 'medium', 'hard', 'epic'];

export const DIFFICULTY_XP: Record<DifficultyLevel, number> = { trivial: 5, easy: 15, medium: 25, hard: 40, epic: 60 };
export const DIFFICULTY_WEIGHT: Record<DifficultyLevel, number> = { trivial: 1, easy: 2, medium: 3, hard: 5, epic: 8 };

/** What an unknown stored difficulty (another version, another device) counts as. */
export const FALLBACK_DIFFICULTY: DifficultyLevel = 'medium';

export function difficultyOf(value: unknown): DifficultyLevel {
  return DIFFICULTY_LEVELS.includes(value as DifficultyLevel) ? (value as DifficultyLevel) : FALLBACK_DIFFICULTY;
}

export function difficultyWeight(value: unknown): number {
  return DIFFICULTY_WEIGHT[difficultyOf(value)];
}

export const DIFFICULTY_LABELS: LocaleTable<Record<DifficultyLevel, string>> = {
  en: { trivial: 'Trivial', easy: 'Easy', medium: 'Medium', hard: 'Hard', epic: 'Epic' },
  ru: { trivial: 'Пустяк', easy: 'Легко', medium: 'Средне', hard: 'Сложно', epic: 'Эпично' },
  uk: { trivial: 'Дрібниця', easy: 'Легко', medium: 'Середньо', hard: 'Складно', epic: 'Епічно' },
  ro: { trivial: 'Banal', easy: 'Ușor', medium: 'Mediu', hard: 'Greu', epic: 'Epic' },
  de: { trivial: 'Trivial', easy: 'Leicht', medium: 'Mittel', hard: 'Schwer', epic: 'Episch' },
  fr: { trivial: 'Trivial', easy: 'Facile', medium: 'Moyen', hard: 'Difficile', epic: 'Épique' },
  es: { trivial: 'Trivial', easy: 'Fácil', medium: 'Medio', hard: 'Difícil', epic: 'Épico' },
};

export const QUALITY_LEVELS: readonly Quality[] = ['rough', 'ok', 'great'];

// Never the word of a difficulty: the question follows a task that carries its difficulty's name.
export const QUALITY_LABELS: LocaleTable<Record<Quality, string>> = {
  en: { rough: 'Rough', ok: 'OK', great: 'Great' },
  ru: { rough: 'Тяжело', ok: 'Нормально', great: 'Отлично' },
  uk: { rough: 'Важко', ok: 'Нормально', great: 'Чудово' },
  ro: { rough: 'Cu greu', ok: 'OK', great: 'Excelent' },
  de: { rough: 'Holprig', ok: 'OK', great: 'Super' },
  fr: { rough: 'Laborieux', ok: 'Correct', great: 'Excellent' },
  es: { rough: 'Costó', ok: 'Bien', great: 'Genial' },
};

export const MAX_ESTIMATE_MINUTES = 1440;

/** A leading base-10 integer of the text, capped at one day; nothing for 0, negatives or no number. */
export function parseEstimate(text: string): number | undefined {
  if (typeof text !== 'string') return undefined;
  const m = /^\s*([+-]?\d+)/.exec(text);
  if (!m) return undefined;
  const n = Number.parseInt(m[1], 10);
  if (!(n > 0)) return undefined;
  return Math.min(n, MAX_ESTIMATE_MINUTES);
}
