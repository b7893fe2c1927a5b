// When the first screen of a page has been painted: the screen says when it has mounted, and the frame
// that shows it has been painted once a task queued from the next animation frame runs (a frame's
// callbacks run before its paint). Work that is to follow the first screen waits for it here.
import { useEffect } from 'react';

/** How long a start waits for a screen that never says it has mounted (one that does not take part). */
export const FIRST_SCREEN_FALLBACK_MS = 3000;

let mounted: (() => void) | null = null;
const mountedOnce = new Promise<void>((resolve) => {
  mounted = resolve;
});
let painted: Promise<void> | null = null;

/** Said by a screen when it is in the document; only the first call counts. */
export function firstScreenMounted(): void {
  mounted?.();
  mounted = null;
}

/** The hook form, for a screen's component. */
export function useFirstScreenMounted(): void {
  useEffect(firstScreenMounted, []);
}

type Raf = (cb: () => void) => number;

/** Settles once the first screen has been painted, or after the fallback when none says it has mounted. */
export function firstScreenPainted(fallbackMs = FIRST_SCREEN_FALLBACK_MS): Promise<void> {
  const raf = (globalThis as { requestAnimationFrame?: Raf }).requestAnimationFrame;
  // Without a page there is no screen to wait for.
  if (!raf || typeof document === 'undefined') return new Promise((resolve) => setTimeout(resolve, 0));
  painted ??= new Promise<void>((resolve) => {
    const timer = setTimeout(resolve, fallbackMs);
    void mountedOnce.then(() => raf(() => setTimeout(() => {
      clearTimeout(timer);
      resolve();
    }, 0)));
  });
  return painted;
}
