// An import's failure outcome outlives the screen and the page: the import may end after the user left
// Settings, and a toast would be gone unread. It is held, and kept on the device, until the user dismisses it.
import { create } from 'zustand';
import { readLocal, removeLocal, writeLocal } from '@/platform/env';
import { IMPORT_FAILURE_REASONS, type ImportFailure, type ImportFailureReason } from '@/store';

export type HeldImportResult = 'write-failed' | 'rollback-failed';
export interface HeldImportOutcome extends ImportFailure {
  result: HeldImportResult;
}

export const IMPORT_NOTICE_KEY = 'tallowind-import-notice';

/** The kept outcome, or null when there is none or it is not one this build wrote. */
function stored(): HeldImportOutcome | null {
  const text = readLocal(IMPORT_NOTICE_KEY);
  if (!text) return null;
  try {
    const v = JSON.parse(text) as Partial<HeldImportOutcome>;
    if (v.result !== 'write-failed' && v.result !== 'rollback-failed') return null;
    const reason = (IMPORT_FAILURE_REASONS as readonly string[]).includes(v.reason as string) ? (v.reason as ImportFailureReason) : 'other';
    return { result: v.result, reason, detail: typeof v.detail === 'string' ? v.detail : null };
  } catch {
    return null;
  }
}

interface ImportOutcomeState {
  outcome: HeldImportOutcome | null;
  hold(outcome: HeldImportOutcome): void;
  dismiss(): void;
}

export const useImportOutcome = create<ImportOutcomeState>((set) => ({
  outcome: stored(),
  hold: (outcome) => {
    writeLocal(IMPORT_NOTICE_KEY, JSON.stringify(outcome));
    set({ outcome });
  },
  dismiss: () => {
    removeLocal(IMPORT_NOTICE_KEY);
    set({ outcome: null });
  },
}));
