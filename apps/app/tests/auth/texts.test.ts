// The forms' messages reach every locale, counts in the word form the number asks for.
import { describe, expect, it } from 'vitest';
import { resetErrorMessage, signupCheckMessage, validateAuthForm, validateResetForm } from '@/auth/form-rules';
import { PasswordResetError } from '@/auth/errors';
import { LOCALES, type Locale } from '@/rules/types';
import { authMessage } from '@/screens/account/texts';
import { PALETTE_TEXT } from '@/chrome/palette';

describe('auth form messages', () => {
  // Whatever the forms produce must be a message the table has, in every locale.
  const produced = [
    validateAuthForm('signin', '', '', ''),
    validateAuthForm('signup', 'a@b', 'secret1', 'secret1'),
    validateAuthForm('signin', 'a@b.co', '123', ''),
    validateAuthForm('signup', 'a@b.co', 'secret1', 'secret2'),
    validateResetForm('12', 'secret1', 'secret1'),
    signupCheckMessage('disposable'),
    signupCheckMessage('undeliverable'),
    ...(['invalid-code', 'network', 'weak-password', 'same-password', 'signin-failed'] as const).map((k) => resetErrorMessage(new PasswordResetError(k, 'm'))),
    resetErrorMessage(new PasswordResetError('rate-limited', 'm', null)),
  ];
  it.each(LOCALES.filter((l) => l !== 'en'))('%s translates every message the forms give', (loc) => {
    for (const m of produced) {
      expect(m).not.toBeNull();
      const en = authMessage('en', m);
      expect(en).toBeTypeOf('string');
      expect(authMessage(loc, m), `${loc}: ${en}`).not.toBe(en);
    }
  });

  it('shows the backend\'s own texts as they are, and English where the locale is unknown', () => {
    expect(authMessage('en', { key: 'mismatch' })).toBe('Passwords do not match');
    expect(authMessage('en', resetErrorMessage(new PasswordResetError('rate-limited', 'm', 42)))).toBe('Too many requests. Try again in 42 seconds.');
    expect(authMessage('en', { key: 'rateIn', seconds: 1 })).toBe('Too many requests. Try again in 1 second.');
    expect(authMessage('de', { text: 'User already registered' })).toBe('User already registered');
    expect(authMessage('fr', null)).toBeNull();
    expect(authMessage('xx', { key: 'mismatch' })).toBe('Passwords do not match');
  });

  const waits: [Locale, number, string][] = [
    ['ru', 1, 'Слишком много запросов. Попробуйте через 1 секунду.'],
    ['ru', 3, 'Слишком много запросов. Попробуйте через 3 секунды.'],
    ['ru', 11, 'Слишком много запросов. Попробуйте через 11 секунд.'],
    ['ru', 21, 'Слишком много запросов. Попробуйте через 21 секунду.'],
    ['uk', 44, 'Забагато запитів. Спробуйте через 44 секунди.'],
    ['uk', 55, 'Забагато запитів. Спробуйте через 55 секунд.'],
    ['ro', 1, 'Prea multe cereri. Încearcă din nou peste 1 secundă.'],
    ['ro', 19, 'Prea multe cereri. Încearcă din nou peste 19 secunde.'],
    ['ro', 60, 'Prea multe cereri. Încearcă din nou peste 60 de secunde.'],
    ['de', 1, 'Zu viele Anfragen. Versuche es in 1 Sekunde erneut.'],
    ['de', 30, 'Zu viele Anfragen. Versuche es in 30 Sekunden erneut.'],
    ['fr', 1, 'Trop de demandes. Réessayez dans 1 seconde.'],
    ['fr', 2, 'Trop de demandes. Réessayez dans 2 secondes.'],
    ['es', 1, 'Demasiadas solicitudes. Inténtalo de nuevo en 1 segundo.'],
    ['es', 45, 'Demasiadas solicitudes. Inténtalo de nuevo en 45 segundos.'],
  ];
  it.each(waits)('%s rate limit of %d s → %s', (loc, n, out) => {
    expect(authMessage(loc, resetErrorMessage(new PasswordResetError('rate-limited', 'm', n)))).toBe(out);
  });
});

describe('palette habit streak', () => {
  const streak: [Locale, number, string][] = [
    ['en', 1, '1-day streak'], ['en', 12, '12-day streak'],
    ['ru', 1, 'Серия: 1 день'], ['ru', 2, 'Серия: 2 дня'], ['ru', 5, 'Серия: 5 дней'], ['ru', 12, 'Серия: 12 дней'], ['ru', 22, 'Серия: 22 дня'],
    ['uk', 1, 'Серія: 1 день'], ['uk', 3, 'Серія: 3 дні'], ['uk', 11, 'Серія: 11 днів'],
    ['ro', 1, 'serie de 1 zi'], ['ro', 5, 'serie de 5 zile'], ['ro', 20, 'serie de 20 de zile'], ['ro', 101, 'serie de 101 zile'],
    ['de', 1, '1 Tag in Folge'], ['de', 6, '6 Tage in Folge'],
    ['fr', 1, 'série de 1 jour'], ['fr', 3, 'série de 3 jours'],
    ['es', 1, 'racha de 1 día'], ['es', 8, 'racha de 8 días'],
  ];
  it.each(streak)('%s streak of %d → %s', (loc, n, out) => {
    expect(PALETTE_TEXT[loc].streak(n)).toBe(out);
  });
});
