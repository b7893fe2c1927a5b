import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSyncIndicatorHold, createSyncPressFeedback } from '@/sync/button';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('sync button timings', () => {
  it('a quick success shows busy for 600 ms, then done for 2000 ms; a failure goes back to idle', async () => {
    const states: [number, string][] = [];
    const start = Date.now();
    const fb = createSyncPressFeedback((s) => states.push([Date.now() - start, s]));
    fb.press(new Promise((r) => setTimeout(() => r(true), 100)));
    await vi.advanceTimersByTimeAsync(3000);
    expect(states).toEqual([
      [0, 'busy'],
      [600, 'done'],
      [2600, 'idle'],
    ]);
    states.length = 0;
    const t1 = Date.now();
    fb.press(Promise.reject(new Error('x')));
    await vi.advanceTimersByTimeAsync(1000);
    expect(states.map(([t, s]) => [t - (t1 - start), s])).toEqual([
      [0, 'busy'],
      [600, 'idle'],
    ]);
  });

  it('only the latest press reports, and dispose silences all', async () => {
    const states: string[] = [];
    const fb = createSyncPressFeedback((s) => states.push(s));
    fb.press(new Promise((r) => setTimeout(() => r(true), 50)));
    fb.press(new Promise((r) => setTimeout(() => r(false), 100)));
    await vi.advanceTimersByTimeAsync(1000);
    expect(states).toEqual(['busy', 'busy', 'idle']);
    fb.press(new Promise((r) => setTimeout(() => r(true), 50)));
    fb.dispose();
    await vi.advanceTimersByTimeAsync(3000);
    expect(states).toEqual(['busy', 'busy', 'idle', 'busy']);
  });

  it('the indicator shows only for cycles longer than 400 ms', async () => {
    const seen: string[] = [];
    const hold = createSyncIndicatorHold(() => seen.push('show'), () => seen.push('hide'));
    hold.notify(true);
    await vi.advanceTimersByTimeAsync(300);
    hold.notify(false);
    await vi.advanceTimersByTimeAsync(500);
    expect(seen).toEqual(['hide']);
    hold.notify(true);
    await vi.advanceTimersByTimeAsync(450);
    hold.notify(false);
    expect(seen).toEqual(['hide', 'show', 'hide']);
  });
});
