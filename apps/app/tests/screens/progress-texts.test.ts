// The rewards, statistics and profile text tables: every locale has every entry with the same placeholders,
// translated rather than copied from English (number templates like "{into} / {next} XP" may stay).
import { describe, expect, it } from 'vitest';
import { LOCALES, type Locale } from '@/rules/types';
import { CHART_TEXT } from '@/components/charts/texts';
import { FORM_TEXT, SHOP_TEXT } from '@/screens/rewards/texts';
import { NO_STATS_TEXT, PERIOD_TEXT, STATS_TEXT } from '@/screens/stats/texts';
import { ACHIEVEMENT_TEXT, PROFILE_TEXT } from '@/screens/profile/texts';

type Table = Record<Locale, Record<string, string>>;
const flatAchievements = Object.fromEntries(
  LOCALES.map((l) => [l, Object.fromEntries(Object.entries(ACHIEVEMENT_TEXT[l]).flatMap(([id, v]) => [[`${id}.title`, v.title], [`${id}.description`, v.description]]))]),
);
const TABLES = { SHOP_TEXT, FORM_TEXT, STATS_TEXT, PERIOD_TEXT, NO_STATS_TEXT, PROFILE_TEXT, CHART_TEXT, ACHIEVEMENTS: flatAchievements } as unknown as Record<string, Table>;
const placeholders = (s: string) => [...s.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
const numeric = (s: string) => /^[\s{}\w/:.-]*$/.test(s.replace(/\{\w+\}/g, '')) && !/[a-z]{3,}/i.test(s.replace(/\{\w+\}|XP/g, ''));

describe.each(Object.entries(TABLES))('%s', (_name, table) => {
  const en = table.en;
  const keys = Object.keys(en).sort();
  it.each(LOCALES.filter((l) => l !== 'en'))('%s', (loc) => {
    const tx = table[loc];
    expect(Object.keys(tx).sort()).toEqual(keys);
    for (const k of keys) {
      expect(tx[k].trim(), `${loc}.${k}`).not.toBe('');
      expect(placeholders(tx[k]), `${loc}.${k}`).toEqual(placeholders(en[k]));
    }
    const same = keys.filter((k) => tx[k] === en[k] && !numeric(en[k]));
    expect(same.length, `${loc} copies English: ${same}`).toBeLessThanOrEqual(Math.max(3, Math.floor(keys.length / 10)));
  });
});

it('the remaining line puts the level first in Russian and Ukrainian and the XP first elsewhere', () => {
  for (const l of LOCALES) {
    const s = PROFILE_TEXT[l].remaining;
    expect(s.indexOf('{level}') < s.indexOf('{remaining}'), l).toBe(l === 'ru' || l === 'uk');
  }
});
