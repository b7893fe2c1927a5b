// One calendar pull at a time for the whole page, and at most one unforced pull per 30 s.
import { pullGoogleCalendarEvents } from './sync';

export interface PullGate<T> {
  (force?: boolean): Promise<T> | null;
  idle(): Promise<void>;
}

export function createPullGate<T>(run: () => Promise<T>, minIntervalMs: number, now: () => number = Date.now): PullGate<T> {
  let running: Promise<T> | null = null;
  let lastStart = -Infinity;
  const gate = ((force = false) => {
    if (running) return running;
    if (!force && now() - lastStart < minIntervalMs) return null;
    lastStart = now();
    const p = run().finally(() => {
      if (running === p) running = null;
    });
    running = p;
    return p;
  }) as PullGate<T>;
  gate.idle = async () => {
    const r = running;
    if (r) await r.then(() => undefined, () => undefined);
  };
  return gate;
}

const gate = createPullGate(() => pullGoogleCalendarEvents(), 30000);

export function pullGoogleCalendar(force = false): Promise<number> | null {
  return gate(force);
}

/** Resolves when a running pull has settled, or after 5 s at most; never rejects. */
export function googlePullIdle(): Promise<void> {
  return Promise.race([gate.idle(), new Promise<void>((r) => setTimeout(r, 5000))]);
}
