// Reloads the page once when a script chunk of an older deployment can no longer be fetched.
import { readSession, writeSession } from './env';
import { isDesktopShell } from './shell';

export const CHUNK_RELOAD_KEY = 'chunk-reload-at';
export const CHUNK_RELOAD_MIN_INTERVAL_MS = 60_000;

export function reloadForNewBuild(now: number = Date.now(), reload: () => void = () => window.location.reload()): boolean {
  try {
    if (typeof navigator !== 'undefined' && navigator.onLine === false) return false;
    const last = Number(readSession(CHUNK_RELOAD_KEY));
    if (last && now - last < CHUNK_RELOAD_MIN_INTERVAL_MS) return false;
    writeSession(CHUNK_RELOAD_KEY, String(now));
    if (readSession(CHUNK_RELOAD_KEY) !== String(now)) return false; // without storage the guard cannot hold
    reload();
    return true;
  } catch {
    return false;
  }
}

export function isStaleChunkError(event: Event, origin: string): boolean {
  const el = event.target as { tagName?: string; src?: string } | null;
  return !!el && el.tagName === 'SCRIPT' && typeof el.src === 'string' && el.src.startsWith(`${origin}/_expo/static/`);
}

export function installChunkReload(): void {
  if (typeof window === 'undefined' || typeof window.addEventListener !== 'function' || isDesktopShell()) return;
  window.addEventListener(
    'error',
    (event) => {
      if (isStaleChunkError(event, window.location.origin)) reloadForNewBuild();
    },
    true,
  );
}

installChunkReload();
