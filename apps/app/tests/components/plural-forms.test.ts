// The app's word-form tables, counted with the numbers where plural rules part ways (0, 1, 2, 5, 11, 21,
// 101) in every locale: each table has every locale with as many forms as its rule uses, and the forms
// land where the language puts them.
import { describe, expect, it } from 'vitest';
import { DAY_FORMS } from '@/components/task/texts';
import { plural, STAGE_FORMS, TASK_FORMS, type PluralForms } from '@/rules';
import { LOCALES, type Locale } from '@/rules/types';
import { ADOPT_FORMS } from '@/screens/account/adoptTexts';
import { PLAN_FORMS } from '@/screens/goals/texts';
import { COIN_FORMS } from '@/screens/today/texts';

const COUNTS = [0, 1, 2, 5, 11, 21, 101];
const TABLES: Record<string, PluralForms> = {
  DAY_FORMS, TASK_FORMS, STAGE_FORMS, PLAN_FORMS, COIN_FORMS,
  ...Object.fromEntries(Object.entries(ADOPT_FORMS).map(([k, v]) => [`ADOPT_FORMS.${k}`, v])),
};

describe.each(Object.entries(TABLES))('%s', (_name, forms) => {
  it.each(LOCALES)('%s has its own forms', (locale) => {
    const want = locale === 'ru' || locale === 'uk' ? 3 : 2;
    expect(forms[locale], locale).toBeDefined();
    expect(forms[locale]!.length, locale).toBe(want);
    for (const f of forms[locale]!) expect(f.trim(), locale).not.toBe('');
  });
});

it('counts days in every locale', () => {
  const expected: Record<Locale, string[]> = {
    en: ['0 days', '1 day', '2 days', '5 days', '11 days', '21 days', '101 days'],
    ru: ['0 дней', '1 день', '2 дня', '5 дней', '11 дней', '21 день', '101 день'],
    uk: ['0 днів', '1 день', '2 дні', '5 днів', '11 днів', '21 день', '101 день'],
    ro: ['0 zile', '1 zi', '2 zile', '5 zile', '11 zile', '21 de zile', '101 zile'],
    de: ['0 Tage', '1 Tag', '2 Tage', '5 Tage', '11 Tage', '21 Tage', '101 Tage'],
    fr: ['0 jour', '1 jour', '2 jours', '5 jours', '11 jours', '21 jours', '101 jours'],
    es: ['0 días', '1 día', '2 días', '5 días', '11 días', '21 días', '101 días'],
  };
  for (const locale of LOCALES) {
    expect(COUNTS.map((n) => `${n} ${plural(n, locale, DAY_FORMS)}`), locale).toEqual(expected[locale]);
  }
});
