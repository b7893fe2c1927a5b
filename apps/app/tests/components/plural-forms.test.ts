// The app's word-form tables, counted with the numbers where plural rules part ways (0, 1, 2, 5, 11, 21,
// 101) in every locale: each table has every locale with as many forms as its rule uses, and the forms
// land where the language puts them.
import { describe, expect, it } from 'vitest';
import { DAY_FORMS } from '@/components/task/texts';
import { fill, t } from '@/i18n';
import { planProgress, plural, pluralOf, STAGE_FORMS, STAGE_OF, stageProgress, TASK_FORMS, TASK_OF, type OfForms, type PluralForms } from '@/rules';
import { LOCALES, type Locale, type Stage, type Task } from '@/rules/types';
import { ADOPT_FORMS } from '@/screens/account/adoptTexts';
import { DETAIL_TEXT, LIST_TEXT, PLAN_FORMS, STAGE_TEXT } from '@/screens/goals/texts';
import { coinUnit, dayOfUnit, DETAIL_TEXT as HABIT_DETAIL, slipCostText, slippedText } from '@/screens/habits/texts';
import { chargedText } from '@/screens/settings/texts';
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

it.each([
  [1, '1 coin', '-1 coin for a slip', '-1 coin', '-1 coin'],
  [-1, '-1 coin', null, null, null],
  [0, '0 coins', null, null, null],
  [2, '2 coins', '-2 coins for a slip', '-2 coins', '-2 coins'],
  [-2, '-2 coins', null, null, null],
] as const)('English words a count of %i coins as written: a balance, a slip\'s cost and toast, a manual penalty', (n, balance, cost, slipped, charged) => {
  expect(`${n} ${coinUnit(n, 'en')}`).toBe(balance);
  if (cost === null) return;
  expect([slipCostText({ coinPenalty: n }, 'en'), slippedText(n, 'en'), chargedText(n, 'en')]).toEqual([cost, slipped, charged]);
});

describe('forms by case where plural rules part ways', () => {
  const N = [0, 1, 2, 5, 11, 21, 22];
  // For each table: the form after the count ("5 задач"), then after "of" the count ("из 5 задач").
  const cases: [Locale, string, PluralForms, OfForms, string, string][] = [
    ['ru', 'tasks', TASK_FORMS, TASK_OF, 'задач задача задачи задач задач задача задачи', 'задач задачи задач задач задач задачи задач'],
    ['ru', 'stages', STAGE_FORMS, STAGE_OF, 'этапов этап этапа этапов этапов этап этапа', 'этапов этапа этапов этапов этапов этапа этапов'],
    ['ru', 'coins', COIN_FORMS, {}, 'монет монета монеты монет монет монета монеты', 'монет монета монеты монет монет монета монеты'],
    ['uk', 'tasks', TASK_FORMS, TASK_OF, 'завдань завдання завдання завдань завдань завдання завдання', 'завдань завдання завдань завдань завдань завдання завдань'],
    ['uk', 'stages', STAGE_FORMS, STAGE_OF, 'етапів етап етапи етапів етапів етап етапи', 'етапів етапу етапів етапів етапів етапу етапів'],
    ['ro', 'tasks', TASK_FORMS, TASK_OF, 'sarcini|sarcină|sarcini|sarcini|sarcini|de sarcini|de sarcini', 'sarcini|sarcină|sarcini|sarcini|sarcini|de sarcini|de sarcini'],
    ['ro', 'coins', COIN_FORMS, {}, 'monede|monedă|monede|monede|monede|de monede|de monede', 'monede|monedă|monede|monede|monede|de monede|de monede'],
  ];
  it.each(cases)('%s %s for 0, 1, 2, 5, 11, 21, 22', (locale, _what, forms, after, counted, afterOf) => {
    const split = (s: string) => (s.includes('|') ? s.split('|') : s.split(' '));
    expect(N.map((n) => plural(n, locale, forms))).toEqual(split(counted));
    expect(N.map((n) => pluralOf(n, locale, forms, after))).toEqual(split(afterOf));
  });
});

describe('"{done} of {total}" reads the same on every screen, in every locale', () => {
  const TOTALS = [1, 2, 5, 21];
  const tasks: Record<Locale, string> = {
    en: '0 of 1 task|0 of 2 tasks|0 of 5 tasks|0 of 21 tasks',
    ru: '0 из 1 задачи|0 из 2 задач|0 из 5 задач|0 из 21 задачи',
    uk: '0 з 1 завдання|0 з 2 завдань|0 з 5 завдань|0 з 21 завдання',
    ro: '0 din 1 sarcină|0 din 2 sarcini|0 din 5 sarcini|0 din 21 de sarcini',
    de: '0 von 1 Aufgabe|0 von 2 Aufgaben|0 von 5 Aufgaben|0 von 21 Aufgaben',
    fr: '0 sur 1 tâche|0 sur 2 tâches|0 sur 5 tâches|0 sur 21 tâches',
    es: '0 de 1 tarea|0 de 2 tareas|0 de 5 tareas|0 de 21 tareas',
  };
  const stages: Record<Locale, string> = {
    en: '0 of 1 stage|0 of 2 stages|0 of 5 stages|0 of 21 stages',
    ru: '0 из 1 этапа|0 из 2 этапов|0 из 5 этапов|0 из 21 этапа',
    uk: '0 з 1 етапу|0 з 2 етапів|0 з 5 етапів|0 з 21 етапу',
    ro: '0 din 1 etapă|0 din 2 etape|0 din 5 etape|0 din 21 de etape',
    de: '0 von 1 Etappe|0 von 2 Etappen|0 von 5 Etappen|0 von 21 Etappen',
    fr: '0 sur 1 étape|0 sur 2 étapes|0 sur 5 étapes|0 sur 21 étapes',
    es: '0 de 1 etapa|0 de 2 etapas|0 de 5 etapas|0 de 21 etapas',
  };
  const days: Record<Locale, string> = {
    en: '0 of 1 day|0 of 2 days|0 of 5 days|0 of 21 days',
    ru: '0 из 1 дня|0 из 2 дней|0 из 5 дней|0 из 21 дня',
    uk: '0 з 1 дня|0 з 2 днів|0 з 5 днів|0 з 21 дня',
    ro: '0 din 1 zi|0 din 2 zile|0 din 5 zile|0 din 21 de zile',
    de: '0 von 1 Tag|0 von 2 Tagen|0 von 5 Tagen|0 von 21 Tagen',
    fr: '0 sur 1 jour|0 sur 2 jours|0 sur 5 jours|0 sur 21 jours',
    es: '0 de 1 día|0 de 2 días|0 de 5 días|0 de 21 días',
  };
  const open = (n: number) => Array.from({ length: n }, (_, i) => ({ id: `t${i}`, stageId: 's', status: 'open', kind: 'single' }) as Task);

  it.each(LOCALES)('%s', (locale) => {
    const list = t(LIST_TEXT, locale);
    const detail = t(DETAIL_TEXT, locale);
    const stage = t(STAGE_TEXT, locale);
    for (const [i, n] of TOTALS.entries()) {
      const want = tasks[locale].split('|')[i];
      const p = stageProgress({ id: 's' }, open(n), locale)!;
      const unit = pluralOf(n, locale, TASK_FORMS, TASK_OF);
      expect([
        fill(list.doneOf, { done: 0, total: n, unit: p.unit }),
        fill(detail.doneOfUnit, { done: 0, total: n, unit: p.unit }),
        fill(detail.doneOfTasks, { done: 0, total: n, unit }),
        fill(stage.ofTasks, { done: 0, total: n, unit }),
      ], `${locale} ${n}`).toEqual([want, want, want, want]);
      const stageIds = Array.from({ length: n }, (_, k) => ({ id: `s${k}`, planId: 'p', status: 'active' }) as Stage);
      const pp = planProgress({ id: 'p', status: 'active' }, stageIds, [], locale)!;
      const wantStages = stages[locale].split('|')[i];
      expect([
        fill(detail.doneOfStages, { done: 0, total: n, unit: pluralOf(n, locale, STAGE_FORMS, STAGE_OF) }),
        fill(detail.doneOfUnit, { done: 0, total: n, unit: pp.unit }),
      ], `${locale} ${n}`).toEqual([wantStages, wantStages]);
      expect(fill(t(HABIT_DETAIL, locale).doneOfDays, { done: 0, target: n, unit: dayOfUnit(n, locale) })).toBe(days[locale].split('|')[i]);
    }
  });
});
