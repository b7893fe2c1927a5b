// Checks of the sign-in, sign-up and reset forms before anything is sent, and the texts of
// classified failures. Returns the English key of the message; screens translate it.
import { AuthActionError, CaptchaError, PasswordResetError } from './errors';
import { isPlausibleEmail } from './email-check';
import { checkNewPassword, isPlausibleResetCode, MIN_PASSWORD_LENGTH, normalizeResetCode } from './password-rules';

export type AuthMode = 'signin' | 'signup';

export function validateAuthForm(mode: AuthMode, email: string, password: string, repeat: string): string | null {
  if (!email.trim()) return 'Enter your email';
  if (mode === 'signup' && !isPlausibleEmail(email)) return 'Check the email address, it looks mistyped';
  if (password.length < MIN_PASSWORD_LENGTH) return 'Password needs at least 6 characters';
  if (mode === 'signup' && repeat !== password) return 'Passwords do not match';
  return null;
}

export function validateResetForm(code: string, password: string, repeat: string): string | null {
  if (!isPlausibleResetCode(normalizeResetCode(code))) return 'Enter the code from the email (digits only)';
  const p = checkNewPassword(password, repeat);
  if (p === 'short') return 'Password needs at least 6 characters';
  if (p === 'mismatch') return 'Passwords do not match';
  return null;
}

export const SIGNUP_CHECK_TEXT = {
  disposable: 'Temporary mailboxes are not accepted, use your real email',
  undeliverable: 'This domain cannot receive email, check the address for a typo',
} as const;

/** The text a reset form shows for a failure; null for a captcha failure (the block says it). */
export function resetErrorText(err: unknown): string | null {
  if (err instanceof CaptchaError) return null;
  if (!(err instanceof PasswordResetError)) return err instanceof Error ? err.message : String(err);
  switch (err.kind) {
    case 'invalid-code':
      return 'This code is wrong or has expired. Check it, or send a new one.';
    case 'rate-limited':
      return err.retryAfterSeconds !== null ? `Too many requests. Try again in ${err.retryAfterSeconds} s.` : 'Too many requests. Try again later.';
    case 'network':
      return 'Cannot reach the server. Check your connection and try again.';
    case 'weak-password':
      return 'This password is too weak. Choose a stronger one.';
    case 'same-password':
      return 'The new password must differ from the current one.';
    case 'signin-failed':
      return 'Your password was changed, but signing in failed. Go back and sign in with the new password.';
    default:
      return err.message;
  }
}

/** The text of a sign-in or sign-up failure: the backend's own message; a network failure says why. */
export function authErrorText(err: unknown): string | null {
  if (err instanceof CaptchaError) return null;
  if (err instanceof AuthActionError && err.network) return 'Cannot reach the server. Check your connection and try again.';
  return err instanceof Error ? err.message : String(err);
}
