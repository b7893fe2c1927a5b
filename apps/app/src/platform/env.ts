// Facts about the page's environment, computed once at load, and guarded access to its storages.
// Storage never throws: reads give null, writes and removals are dropped.

type Win = Window & typeof globalThis;

const win: Win | undefined = typeof window !== 'undefined' ? (window as Win) : undefined;

export const hasDom: boolean = !!win && typeof win.addEventListener === 'function';

export const IS_MAC: boolean =
  hasDom && typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform ?? '');

export const hasFinePointer: boolean = (() => {
  if (!hasDom || typeof win!.matchMedia !== 'function') return false;
  try {
    return win!.matchMedia('(any-pointer: fine)').matches;
  } catch {
    return false;
  }
})();

const noop = () => {};
export const addWindowListener: Window['addEventListener'] = hasDom
  ? win!.addEventListener.bind(win!)
  : (noop as Window['addEventListener']);
export const removeWindowListener: Window['removeEventListener'] = hasDom
  ? win!.removeEventListener.bind(win!)
  : (noop as Window['removeEventListener']);

function storage(kind: 'localStorage' | 'sessionStorage'): Storage | null {
  try {
    const s = (globalThis as Record<string, unknown>)[kind] as Storage | undefined;
    return s ?? null;
  } catch {
    return null;
  }
}

export function readLocal(key: string): string | null {
  try {
    return storage('localStorage')?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeLocal(key: string, value: string): void {
  try {
    storage('localStorage')?.setItem(key, value);
  } catch {
    // preferences are optional
  }
}

export function removeLocal(key: string): void {
  try {
    storage('localStorage')?.removeItem(key);
  } catch {
    // ignored
  }
}

export function readSession(key: string): string | null {
  try {
    return storage('sessionStorage')?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeSession(key: string, value: string): void {
  try {
    storage('sessionStorage')?.setItem(key, value);
  } catch {
    // ignored
  }
}

export function removeSession(key: string): void {
  try {
    storage('sessionStorage')?.removeItem(key);
  } catch {
    // ignored
  }
}

export type Overflow = { x: string; y: string };

/** The nearest element from `target` up the tree that a wheel movement can scroll, or null. */
export function wheelScroller(target: Element | null, dx: number, dy: number, getOverflow: (el: Element) => Overflow): Element | null {
  const vertical = Math.abs(dy) >= Math.abs(dx);
  const delta = vertical ? dy : dx;
  if (delta === 0) return null;
  for (let el: Element | null = target; el; el = el.parentElement) {
    const o = getOverflow(el);
    const mode = vertical ? o.y : o.x;
    if (mode !== 'auto' && mode !== 'scroll') continue;
    const range = vertical ? el.scrollHeight - el.clientHeight : el.scrollWidth - el.clientWidth;
    if (range <= 0) continue;
    const offset = vertical ? el.scrollTop : el.scrollLeft;
    if (delta < 0 ? offset > 0 : offset < range - 1) return el;
  }
  return null;
}

/** True when a wheel movement over `target` cannot scroll anything on its way up the tree. */
export function wheelHasNowhereToGo(target: Element | null, dx: number, dy: number, getOverflow: (el: Element) => Overflow): boolean {
  return (dx !== 0 || dy !== 0) && wheelScroller(target, dx, dy, getOverflow) === null;
}

// Runs `cb` in an idle period (within `timeout` ms), or after `fallback` ms where the engine has no idle
// callbacks; returns the cancel.
export function whenIdle(cb: () => void, timeout: number, fallback: number): () => void {
  const w = window as { requestIdleCallback?: (cb: () => void, o?: { timeout: number }) => number; cancelIdleCallback?: (id: number) => void };
  if (w.requestIdleCallback && w.cancelIdleCallback) {
    const id = w.requestIdleCallback(cb, { timeout });
    return () => w.cancelIdleCallback!(id);
  }
  const id = window.setTimeout(cb, fallback);
  return () => window.clearTimeout(id);
}
