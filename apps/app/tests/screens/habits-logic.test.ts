// The habit form's readings and refusals, the 30-day completion figure and the counted texts of the habit screens.
import { describe, expect, it } from 'vitest';
import { fill } from '@/i18n';
import type { Cadence, Habit, Locale } from '@/rules/types';
import {
  cadenceOf, cadenceText, canSaveHabit, habitFormProblems, habitRecordOf, last30Completion, NEW_HABIT_VALUES, readAmount, readTimesPerWeek,
  type HabitFormValues,
} from '@/screens/habits/logic';
import { COMMON_TEXT, DETAIL_TEXT, FORM_TEXT, LIST_TEXT, checkInUnit, coinUnit, dayUnit, slipCostText, slippedText } from '@/screens/habits/texts';
import { chargedText } from '@/screens/settings/texts';
import { LOCALES } from '@/rules/types';

const form = (patch: Partial<HabitFormValues>): HabitFormValues => ({ ...NEW_HABIT_VALUES, name: 'Read', ...patch });

describe('habit form', () => {
  it.each([
    ['0', 3], ['', 3], ['abc', 3], ['9', 7], ['-2', 1], ['2.5', 2], [' 4 ', 4], ['+5', 5],
  ])('times per week %j reads as %d', (text, n) => {
    expect(readTimesPerWeek(text)).toBe(n);
  });

  it.each([
    ['', 5, null], ['0', 5, null], ['7', 7, null], ['1000000', 1_000_000, null],
    ['-3', 5, 'notWhole'], ['2.5', 5, 'notWhole'], ['1e9', 5, 'notWhole'], ['abc', 5, 'notWhole'],
    ['1000000000', 5, 'tooLarge'], ['1000001', 5, 'tooLarge'],
  ] as const)('XP %j gives %d, problem %s', (text, value, problem) => {
    expect(readAmount(text, 5, 1_000_000)).toEqual({ value, problem });
  });

  it('refuses what the store would refuse or turn against the user, and says which field', () => {
    const cases: [Partial<HabitFormValues>, keyof ReturnType<typeof habitFormProblems> | null][] = [
      [{}, null],
      [{ name: '   ' }, 'name'],
      [{ xpText: '-3' }, 'xp'],
      [{ xpText: String(10 ** 9) }, 'xp'],
      [{ kind: 'custom', days: [] }, 'days'],
      [{ polarity: 'negative', penaltyText: '-1' }, 'penalty'],
      // Fields the polarity hides do not block saving.
      [{ polarity: 'negative', xpText: '-3', kind: 'custom', days: [] }, null],
      [{ polarity: 'positive', penaltyText: 'x' }, null],
    ];
    for (const [patch, field] of cases) {
      const p = habitFormProblems(form(patch), 'sphere-1');
      const wrong = Object.entries(p).filter(([, v]) => v).map(([k]) => k);
      expect(wrong, JSON.stringify(patch)).toEqual(field ? [field] : []);
      expect(canSaveHabit(p)).toBe(!field);
    }
    expect(habitFormProblems(form({}), null).sphere).toBe('missing');
  });

  it('builds the cadence and record the store takes', () => {
    const cad: [Partial<HabitFormValues>, Cadence][] = [
      [{ kind: 'daily' }, { type: 'daily' }],
      [{ kind: 'weekdays' }, { type: 'weekdays' }],
      [{ kind: 'xperweek', timesText: '9' }, { type: 'xPerWeek', n: 7 }],
      [{ kind: 'custom', days: [5, 1, 5] }, { type: 'custom', days: [1, 5] }],
    ];
    for (const [patch, c] of cad) expect(cadenceOf(form(patch))).toEqual(c);
    // A habit to break keeps the custom days it was given while it was a habit to build.
    const r = habitRecordOf(form({ name: '  Smoke  ', description: ' ', polarity: 'negative', kind: 'custom', days: [6], xpText: '0', penaltyText: '' }), 's');
    expect(r).toEqual({ title: 'Smoke', description: undefined, sphereId: 's', polarity: 'negative', cadence: { type: 'custom', days: [6] }, xpPerCheckIn: 5, coinPenalty: 10 });
  });
});

describe('last 30 days', () => {
  const at = (key: string) => `${key}T12:00:00`;
  const habit = (cadence: Cadence, createdKey: string, checkIns: string[]) =>
    ({ cadence, createdAt: new Date(at(createdKey)).toISOString(), checkIns }) as Pick<Habit, 'cadence' | 'checkIns' | 'createdAt'>;
  // 2026-03-12 is a Thursday.
  it.each([
    ['daily made today, open', habit({ type: 'daily' }, '2026-03-12', []), { counted: 1, target: 1, done: 0, percent: 0 }],
    ['daily made today, checked', habit({ type: 'daily' }, '2026-03-12', ['2026-03-12']), { counted: 1, target: 1, done: 1, percent: 100 }],
    ['3 a week made 9 days ago, 5 check-ins', habit({ type: 'xPerWeek', n: 3 }, '2026-03-03', ['2026-03-03', '2026-03-05', '2026-03-07', '2026-03-10', '2026-03-12']), { counted: 10, target: 4, done: 5, percent: 100 }],
    ['1 a week made today', habit({ type: 'xPerWeek', n: 1 }, '2026-03-12', []), { counted: 1, target: 1, done: 0, percent: 0 }],
    ['Saturdays only, made Monday', habit({ type: 'custom', days: [5] }, '2026-03-09', []), { counted: 4, target: 0, done: 0, percent: 0 }],
    ['check-ins before the habit was made and older than 30 days are left out', habit({ type: 'daily' }, '2026-03-11', ['2026-01-01', '2026-03-01', '2026-03-11']), { counted: 2, target: 2, done: 1, percent: 50 }],
  ])('%s', (_name, h, want) => {
    expect(last30Completion(h, '2026-03-12', 4)).toMatchObject(want);
  });
});

describe('habit texts', () => {
  const cases: [Locale, string][] = [
    ['en', '3 times a week'], ['ru', '3 раза в неделю'], ['uk', '3 рази на тиждень'], ['ro', '3 ori pe săptămână'], ['de', '3 Mal pro Woche'], ['fr', '3 fois par semaine'], ['es', '3 veces por semana'],
  ];
  it.each(cases)('%s cadence text', (loc, out) => expect(cadenceText({ type: 'xPerWeek', n: 3 }, loc)).toBe(out));
  it('names custom days by their short names in stored order', () => {
    expect(cadenceText({ type: 'custom', days: [0, 2, 4] }, 'en')).toBe('Mon, Wed, Fri');
  });
  it('counts coins, days and check-ins by each language\'s rule', () => {
    const slip = (loc: Locale, n: number) => fill(COMMON_TEXT[loc].slipped, { n, unit: coinUnit(n, loc) });
    expect([slip('en', 1), slip('ru', 2), slip('de', 1), slip('de', 4), slip('ro', 20), slip('fr', 1)]).toEqual(
      ['-1 coin', '-2 монеты', '-1 Münze', '-4 Münzen', '-20 de monede', '-1 pièce'],
    );
    expect([dayUnit(1, 'en'), dayUnit(3, 'ru'), checkInUnit(1, 'en'), checkInUnit(1, 'de'), checkInUnit(5, 'ru')]).toEqual(['day', 'дня', 'check-in', 'Check-in', 'отметок']);
  });
  // Each count takes its own form of the coin word in the slip cost, the slip's toast and the manual penalty's
  // toast, and of the word for "times" in the cadence.
  it.each<[Locale, string[], string[]]>([
    // locale, coin word after 1, 2, 5, 21; "{n} times a week" for the same counts
    ['en', ['coin', 'coins', 'coins', 'coins'], ['1 time a week', '2 times a week', '5 times a week', '21 times a week']],
    ['ru', ['монета', 'монеты', 'монет', 'монета'], ['1 раз в неделю', '2 раза в неделю', '5 раз в неделю', '21 раз в неделю']],
    ['uk', ['монета', 'монети', 'монет', 'монета'], ['1 раз на тиждень', '2 рази на тиждень', '5 разів на тиждень', '21 раз на тиждень']],
    ['ro', ['monedă', 'monede', 'monede', 'de monede'], ['1 dată pe săptămână', '2 ori pe săptămână', '5 ori pe săptămână', '21 de ori pe săptămână']],
    ['de', ['Münze', 'Münzen', 'Münzen', 'Münzen'], ['1 Mal pro Woche', '2 Mal pro Woche', '5 Mal pro Woche', '21 Mal pro Woche']],
    ['fr', ['pièce', 'pièces', 'pièces', 'pièces'], ['1 fois par semaine', '2 fois par semaine', '5 fois par semaine', '21 fois par semaine']],
    ['es', ['moneda', 'monedas', 'monedas', 'monedas'], ['1 vez por semana', '2 veces por semana', '5 veces por semana', '21 veces por semana']],
  ])('counted words in %s', (loc, coins, cadences) => {
    [1, 2, 5, 21].forEach((n, i) => {
      expect(slippedText(n, loc), `${n}`).toBe(`-${n} ${coins[i]}`);
      expect(chargedText(n, loc), `${n}`).toBe(`-${n} ${coins[i]}`);
      expect(slipCostText({ coinPenalty: n }, loc).startsWith(`-${n} ${coins[i]} `), slipCostText({ coinPenalty: n }, loc)).toBe(true);
      expect(cadenceText({ type: 'xPerWeek', n }, loc)).toBe(cadences[i]);
    });
  });

  it('every locale has every entry with the placeholders English has', () => {
    const ph = (s: string) => [...s.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).filter((k) => k !== 'unit').sort();
    for (const table of [COMMON_TEXT, LIST_TEXT, DETAIL_TEXT, FORM_TEXT] as unknown as Record<Locale, Record<string, string>>[]) {
      for (const loc of LOCALES) for (const [k, en] of Object.entries(table.en)) expect(ph(table[loc][k]), `${loc}.${k}`).toEqual(ph(en));
    }
  });
});
