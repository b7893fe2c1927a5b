// The few facts about the page that the theme needs at load.
import { Appearance } from 'react-native';

export const hasDomNow = (): boolean =>
  typeof window !== 'undefined' && typeof (window as { addEventListener?: unknown }).addEventListener === 'function';

export const DARK_QUERY = '(prefers-color-scheme: dark)';
export const REDUCED_MOTION_QUERY = '(prefers-reduced-motion: reduce)';

function mediaMatches(query: string): boolean | null {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return null;
  try {
    return window.matchMedia(query).matches;
  } catch {
    return null;
  }
}

// The dark-scheme query is asked once and then followed through its change event: resolving a theme
// happens on every render of many components.
let darkQuery: MediaQueryList | null = null;
let darkNow = false;
const darkListeners = new Set<() => void>();

export function systemIsDark(): boolean {
  if (darkQuery) return darkNow;
  if (typeof window !== 'undefined' && typeof window.matchMedia === 'function') {
    try {
      darkQuery = window.matchMedia(DARK_QUERY);
      darkNow = darkQuery.matches;
      darkQuery.addEventListener?.('change', (e) => {
        darkNow = e.matches;
        darkListeners.forEach((cb) => cb());
      });
      return darkNow;
    } catch {
      darkQuery = null;
    }
  }
  try {
    return Appearance?.getColorScheme?.() === 'dark';
  } catch {
    return false;
  }
}

/**
 * Calls `cb` after each change of the system's dark preference, once `systemIsDark` already gives the new
 * value: a listener of its own on the query could run first and resolve the theme from the old one.
 */
export function subscribeSystemDark(cb: () => void): () => void {
  systemIsDark();
  darkListeners.add(cb);
  return () => void darkListeners.delete(cb);
}

export function prefersReducedMotion(): boolean {
  return mediaMatches(REDUCED_MOTION_QUERY) === true;
}
