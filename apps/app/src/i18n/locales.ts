// The interface languages and the few functions where languages differ in punctuation and word order.

import { LOCALES, type Locale, type LocaleTable } from '@/rules/types';

export { LOCALES };
export type { Locale };

export const isLocale = (v: unknown): v is Locale => typeof v === 'string' && (LOCALES as readonly string[]).includes(v);

export interface LocaleOption {
  id: Locale;
  name: string;
  flag: string;
}

/** In the order of the language lists. Flags are regional-indicator pairs. */
export const LOCALE_OPTIONS: readonly LocaleOption[] = Object.freeze([
  { id: 'de', name: 'Deutsch', flag: '\u{1F1E9}\u{1F1EA}' },
  { id: 'en', name: 'English', flag: '\u{1F1EC}\u{1F1E7}' },
  { id: 'es', name: 'Español', flag: '\u{1F1EA}\u{1F1F8}' },
  { id: 'fr', name: 'Français', flag: '\u{1F1EB}\u{1F1F7}' },
  { id: 'ro', name: 'Română', flag: '\u{1F1F7}\u{1F1F4}' },
  { id: 'ru', name: 'Русский', flag: '\u{1F1F7}\u{1F1FA}' },
  { id: 'uk', name: 'Українська', flag: '\u{1F1FA}\u{1F1E6}' },
]);

export function localeOption(id: unknown): LocaleOption {
  return LOCALE_OPTIONS.find((o) => o.id === id) ?? LOCALE_OPTIONS.find((o) => o.id === 'en')!;
}

export const joinLabel = (label: string, value: string, locale: Locale | string) =>
  locale === 'fr' ? `${label} : ${value}` : `${label}: ${value}`;

export const formatPercent = (n: number, locale: Locale | string) => (locale === 'en' ? `${n}%` : `${n} %`);

/** Spanish "at {time}": singular article for one o'clock. */
export const atTimeEs = (hm: string) => (/^0?1:/.test(hm) ? `a la ${hm}` : `a las ${hm}`);

/** A module's text table: one record of the same keys per locale. */
export type TextTable<T> = LocaleTable<T>;

/** A text with each {name} replaced by its value; a name without a value stays as written, so it shows. */
export const fill = (text: string, values: Record<string, string | number>) =>
  text.replace(/\{(\w+)\}/g, (m, k: string) => (k in values ? String(values[k]) : m));

/** The entry of the current locale, English for anything unknown. */
export function t<T>(table: TextTable<T>, locale: unknown): T {
  return isLocale(locale) ? table[locale] : table.en;
}
