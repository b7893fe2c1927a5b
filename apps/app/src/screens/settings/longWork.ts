// Long work with a progress figure that shows only once the work has run for a second.
import { useCallback, useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';

export const PROGRESS_AFTER_MS = 1000;

export interface LongWork {
  /** Label and fraction (null: unknown) while shown, else null. */
  shown: { label: string; fraction: number | null } | null;
  run<T>(label: string, work: (report: (label: string, fraction: number | null) => void) => Promise<T>): Promise<T>;
}

const perfNow = () => performance.now();

export function useLongWork(now: () => number = perfNow): LongWork {
  const [shown, setShown] = useState<LongWork['shown']>(null);
  const state = useRef<{ label: string; fraction: number | null; visible: boolean } | null>(null);
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);
  const run = useCallback(async <T,>(label: string, work: (report: (label: string, fraction: number | null) => void) => Promise<T>) => {
    const mine = { label, fraction: null as number | null, visible: false, drawn: '' };
    const start = now();
    state.current = mine;
    const timer = setTimeout(() => {
      mine.visible = true;
      if (alive.current && state.current === mine) setShown({ label: mine.label, fraction: mine.fraction });
    }, PROGRESS_AFTER_MS);
    try {
      return await work((l, f) => {
        mine.label = l;
        mine.fraction = f;
        // Work that yields through scheduler.yield (the key derivation in chromium) starves timers and
        // React's own scheduling: its reports show the figure themselves once the second has passed,
        // committed at once so the next frame paints it.
        // Drawn again only when the figure as shown changes: the derivation reports thousands of times.
        if (!mine.visible && now() - start >= PROGRESS_AFTER_MS) mine.visible = true;
        const drawn = `${l}|${f === null ? '' : Math.round(f * 100)}`;
        if (!mine.visible || drawn === mine.drawn || !alive.current || state.current !== mine) return;
        mine.drawn = drawn;
        flushSync(() => setShown({ label: l, fraction: f }));
      });
    } finally {
      clearTimeout(timer);
      if (state.current === mine) {
        state.current = null;
        if (alive.current) setShown(null);
      }
    }
  }, [now]);
  return { shown, run };
}

/** Lets a paint happen before synchronous work that blocks the page. */
export const nextFrame = () => new Promise<void>((r) => setTimeout(r, 0));
