// Record identifiers and the timestamp text every stored time uses.

interface CryptoLike {
  randomUUID?: () => string;
}

/** A random version-4 UUID where the platform has one, else "id-<ms base 36>-<random base 36>". */
export function uid(): string {
  const c = (globalThis as { crypto?: CryptoLike }).crypto;
  if (c && typeof c.randomUUID === 'function') return c.randomUUID();
  return fallbackUid(Date.now(), Math.random());
}

export function fallbackUid(nowMs: number, random: number): string {
  return `id-${nowMs.toString(36)}-${random.toString(36).slice(2, 10)}`;
}

/** The current instant as ISO-8601 UTC with milliseconds, which compares correctly as text. */
export function nowIso(now: number | Date = Date.now()): string {
  return new Date(typeof now === 'number' ? now : now.getTime()).toISOString();
}
