// Three devices of one account work offline and sync in shuffled orders; afterwards all agree.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { selectCoinBalance, selectLevel } from '@/store';
import { enablePassphrase, ensureDek } from '@/sync/keys';
import { applyAdoptChoice, hasAuthoredLocalData, keptChangeCount, remoteRowCount } from '@/sync/adopt';
import { resetCloud } from '@/sync/reset';
import { pushDirtyRows } from '@/sync/transfer';
import { useSyncStore } from '@/sync/engine';
import * as S from '@/sync/state';
import { Device, newAccount, startBackend, type Account, type Backend } from './device';

let b: Backend;
beforeAll(async () => {
  b = await startBackend();
});
afterAll(async () => {
  await b?.stop();
});

function rng(seed: number) {
  return () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff);
}

function shuffle<T>(xs: T[], r: () => number): T[] {
  const a = [...xs];
  for (let i = a.length - 1; i > 0; i--) {
    const j = Math.floor(r() * (i + 1));
    [a[i], a[j]] = [a[j], a[i]];
  }
  return a;
}

async function randomWork(d: Device, r: () => number, n: number) {
  await d.run(async () => {
    const s = d.store.getState;
    for (let i = 0; i < n; i++) {
      const tasks = s().tasks.filter((t) => !t.deletedAt);
      const pick = tasks[Math.floor(r() * tasks.length)];
      const x = r();
      if (!pick || x < 0.4) s().addTask({ title: `${d.name} task ${i}` });
      else if (x < 0.6) s().updateTask(pick.id, { title: `${pick.title} (edited on ${d.name})` });
      else if (x < 0.8) s().completeTask(pick.id);
      else s().deleteTask(pick.id);
      // distinct update times between edits
      await new Promise((res) => setTimeout(res, 2));
    }
  });
}

async function syncAll(devs: Device[], r: () => number, rounds = 3) {
  for (let k = 0; k < rounds; k++) for (const d of shuffle(devs, r)) await d.sync();
}

async function signedInDevices(acc: Account, names: string[]) {
  const out: Device[] = [];
  for (const n of names) {
    const d = await Device.create(n, b);
    await d.signIn(acc);
    out.push(d);
  }
  return out;
}

async function expectConverged(devs: Device[]) {
  const snaps = await Promise.all(devs.map((d) => d.snapshot(['tasks', 'ledger', 'goals', 'habits', 'spheres'])));
  for (const s of snaps.slice(1)) expect(s).toEqual(snaps[0]);
  for (const d of devs) expect(await d.db.rows('select id from tasks where dirty = 1')).toEqual([]);
  const balances = await Promise.all(
    devs.map((d) =>
      d.run(async () => {
        await d.store.getState().hydrate();
        return [selectCoinBalance(d.store.getState()), selectLevel(d.store.getState())];
      }),
    ),
  );
  for (const x of balances.slice(1)) expect(x).toEqual(balances[0]);
  return snaps[0];
}

describe('multi-device simulation', () => {
  it('converges after offline work and shuffled syncs, with passphrase on and off', async () => {
    const r = rng(12);
    const acc = await newAccount(b);
    const devs = await signedInDevices(acc, ['desktop', 'browser', 'phone']);
    for (const d of devs) await d.sync();
    for (const d of devs) expect(d.status().status).toBe('idle');

    const created: string[] = [];
    for (let round = 0; round < 3; round++) {
      for (const d of devs) await randomWork(d, r, 12);
      for (const d of devs) for (const t of await d.db.rows('select id from tasks')) created.push(String(t.id));
      await syncAll(devs, r);
    }
    const snap = await expectConverged(devs);
    // no row lost: every id any device ever held is on every device (live or as a tombstone)
    const ids = new Set((snap.tasks as { id: string }[]).map((t) => t.id));
    for (const id of created) expect(ids.has(id)).toBe(true);
    expect((snap.ledger as unknown[]).length).toBeGreaterThan(0);

    // Passphrase on from one device while the others keep editing offline.
    await devs[0].run(() => useSyncStore.getState().withSyncPaused(() => enablePassphrase('a long passphrase')));
    for (const d of devs) await randomWork(d, r, 6);
    for (const d of devs.slice(1)) {
      await d.sync();
      expect(d.status().status).toBe('needs-passphrase');
      await d.run(() => ensureDek('a long passphrase'));
    }
    await syncAll(devs, r);
    for (const d of devs) expect(d.status().status).toBe('idle');
    await expectConverged(devs);
  });

  it('a rotation racing another device\'s push still ends with one key and every row', async () => {
    const r = rng(7);
    const acc = await newAccount(b);
    const [a, c] = await signedInDevices(acc, ['a', 'c']);
    await a.sync();
    await c.sync();
    await randomWork(c, r, 10);
    // c's push lands between a's begin_dek_rotation and its commit: the commit refuses once for
    // stale rows and the next attempt re-reads the cloud.
    const rpc = a.client!.rpc.bind(a.client!);
    let raced = false;
    (a.client as { rpc: unknown }).rpc = async (name: string, args?: unknown) => {
      if (name === 'rotate_dek_to_passphrase' && !raced) {
        raced = true;
        // run c's push from inside a's attempt (device switching is bypassed on purpose)
        const { installBackend } = await import('@/db/client');
        installBackend({ open: async () => {}, query: (sql, p, m) => c.db.exec(sql, p, m) });
        const { provideSyncSession } = await import('@/sync/session');
        provideSyncSession({ userId: () => c.userId, client: () => c.client! });
        await pushDirtyRows((await S.getCachedDek())!);
        installBackend({ open: async () => {}, query: (sql, p, m) => a.db.exec(sql, p, m) });
        provideSyncSession({ userId: () => a.userId, client: () => a.client! });
      }
      return rpc(name, args as never);
    };
    await a.run(() => enablePassphrase('another long passphrase'));
    expect(raced).toBe(true);
    await c.sync();
    expect(c.status().status).toBe('needs-passphrase');
    await c.run(() => ensureDek('another long passphrase'));
    await syncAll([a, c], r);
    await expectConverged([a, c]);
  });

  it('a cloud reset with another device online: both refill the new cloud copy', async () => {
    const r = rng(3);
    const acc = await newAccount(b);
    const [a, c] = await signedInDevices(acc, ['a', 'c']);
    await a.run(() => ensureDek());
    await a.run(() => enablePassphrase('a long passphrase'));
    await c.run(() => ensureDek('a long passphrase'));
    await randomWork(a, r, 8);
    await randomWork(c, r, 8);
    await syncAll([a, c], r, 2);
    await a.run(async () => {
      await resetCloud({ password: acc.password });
      expect(await S.getPassphraseMode(a.userId!)).toBe(false);
      expect(await S.isResetPending()).toBe(false);
      expect((await a.db.rows('select id from tasks where dirty = 0'))).toEqual([]);
      useSyncStore.getState().clearPushPause();
    });
    await randomWork(c, r, 4);
    await a.sync();
    expect(a.status().status).toBe('idle');
    await c.sync();
    // c knew the account in passphrase mode: it asks before falling back to the server wrap
    expect(c.status().status).toBe('needs-downgrade-confirm');
    await c.run(async () => {
      const { acceptPassphraseDowngrade } = await import('@/sync/keys');
      await acceptPassphraseDowngrade();
    });
    await syncAll([a, c], r);
    await expectConverged([a, c]);
  });

  it.each([
    ['another device was', ['q']],
    ['two other devices were', ['q', 'r']],
  ])('a cloud reset while %s not running: their offline work reaches every device after a reload', async (_, others) => {
    const r = rng(5);
    const acc = await newAccount(b);
    const [p, ...rest] = await signedInDevices(acc, ['p', ...others]);
    const all = [p, ...rest];
    for (const d of all) await d.sync();
    for (const d of all) await randomWork(d, r, 5);
    await syncAll(all, r);
    await expectConverged(all);
    // Offline now: each adds a task the cloud has not seen.
    for (const d of rest) await d.run(async () => d.store.getState().addTask({ title: `offline on ${d.name}` }));
    await p.run(async () => {
      await resetCloud({ password: acc.password });
      useSyncStore.getState().clearPushPause();
    });
    await p.sync();
    expect(p.status().status).toBe('idle');
    for (const d of rest) {
      await d.restart();
      await d.sync();
      // Rows sent under the old key would be taken and never open anywhere else.
      expect(await d.db.rows("select id from tasks where dirty = 1 and title like 'offline on %'")).toHaveLength(1);
    }
    await syncAll(all, r);
    for (const d of all) expect(d.status()).toMatchObject({ status: 'idle', pendingRows: 0 });
    await expectConverged(all);
    const titles = (await p.db.rows("select title from tasks where title like 'offline on %' order by title")).map((x) => x.title);
    expect(titles).toEqual(rest.map((d) => `offline on ${d.name}`));
  });

  it('a life area made on two devices offline becomes one on both, with what pointed at either', async () => {
    const acc = await newAccount(b);
    const devs = await signedInDevices(acc, ['x', 'y']);
    await syncAll(devs, rng(1), 2);
    const made: Record<string, string> = {};
    for (const d of devs)
      await d.run(async () => {
        const area = d.store.getState().addSphere({ name: 'Music', colorKey: 'growth' });
        if (typeof area === 'string') throw new Error(area);
        made[d.name] = area.id;
        d.store.getState().addTask({ title: `scales on ${d.name}`, sphereId: area.id });
      });
    await syncAll(devs, rng(2));
    await expectConverged(devs);
    for (const d of devs) {
      const music = await d.db.rows("select id from spheres where name = 'Music' and deleted_at is null");
      expect(music).toHaveLength(1);
      expect(Object.values(made)).toContain(music[0].id);
      const homes = await d.db.rows("select distinct sphere_id from tasks where title like 'scales on %'");
      expect(homes).toEqual([{ sphere_id: music[0].id }]);
    }
  });

  it('a switch to another account asks first when this device holds deletions not yet sent', async () => {
    const [accC, accD] = [await newAccount(b), await newAccount(b)];
    const [x, y] = await signedInDevices(accC, ['x', 'y']);
    await syncAll([x, y], rng(4), 1);
    await x.run(async () => {
      for (const n of [1, 2, 3]) x.store.getState().addTask({ title: `errand ${n}` });
    });
    await syncAll([x, y], rng(4));
    // Offline: the three go, then the device changes account.
    await x.run(async () => {
      for (const t of x.store.getState().tasks) x.store.getState().deleteTask(t.id);
    });
    x.signOut();
    await x.signIn(accD);
    await x.sync();
    expect(x.status().status).toBe('needs-adopt-choice');
    expect(await x.db.rows('select id from tasks where deleted_at is not null and dirty = 1')).toHaveLength(3);
    // Asked, the user goes back to the account the deletions belong to.
    x.signOut();
    await x.signIn(accC);
    await syncAll([x, y], rng(5));
    for (const d of [x, y]) expect(await d.db.rows("select title from tasks where deleted_at is null and title like 'errand %'")).toEqual([]);
    await expectConverged([x, y]);
  });

  it.each([
    ['merge', 'discard'],
    ['upload', 'merge'],
    ['discard', null],
  ] as const)('deletions made offline reach their account after a switch answered %s and a sign-in back answered %s', async (away, back) => {
    const [accC, accD] = [await newAccount(b), await newAccount(b)];
    const [x, y] = await signedInDevices(accC, ['x', 'y']);
    await syncAll([x, y], rng(6), 1);
    await x.run(async () => {
      for (const n of [1, 2, 3]) x.store.getState().addTask({ title: `chore ${n}` });
    });
    await syncAll([x, y], rng(6));
    await x.run(async () => {
      for (const t of x.store.getState().tasks.filter((t) => t.title !== 'chore 3')) x.store.getState().deleteTask(t.id);
    });
    x.signOut();
    await x.signIn(accD);
    await x.sync();
    expect(x.status().status).toBe('needs-adopt-choice');
    const c = y.userId!;
    await x.run(async () => {
      await applyAdoptChoice(away, x.userId!);
      expect(await keptChangeCount(c)).toBeGreaterThanOrEqual(2);
    });
    await x.sync();
    await x.sync();
    expect(x.status().status).toBe('idle');
    // Account D holds none of C's chores as live rows whatever the answer, and C's other device still has them.
    x.signOut();
    await x.signIn(accC);
    await x.sync();
    if (back) {
      expect(x.status().status).toBe('needs-adopt-choice');
      await x.run(() => applyAdoptChoice(back, x.userId!));
    }
    await syncAll([x, y], rng(7));
    for (const d of [x, y]) {
      expect(await d.db.rows("select title from tasks where deleted_at is null and title like 'chore %'")).toEqual([{ title: 'chore 3' }]);
    }
    expect(await x.run(() => keptChangeCount(c))).toBe(0);
  });

  it('a first sync cut off before the key is in: what is made meanwhile reaches the account unasked', async () => {
    const acc = await newAccount(b);
    const [x, y] = await signedInDevices(acc, ['x', 'y']);
    // The backend goes out of reach at the first call that needs it.
    const client = x.client!;
    x.client = new Proxy(client, {
      get: (c, k) => (k === 'from' || k === 'rpc' ? () => { throw new TypeError('Failed to fetch'); } : Reflect.get(c, k)),
    });
    await x.sync();
    expect(x.status().status).toBe('error');
    x.client = client;
    await x.run(async () => x.store.getState().addTask({ title: 'made while offline' }));
    await x.sync();
    expect(x.status().status).toBe('idle');
    await syncAll([x, y], rng(8), 2);
    expect(await y.db.rows("select title from tasks where title = 'made while offline'")).toHaveLength(1);
    await expectConverged([x, y]);
  });

  it('adopt: merge, upload and discard', async () => {
    const acc = await newAccount(b);
    const [owner] = await signedInDevices(acc, ['owner']);
    await owner.sync();
    await owner.run(async () => {
      owner.store.getState().setProfileName('Cloud name');
      owner.store.getState().addTask({ title: 'cloud task' });
    });
    await owner.sync();
    await owner.sync();
    expect(owner.status().status).toBe('idle');

    for (const choice of ['merge', 'upload', 'discard'] as const) {
      const d = await Device.create(choice, b);
      await d.run(async () => {
        d.store.getState().setProfileName(`Local ${choice}`);
        d.store.getState().addTask({ title: `local ${choice}` });
      });
      await d.signIn(acc);
      await d.sync();
      expect(d.status().status).toBe('needs-adopt-choice');
      await d.run(async () => {
        expect(await hasAuthoredLocalData()).toBe(true);
        expect(await remoteRowCount()).toBeGreaterThan(0);
        await applyAdoptChoice(choice, d.userId!);
      });
      await d.sync();
      await d.sync();
      expect(d.status().status).toBe('idle');
      const titles = (await d.db.rows('select title from tasks where deleted_at is null order by title')).map((x) => x.title);
      const name = (await d.db.rows('select name from profile'))[0]?.name;
      if (choice === 'discard') {
        expect(titles).not.toContain('local discard');
        expect(titles).toContain('local upload');
        // the upload before replaced the cloud's profile
        expect(name).toBe('Local upload');
      } else {
        expect(titles).toContain(`local ${choice}`);
        expect(titles).toContain('cloud task');
        expect(name).toBe(choice === 'merge' ? 'Cloud name' : 'Local upload');
      }
    }
  });
});
