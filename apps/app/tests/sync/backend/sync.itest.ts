import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ensureDek, enablePassphrase } from '@/sync/keys';
import { pullRemoteRows, pushDirtyRows, scrubOldTombstones } from '@/sync/transfer';
import { canonicalTime, encryptRow, rowAad, toHexDigits } from '@/sync/envelope';
import * as S from '@/sync/state';
import { getDb } from '@/db/client';
import * as schema from '@/db/schema';
import { MAX_RECURRENCE_TEXT } from '@/rules/block-recurrence';
import { Device, newAccount, startBackend, type Backend } from './device';

let b: Backend;
beforeAll(async () => {
  b = await startBackend();
});
afterAll(async () => {
  await b?.stop();
});

async function pair() {
  const acc = await newAccount(b);
  const [d1, d2] = [await Device.create('one', b), await Device.create('two', b)];
  await d1.signIn(acc);
  await d2.signIn(acc);
  return { acc, d1, d2 };
}

const taskRow = (id: string, title: string, updatedAt: string, extra: Record<string, unknown> = {}) => ({
  id,
  title,
  kind: 'one-off',
  status: 'todo',
  difficulty: 'medium',
  xp: 10,
  subtasks: [],
  currentCount: 0,
  checkIns: [],
  createdAt: updatedAt,
  updatedAt,
  deletedAt: null,
  syncedAt: null,
  dirty: true,
  userId: null,
  ...extra,
});

/** Pushes rows of another build straight to the cloud, as that device would. */
async function pushRaw(d: Device, rows: { table: string; row: Record<string, unknown> }[], dekOverride?: Uint8Array) {
  return d.run(async () => {
    const dek = dekOverride ?? (await ensureDek());
    const items = rows.map(({ table, row }) => {
      const t = canonicalTime(String(row.updatedAt));
      return {
        table_name: table,
        id: String(row.id),
        updated_at: t,
        deleted_at: (row.deletedAt as string) ?? null,
        ciphertext_hex: toHexDigits(encryptRow(row, dek, rowAad(d.userId!, table, String(row.id), t))),
      };
    });
    const { error } = await d.client!.rpc('push_sync_rows', { p_rows: items, p_generation: (await S.getCachedGeneration()) ?? 1 });
    if (error) throw error;
  });
}

describe('push and pull', () => {
  it('moves rows across, keeps a newer local copy, and writes only known columns', async () => {
    const { d1, d2 } = await pair();
    const t = '2025-01-01T10:00:00.000Z';
    await pushRaw(d1, [
      { table: 'tasks', row: taskRow('t1', 'from one', t, { futureColumn: 'x', dirty: 'bogus' }) },
      { table: 'tasks', row: taskRow('t2', 'remote older', '2025-01-01T09:00:00.000Z') },
      { table: 'tasks', row: taskRow('t3', 'tie', t) },
      { table: 'nonsense', row: taskRow('t4', 'x', t) },
    ]);
    await d2.run(async () => {
      const dek = await ensureDek();
      await d2.db.exec(
        `insert into tasks (id, title, kind, xp, subtasks, current_count, check_ins, status, difficulty, created_at, updated_at, dirty) values ('t2','local newer','one-off',10,'[]',0,'[]','todo','medium',?,?,1),('t3','local tie','one-off',10,'[]',0,'[]','todo','medium',?,?,1)`,
        [t, t, t, t],
        'run',
      );
      const r = await pullRemoteRows(dek);
      expect(r).toMatchObject({ applied: 2, failed: 0 });
    });
    const rows = await d2.db.rows('select id, title, dirty, synced_at from tasks order by id');
    expect(rows.map((r) => [r.id, r.title, r.dirty])).toEqual([
      ['t1', 'from one', 0],
      ['t2', 'local newer', 1],
      ['t3', 'tie', 0],
    ]);
    expect(rows[0].synced_at).toBeTruthy();
    // the unknown table was passed for good
    await d2.run(async () => expect(await S.getFailedSeqs()).toEqual([]));
  });

  it('keeps a pulled block whose rule is too long to read, without the rule', async () => {
    const { d1, d2 } = await pair();
    const t = '2025-01-01T10:00:00.000Z';
    const block = (id: string, recurrenceRule: string) => ({
      id, type: 'free', title: id, start: t, end: '2025-01-01T11:00:00.000Z', isRecurring: true, recurrenceRule, timeZone: 'UTC',
      createdAt: t, updatedAt: t, deletedAt: null, syncedAt: null, dirty: true, userId: null,
    });
    const values = Array.from({ length: 23_400 }, (_, i) => String(20250101 + (i % 28))).join(',');
    const long = `RRULE:FREQ=DAILY\nRDATE;VALUE=DATE:${values}`;
    expect(long.length).toBeGreaterThan(MAX_RECURRENCE_TEXT);
    await pushRaw(d1, [{ table: 'blocks', row: block('long', long) }, { table: 'blocks', row: block('daily', 'RRULE:FREQ=DAILY') }]);
    await d2.run(async () => expect(await pullRemoteRows(await ensureDek())).toMatchObject({ applied: 2, failed: 0 }));
    const rows = await d2.db.rows('select id, is_recurring, recurrence_rule from blocks order by id');
    expect(rows).toEqual([
      { id: 'daily', is_recurring: 1, recurrence_rule: 'RRULE:FREQ=DAILY' },
      { id: 'long', is_recurring: 1, recurrence_rule: null },
    ]);
  });

  it('pushes in batches of 200, pulls in pages of 500, and marks only the sent version clean', async () => {
    const { d1, d2 } = await pair();
    const t = '2025-02-01T10:00:00.000Z';
    const values = Array.from({ length: 1201 }, (_, i) => `('p${String(i).padStart(4, '0')}','task ${i}','one-off',10,'[]',0,'[]','todo','medium','${t}','${t}',1)`);
    await d1.db.exec(`insert into tasks (id, title, kind, xp, subtasks, current_count, check_ins, status, difficulty, created_at, updated_at, dirty) values ${values.join(',')}`, [], 'run');
    const calls: string[] = [];
    const rpc = d1.client!.rpc.bind(d1.client!);
    (d1.client as { rpc: unknown }).rpc = (name: string, args: { p_rows?: unknown[] }) => {
      calls.push(`${name}:${args?.p_rows?.length ?? 0}`);
      return rpc(name, args as never);
    };
    await d1.run(async () => {
      const dek = await ensureDek();
      const { accepted } = await pushDirtyRows(dek);
      expect(accepted).toBe(1201);
    });
    expect(calls.filter((c) => c.startsWith('push_sync_rows'))).toEqual([...Array(6).fill('push_sync_rows:200'), 'push_sync_rows:1']);
    expect((await d1.db.rows('select count(*) n from tasks where dirty = 1'))[0].n).toBe(0);

    let pages = 0;
    const from = d2.client!.from.bind(d2.client!);
    (d2.client as { from: unknown }).from = (tbl: string) => {
      if (tbl === 'sync_rows') pages++;
      return from(tbl);
    };
    await d2.run(async () => {
      const r = await pullRemoteRows(await ensureDek());
      expect(r.applied).toBe(1201);
    });
    expect(pages).toBe(3);
    expect((await d2.db.rows('select count(*) n from tasks'))[0].n).toBe(1201);
  });

  it('keeps every failed row for a retry, moves on, and applies them once they can be read', async () => {
    const { d1, d2 } = await pair();
    const t = '2025-03-01T10:00:00.000Z';
    const wrongKey = new Uint8Array(32).fill(9);
    // 260 rows that this device cannot decrypt (more than the old list of 200 held), then good ones.
    const bad = Array.from({ length: 260 }, (_, i) => ({ table: 'tasks', row: taskRow(`bad${i}`, 'x', t) }));
    await pushRaw(d1, bad, wrongKey);
    await pushRaw(d1, [{ table: 'tasks', row: taskRow('good', 'fine', t) }]);
    await d2.run(async () => {
      const dek = await ensureDek();
      const r = await pullRemoteRows(dek);
      expect(r.failed).toBe(260);
      expect(r.applied).toBe(1);
      expect((await S.getFailedSeqs()).length).toBe(260);
    });
    // The rows come back readable (the sender pushes them again under the real key).
    await pushRaw(
      d1,
      bad.map((x) => ({ table: 'tasks', row: { ...x.row, updatedAt: '2025-03-01T10:00:00.001Z' } })),
    );
    await d2.run(async () => {
      const r = await pullRemoteRows(await ensureDek());
      expect(r.failed).toBe(0);
      expect(await S.getFailedSeqs()).toEqual([]);
    });
    expect((await d2.db.rows('select count(*) n from tasks'))[0].n).toBe(261);
  });

  it('reads a retry list of 10,000 rows in requests a front server accepts and applies them all', async () => {
    const { d1, d2 } = await pair();
    const t = '2025-03-02T10:00:00.000Z';
    const rows = Array.from({ length: 10_000 }, (_, i) => ({ table: 'tasks', row: taskRow(`r${i}`, `retry ${i}`, t) }));
    for (let i = 0; i < rows.length; i += 200) await pushRaw(d1, rows.slice(i, i + 200));
    const seqs: number[] = [];
    for (;;) {
      const { data, error } = await d1.client!.from('sync_rows').select('seq').gt('seq', seqs.at(-1) ?? 0).order('seq').limit(1000);
      if (error) throw error;
      if (!data.length) break;
      seqs.push(...data.map((r) => Number(r.seq)));
    }
    expect(seqs).toHaveLength(10_000);
    // All of them failed to apply here before, and the cursor has passed them.
    await d2.run(async () => {
      await S.setFailedSeqs(seqs);
      await S.setCursor(String(seqs.at(-1)));
      const r = await pullRemoteRows(await ensureDek());
      expect(r).toMatchObject({ applied: 10_000, failed: 0, pending: 0 });
      expect(await S.getFailedSeqs()).toEqual([]);
    });
    expect((await d2.db.rows('select count(*) n from tasks'))[0].n).toBe(10_000);
  });

  it('never pushes a row whose account copy waits for a retry, and pushes the rest', async () => {
    const { d1, d2 } = await pair();
    const wrongKey = new Uint8Array(32).fill(7);
    const own = (d: Device) =>
      d.run(async () => ({ profile: (await getDb().select().from(schema.profile))[0], settings: (await getDb().select().from(schema.settings))[0] }));
    const base = await own(d1);
    const account = (updatedAt: string) => [
      { table: 'profile', row: { ...base.profile, name: 'Account name', updatedAt } },
      { table: 'settings', row: { ...base.settings, dayStartHour: 5, updatedAt } },
    ];
    // The account's profile and settings cannot be read here yet; another row can.
    await pushRaw(d1, account('2025-06-01T10:00:00.000Z'), wrongKey);
    await pushRaw(d1, [{ table: 'tasks', row: taskRow('readable', 'fine', '2025-06-01T10:00:00.000Z') }]);
    const local = '2025-06-02T10:00:00.000Z';
    await d2.db.exec(`update profile set name = 'Local name', updated_at = ?, dirty = 1, synced_at = null`, [local], 'run');
    await d2.db.exec(`update settings set day_start_hour = 7, updated_at = ?, dirty = 1, synced_at = null`, [local], 'run');
    await d2.run(async () => {
      await S.setSyncUserId(d2.userId!);
      d2.store.getState().addTask({ title: 'made on two' });
    });
    const cloud = async () => {
      const { data, error } = await d1.client!.from('sync_rows').select('table_name, updated_at').in('table_name', ['profile', 'settings']);
      if (error) throw error;
      return data.map((r) => [r.table_name, r.updated_at]).sort();
    };
    const before = await cloud();
    // First cycle: pull (two rows fail), then push; then cycles that push before they pull.
    await d2.sync();
    expect(d2.status()).toMatchObject({ status: 'error', pendingRows: 2 });
    await d2.sync();
    await d2.run(() => d2.store.getState().addTask({ title: 'made later' }));
    await d2.sync();
    expect(await cloud()).toEqual(before);
    const titles = (await d1.client!.from('sync_rows').select('id').eq('table_name', 'tasks')).data!;
    expect(titles.length).toBe(3);
    expect((await d2.db.rows('select dirty from profile'))[0].dirty).toBe(1);

    // Once the account's copies can be read they apply, and nothing waits any more.
    await pushRaw(d1, account('2025-06-03T10:00:00.000Z'));
    await d2.sync();
    expect(d2.status()).toMatchObject({ status: 'idle', pendingRows: 0 });
    expect(await d2.db.rows('select name, dirty from profile')).toEqual([{ name: 'Account name', dirty: 0 }]);
    expect((await d2.db.rows('select day_start_hour from settings'))[0].day_start_hour).toBe(5);
    await d2.run(async () => expect(await S.getWaitingRows()).toEqual(new Set()));
  });

  it('a page where nothing applies keeps the cursor, and the scrub blanks old tombstones once', async () => {
    const { d1, d2 } = await pair();
    const t = '2025-04-01T10:00:00.000Z';
    await pushRaw(d1, [{ table: 'tasks', row: taskRow('only', 'x', t) }], new Uint8Array(32).fill(3));
    await d2.run(async () => {
      const dek = await ensureDek();
      await pullRemoteRows(dek);
      expect(await S.getCursor()).toBeNull();
      await d2.db.exec(
        `insert into tasks (id, title, kind, xp, subtasks, current_count, check_ins, status, difficulty, created_at, updated_at, deleted_at, synced_at, dirty) values
         ('gone','secret','one-off',10,'[]',0,'[]','todo','medium','${t}','${t}','${t}','${t}',0), ('never','secret2','one-off',10,'[]',0,'[]','todo','medium','${t}','${t}','${t}',null,0)`,
        [],
        'run',
      );
      expect(await scrubOldTombstones()).toBe(2);
      expect(await scrubOldTombstones()).toBe(0);
    });
    const rows = await d2.db.rows("select id, title, updated_at, dirty from tasks where id in ('gone','never') order by id");
    expect(rows).toEqual([
      { id: 'gone', title: '', updated_at: '2025-04-01T10:00:00.001Z', dirty: 1 },
      { id: 'never', title: '', updated_at: t, dirty: 0 },
    ]);
  });

  it('a push after a rotation elsewhere drops the old key and ends asking for the passphrase', async () => {
    const { d1, d2 } = await pair();
    await d2.run(() => ensureDek());
    await d1.run(async () => {
      await ensureDek();
      await enablePassphrase('a long passphrase');
    });
    await d2.db.exec(`insert into tasks (id, title, kind, xp, subtasks, current_count, check_ins, status, difficulty, created_at, updated_at, dirty) values ('z','z','one-off',10,'[]',0,'[]','todo','medium','2025-01-01T00:00:00.000Z','2025-01-01T00:00:00.000Z',1)`, [], 'run');
    await d2.run(async () => {
      const dek = (await S.getCachedDek())!;
      const err = await pushDirtyRows(dek).catch((e) => e);
      expect(err.name).toBe('PassphraseRequiredError');
      expect(await S.getCachedDek()).toBeNull();
    });
  });
});
