import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { describe, expect, it } from 'vitest';

const ORIGIN = 'https://app.test';
const source = fs.readFileSync(path.join(__dirname, '../../public/sw.js'), 'utf8');

const keyOf = (r: any) => new URL(typeof r === 'string' ? r : r.url, ORIGIN).href;

// A small in-memory CacheStorage with the calls the worker makes.
function fakeCaches() {
  const store = new Map<string, Map<string, Response>>();
  const cache = (name: string) => ({
    async put(req: any, res: Response) {
      store.get(name)!.set(keyOf(req), res.clone());
    },
    async match(req: any, opts?: { ignoreSearch?: boolean }) {
      const k = keyOf(req);
      const m = store.get(name)!;
      const hit = m.get(k) ?? (opts?.ignoreSearch ? [...m].find(([u]) => u.split('?')[0] === k.split('?')[0])?.[1] : undefined);
      return hit?.clone();
    },
    async add(url: string) {
      throw new Error(`not reached in these tests: ${url}`);
    },
    async keys() {
      return [...store.get(name)!.keys()].map((url) => ({ url }));
    },
    async delete(req: any) {
      return store.get(name)!.delete(keyOf(req));
    },
  });
  return {
    store,
    api: {
      async open(name: string) {
        if (!store.has(name)) store.set(name, new Map());
        return cache(name);
      },
      async keys() {
        return [...store.keys()];
      },
      async delete(name: string) {
        return store.delete(name);
      },
      async match(req: any) {
        for (const name of store.keys()) {
          const hit = await cache(name).match(req);
          if (hit) return hit;
        }
        return undefined;
      },
    },
  };
}

function loadWorker(network: (url: string) => Response | Promise<Response>) {
  const listeners: Record<string, (e: any) => void> = {};
  const c = fakeCaches();
  const self = {
    location: { origin: ORIGIN },
    addEventListener: (type: string, fn: (e: any) => void) => (listeners[type] = fn),
    skipWaiting: async () => {},
    clients: { claim: async () => {} },
  };
  const fetchFn = async (req: any) => network(keyOf(req));
  vm.runInNewContext(source, { self, caches: c.api, fetch: fetchFn, Response, URL, Set, Promise, console });
  async function request(url: string, mode = 'no-cors'): Promise<Response | undefined> {
    let answer: Promise<Response> | undefined;
    listeners.fetch({ request: { url: ORIGIN + url, method: 'GET', mode, headers: new Headers() }, respondWith: (p: Promise<Response>) => (answer = p) });
    return answer;
  }
  async function activate() {
    let done: Promise<unknown> | undefined;
    listeners.activate({ waitUntil: (p: Promise<unknown>) => (done = p) });
    await done;
  }
  return { caches: c.store, cacheApi: c.api, request, activate };
}

const html = (entry: string) =>
  new Response(`<script src="/_expo/static/js/web/__common-1.js" defer></script><script src="/_expo/static/js/web/${entry}.js" defer></script>`, {
    status: 200,
    headers: { 'content-type': 'text/html' },
  });
const js = (body: string, status = 200) => new Response(body, { status, headers: { 'content-type': 'text/javascript' } });

describe('service worker', () => {
  it('opens a cache per build in the order builds are seen and keeps the newest two', async () => {
    let entry = 'entry-a';
    const sw = loadWorker(() => html(entry));
    for (const e of ['entry-a', 'entry-b', 'entry-c']) {
      entry = e;
      await (await sw.request('/today', 'navigate'))!.text();
    }
    const builds = [...sw.caches.keys()].filter((n) => n.startsWith('tallowind-build-'));
    expect(builds).toEqual(['tallowind-build-2-entry-b', 'tallowind-build-3-entry-c']);
    expect(sw.caches.get('tallowind-v2')!.has(`${ORIGIN}/`)).toBe(true);
  });

  it('stores scripts in the current build only when complete, and answers offline from its caches', async () => {
    let online = true;
    const sw = loadWorker((url) => {
      if (!online) throw new TypeError('offline');
      if (url.endsWith('/')) return html('entry-a');
      if (url.includes('missing')) return js('nope', 404);
      if (url.includes('partial')) return js('part', 206);
      return js(`// ${url}`);
    });
    await sw.request('/', 'navigate');
    expect((await sw.request('/_expo/static/js/web/today-1.js'))!.status).toBe(200);
    expect((await sw.request('/_expo/static/js/web/missing-1.js'))!.status).toBe(404);
    expect((await sw.request('/_expo/static/js/web/partial-1.js'))!.status).toBe(206);
    await new Promise((r) => setTimeout(r, 0));
    const build = sw.caches.get('tallowind-build-1-entry-a')!;
    expect([...build.keys()]).toEqual([`${ORIGIN}/_expo/static/js/web/today-1.js`]);
    online = false;
    expect(await (await sw.request('/_expo/static/js/web/today-1.js'))!.text()).toContain('today-1.js');
    expect(await (await sw.request('/goals/xyz?tab=2', 'navigate'))!.text()).toContain('entry-a');
  });

  it('on activation carries the current build\'s bundles over from older caches and drops the rest', async () => {
    const sw = loadWorker(() => {
      throw new TypeError('offline');
    });
    const put = async (cache: string, url: string, res: Response) => (await sw.cacheApi.open(cache)).put(ORIGIN + url, res);
    await put('tallowind-v2', '/', html('entry-a'));
    await put('tallowind-v2', '/assets/font-1.ttf', js('font'));
    await put('tallowind-v1', '/_expo/static/js/web/entry-a.js', js('import("/_expo/static/js/web/today-1.js")'));
    await put('tallowind-v1', '/_expo/static/js/web/today-1.js', js('today'));
    await put('tallowind-v1', '/_expo/static/js/web/stale-9.js', js('stale'));
    await put('tallowind-v1', '/_expo/static/js/web/broken-1.js', new Response('<html>', { headers: { 'content-type': 'text/html' } }));
    await put('tallowind-v1', '/sqlite.wasm', js('wasm'));
    await sw.activate();
    expect([...sw.caches.keys()].sort()).toEqual(['tallowind-build-1-entry-a', 'tallowind-v2']);
    const build = [...sw.caches.get('tallowind-build-1-entry-a')!.keys()].map((u) => u.slice(ORIGIN.length)).sort();
    expect(build).toEqual(['/_expo/static/js/web/entry-a.js', '/_expo/static/js/web/today-1.js', '/assets/font-1.ttf', '/sqlite.wasm']);
    expect([...sw.caches.get('tallowind-v2')!.keys()]).toEqual([`${ORIGIN}/`]);
    expect(await (await sw.request('/_expo/static/js/web/today-1.js'))!.text()).toBe('today');
  });

  it('leaves other origins, the captcha page and plain pages to the network', async () => {
    const sw = loadWorker(() => js('x'));
    expect(await sw.request('/captcha.html', 'navigate')).toBeUndefined();
    expect(await sw.request('/manifest.json')).toBeUndefined();
  });
});
