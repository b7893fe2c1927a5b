// Word forms for counts. Callers own their tables of forms; the rule per language lives here.
import type { Locale } from './types';

/** [one, other] for en, ro, de, fr, es; [one, few, many] for ru and uk. */
export type PluralForms = Partial<Record<Locale, readonly string[]>>;

const rulesByLocale = new Map<Locale, Intl.PluralRules>();

/**
 * The plural category of n in the locale, as the language's own rules give it. A negative count
 * (a balance below 0) takes the general plural, except in French and English, which count by
 * magnitude: "-1 coin" reads the same as the deduction of one coin beside it.
 */
export function pluralCategory(n: number, locale: Locale): Intl.LDMLPluralRule {
  if (!Number.isFinite(n)) return 'other';
  if (n < 0 && locale !== 'fr' && locale !== 'ro' && locale !== 'en') return locale === 'ru' || locale === 'uk' ? 'many' : 'other';
  let rules = rulesByLocale.get(locale);
  if (!rules) {
    rules = new Intl.PluralRules(locale);
    rulesByLocale.set(locale, rules);
  }
  return rules.select(Math.abs(n));
}

/** Romanian: 1 → one; 0, fractions and |n| mod 100 in 1-19 → other; else "de " + other. */
export function pluralRo(n: number, one: string, other: string): string {
  if (n === 1) return one;
  return pluralCategory(n, 'ro') === 'other' ? `de ${other}` : other;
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
  if (locale === 'ro') return pluralRo(n, one, other);
  const c = pluralCategory(n, locale);
  if (locale === 'ru' || locale === 'uk') {
    // A fraction ("other") reads as the genitive singular, as "few" does.
    const few = list[1] ?? one;
    return c === 'one' ? one : c === 'many' ? (list[2] ?? few) : few;
  }
  return c === 'one' ? one : other;
}

/**
 * The nouns after "of {total}" where the language puts them in another case: [singular, plural] of
 * the genitive in Russian and Ukrainian, of the dative in German ("von 2 Tagen").
 */
export type OfForms = Partial<Record<Locale, readonly [string, string]>>;

/**
 * The noun after "of {total}" ("3 of 5 tasks"): in Russian and Ukrainian the genitive singular after
 * a total whose category is "one" (1, 21: "из 21 задачи") or a fraction, else the genitive plural
 * ("из 2 задач"); elsewhere the case's form for the total, or the plain form where the case has none.
 */
export function pluralOf(total: number, locale: Locale, forms: PluralForms, after: OfForms): string {
  const f = after[locale];
  if (!f) return plural(total, locale, forms);
  if (locale === 'ru' || locale === 'uk') {
    const c = pluralCategory(total, locale);
    return c === 'one' || c === 'other' ? f[0] : f[1];
  }
  return plural(total, locale, { [locale]: f });
}
