// Which route file serves a path, by expo-router's rules for the files we have: a literal segment before a
// [param] one, groups and index files standing for their folder.

const segmentsOf = (key: string) =>
  key
    .replace(/^\.\//, '')
    .replace(/\.[tj]sx?$/, '')
    .split('/')
    .filter((s) => s !== 'index' && !/^\(.*\)$/.test(s));

/** The key among `keys` (as `./tasks/[id].tsx`) that serves `path`, or null. */
export function routeFileOf(path: string, keys: readonly string[]): string | null {
  const want = path.split(/[?#]/)[0].split('/').filter(Boolean);
  let best: { key: string; literal: number } | null = null;
  for (const key of keys) {
    const segs = segmentsOf(key);
    if (segs.some((s) => s.startsWith('_') || s.startsWith('+')) || segs.length !== want.length) continue;
    let literal = 0;
    const fits = segs.every((s, i) => {
      if (/^\[[^.\]]+\]$/.test(s)) return true;
      literal += 1;
      return s === want[i];
    });
    if (fits && (!best || literal > best.literal)) best = { key, literal };
  }
  return best?.key ?? null;
}
