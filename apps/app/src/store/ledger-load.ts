// The ledger is the largest table, and only some figures read it: a page's start reads it once the
// first screen has painted. Until it is in, `ledgerPending` is set: its readers show that they are
// loading, and the actions that read it are held (run once each, in call order, as soon as it is in)
// so that none decides on a partial ledger. A held call answers as one that did nothing.
import type { AppActions, GetState, LedgerEntry, SetState } from './types';

/** What a held call answers at once, for each action that reads the ledger. */
const HELD_ANSWERS = {
  completeTask: null, reopenTask: null, checkInStreak: null,
  completeGoal: { bonusXp: 0, levelAfter: 1 }, restoreGoal: undefined, deleteGoal: undefined,
  completePlan: { bonusXp: 0 }, deletePlan: undefined, completeStage: null, deleteStage: undefined,
  checkInHabit: null, uncheckHabit: null, slipHabit: null, undoSlip: false, applyManualPenalty: { applied: 0 },
  redeemReward: { ok: false, coinsSpent: 0, xpEarned: 0 }, claimQuest: null,
} satisfies { [K in keyof AppActions]?: ReturnType<AppActions[K]> };

export type HeldAction = keyof typeof HELD_ANSWERS;
export const HELD_ACTIONS = Object.keys(HELD_ANSWERS) as HeldAction[];

export interface LedgerLoad {
  /** Settles when a deferred read (if one was started) is in; never rejects. */
  settled(): Promise<void>;
  /** Runs `read` once the first screen has painted; held calls run right after it (none if it failed). */
  start(read: () => Promise<void>): Promise<void>;
  /** The actions with the ledger readers among them held while the read is under way. */
  hold(actions: AppActions): AppActions;
  /** The read is in: clears the flag and runs the held calls in the same turn, so that no frame is drawn
   *  with the ledger in and a press made meanwhile not yet done. */
  release(set: SetState): void;
}

// Two frames, then a task: the frame that shows the first screen has been painted by then.
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    const raf = (globalThis as { requestAnimationFrame?: (cb: () => void) => number }).requestAnimationFrame;
    if (!raf) return void setTimeout(resolve, 0);
    raf(() => raf(() => setTimeout(resolve, 0)));
  });
}

export function createLedgerLoad(get: GetState): LedgerLoad {
  let running: Promise<void> | null = null;
  const queue: (() => void)[] = [];
  const flush = () => {
    while (queue.length && !get().ledgerPending) queue.shift()!();
  };
  const settled = () => running ?? Promise.resolve();
  return {
    settled,
    release(set) {
      set({ ledgerPending: false });
      flush();
    },
    start(read) {
      const run = afterPaint().then(read);
      const done: Promise<void> = run.catch(() => undefined).finally(() => {
        if (running === done) running = null;
        flush();
      });
      running = done;
      return run;
    },
    hold(actions) {
      const out: AppActions = { ...actions };
      for (const name of HELD_ACTIONS) {
        const real = actions[name];
        Object.assign(out, {
          [name]: (...args: unknown[]) => {
            if (!get().ledgerPending) return Reflect.apply(real, undefined, args);
            queue.push(() => void Reflect.apply(real, undefined, args));
            return HELD_ANSWERS[name];
          },
        });
      }
      // Only turning escrow off reads the ledger (its held entries are released).
      const updateSettings = actions.updateSettings;
      out.updateSettings = (patch) => {
        if (!patch?.escrow || !get().ledgerPending) return updateSettings(patch);
        queue.push(() => void updateSettings(patch));
      };
      // In the same queue as the held calls, so a caller's follow-up sees what was asked before it.
      out.afterLedger = (run) => {
        if (get().ledgerPending) queue.push(run);
        else run();
      };
      // Whole-state reads and writes wait for the read rather than be held.
      out.importState = async (text) => (await settled(), actions.importState(text));
      out.resetAll = async () => (await settled(), actions.resetAll());
      return out;
    },
  };
}

/** The loaded ledger with what actions added meanwhile (by id; the one in memory is the newer). */
export function withEntriesAdded(loaded: LedgerEntry[], inMemory: LedgerEntry[]): LedgerEntry[] {
  if (!inMemory.length) return loaded;
  const mine = new Map(inMemory.map((e) => [e.id, e]));
  const out = loaded.map((e) => mine.get(e.id) ?? e);
  const have = new Set(loaded.map((e) => e.id));
  for (const e of inMemory) if (!have.has(e.id)) out.push(e);
  return out;
}
