// Long work with a progress figure that shows only once the work has run for a second.
import { useCallback, useEffect, useRef, useState } from 'react';

export const PROGRESS_AFTER_MS = 1000;

export interface LongWork {
  /** Label and fraction (null: unknown) while shown, else null. */
  shown: { label: string; fraction: number | null } | null;
  run<T>(label: string, work: (report: (label: string, fraction: number | null) => void) => Promise<T>): Promise<T>;
}

export function useLongWork(): LongWork {
  const [shown, setShown] = useState<LongWork['shown']>(null);
  const state = useRef<{ label: string; fraction: number | null; visible: boolean } | null>(null);
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);
  const run = useCallback(async <T,>(label: string, work: (report: (label: string, fraction: number | null) => void) => Promise<T>) => {
    const mine = { label, fraction: null as number | null, visible: false };
    state.current = mine;
    const timer = setTimeout(() => {
      mine.visible = true;
      if (alive.current && state.current === mine) setShown({ label: mine.label, fraction: mine.fraction });
    }, PROGRESS_AFTER_MS);
    try {
      return await work((l, f) => {
        mine.label = l;
        mine.fraction = f;
        if (mine.visible && alive.current && state.current === mine) setShown({ label: l, fraction: f });
      });
    } finally {
      clearTimeout(timer);
      if (state.current === mine) {
        state.current = null;
        if (alive.current) setShown(null);
      }
    }
  }, []);
  return { shown, run };
}

/** Lets a paint happen before synchronous work that blocks the page. */
export const nextFrame = () => new Promise<void>((r) => setTimeout(r, 0));
