import { afterEach, describe, expect, it, vi } from 'vitest';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
});

describe('opening the database', () => {
  it('opens once for concurrent callers and stays failed after a failure', async () => {
    let inits = 0;
    vi.stubGlobal('window', {
      __TALLOWIND_DESKTOP__: {
        invoke: async (cmd: string) => {
          if (cmd === 'db_init') {
            inits++;
            throw 'stored database key file is malformed';
          }
        },
        listen: () => () => {},
      },
    });
    const { initDb, getDb } = await import('@/db/client');
    expect(() => getDb()).toThrow('db not initialized - call initDb() first');
    const a = initDb();
    const b = initDb();
    expect(a).toBe(b);
    await expect(a).rejects.toThrow('stored database key file is malformed');
    await expect(initDb()).rejects.toThrow('stored database key file is malformed');
    expect(inits).toBe(1);
    expect(() => getDb()).toThrow('db not initialized');
  });
});
