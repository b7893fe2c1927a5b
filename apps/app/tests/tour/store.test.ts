// The tour store over a fake local storage: the stored run across a reload, operations that name a
// step that has moved on, and one live handle per target id.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { EMPTY_SNAPSHOT } from '@/tour/engine';
import type { TargetHandle } from '@/tour/store';

let local: Map<string, string>;
beforeEach(() => {
  local = new Map();
  vi.stubGlobal('localStorage', {
    getItem: (k: string) => (local.has(k) ? local.get(k)! : null),
    setItem: (k: string, v: string) => void local.set(k, v),
    removeItem: (k: string) => void local.delete(k),
  });
  vi.resetModules();
});
afterEach(() => vi.unstubAllGlobals());

const load = async () => (await import('@/tour/store')).useTourStore;
const handle = (hostId = 'root'): TargetHandle => ({ hostId, measure: () => null, reveal: () => {} });

describe('tour store', () => {
  it('a reload in the middle of a tour brings the run back paused at the same step', async () => {
    const store = await load();
    store.getState().start(['today', 'finish'], EMPTY_SNAPSHOT, 'desktop');
    store.getState().complete('today.add', EMPTY_SNAPSHOT, 'desktop', { taskId: 't1' });
    expect(store.getState().run).toMatchObject({ status: 'running', stepId: 'today.tick', ctx: { taskId: 't1' } });
    vi.resetModules();
    const again = await load();
    expect(again.getState().run).toMatchObject({ status: 'paused', stepId: 'today.tick', ctx: { taskId: 't1' } });
  });

  it('an operation naming a step the run has left does nothing, so a race advances once', async () => {
    const store = await load();
    store.getState().start(['agent', 'finish'], EMPTY_SNAPSHOT, 'desktop');
    store.getState().complete('agent.entry', EMPTY_SNAPSHOT, 'desktop');
    store.getState().skipStep('agent.entry', EMPTY_SNAPSHOT, 'desktop');
    expect(store.getState().run?.stepId).toBe('finish.done');
  });

  it('advancing past the last step ends the run and stores null; a new start replaces a paused run', async () => {
    const store = await load();
    store.getState().start(['agent', 'finish'], EMPTY_SNAPSHOT, 'desktop');
    store.getState().pause();
    store.getState().start(['progress', 'finish'], EMPTY_SNAPSHOT, 'mobile');
    expect(store.getState().run).toMatchObject({ status: 'running', stepId: 'progress.hub' });
    store.getState().skipSection('progress.hub', EMPTY_SNAPSHOT, 'mobile');
    store.getState().complete('finish.done', EMPTY_SNAPSHOT, 'mobile');
    expect(store.getState().run).toBeNull();
    expect(local.get('tallowind-tour')).toBe('null');
  });

  it('two elements claiming one id take turns: the first stays live, the second takes over when it goes', async () => {
    const store = await load();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const card = handle();
    const composer = handle();
    store.getState().register('agent.entry', card);
    store.getState().register('agent.entry', composer);
    expect(store.getState().targets['agent.entry']).toBe(card);
    expect(warn).toHaveBeenCalledOnce();
    store.getState().unregister('agent.entry', card);
    expect(store.getState().targets['agent.entry']).toBe(composer);
    // A stale unregister of a handle that is no longer live leaves the live one alone.
    store.getState().unregister('agent.entry', card);
    expect(store.getState().targets['agent.entry']).toBe(composer);
    store.getState().unregister('agent.entry', composer);
    expect(store.getState().targets['agent.entry']).toBeUndefined();
  });

  it('the shown record changes only when something in it moves', async () => {
    const store = await load();
    store.getState().start(['agent', 'finish'], EMPTY_SNAPSHOT, 'desktop');
    const rec = { stepId: 'agent.entry', hostId: 'root', rect: { x: 1, y: 2, width: 3, height: 4 } };
    store.getState().setShown(rec);
    store.getState().setShown({ ...rec, rect: { ...rec.rect } });
    expect(store.getState().shown).toBe(rec);
    store.getState().end();
    expect(store.getState().shown).toBeNull();
  });

  it('screens loading at once hold the count until each lets go, and letting go twice counts once', async () => {
    const store = await load();
    const [a, b] = [store.getState().holdLoading(), store.getState().holdLoading()];
    a();
    a();
    expect(store.getState().loading).toBe(1);
    b();
    expect(store.getState().loading).toBe(0);
  });
});
