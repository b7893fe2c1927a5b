import { describe, expect, it } from 'vitest';
import { toResetError, PasswordResetError, CaptchaError, AuthActionError } from '@/auth/errors';
import { validateAuthForm, validateResetForm, resetErrorMessage, authErrorMessage } from '@/auth/form-rules';
import { isPlausibleEmail, emailDomain, asciiDomain, isDisposableDomain } from '@/auth/email-check';
import { normalizeResetCode, isPlausibleResetCode } from '@/auth/password-rules';
import { isPasswordless, toAuthUser } from '@/auth/user';
import { classifyDeleteError } from '@/auth/deletion';
import { WrongCodeError, WrongPasswordError, DeleteRpcError } from '@/auth/errors';

describe('toResetError', () => {
  const rate = 'For security purposes, you can only request this after 42 seconds.';
  it.each([
    [{ name: 'AuthRetryableFetchError', status: 0, message: 'Failed to fetch' }, 'network', null],
    [{ name: 'AuthApiError', status: 429, code: 'over_email_send_rate_limit', message: rate }, 'rate-limited', 42],
    [{ name: 'AuthApiError', status: 400, message: 'for SECURITY purposes, you can only request this after 1 second' }, 'rate-limited', 1],
    [{ name: 'AuthApiError', status: 429, code: 'over_request_rate_limit', message: 'Request rate limit reached' }, 'rate-limited', null],
    [{ name: 'AuthWeakPasswordError', status: 422, message: 'Password should be at least 6 characters.' }, 'weak-password', null],
    [{ name: 'AuthApiError', status: 422, code: 'weak_password', message: 'weak' }, 'weak-password', null],
    [{ name: 'AuthApiError', status: 422, code: 'same_password', message: 'same' }, 'same-password', null],
    [{ name: 'AuthApiError', status: 403, code: 'otp_expired', message: 'Token has expired or is invalid' }, 'invalid-code', null],
    [{ name: 'AuthApiError', status: 403, message: 'token HAS expired or is invalid' }, 'invalid-code', null],
    [{ name: 'AuthApiError', status: 500, message: 'Database error' }, 'unknown', null],
  ])('%o → %s', (err, kind, seconds) => {
    const r = toResetError(err);
    expect(r).toBeInstanceOf(PasswordResetError);
    expect([r.kind, r.retryAfterSeconds, r.message]).toEqual([kind, seconds, err.message]);
  });

  it('the rate-limit test comes before the others (a 429 with a weak-password code)', () => {
    expect(toResetError({ status: 429, code: 'weak_password', message: 'x' }).kind).toBe('rate-limited');
  });
});

describe('failure messages', () => {
  it.each([
    [new PasswordResetError('rate-limited', 'm', 42), { key: 'rateIn', seconds: 42 }],
    [new PasswordResetError('rate-limited', 'm', null), { key: 'rateLater' }],
    [new PasswordResetError('network', 'Failed to fetch'), { key: 'network' }],
    [new PasswordResetError('invalid-code', 'x'), { key: 'invalidCode' }],
    [new PasswordResetError('unknown', 'Backend says no'), { text: 'Backend says no' }],
    [new CaptchaError(), null],
    [new Error('password reset cancelled'), { text: 'password reset cancelled' }],
  ])('reset %s', (err, m) => expect(resetErrorMessage(err)).toEqual(m));

  it('sign-in: the backend message, a network failure says why, captcha says nothing', () => {
    expect(authErrorMessage(new AuthActionError({ name: 'AuthApiError', status: 400, code: 'invalid_credentials', message: 'Invalid login credentials' }))).toEqual(
      { text: 'Invalid login credentials' },
    );
    expect(authErrorMessage(new AuthActionError({ name: 'AuthRetryableFetchError', status: 0, message: 'Failed to fetch' }))).toEqual({ key: 'network' });
    expect(authErrorMessage(new CaptchaError())).toBeNull();
  });
});

describe('form validation', () => {
  const long = 'x'.repeat(10_000);
  const addr300 = `${'a'.repeat(288)}@example.com`;
  it.each([
    ['signin', '   ', 'secret', '', 'enterEmail'],
    ['signin', 'not-an-address', 'secret', '', null],
    ['signup', 'not-an-address', 'secret', 'secret', 'emailTypo'],
    ['signup', 'a b@example.com', 'secret', 'secret', 'emailTypo'],
    ['signup', '  Ann+plans@Example.COM  ', 'secret', 'secret', null],
    ['signup', 'jürgen@bücher.de', 'secret', 'secret', null],
    ['signup', addr300, 'secret', 'secret', null],
    ['signup', 'a@example.com', '', '', 'shortPassword'],
    ['signup', 'a@example.com', '12345', 'other', 'shortPassword'],
    ['signup', 'a@example.com', 'secret', 'secreT', 'mismatch'],
    ['signup', 'a@example.com', long, long, null],
    ['signin', 'a@example.com', 'secret', 'whatever', null],
  ] as const)('%s %j', (mode, email, pw, rep, expected) => expect(validateAuthForm(mode, email, pw, rep)).toEqual(expected && { key: expected }));

  it.each([
    ['1234 5678', 'secret', 'secret', null],
    ['12345', 'secret', 'secret', 'enterCode'],
    ['1234567890', 'secret', 'secret', null],
    ['12345678901', 'secret', 'secret', 'enterCode'],
    ['1234abcd', 'secret', 'secret', 'enterCode'],
    ['１２３４５６７８', 'secret', 'secret', 'enterCode'],
    ['12345678', 'short', 'short', 'shortPassword'],
    ['12345678', 'secret', 'Secret', 'mismatch'],
  ])('reset code %j', (code, pw, rep, expected) => expect(validateResetForm(code, pw, rep)).toEqual(expected && { key: expected }));

  it('codes lose every blank', () => {
    expect(normalizeResetCode(' 1234\t5678\n')).toBe('12345678');
    expect(isPlausibleResetCode('123456')).toBe(true);
  });
});

describe('address checks', () => {
  it.each([
    ['a@b.io', true],
    ['a@b.xn--p1ai', true],
    ['a@b.xn--90a3ac1', true],
    ['a@b.c', false],
    ['a@localhost', false],
    ['a b@example.com', false],
    ['a@b@c.com', false],
    [' padded@example.com ', true],
  ])('isPlausibleEmail %j', (text, ok) => expect(isPlausibleEmail(text)).toBe(ok));

  it('domains', () => {
    expect(emailDomain('Ann@Mail.Example.COM ')).toBe('mail.example.com');
    expect(emailDomain('"a@b"@x.org')).toBe('x.org');
    expect(asciiDomain('bücher.de')).toBe('xn--bcher-kva.de');
    expect(asciiDomain('example.com')).toBe('example.com');
    expect(asciiDomain('exa mple\u0000.com')).toBe('exa mple\u0000.com');
    expect(asciiDomain('ex ample.cömm')).toBeNull();
  });

  it('isDisposableDomain tests the domain and its parents, never the top-level label', () => {
    const set = new Set(['mailinator.com', 'com']);
    expect(isDisposableDomain('mailinator.com', set)).toBe(true);
    expect(isDisposableDomain('x.y.mailinator.com', set)).toBe(true);
    expect(isDisposableDomain('example.com', set)).toBe(false);
  });
});

describe('users', () => {
  it.each([
    [{ app_metadata: { providers: ['google'] } }, true],
    [{ app_metadata: { providers: ['email', 'google'] } }, false],
    [{ app_metadata: {}, identities: [] }, false],
    [{ app_metadata: {}, identities: [{ provider: 'google' }] }, true],
    [{ app_metadata: {}, identities: [{ provider: 'google' }, { provider: 'email' }] }, false],
  ])('isPasswordless %j', (u, expected) => expect(isPasswordless(u as never)).toBe(expected));

  it('a user without an address is nobody', () => {
    expect(toAuthUser({ id: 'u', email: '' } as never)).toBeNull();
    expect(toAuthUser({ id: 'u', email: 'a@b.io', app_metadata: { providers: ['email'] } } as never)).toEqual({ id: 'u', email: 'a@b.io' });
  });
});

describe('classifyDeleteError', () => {
  it.each([
    [new WrongPasswordError(), false, 'wrong'],
    [new WrongPasswordError(), true, 'gone'],
    [new WrongCodeError(), true, 'wrong-code'],
    [new DeleteRpcError('boom'), false, 'failed'],
    [new Error('network'), true, 'failed'],
  ])('%s rpcFailedBefore=%s', (err, before, kind) => expect(classifyDeleteError(err, before)).toBe(kind));
});
