// How the settings screen reads what is typed into its number fields and its passphrase dialog.
import { MIN_EXPORT_PASSWORD_LEN } from '@/store/export-crypto';
import { PassphraseAlreadyOnError, WrongPassphraseError } from '@/sync/errors';

/** A base-10 integer from the leading digits ("12abc" is 12, "3.9" is 3), or null. */
export function leadingInt(text: string): number | null {
  const m = /^\s*(\d+)/.exec(text);
  return m ? Number.parseInt(m[1], 10) : null;
}

/**
 * The hour of the day-start field: the one or two leading digits; in 12-hour format "am" or "pm"
 * anywhere decides the half (else the current half of `current`). Null when nothing usable.
 */
export function parseDayStart(text: string, format: '24h' | '12h', current: number): number | null {
  const m = /^(\d{1,2})/.exec(text);
  if (!m) return null;
  let hour = Number(m[1]);
  if (format === '12h' && hour >= 1 && hour <= 12) {
    const lower = text.toLowerCase();
    const am = lower.indexOf('am');
    const pm = lower.indexOf('pm');
    const isPm = am < 0 && pm < 0 ? current >= 12 : pm >= 0 && (am < 0 || pm < am);
    hour = (hour % 12) + (isPm ? 12 : 0);
  }
  return hour >= 0 && hour <= 23 ? hour : null;
}

/** The whole hour as the field first shows it: 04:00, or 4:00 AM. */
export function dayStartText(hour: number, format: '24h' | '12h'): string {
  if (format === '24h') return `${String(hour).padStart(2, '0')}:00`;
  const h12 = hour % 12 === 0 ? 12 : hour % 12;
  return `${h12}:00 ${hour >= 12 ? 'PM' : 'AM'}`;
}

export const MIN_PASSPHRASE_LEN = MIN_EXPORT_PASSWORD_LEN;

export type PassphraseDialogMode = 'enable' | 'unlock' | 'disable';
export type DialogPhase = 'idle' | 'submitting' | 'error';
export type PassphraseCheck = { ok: true } | { ok: false; reason: 'empty' | 'too-short' | 'mismatch' | 'unacknowledged' };

export function validatePassphraseFields(mode: PassphraseDialogMode, passphrase: string, confirm: string, acknowledged: boolean): PassphraseCheck {
  if (mode !== 'enable') return passphrase ? { ok: true } : { ok: false, reason: 'empty' };
  if (passphrase.length < MIN_PASSPHRASE_LEN) return { ok: false, reason: 'too-short' };
  if (confirm !== passphrase) return { ok: false, reason: 'mismatch' };
  if (!acknowledged) return { ok: false, reason: 'unacknowledged' };
  return { ok: true };
}

export const canSubmit = (phase: DialogPhase) => phase !== 'submitting';

export function reduceDialogPhase(phase: DialogPhase, event: 'submit' | 'success' | 'failure' | 'edit'): DialogPhase {
  switch (event) {
    case 'submit':
      return 'submitting';
    case 'success':
      return 'idle';
    case 'failure':
      return 'error';
    case 'edit':
      return phase === 'error' ? 'idle' : phase;
  }
}

export type ShownError = { kind: 'already-on' } | { kind: 'wrong' } | { kind: 'enable-failed' } | { kind: 'other'; reason: string };

/** Only a failed unwrap says the passphrase is wrong; anything else names its own reason. */
export function classifyPassphraseError(mode: PassphraseDialogMode, e: unknown): ShownError {
  if (e instanceof PassphraseAlreadyOnError) return { kind: 'already-on' };
  if (e instanceof WrongPassphraseError) return { kind: 'wrong' };
  if (mode === 'enable') return { kind: 'enable-failed' };
  return { kind: 'other', reason: e instanceof Error && e.message ? e.message : String(e) };
}

