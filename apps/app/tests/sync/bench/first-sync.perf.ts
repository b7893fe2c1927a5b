// A full first sync of a large profile against the backend stand-in: one device pushes every row
// (batches of 200), a fresh device pulls them all (pages of 500). Rows per second for each half.
import { afterAll, beforeAll, it } from 'vitest';
import { ensureDek } from '@/sync/keys';
import { pullRemoteRows, pushDirtyRows } from '@/sync/transfer';
import { Device, newAccount, startBackend, type Backend } from '../backend/device';

const ROWS = Number(process.env.SYNC_BENCH_ROWS ?? 70_000);
let b: Backend;
beforeAll(async () => {
  b = await startBackend();
});
afterAll(async () => {
  await b?.stop();
});

it('first sync', async () => {
  const acc = await newAccount(b);
  const [src, dst] = [await Device.create('src', b), await Device.create('dst', b)];
  await src.signIn(acc);
  await dst.signIn(acc);
  // The profile's shape: about a seventh tasks, the rest ledger entries.
  const tasks = Math.round(ROWS / 7);
  const t = '2025-01-01T00:00:00.000Z';
  for (let i = 0; i < tasks; i += 1000) {
    const v = [];
    for (let k = i; k < Math.min(tasks, i + 1000); k++)
      v.push(`('task-${k}','Task number ${k} with a typical title','one-off',25,'[{"title":"Draft","done":true}]',0,'[]','todo','medium','${t}','${t}',1)`);
    await src.db.exec(`insert into tasks (id,title,kind,xp,subtasks,current_count,check_ins,status,difficulty,created_at,updated_at,dirty) values ${v.join(',')}`, [], 'run');
  }
  for (let i = 0; i < ROWS - tasks; i += 1000) {
    const v = [];
    for (let k = i; k < Math.min(ROWS - tasks, i + 1000); k++) v.push(`('led-${k}','task','task-${k % tasks}',25,3,'posted','${t}','${t}',1)`);
    await src.db.exec(`insert into ledger (id,source_type,source_id,xp_delta,coin_delta,status,occurred_at,updated_at,dirty) values ${v.join(',')}`, [], 'run');
  }
  let t0 = performance.now();
  const pushed = await src.run(async () => (await pushDirtyRows(await ensureDek())).accepted);
  const pushMs = performance.now() - t0;
  t0 = performance.now();
  const pulled = await dst.run(async () => (await pullRemoteRows(await ensureDek())).applied);
  const pullMs = performance.now() - t0;
  console.log(`profile ${ROWS} rows (${tasks} tasks, ${ROWS - tasks} ledger entries)`);
  console.log(`push ${pushed} rows in ${(pushMs / 1000).toFixed(1)} s: ${Math.round(pushed / (pushMs / 1000))} rows/s`);
  console.log(`pull ${pulled} rows in ${(pullMs / 1000).toFixed(1)} s: ${Math.round(pulled / (pullMs / 1000))} rows/s`);
  console.log(`first sync ${Math.round((pushed + pulled) / ((pushMs + pullMs) / 1000))} rows/s over both halves`);
});
