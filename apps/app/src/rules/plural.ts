// Word forms for counts. Callers own their tables of forms; the rule per language lives here.
import type { Locale } from './types';

/** [one, other] for en, ro, de, fr, es; [one, few, many] for ru and uk. */
export type PluralForms = Partial<Record<Locale, readonly string[]>>;

/** Romanian: 1 → one; 0, fractions and |n| mod 100 in 1-19 → other; else "de " + other. */
export function pluralRo(n: number, one: string, other: string): string {
  if (n === 1) return one;
  if (!Number.isInteger(n) || n === 0) return other;
  const r = Math.abs(n) % 100;
  return r >= 1 && r <= 19 ? other : `de ${other}`;
}

function slavic(n: number, forms: readonly string[]): string {
  const one = forms[0] ?? '';
  const few = forms[1] ?? one;
  const many = forms[2] ?? few;
  // The sign is kept on purpose: negative numbers fall through to "many".
  const a = n % 10;
  const b = n % 100;
  if (a === 1 && b !== 11) return one;
  if (a >= 2 && a <= 4 && !(b >= 12 && b <= 14)) return few;
  return many;
}

/**
 * The form for n in the locale. A locale missing from the table falls back to English forms;
 * a table with fewer forms than the rule wants reuses the last one it has.
 */
export function plural(n: number, locale: Locale, forms: PluralForms): string {
  const list = forms[locale] ?? forms.en ?? [];
  const one = list[0] ?? '';
  const other = list[1] ?? one;
  if (!forms[locale]) return n === 1 ? one : other;
  switch (locale) {
    case 'ru':
    case 'uk':
      return slavic(n, list);
    case 'ro':
      return pluralRo(n, one, other);
    case 'fr':
      return Math.abs(n) < 2 ? one : other;
    default:
      return n === 1 ? one : other;
  }
}
