// Number guards shared by the rules: stored data may come from another device or an old version.

/** Nearest integer, halves toward +infinity (12.5 → 13, −12.5 → −12); never −0. */
export function roundHalfUp(n: number): number {
  const r = Math.floor(n + 0.5);
  return r === 0 ? 0 : r;
}

/** A finite number, else the fallback (NaN, ±Infinity, strings and null all fall back). */
export function finiteOr(n: unknown, fallback: number): number {
  return typeof n === 'number' && Number.isFinite(n) ? n : fallback;
}

/** A whole amount for a balance: non-finite reads as 0, fractions round half up. */
export function wholeAmount(n: unknown): number {
  return roundHalfUp(finiteOr(n, 0));
}
