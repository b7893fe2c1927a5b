// An import's failure outcome outlives the screen: the import may end after the user left Settings,
// and a toast would be gone unread. It is held here until the user dismisses it.
import { create } from 'zustand';

export type HeldImportOutcome = 'write-failed' | 'rollback-failed';

interface ImportOutcomeState {
  outcome: HeldImportOutcome | null;
  hold(outcome: HeldImportOutcome): void;
  dismiss(): void;
}

export const useImportOutcome = create<ImportOutcomeState>((set) => ({
  outcome: null,
  hold: (outcome) => set({ outcome }),
  dismiss: () => set({ outcome: null }),
}));
