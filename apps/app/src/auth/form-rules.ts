// Checks of the sign-in, sign-up and reset forms before anything is sent, and the messages of
// classified failures: a key of the account screen's message table (with the wait in seconds for a
// rate limit), or a text from elsewhere (the backend's own) that is shown as it stands.
import { AuthActionError, CaptchaError, PasswordResetError } from './errors';
import { isPlausibleEmail } from './email-check';
import { checkNewPassword, isPlausibleResetCode, MIN_PASSWORD_LENGTH, normalizeResetCode } from './password-rules';

export type AuthMode = 'signin' | 'signup';

export type AuthMessageKey =
  | 'enterEmail' | 'emailTypo' | 'shortPassword' | 'mismatch' | 'enterCode' | 'disposable' | 'undeliverable'
  | 'invalidCode' | 'rateLater' | 'network' | 'weakPassword' | 'samePassword' | 'signinFailed';
export type AuthMessage = { key: AuthMessageKey } | { key: 'rateIn'; seconds: number } | { text: string };

const msg = (key: AuthMessageKey): AuthMessage => ({ key });
const textOf = (err: unknown): AuthMessage => ({ text: err instanceof Error ? err.message : String(err) });

/** A rate limit: the wait when the backend gave one. */
export const rateLimitMessage = (retryAfterSeconds: number | null): AuthMessage =>
  retryAfterSeconds !== null ? { key: 'rateIn', seconds: retryAfterSeconds } : msg('rateLater');

export function validateAuthForm(mode: AuthMode, email: string, password: string, repeat: string): AuthMessage | null {
  if (!email.trim()) return msg('enterEmail');
  if (mode === 'signup' && !isPlausibleEmail(email)) return msg('emailTypo');
  if (password.length < MIN_PASSWORD_LENGTH) return msg('shortPassword');
  if (mode === 'signup' && repeat !== password) return msg('mismatch');
  return null;
}

export function validateResetForm(code: string, password: string, repeat: string): AuthMessage | null {
  if (!isPlausibleResetCode(normalizeResetCode(code))) return msg('enterCode');
  const p = checkNewPassword(password, repeat);
  if (p === 'short') return msg('shortPassword');
  if (p === 'mismatch') return msg('mismatch');
  return null;
}

/** The message of a refused sign-up address. */
export const signupCheckMessage = (check: 'disposable' | 'undeliverable'): AuthMessage => msg(check);

const RESET_KEYS: Partial<Record<PasswordResetError['kind'], AuthMessageKey>> = {
  'invalid-code': 'invalidCode', network: 'network', 'weak-password': 'weakPassword', 'same-password': 'samePassword',
  'signin-failed': 'signinFailed',
};

/** What a reset form shows for a failure; null for a captcha failure (the block says it). */
export function resetErrorMessage(err: unknown): AuthMessage | null {
  if (err instanceof CaptchaError) return null;
  if (!(err instanceof PasswordResetError)) return textOf(err);
  if (err.kind === 'rate-limited') return rateLimitMessage(err.retryAfterSeconds);
  const key = RESET_KEYS[err.kind];
  return key ? msg(key) : textOf(err);
}

/** A sign-in or sign-up failure: the backend's own message; a network failure says why. */
export function authErrorMessage(err: unknown): AuthMessage | null {
  if (err instanceof CaptchaError) return null;
  if (err instanceof AuthActionError && err.network) return msg('network');
  return textOf(err);
}
