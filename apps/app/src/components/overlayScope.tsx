// The wrapper the app puts around each dialog's and sheet's content (the chrome gives each overlay its
// own layer of tour highlights), so the design system does not import the app chrome.
import { createContext, useContext, type ComponentType, type ReactNode } from 'react';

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
