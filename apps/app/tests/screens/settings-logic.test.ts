// The settings screen's field readers, the passphrase dialog's rules and its error wording, the
// reminder time reader, and the section texts in every locale.
import { describe, expect, test } from 'vitest';
import { LOCALES, type Locale } from '@/rules/types';
import { canSubmit, classifyPassphraseError, leadingInt, parseDayStart, reduceDialogPhase, validatePassphraseFields } from '@/screens/settings/fieldRules';
import { normalizeHm } from '@/screens/settings/notifications';
import { SETTINGS_TEXT } from '@/screens/settings/texts';
import { SYNC_TEXT } from '@/screens/settings/syncTexts';
import { NOTIFY_TEXT } from '@/screens/settings/notifyTexts';
import { LEGAL_STR } from '@/screens/account/legal';
import { PassphraseAlreadyOnError, WrongPassphraseError } from '@/sync/errors';

test.each([
  ['12 AM', '12h', 4, 0],
  ['12 pm', '12h', 4, 12],
  ['7', '12h', 4, 7],
  ['7 PM', '12h', 4, 19],
  ['13', '12h', 4, 13],
  ['3', '12h', 14, 15],
  ['7pm am', '12h', 4, 19],
  ['24', '12h', 4, null],
  ['', '12h', 4, null],
  ['4', '24h', 4, 4],
  ['04:30', '24h', 4, 4],
  ['9x', '24h', 4, 9],
  ['x9', '24h', 4, null],
] as const)('day start %j in %s with the hour at %i stores %j', (text, format, current, want) => {
  expect(parseDayStart(text, format, current)).toBe(want);
});

test('numbers from leading digits', () => {
  expect([leadingInt('12abc'), leadingInt('3.9'), leadingInt('12.5'), leadingInt('-3'), leadingInt('abc'), leadingInt('0')]).toEqual([12, 3, 12, null, null, 0]);
});

describe('passphrase dialog', () => {
  test('enable checks length, then match, then acknowledgement; unlock and disable need any text', () => {
    expect(validatePassphraseFields('enable', '', '', false)).toEqual({ ok: false, reason: 'too-short' });
    expect(validatePassphraseFields('enable', '12345678', '1234567', true)).toEqual({ ok: false, reason: 'mismatch' });
    expect(validatePassphraseFields('enable', '12345678', '12345678', false)).toEqual({ ok: false, reason: 'unacknowledged' });
    expect(validatePassphraseFields('enable', '12345678', '12345678', true)).toEqual({ ok: true });
    expect(validatePassphraseFields('unlock', '', '', false)).toEqual({ ok: false, reason: 'empty' });
    expect(validatePassphraseFields('disable', 'x', '', false)).toEqual({ ok: true });
  });

  test('phases: an edit after a failure returns to idle; nothing submits twice', () => {
    expect(reduceDialogPhase('idle', 'submit')).toBe('submitting');
    expect(canSubmit('submitting')).toBe(false);
    expect(reduceDialogPhase('submitting', 'failure')).toBe('error');
    expect(reduceDialogPhase('error', 'edit')).toBe('idle');
    expect(reduceDialogPhase('submitting', 'edit')).toBe('submitting');
  });

  test('only a failed unwrap reads as a wrong passphrase; a network or backend failure names its reason', () => {
    expect(classifyPassphraseError('unlock', new WrongPassphraseError())).toEqual({ kind: 'wrong' });
    expect(classifyPassphraseError('disable', new WrongPassphraseError())).toEqual({ kind: 'wrong' });
    expect(classifyPassphraseError('unlock', new TypeError('Failed to fetch'))).toEqual({ kind: 'other', reason: 'Failed to fetch' });
    expect(classifyPassphraseError('disable', new Error('backend request failed: 503'))).toEqual({ kind: 'other', reason: 'backend request failed: 503' });
    expect(classifyPassphraseError('enable', new PassphraseAlreadyOnError())).toEqual({ kind: 'already-on' });
    expect(classifyPassphraseError('enable', new Error('timeout'))).toEqual({ kind: 'enable-failed' });
  });
});

test.each([
  ['730', '09:00', '07:30'],
  ['2599', '09:00', '23:59'],
  ['75', '09:00', '09:00'],
  ['abc', '09:00', '09:00'],
  ['12:05', '09:00', '12:05'],
])('reminder time %j (was %s) reads %s', (text, was, want) => {
  expect(normalizeHm(text, was)).toBe(want);
});

type Table = Record<Locale, Record<string, string>>;
// {unit} is the counted word where a locale picks it by the number; English may write it into the text.
const placeholders = (s: string) => [...s.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).filter((k) => k !== 'unit').sort();
describe.each(Object.entries({ SETTINGS_TEXT, SYNC_TEXT, NOTIFY_TEXT, LEGAL_STR } as unknown as Record<string, Table>))('%s', (_n, table) => {
  test.each(LOCALES.filter((l) => l !== 'en'))('%s has every entry with the same placeholders', (loc) => {
    const en = table.en;
    expect(Object.keys(table[loc]).sort()).toEqual(Object.keys(en).sort());
    for (const k of Object.keys(en)) {
      expect(table[loc][k].trim(), `${loc}.${k}`).not.toBe('');
      expect(placeholders(table[loc][k]), `${loc}.${k}`).toEqual(placeholders(en[k]));
    }
  });
});
