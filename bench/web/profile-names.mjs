// Reading a chromium CPU profile: names for its frames, the function and its place in our sources, mapped through
// the export's source maps where they exist (build/web-maps), else the bundle's file and line.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'apps/app/package.json'));
const { SourceMapConsumer } = require('source-map');
export const DEFAULT_MAPS = path.join(root, 'build/web-maps');

/** A function from a profile's call frame to its name, caching each map and each frame's name. */
export function frameNamer(mapsDir = DEFAULT_MAPS) {
  const consumers = new Map();
  const consumer = (file) => {
    if (!consumers.has(file)) {
      const p = path.join(mapsDir, file + '.map');
      consumers.set(file, fs.existsSync(p) ? new SourceMapConsumer(JSON.parse(fs.readFileSync(p, 'utf8'))) : null);
    }
    return consumers.get(file);
  };
  const names = new Map();
  return (f) => {
    const k = `${f.url}:${f.lineNumber}:${f.columnNumber}:${f.functionName}`;
    if (names.has(k)) return names.get(k);
    let out = `${f.functionName || '(anon)'}${f.url ? ' ' + f.url.split('/').pop() + ':' + f.lineNumber : ''}`;
    const c = f.url && consumer(f.url.split('/').pop().split('?')[0]);
    if (c && f.lineNumber >= 0) {
      const o = c.originalPositionFor({ line: f.lineNumber + 1, column: f.columnNumber });
      if (o.source) out = `${o.name || f.functionName || '(anon)'} ${o.source.replace(/.*node_modules\//, '~/').replace(/.*\/src\//, 'src/')}:${o.line}`;
    }
    names.set(k, out);
    return out;
  };
}

/** Each sample's time, the profile's nodes by id and each node's parent. */
export function profileIndex(profile) {
  const times = [];
  let t = profile.startTime;
  for (const d of profile.timeDeltas) times.push((t += d));
  const byNode = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  return { times, byNode, parent };
}

/**
 * Adds the samples of `profile` whose time (the profiler's clock, in us) `keep` takes to `tally`: each frame's own
 * time (`self`), its time with all it called (`incl`, a frame counted once per sample) and the whole (`total`), in ms;
 * idle samples are left out. `each(node, ms)` sees every sample added, with the index's `byNode` and `parent`.
 */
export function tallySamples(profile, nameOf, tally, keep, each) {
  const { times, byNode, parent } = profileIndex(profile);
  for (let i = 0; i < profile.samples.length; i++) {
    if (!keep(times[i])) continue;
    const dt = ((times[i + 1] ?? profile.endTime) - times[i]) / 1000;
    const n = byNode.get(profile.samples[i]);
    const k = nameOf(n.callFrame);
    if (k === '(idle)') continue;
    tally.self.set(k, (tally.self.get(k) ?? 0) + dt);
    tally.total += dt;
    const seen = new Set();
    for (let id = n.id; id !== undefined; id = parent.get(id)) {
      const key = nameOf(byNode.get(id).callFrame);
      if (seen.has(key)) continue;
      seen.add(key);
      tally.incl.set(key, (tally.incl.get(key) ?? 0) + dt);
    }
    each?.(n, dt, byNode, parent);
  }
}
