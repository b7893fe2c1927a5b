// Error kinds of the account features and the classification of backend auth errors.

export type ResetErrorKind = 'network' | 'rate-limited' | 'weak-password' | 'same-password' | 'invalid-code' | 'signin-failed' | 'unknown';

export class PasswordResetError extends Error {
  override name = 'PasswordResetError';
  constructor(
    public kind: ResetErrorKind,
    message: string,
    public retryAfterSeconds: number | null = null,
  ) {
    super(message);
  }
}

export class CaptchaError extends Error {
  override name = 'CaptchaError';
  constructor(message = 'captcha unavailable') {
    super(message);
  }
}

export class WrongPasswordError extends Error {
  override name = 'WrongPasswordError';
  constructor() {
    super('wrong password');
  }
}

export class WrongCodeError extends Error {
  override name = 'WrongCodeError';
  constructor() {
    super('wrong or expired code');
  }
}

export class DeleteRpcError extends Error {
  override name = 'DeleteRpcError';
}

export interface BackendErrorLike {
  name?: string;
  status?: number;
  code?: string;
  message?: string;
}

const RATE_TEXT = 'for security purposes, you can only request this after';

function retryAfter(message: string): number | null {
  const m = /after (\d+) seconds?/i.exec(message);
  return m ? Number(m[1]) : null;
}

export function toResetError(error: unknown): PasswordResetError {
  const e = (error ?? {}) as BackendErrorLike;
  const message = typeof e.message === 'string' ? e.message : String(error);
  const lower = message.toLowerCase();
  if (e.name === 'AuthRetryableFetchError') return new PasswordResetError('network', message);
  if (e.status === 429 || e.code === 'over_request_rate_limit' || e.code === 'over_email_send_rate_limit' || lower.includes(RATE_TEXT)) {
    return new PasswordResetError('rate-limited', message, retryAfter(message));
  }
  if (e.code === 'weak_password' || e.name === 'AuthWeakPasswordError') return new PasswordResetError('weak-password', message);
  if (e.code === 'same_password') return new PasswordResetError('same-password', message);
  if (e.code === 'otp_expired' || lower.includes('token has expired or is invalid')) return new PasswordResetError('invalid-code', message);
  return new PasswordResetError('unknown', message);
}

/** True for the library's "could not reach the server" errors (its retryable fetch errors). */
export function isNetworkError(error: unknown): boolean {
  const e = error as BackendErrorLike | null;
  return !!e && (e.name === 'AuthRetryableFetchError' || (e.name === 'TypeError' && /fetch/i.test(e.message ?? '')));
}

export function isWrongCredentials(error: unknown): boolean {
  const e = (error ?? {}) as BackendErrorLike;
  return e.code === 'invalid_credentials' || (e.message ?? '').toLowerCase().includes('invalid login credentials');
}

/** A refused sign-in or sign-up: the backend's message, with its status and code kept for the form. */
export class AuthActionError extends Error {
  override name = 'AuthActionError';
  network: boolean;
  status: number | null;
  code: string | null;
  constructor(source: BackendErrorLike) {
    super(typeof source.message === 'string' ? source.message : 'request failed');
    this.network = isNetworkError(source);
    this.status = typeof source.status === 'number' ? source.status : null;
    this.code = typeof source.code === 'string' ? source.code : null;
  }
}
