import { afterEach, describe, expect, it, vi } from 'vitest';
import { reloadForNewBuild } from '@/platform/chunk-reload';
import { wheelHasNowhereToGo, type Overflow } from '@/platform/env';

type El = { scrollHeight: number; clientHeight: number; scrollTop: number; scrollWidth: number; clientWidth: number; scrollLeft: number; parentElement: El | null; overflow: Overflow };
const el = (o: Partial<El> = {}): El => ({ scrollHeight: 100, clientHeight: 100, scrollTop: 0, scrollWidth: 100, clientWidth: 100, scrollLeft: 0, parentElement: null, overflow: { x: 'visible', y: 'visible' }, ...o });
const over = (e: Element) => (e as unknown as El).overflow;
const wheel = (t: El, dx: number, dy: number) => wheelHasNowhereToGo(t as unknown as Element, dx, dy, over);

describe('wheel over a scroll view', () => {
  it.each([
    ['no movement', el(), 0, 0, false],
    ['list at its end, scrolling on', el({ overflow: { x: 'auto', y: 'auto' }, scrollHeight: 500, clientHeight: 100, scrollTop: 399.5 }), 0, 10, true],
    ['list at its end, scrolling back', el({ overflow: { x: 'auto', y: 'auto' }, scrollHeight: 500, clientHeight: 100, scrollTop: 399.5 }), 0, -10, false],
    ['hidden overflow never scrolls', el({ overflow: { x: 'hidden', y: 'hidden' }, scrollHeight: 500, clientHeight: 100 }), 0, 10, true],
  ])('%s', (_n, target, dx, dy, expected) => {
    expect(wheel(target, dx, dy)).toBe(expected);
  });

  it('an ancestor that can still move lets the wheel through', () => {
    const parent = el({ overflow: { x: 'auto', y: 'scroll' }, scrollHeight: 300, scrollTop: 0 });
    expect(wheel(el({ parentElement: parent }), 0, 5)).toBe(false);
  });
});

describe('missing-chunk reload', () => {
  afterEach(() => vi.unstubAllGlobals());
  function session() {
    const m = new Map<string, string>();
    vi.stubGlobal('sessionStorage', { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k) });
  }

  it('reloads once per minute and never while offline', () => {
    session();
    const reload = vi.fn();
    vi.stubGlobal('navigator', { onLine: true });
    expect(reloadForNewBuild(100_000, reload)).toBe(true);
    expect(reloadForNewBuild(159_999, reload)).toBe(false);
    expect(reloadForNewBuild(160_000, reload)).toBe(true);
    vi.stubGlobal('navigator', { onLine: false });
    expect(reloadForNewBuild(500_000, reload)).toBe(false);
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it('does not reload when the guard cannot be stored', () => {
    vi.stubGlobal('navigator', { onLine: true });
    vi.stubGlobal('sessionStorage', { getItem: () => null, setItem: () => { throw new Error('denied'); }, removeItem: () => {} });
    const reload = vi.fn();
    expect(reloadForNewBuild(1, reload)).toBe(false);
    expect(reload).not.toHaveBeenCalled();
  });
});
