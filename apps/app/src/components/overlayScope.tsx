// The wrapper the app puts around each dialog's and sheet's content (the chrome gives each overlay its
// own layer of tour highlights), so the design system does not import the app chrome.
import { createContext, useContext, useLayoutEffect, useRef, type ComponentType, type ReactNode } from 'react';

const ScopeContext = createContext<ComponentType<{ children: ReactNode }> | null>(null);

export const OverlayScopeProvider = ScopeContext.Provider;

export function OverlayScope({ children }: { children: ReactNode }) {
  const Scope = useContext(ScopeContext);
  return Scope ? <Scope>{children}</Scope> : <>{children}</>;
}

// False inside a tab screen kept mounted but hidden: what it draws into the body (a toast) escapes the hiding, and
// its timers are stopped with its effects, so it must not draw there until it is shown again.
const ShownContext = createContext(true);

export const ScreenShownProvider = ShownContext.Provider;

export function useScreenShown(): boolean {
  return useContext(ShownContext);
}

// How many times a kept tab screen has been opened: it goes up each time the screen is shown again after another
// one, not when a form opens over it and closes. A screen built afresh for each visit stays at 0. It comes in a
// holder each screen keeps for its life: as a value, each opening drew again every part of the screen that read
// it, and a screen's toast is read at its top.
export interface OpenedCount { count: number }
const OpenedContext = createContext<OpenedCount>({ count: 0 });

export const ScreenOpenedProvider = OpenedContext.Provider;

/**
 * Runs `reset` when a kept screen is opened again, before it shows: what a screen sets back when it is opened.
 * `reset` may only set state of the component that calls this. A screen shown again runs its layout effects anew,
 * where the count is looked at; a screen drawn ahead, hidden, runs them first at its first opening.
 */
export function useOnOpenedAgain(reset: () => void): void {
  const opened = useContext(OpenedContext);
  const seen = useRef<number | null>(null);
  const latest = useRef(reset);
  latest.current = reset;
  useLayoutEffect(() => {
    const before = seen.current;
    seen.current = opened.count;
    if (before !== null && before !== opened.count) latest.current();
  });
}
