// The update store's schedule and state machine, driven through a scripted adapter, and the desktop
// adapter's progress over the updater's download events.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { CHECK_INTERVAL_MS, setUpdateAdapter, setUpdateClock, settingsStatus, useUpdateStore, type UpdateAdapter } from '@/update/store';
import { cardContent } from '@/update/texts';

let now = 1_000_000;
const state = () => useUpdateStore.getState();

function adapter(over: Partial<UpdateAdapter> = {}): UpdateAdapter & { checks: number } {
  const a = {
    checks: 0,
    async check() {
      a.checks++;
      return { version: '0.2.0' };
    },
    async download(report: (f: number | null) => void) {
      report(0.5);
    },
    async install() {
      return 'needs-restart' as const;
    },
    async restart() {},
    ...over,
  };
  return a;
}

beforeEach(() => {
  now = 1_000_000;
  setUpdateClock(() => now);
});
afterEach(() => setUpdateAdapter(null));

describe('check schedule', () => {
  test('automatic checks wait six hours from the last start; a manual one runs at once', async () => {
    const a = adapter();
    setUpdateAdapter(a);
    await state().check();
    now += 5 * 60_000;
    await state().check();
    expect(a.checks).toBe(1);
    await state().check({ manual: true });
    expect(a.checks).toBe(2);
    now += CHECK_INTERVAL_MS;
    await state().check();
    expect(a.checks).toBe(3);
    expect(state()).toMatchObject({ phase: 'available', version: '0.2.0' });
  });

  test('a second check while one runs does nothing; an answer after the adapter changed is dropped', async () => {
    let answer!: (v: { version: string } | null) => void;
    const a = adapter({ check: () => new Promise((r) => (answer = r)) });
    setUpdateAdapter(a);
    const first = state().check({ manual: true });
    await state().check({ manual: true });
    setUpdateAdapter(adapter());
    answer({ version: '9.9.9' });
    await first;
    expect(state()).toMatchObject({ phase: 'idle', version: null });
  });

  test('no adapter: nothing happens', async () => {
    setUpdateAdapter(null);
    await state().check({ manual: true });
    expect(state().phase).toBe('idle');
    expect(settingsStatus(state())).toBeNull();
  });
});

describe('failures become an error and a phase to retry from', () => {
  test('a failed automatic check while an update is available shows nothing; a manual one reports it', async () => {
    let fail = false;
    setUpdateAdapter(adapter({ check: async () => { if (fail) throw new Error('offline'); return { version: '0.2.0' }; } }));
    await state().check();
    fail = true;
    now += CHECK_INTERVAL_MS;
    await state().check();
    expect(state()).toMatchObject({ phase: 'available', error: null });
    await state().check({ manual: true });
    expect(state()).toMatchObject({ phase: 'available', error: 'check' });
    expect(settingsStatus(state())).toBe('failed');
  });

  test('a failed download stays reported for the same version and is forgotten for a newer one', async () => {
    let version = '0.2.0';
    setUpdateAdapter(adapter({ check: async () => ({ version }), download: async () => { throw new Error('reset'); } }));
    await state().check();
    await state().update();
    expect(state()).toMatchObject({ phase: 'available', error: 'download' });
    expect(cardContent(state(), 'en')).toEqual({ title: 'Download failed', action: { kind: 'update', label: 'Try again' } });
    await state().check({ manual: true });
    expect(state().error).toBeNull();
    await state().update();
    now += CHECK_INTERVAL_MS;
    await state().check();
    expect(state().error).toBe('download');
    version = '0.3.0';
    now += CHECK_INTERVAL_MS;
    await state().check();
    expect(state()).toMatchObject({ version: '0.3.0', error: null });
  });

  test('a failed install returns to available; a failed restart keeps ready and says so', async () => {
    let installs = 0;
    setUpdateAdapter(
      adapter({
        install: async () => {
          if (++installs === 1) throw new Error('bad signature');
          return 'needs-restart';
        },
        restart: async () => {
          throw new Error('exec failed');
        },
      }),
    );
    await state().check();
    await state().update();
    expect(state()).toMatchObject({ phase: 'available', error: 'install' });
    await state().update();
    expect(state().phase).toBe('ready');
    await state().restart();
    expect(state()).toMatchObject({ phase: 'ready', error: 'install' });
    expect(cardContent(state(), 'en')?.subtitle).toBe('Could not restart. Try again');
  });
});

describe('the install\'s answers and the return to the foreground', () => {
  test('"cancelled" goes back to available, and Update then installs the kept download at once', async () => {
    const answers = ['cancelled', 'needs-restart'] as const;
    let downloads = 0;
    let installs = 0;
    setUpdateAdapter(adapter({ download: async () => void downloads++, install: async () => answers[installs++] }));
    await state().check();
    await state().update();
    expect(state()).toMatchObject({ phase: 'available', error: null });
    // Nothing was armed: coming back to the foreground installs nothing.
    expect(state().onForeground()).toBeUndefined();
    expect(installs).toBe(1);
    await state().update();
    expect([state().phase, downloads, installs]).toEqual(['ready', 1, 2]);
  });

  test('"permission-pending" resumes the install once, when the app is back in the foreground', async () => {
    const answers = ['permission-pending', 'needs-restart'] as const;
    let installs = 0;
    let downloads = 0;
    setUpdateAdapter(adapter({ download: async () => void downloads++, install: async () => answers[installs++] }));
    await state().check();
    await state().update();
    expect(state().phase).toBe('available');
    await state().onForeground();
    expect([state().phase, downloads, installs]).toEqual(['ready', 1, 2]);
    expect(state().onForeground()).toBeUndefined();
    expect(installs).toBe(2);
  });

  test('an install stuck in "installing" is turned back into available; a running one is left alone', async () => {
    let finish!: (a: 'needs-restart') => void;
    setUpdateAdapter(adapter({ install: () => new Promise((r) => (finish = r)) }));
    await state().check();
    const run = state().update();
    await vi.waitFor(() => expect(state().phase).toBe('installing'));
    state().onForeground();
    expect(state().phase).toBe('installing');
    finish('needs-restart');
    await run;
    expect(state().phase).toBe('ready');
    // A phase left at installing with no run behind it (the page was suspended mid-install).
    useUpdateStore.setState({ phase: 'installing' });
    state().onForeground();
    expect(state().phase).toBe('available');
  });

  test('a failed install forgets the download: the next Update downloads again', async () => {
    let installs = 0;
    let downloads = 0;
    setUpdateAdapter(adapter({ download: async () => void downloads++, install: async () => (installs++ === 0 ? 'cancelled' : Promise.reject(new Error('bad signature'))) }));
    await state().check();
    await state().update();
    await state().update();
    expect([state().error, downloads]).toEqual(['install', 1]);
    await state().update();
    expect(downloads).toBe(2);
  });
});

test('one run at a time; download progress on the card', async () => {
  let report!: (f: number | null, b?: { received: number; total: number | null }) => void;
  let finish!: () => void;
  setUpdateAdapter(adapter({ download: (r) => new Promise<void>((res) => ((report = r), (finish = res))) }));
  await state().check();
  const run = state().update();
  expect(state().update()).toBe(run);
  report(null);
  expect(cardContent(state(), 'en')).toEqual({ title: 'Downloading update...', percent: 0 });
  report(0.426, { received: 426, total: 1000 });
  expect(cardContent(state(), 'en')).toMatchObject({ percent: 43, percentLabel: '43%' });
  expect(state().bytes).toEqual({ received: 426, total: 1000 });
  finish();
  await run;
  expect(state()).toMatchObject({ phase: 'ready', bytes: null });
});

describe('desktop adapter', () => {
  test('sums chunks against the announced length, capped at 1; an unknown length reports null', async () => {
    const events: unknown[][] = [];
    vi.doMock('@/platform/desktop/updater', () => ({
      check: async () => ({
        version: '0.2.0',
        download: async (on: (e: unknown) => void) => {
          for (const e of events.shift()!) on(e);
        },
        install: async () => {},
      }),
    }));
    vi.resetModules();
    const { desktopUpdateAdapter } = await import('@/update/adapter');
    const a = desktopUpdateAdapter();
    await a.check();
    const seen: (number | null)[] = [];
    const bytes: unknown[] = [];
    const onReport = (f: number | null, b?: unknown) => (seen.push(f), bytes.push(b));
    events.push([{ event: 'Started', data: { contentLength: 100 } }, { event: 'Progress', data: { chunkLength: 60 } }, { event: 'Progress', data: { chunkLength: 60 } }, { event: 'Finished' }]);
    await a.download(onReport);
    events.push([{ event: 'Started', data: {} }, { event: 'Progress', data: { chunkLength: 60 } }, { event: 'Finished' }]);
    await a.download(onReport);
    expect(seen).toEqual([0, 0.6, 1, null, null]);
    expect(bytes.map((b) => (b as { received: number }).received)).toEqual([0, 60, 120, 0, 60]);
    expect((bytes[4] as { total: unknown }).total).toBeNull();
    vi.doUnmock('@/platform/desktop/updater');
  });
});
