import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { canonicalTime, encryptRow, rowAad, toHexDigits } from '@/sync/envelope';
import { useSyncStore } from '@/sync/engine';
import { Device, newAccount, startBackend, type Backend } from './device';

let b: Backend;
beforeAll(async () => {
  b = await startBackend();
});
afterAll(async () => {
  await b?.stop();
});

describe('sync engine', () => {
  it('runs one cycle for calls in quick succession; a row that never applies does not stop pushes', async () => {
    const acc = await newAccount(b);
    const [a, c] = [await Device.create('a', b), await Device.create('c', b)];
    await a.signIn(acc);
    await c.signIn(acc);
    await a.sync();
    await c.sync();
    // A row no device can read sits in the cloud, past everything c has read.
    await a.run(async () => {
      const t = canonicalTime('2025-01-01T00:00:00Z');
      const env = encryptRow({ id: 'junk' }, new Uint8Array(32).fill(1), rowAad(a.userId!, 'tasks', 'junk', t));
      const { error } = await a.client!.rpc('push_sync_rows', {
        p_rows: [{ table_name: 'tasks', id: 'junk', updated_at: t, deleted_at: null, ciphertext_hex: toHexDigits(env) }],
        p_generation: 1,
      });
      expect(error).toBeNull();
    });
    let cycles = 0;
    const rpc = c.client!.rpc.bind(c.client!);
    (c.client as { rpc: unknown }).rpc = (name: string, args?: unknown) => {
      if (name === 'push_sync_rows') cycles++;
      return rpc(name, args as never);
    };
    await c.run(async () => {
      c.store.getState().addTask({ title: 'made on c' });
    });
    // After a reload the cycle pulls first, and the page holding only that row never applies.
    await c.restart();
    await c.run(async () => {
      const s = useSyncStore.getState();
      await Promise.all([s.syncNow(), s.syncNow(), s.syncNow()]);
      const now = useSyncStore.getState();
      expect(now.status).toBe('error');
      expect(now.error).toBe('1 row(s) failed to apply during pull');
      expect(now.pendingRows).toBe(1);
    });
    expect(cycles).toBe(1);
    await a.sync();
    await a.sync();
    const titles = (await a.db.rows('select title from tasks')).map((r) => r.title);
    expect(titles).toContain('made on c');
  });

  it('a limit refusal pauses pushes while pulls go on; a signed-out call lifts the pause', async () => {
    const acc = await newAccount(b);
    const d = await Device.create('d', b);
    await d.signIn(acc);
    await d.sync();
    await d.sync();
    await b.admin('PATCH', 'sync-limits', { max_rows: 1 });
    try {
      await d.run(async () => {
        d.store.getState().addTask({ title: 'one' });
        d.store.getState().addTask({ title: 'two' });
      });
      await d.sync();
      expect(d.status().status).toBe('quota-exceeded');
      await d.sync();
      expect(d.status().status).toBe('quota-exceeded');
      expect(d.status().lastSyncedAt).not.toBeNull();
      const client = d.client;
      d.signOut();
      await d.sync();
      d.client = client;
      d.userId = (await client!.auth.getUser()).data.user!.id;
    } finally {
      await b.admin('PATCH', 'sync-limits', { max_rows: 200000 });
    }
    await d.sync();
    expect(d.status().status).toBe('idle');
  });
});
