// List helpers shared by the screens and the components that follow the store's lists from one to the next.

/**
 * The records of `before` missing from `after` when `after` is `before` in the same order with a few (at most 16)
 * left out, as a completion leaves a section; else null.
 */
export function leftOut<T>(before: readonly T[], after: readonly T[]): T[] | null {
  const missing = before.length - after.length;
  if (missing < 0 || missing > 16) return null;
  const gone: T[] = [];
  let j = 0;
  for (let i = 0; i < before.length; i++) {
    if (j < after.length && before[i] === after[j]) j++;
    else if (gone.push(before[i]) > missing) return null;
  }
  return j === after.length ? gone : null;
}
