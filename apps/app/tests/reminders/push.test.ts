// Web push: the instants registered with the backend, and the service worker's answer to a push and
// to a click on a reminder (the worker file run in a context of its own, with its events fired by hand).
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { describe, expect, it, vi } from 'vitest';
import type { PlannedNotification } from '@/reminders/planner';
import { MAX_PUSH_TIMES, PUSH_HORIZON_MS, scheduleTimes } from '@/reminders/push';

const T = Date.parse('2026-06-10T10:00:00.000Z');
const iso = (ms: number) => new Date(ms).toISOString();
const r = (id: string, ms: number, url = `/tasks/${id}`): PlannedNotification => ({ id, kind: 'taskStart', at: iso(ms), title: id, body: `${id} body`, url });

describe('scheduleTimes', () => {
  it('registers each instant ahead once, in order, up to eight days less a minute and 200 instants', () => {
    const plan = [r('b', T + 2000), r('a', T + 1000), r('a2', T + 1000), r('now', T), r('past', T - 1), r('edge', T + PUSH_HORIZON_MS), r('beyond', T + PUSH_HORIZON_MS + 1)];
    expect(scheduleTimes(plan, T)).toEqual([iso(T + 1000), iso(T + 2000), iso(T + PUSH_HORIZON_MS)]);
    const many = Array.from({ length: 250 }, (_, i) => r(`n${i}`, T + (250 - i) * 60_000));
    const times = scheduleTimes(many, T);
    expect(times).toHaveLength(MAX_PUSH_TIMES);
    expect(times[0]).toBe(iso(T + 60_000));
  });
});

function worker(db: { planned?: unknown; shownUntil?: unknown; broken?: boolean }, windows: { postMessage: ReturnType<typeof vi.fn>; focus: ReturnType<typeof vi.fn> }[] = []) {
  const handlers: Record<string, (e: unknown) => void> = {};
  const shown: { title: string; options: Record<string, unknown> }[] = [];
  const opened: string[] = [];
  const self = {
    location: { origin: 'https://tallowind.app' },
    addEventListener: (type: string, fn: (e: unknown) => void) => (handlers[type] = fn),
    registration: { showNotification: async (title: string, options: Record<string, unknown>) => void shown.push({ title, options }) },
    clients: { matchAll: async () => windows, openWindow: async (url: string) => void opened.push(url), claim: async () => {} },
    skipWaiting: async () => {},
  };
  const context = vm.createContext({ self, URL, Promise, Date, Math, Set, Array, JSON, console, caches: {}, fetch: () => Promise.reject(new Error('offline')) });
  vm.runInContext(fs.readFileSync(path.resolve(__dirname, '../../public/sw.js'), 'utf8'), context);
  // The worker's database, in memory.
  context.pushDbRequest = async (_mode: string, run: (s: unknown) => { result?: unknown }) => {
    if (db.broken) throw new Error('database gone');
    const store = { get: (k: string) => ({ result: db[k as 'planned'] }), put: (v: unknown, k: string) => ((db[k as 'planned'] = v), { result: k }) };
    return run(store).result;
  };
  const fire = async (type: string, event: Record<string, unknown>) => {
    let done: Promise<unknown> = Promise.resolve();
    handlers[type]({ ...event, waitUntil: (p: Promise<unknown>) => (done = p) });
    await done;
  };
  return { context, shown, opened, fire };
}

describe('service worker', () => {
  it('shows the reminders due around a push once; a second push shows the last one again under its tag', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      const db = { planned: [r('early', T - 5 * 60_000), r('soon', T + 20_000), r('later', T + 3_600_000)], shownUntil: T - 5 * 60_000 + 30_000 };
      const w = worker(db);
      vi.setSystemTime(T);
      await w.fire('push', {});
      expect(w.shown.map((s) => [s.title, s.options.tag, (s.options.data as { url: string }).url])).toEqual([['soon', 'soon', '/tasks/soon']]);
      expect(db.shownUntil).toBe(T + 30_000);
      vi.setSystemTime(T + 5000);
      await w.fire('push', {});
      expect(w.shown.map((s) => s.title)).toEqual(['soon', 'soon']);
      expect(db.shownUntil).toBe(T + 30_000);
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['nothing due', { planned: [r('later', Date.now() + 3_600_000)] }],
    ['no plan saved', {}],
    ['a plan that is not a list', { planned: 'not json' }],
    ['the database failing', { broken: true }],
  ])('answers a push with %s by the English fallback', async (_n, db) => {
    const w = worker(db);
    await w.fire('push', { data: { text: () => '{not json' } });
    expect(w.shown).toEqual([{ title: 'tallowind', options: { body: 'You have a reminder', tag: 'tallowind-reminder', icon: '/icons/icon-192.png' } }]);
  });

  it.each([
    ['its own path', '/tasks/t1?x=1#top', '/tasks/t1?x=1#top'],
    ['another origin', 'https://evil.example/tasks/t1', '/'],
    ['no url', undefined, '/'],
  ])('routes a click with %s to an open window, or opens one there', async (_n, url, target) => {
    const win = { postMessage: vi.fn(), focus: vi.fn(async () => {}) };
    const close = vi.fn();
    let w = worker({}, [win]);
    await w.fire('notificationclick', { notification: { close, data: url === undefined ? undefined : { url } } });
    expect(close).toHaveBeenCalled();
    expect(win.postMessage).toHaveBeenCalledWith({ type: 'notification-click', url: target });
    expect(win.focus).toHaveBeenCalled();
    w = worker({}, []);
    await w.fire('notificationclick', { notification: { close, data: { url } } });
    expect(w.opened).toEqual([target]);
  });
});
