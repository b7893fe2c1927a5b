// The goal screens' text tables: every locale has every entry with the same placeholders (a locale may name the
// counted noun through {unit} where English keeps it fixed), translated rather than copied from English.
import { describe, expect, it } from 'vitest';
import { LOCALES, type Locale } from '@/rules/types';
import { ARCHIVE_TEXT, DETAIL_TEXT, FIELD_TEXT, FORM_TEXT, LIST_TEXT, STAGE_METHOD, STAGE_TEXT } from '@/screens/goals/texts';

type Table = Record<Locale, Record<string, string>>;
const TABLES = { LIST_TEXT, DETAIL_TEXT, STAGE_TEXT, FORM_TEXT, ARCHIVE_TEXT, FIELD_TEXT, STAGE_METHOD } as unknown as Record<string, Table>;
const placeholders = (s: string) => [...s.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).filter((k) => k !== 'unit').sort();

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
    // Words like "Plan", "bonus" or "Bonus XP" may be the same; a table mostly in English is a missed translation.
    const same = keys.filter((k) => tx[k] === en[k]);
    expect(same.length, `${loc} copies English: ${same}`).toBeLessThanOrEqual(Math.max(3, Math.floor(keys.length / 10)));
  });
});
