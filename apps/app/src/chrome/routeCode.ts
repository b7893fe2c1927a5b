// A route's code chunk, asked for by path: the tour loads the chunk of a step's route while it navigates
// there, and counts the step's target as missing only once that code is in.
import { ctx } from 'expo-router/_ctx';
import { routeFileOf } from './routeFile';

const loads = new Map<string, Promise<void>>();
const loaded = new Set<string>();

/** Starts loading the code of the route that serves `path` (once per file); resolves when it is in. */
export function loadRouteCode(path: string): Promise<void> {
  const key = routeFileOf(path, ctx.keys());
  if (!key) return Promise.resolve();
  let load = loads.get(key);
  if (!load) {
    // A chunk that fails to load is the router's to report; here it only ends the wait.
    load = Promise.resolve(ctx(key) as unknown)
      .catch(() => undefined)
      .then(() => void loaded.add(key));
    loads.set(key, load);
  }
  return load;
}

/** Whether the code of the route that serves `path` is in (a path no file serves has none to wait for). */
export function routeCodeIn(path: string): boolean {
  const key = routeFileOf(path, ctx.keys());
  return !key || loaded.has(key);
}
