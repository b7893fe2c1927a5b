// The tour's wait for a missing target on a fake clock: it runs out only over time and frames the step's
// screen was settled for, starts again after a stretch of loading, and gives up on a screen that never settles.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MISSING_HOLD_MS, MISSING_WAIT_FRAMES, MISSING_WAIT_MS, waitForMissing, type WaitClock } from '@/tour/missingWait';
import { routeFileOf } from '@/chrome/routeFile';

const FRAME_MS = 16;
// Frames drawn every FRAME_MS, or not at all while the page is too busy to draw.
let drawing = true;
const clock: WaitClock = {
  after: (ms, cb) => {
    const id = setTimeout(cb, ms);
    return () => clearTimeout(id);
  },
  frame: (cb) => {
    const id = setInterval(() => {
      if (!drawing) return;
      clearInterval(id);
      cb();
    }, FRAME_MS);
    return () => clearInterval(id);
  },
};

/** A wait over a screen whose settled state the test sets. */
function screen(settled: boolean) {
  const state = { settled, gaveUp: false, changed: () => {} };
  const cancel = waitForMissing(
    { settled: () => state.settled, watch: (changed) => ((state.changed = changed), () => (state.changed = () => {})), giveUp: () => void (state.gaveUp = true) },
    clock,
  );
  const set = (settled: boolean) => {
    state.settled = settled;
    state.changed();
  };
  return { state, set, cancel };
}

beforeEach(() => {
  vi.useFakeTimers();
  drawing = true;
});
afterEach(() => vi.useRealTimers());

describe('the missing-target wait', () => {
  it('gives a settled screen without its target up after the wait, not before', () => {
    const { state } = screen(true);
    vi.advanceTimersByTime(MISSING_WAIT_MS - 1);
    expect(state.gaveUp).toBe(false);
    vi.advanceTimersByTime(FRAME_MS * 10);
    expect(state.gaveUp).toBe(true);
  });

  it('does not run out while the screen is loading, however long, and counts anew once it settles', () => {
    const { state, set } = screen(false);
    vi.advanceTimersByTime(MISSING_WAIT_MS * 8);
    expect(state.gaveUp).toBe(false);
    set(true);
    vi.advanceTimersByTime(MISSING_WAIT_MS / 2);
    // Loading again (data still coming) drops what was counted.
    set(false);
    vi.advanceTimersByTime(MISSING_WAIT_MS * 2);
    set(true);
    vi.advanceTimersByTime(MISSING_WAIT_MS - FRAME_MS * 10);
    expect(state.gaveUp).toBe(false);
    vi.advanceTimersByTime(FRAME_MS * 20);
    expect(state.gaveUp).toBe(true);
  });

  it('waits for drawn frames too: a page too busy to draw has not shown its screen', () => {
    const { state } = screen(true);
    drawing = false;
    vi.advanceTimersByTime(MISSING_WAIT_MS * 4);
    expect(state.gaveUp).toBe(false);
    drawing = true;
    vi.advanceTimersByTime(MISSING_WAIT_FRAMES * FRAME_MS * 2);
    expect(state.gaveUp).toBe(true);
  });

  it('gives up on a screen that never settles after the hold, and once only', () => {
    let calls = 0;
    waitForMissing({ settled: () => false, watch: () => () => {}, giveUp: () => void (calls += 1) }, clock);
    vi.advanceTimersByTime(MISSING_HOLD_MS - 1);
    expect(calls).toBe(0);
    vi.advanceTimersByTime(MISSING_HOLD_MS);
    expect(calls).toBe(1);
  });

  it('a cancelled wait never gives up and stops watching', () => {
    const { state, set, cancel } = screen(true);
    cancel();
    set(true);
    vi.advanceTimersByTime(MISSING_HOLD_MS * 2);
    expect(state.gaveUp).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('the route file of a path', () => {
  const KEYS = ['./_layout.tsx', './+not-found.tsx', './index.tsx', './tasks.tsx', './tasks/[id].tsx', './tasks/new.tsx', './goals/[id].tsx', './goals/[id]/stages/[stageId].tsx', './(tabs)/agent.tsx'];
  it.each([
    ['/tasks', './tasks.tsx'],
    ['/tasks/new', './tasks/new.tsx'],
    ['/tasks/t1?from=today', './tasks/[id].tsx'],
    ['/goals/g1/stages/s2', './goals/[id]/stages/[stageId].tsx'],
    ['/agent', './(tabs)/agent.tsx'],
    ['/', './index.tsx'],
    ['/nowhere/at/all', null],
  ])('%s is served by %s', (path, key) => expect(routeFileOf(path, KEYS)).toBe(key));
});
