// How long the tour waits for a step's target before it gives the step up. The wait counts only while
// the step's screen is settled (its route's code in, nothing on it still loading) and starts again after
// each stretch of loading: a slow machine still fetching or mounting the screen does not lose the step,
// while a settled screen without the target gives it up after MISSING_WAIT_MS and as many drawn frames
// (a page too busy to draw has not shown its screen yet). A screen that never settles is given up on
// after MISSING_HOLD_MS.

export const MISSING_WAIT_MS = 2500;
/** 2.5 s at 60 Hz. */
export const MISSING_WAIT_FRAMES = 150;
export const MISSING_HOLD_MS = 60_000;

export interface WaitClock {
  after(ms: number, cb: () => void): () => void;
  /** Calls `cb` at the next drawn frame; null where nothing is drawn. */
  frame: ((cb: () => void) => () => void) | null;
}

export const pageClock: WaitClock = {
  after: (ms, cb) => {
    const id = setTimeout(cb, ms);
    return () => clearTimeout(id);
  },
  frame:
    typeof requestAnimationFrame === 'function'
      ? (cb) => {
          const id = requestAnimationFrame(cb);
          return () => cancelAnimationFrame(id);
        }
      : null,
};

export interface MissingWait {
  /** The step's screen is there to look for the target in. */
  settled: () => boolean;
  /** Calls `changed` whenever `settled` may have changed; returns the unsubscribe. */
  watch: (changed: () => void) => () => void;
  giveUp: () => void;
}

/** Calls `giveUp` once the wait has run out; returns the cancel. */
export function waitForMissing({ settled, watch, giveUp }: MissingWait, clock: WaitClock = pageClock): () => void {
  let over = false;
  let counting: (() => void) | null = null;
  const count = () => {
    let frames = 0;
    let waited = false;
    let cancelFrame: (() => void) | null = null;
    const check = () => {
      if (waited && (!clock.frame || frames >= MISSING_WAIT_FRAMES)) end(true);
    };
    const frame = clock.frame;
    const tick = () => {
      cancelFrame = null;
      frames += 1;
      if (frames < MISSING_WAIT_FRAMES) cancelFrame = frame!(tick);
      else check();
    };
    if (frame) cancelFrame = frame(tick);
    const cancelTimer = clock.after(MISSING_WAIT_MS, () => {
      waited = true;
      check();
    });
    return () => {
      cancelTimer();
      cancelFrame?.();
    };
  };
  const update = () => {
    if (over) return;
    const ready = settled();
    if (ready && !counting) counting = count();
    else if (!ready && counting) {
      counting();
      counting = null;
    }
  };
  const unwatch = watch(update);
  const cancelCeiling = clock.after(MISSING_HOLD_MS, () => end(true));
  function end(ranOut: boolean) {
    if (over) return;
    over = true;
    unwatch();
    cancelCeiling();
    counting?.();
    counting = null;
    if (ranOut) giveUp();
  }
  update();
  return () => end(false);
}
