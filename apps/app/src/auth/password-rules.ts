// Rules of new passwords and e-mailed codes.
export const MIN_PASSWORD_LENGTH = 6;
export const RESEND_COOLDOWN_SECONDS = 60;

export function checkNewPassword(password: string, repeat: string): 'short' | 'mismatch' | null {
  if (password.length < MIN_PASSWORD_LENGTH) return 'short';
  if (password !== repeat) return 'mismatch';
  return null;
}

export function normalizeResetCode(text: string): string {
  return text.replace(/\s+/g, '');
}

export function isPlausibleResetCode(text: string): boolean {
  return /^[0-9]{6,10}$/.test(text);
}
