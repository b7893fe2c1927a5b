// A start reads the ledger once the first screen has been painted: not while it is still being drawn,
// however many frames that takes, and not never when no screen says it is there.
import { afterEach, describe, expect, test, vi } from 'vitest';

vi.setConfig({ testTimeout: 30_000 });

// Frames that run only when the test says so.
function frames() {
  const queued: (() => void)[] = [];
  vi.stubGlobal('document', {});
  vi.stubGlobal('requestAnimationFrame', (cb: () => void) => queued.push(cb));
  return () => queued.splice(0).forEach((cb) => cb());
}

// A fresh page: the first screen is told once per page.
async function page() {
  vi.resetModules();
  const harness = await import('./harness');
  const screen = await import('@/store/first-screen');
  const h = await harness.setupStore({ hydrate: false });
  let reads = 0;
  const { setBackendForTests } = await import('@/db/client');
  setBackendForTests({
    open: async () => {},
    query: (sql, params, method) => {
      if (method !== 'run' && /from "ledger"/.test(sql)) reads++;
      return h.db.exec(sql, params, method);
    },
  });
  return { h, screen, reads: () => reads };
}

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('the ledger read after the first screen', () => {
  test('waits for the first screen to be in and its frame painted, however many frames go by before', async () => {
    const frame = frames();
    const { h, screen, reads } = await page();
    await h.store.getState().hydrate({ deferLedger: true });
    for (let i = 0; i < 10; i++) {
      frame();
      await new Promise((r) => setTimeout(r, 0));
    }
    expect(reads()).toBe(0);
    expect(h.store.getState().ledgerPending).toBe(true);
    screen.firstScreenMounted();
    await new Promise((r) => setTimeout(r, 0));
    expect(reads()).toBe(0);
    // The frame that shows it: its paint follows its callbacks, and the read a task after that.
    frame();
    await vi.waitFor(() => expect(h.store.getState().ledgerPending).toBe(false));
    expect(reads()).toBeGreaterThan(0);
  });

  test('starts after a bounded wait when no screen says it is there', async () => {
    frames();
    const { h, screen, reads } = await page();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const painted = screen.firstScreenPainted();
    await h.store.getState().hydrate({ deferLedger: true });
    await vi.advanceTimersByTimeAsync(screen.FIRST_SCREEN_FALLBACK_MS - 100);
    expect(reads()).toBe(0);
    await vi.advanceTimersByTimeAsync(200);
    await painted;
    vi.useRealTimers();
    await vi.waitFor(() => expect(h.store.getState().ledgerPending).toBe(false));
    expect(reads()).toBeGreaterThan(0);
  });
});
