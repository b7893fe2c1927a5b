// Every text table: each locale carries the same entries with the same placeholders, none empty, and is
// a real translation rather than an English copy. And the one template filler.
import { describe, expect, it, vi } from 'vitest';
import { PALETTE_TEXT } from '@/chrome/palette';
import { DB_ERROR_TEXT } from '@/chrome/DbErrorScreen';
import { SHORTCUT_UI } from '@/chrome/shortcuts';
import * as CHROME from '@/chrome/texts';
import { ITEM_LABEL, NAV_LABELS, NAV_TEXT } from '@/chrome/texts';
import { DATE_TEXT } from '@/components/date/texts';
import { TASK_CARD_TEXT } from '@/components/task/texts';
import { fill, LOCALES, t } from '@/i18n';
import { DIFFICULTY_LABELS, QUALITY_LABELS } from '@/rules';
import { ADOPT_TEXT } from '@/screens/account/adoptTexts';
import { ACCOUNT_TEXT, AUTH_MESSAGE_TEXT } from '@/screens/account/texts';
import * as GOALS from '@/screens/goals/texts';
import { LIST_FLOW_TEXT, TODAY_FLOW_TEXT } from '@/screens/shared/texts';
import { DETAIL_TEXT, FORM_TEXT, LIST_TEXT, XP_GUIDE_TEXT } from '@/screens/tasks/texts';
import { TODAY_TEXT } from '@/screens/today/texts';
import { GUIDE_WORDS } from '@/screens/help/guideWords';
import { GUIDE_UI } from '@/screens/help/texts';
import { TOUR_COPY } from '@/tour/texts';

vi.mock('react-native-svg', () => import('../components/svgStub'));

type Table = Record<string, Record<string, unknown>>;
const flatTexts = (v: unknown, at = ''): Record<string, unknown> =>
  v && typeof v === 'object' ? Object.assign({}, ...Object.entries(v).map(([k, x]) => flatTexts(x, at ? `${at}.${k}` : k))) : { [at]: v };
// The goal screens' tables, less their word-form lists (one array of forms per locale, not texts).
const goalTables = Object.fromEntries(
  Object.entries(GOALS).filter(([, v]) => v && typeof v === 'object' && 'en' in v && !Array.isArray(v.en)).map(([k, v]) => [`goals ${k}`, v]),
);
// The chrome's label tables; its single labels (one text per locale) gathered into one table.
const singleLabels = Object.entries(CHROME).filter(([k, v]) => k.endsWith('_LABEL') && v && typeof v === 'object' && typeof (v as Table).en === 'string');
const CHROME_LABELS = {
  NAV_LABELS, BOTTOM_LABELS: CHROME.BOTTOM_LABELS, ITEM_LABEL, NEW_ITEM_LABEL: CHROME.NEW_ITEM_LABEL,
  'single labels': Object.fromEntries(LOCALES.map((l) => [l, Object.fromEntries(singleLabels.map(([k, v]) => [k, (v as unknown as Record<string, string>)[l]]))])),
};
const TABLES: Record<string, unknown> = {
  PALETTE_TEXT, DB_ERROR_TEXT, SHORTCUT_UI, NAV_TEXT, ...CHROME_LABELS, DATE_TEXT, TASK_CARD_TEXT, ADOPT_TEXT, ACCOUNT_TEXT, AUTH_MESSAGE_TEXT,
  TODAY_FLOW_TEXT, LIST_FLOW_TEXT, TODAY_TEXT, 'tasks LIST_TEXT': LIST_TEXT, 'tasks FORM_TEXT': FORM_TEXT, 'tasks DETAIL_TEXT': DETAIL_TEXT, XP_GUIDE_TEXT,
  ...goalTables,
  GUIDE_UI,
  // The guide page's words, flattened: every text at its path.
  GUIDE_WORDS: Object.fromEntries(Object.entries(GUIDE_WORDS).map(([loc, g]) => [loc, flatTexts(g)])),
  // The tour's nested table, flattened: section labels, interface texts, and each step's title and body.
  TOUR_COPY: Object.fromEntries(Object.entries(TOUR_COPY).map(([loc, c]) => [loc, {
    ...Object.fromEntries(Object.entries(c.sections).map(([k, v]) => [`section.${k}`, v])),
    ...Object.fromEntries(Object.entries(c.ui).map(([k, v]) => [`ui.${k}`, v])),
    ...Object.fromEntries(Object.entries(c.steps).flatMap(([k, [ti, body]]) => [[`${k}.title`, ti], [`${k}.body`, body]])),
  }])),
};
// {unit} is a counted noun in the form its number asks for: a language whose sentence needs it asks for it.
const placeholders = (s: string) => [...s.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).filter((k) => k !== 'unit').sort();

describe.each(Object.entries(TABLES as Record<string, Table>))('%s', (_name, table) => {
  const en = table.en;
  const keys = Object.keys(en).sort();
  it.each(LOCALES.filter((l) => l !== 'en'))('%s has every entry, the same placeholders, and is translated', (loc) => {
    const tx = table[loc];
    expect(tx, loc).toBeDefined();
    expect(Object.keys(tx).sort()).toEqual(keys);
    for (const k of keys) {
      expect(typeof tx[k], `${loc}.${k}`).toBe(typeof en[k]);
      if (typeof en[k] === 'string') {
        expect((tx[k] as string).trim(), `${loc}.${k}`).not.toBe('');
        expect(placeholders(tx[k] as string), `${loc}.${k}`).toEqual(placeholders(en[k] as string));
      }
    }
    // Words like "XP", "E-mail" or "90 min" may be the same; a table mostly in English is a missed translation.
    const same = keys.filter((k) => typeof en[k] === 'string' && tx[k] === en[k]);
    expect(same.length, `${loc} copies English: ${same}`).toBeLessThanOrEqual(Math.max(2, Math.floor(keys.length / 10)));
  });
});

describe('one word for one thing in each locale', () => {
  it.each(LOCALES)('%s names a goal the same in the menu, the palette, the lists and the goal screens', (loc) => {
    const nav = t(NAV_TEXT, loc);
    expect(t(NAV_LABELS, loc).goals, 'sidebar entry').toBe(t(GOALS.LIST_TEXT, loc).title);
    const one = t(GOALS.DETAIL_TEXT, loc).barTitle;
    for (const [where, word] of [['create kinds', nav.kinds.goal], ['create item', t(ITEM_LABEL, loc).goals], ['palette', t(PALETTE_TEXT, loc).goal], ['task filter', t(LIST_TEXT, loc).goal], ['task detail', t(DETAIL_TEXT, loc).goalLabel]]) {
      expect(word, where).toBe(one);
    }
  });

  it.each(LOCALES)('%s answers "how did it go" with words no difficulty uses', (loc) => {
    const difficulties = new Set(Object.values(t(DIFFICULTY_LABELS, loc)).map((w) => w.toLowerCase()));
    for (const word of Object.values(t(QUALITY_LABELS, loc))) expect(difficulties.has(word.toLowerCase()), word).toBe(false);
  });
});

describe('template filler', () => {
  it.each([
    ['every use of a name', '{n} of {n}', { n: 3 }, '3 of 3'],
    ['a name without a value stays, so it shows', 'Hi {name}, {when}', { name: 'Ann' }, 'Hi Ann, {when}'],
    ['values are not filled again', '{a}', { a: '{b}', b: 'x' }, '{b}'],
    ['zero and empty text are values', '{n}|{s}|', { n: 0, s: '' }, '0||'],
  ])('%s', (_n, text, values, want) => expect(fill(text, values)).toBe(want));
});
