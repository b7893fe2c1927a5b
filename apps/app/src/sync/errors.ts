// Error classes of the sync code; screens map the classes, never the messages.
function named<T extends string>(name: T, message: string) {
  return class extends Error {
    constructor(msg: string = message) {
      super(msg);
      this.name = name;
    }
  };
}

export class PassphraseRequiredError extends named('PassphraseRequiredError', 'a passphrase is required to unlock this account') {}
export class PassphraseDowngradeError extends named('PassphraseDowngradeError', 'extra privacy was turned off or the cloud copy was reset elsewhere') {}
export class AdoptChoiceRequiredError extends named('AdoptChoiceRequiredError', 'a decision is pending about this device\'s data') {}
export class PassphraseAlreadyOnError extends named('PassphraseAlreadyOnError', 'extra privacy is already on - enter the passphrase to keep syncing') {}
/** Only a passphrase that does not open the stored wrap; backend and network errors stay what they are. */
export class WrongPassphraseError extends named('WrongPassphraseError', 'wrong passphrase') {}
export class ResetIncompleteError extends named('ResetIncompleteError', 'a cloud reset did not finish - retry "Reset cloud copy" before syncing') {}
export class StaleKeyError extends named('StaleKeyError', 'this device was holding a rotated data key - recovering and retrying') {}
export class SyncLimitError extends Error {
  code: string;
  constructor(code: string) {
    super(`cloud sync limit reached (${code})`);
    this.name = 'SyncLimitError';
    this.code = code;
  }
}

/** A backend error object or thrown value as an Error carrying the backend's message. */
export function backendError(e: unknown, fallback = 'backend request failed'): Error {
  if (e instanceof Error) return e;
  const msg = e && typeof e === 'object' && typeof (e as { message?: unknown }).message === 'string' ? (e as { message: string }).message : '';
  return new Error(msg || fallback);
}
