// The database workload of db-bridge sent from the page through the real window's bridge: 10,000
// upserts sent in order without waiting, each its own call and commit, then the same as the page's
// back end batches tracked writes, then five runs of 50,000 inserts in one transaction (one call
// each, and batched as the page's back end sends them) and a SELECT of all on a connection opened after them (the window's figure is their median, as the
// baseline's is of its seven runs). The baseline is the same statements on the SQLCipher C API in
// one process (tallowind-db-bench bridge).
//   node web-db-desktop.mjs <tallowind-automation> <tallowind-db-bench>
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, removeHome, startProgram, testEnv } from '../../apps/desktop/tests/smoke/webdriver.mjs';

const [binary, dbBench] = process.argv.slice(2);
const RUNS = 5;
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-window-'));
const program = await startProgram({ binary, env: testEnv(home) });
try {
  await program.wd('POST', program.s('/timeouts'), { script: 600000 });
  await program.wd('POST', program.s('/url'), { url: `${APP}/robots.txt` });
  const r = await program.execAsync(`const done = arguments[arguments.length - 1];
    const invoke = window.__TALLOWIND_DESKTOP__.invoke;
    (async () => {
      await invoke('db_init', { customDir: null });
      await invoke('db_execute', { sql: 'CREATE TABLE IF NOT EXISTS bench (id TEXT PRIMARY KEY NOT NULL, title TEXT NOT NULL, xp INTEGER NOT NULL, score REAL, created_at TEXT NOT NULL)', params: [] });
      const upsert = 'INSERT INTO bench (id, title, xp, score, created_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(id) DO UPDATE SET title = excluded.title, xp = excluded.xp';
      let t = performance.now();
      const sent = [];
      for (let i = 0; i < 10000; i++) sent.push(invoke('db_execute', { sql: upsert, params: ['u-' + (i % 2000), 'Upsert ' + i, i % 97, i * 0.25, '2026-12-15T21:00:00.000Z'] }));
      await Promise.all(sent);
      const upserts = performance.now() - t;
      // The same upserts as the page's desktop back end (src/db/desktop.ts) sends tracked writes:
      // those started in one turn go as one batch (at most 500), which the host runs in one
      // transaction; writes in a row with one SQL text go as that text with their rows of parameters.
      t = performance.now();
      const batches = [];
      for (let b = 0; b < 10000; b += 500) {
        const rows = [];
        for (let i = b; i < b + 500; i++) rows.push(['u-' + (i % 2000), 'Upsert ' + i, i % 97, i * 0.25, '2026-12-15T21:00:00.000Z']);
        batches.push(invoke('db_execute_batch', { statements: [{ sql: upsert, rows }] }));
      }
      if ((await Promise.all(batches)).flat().some((e) => e !== null)) throw new Error('a batched upsert failed');
      const batched = performance.now() - t;
      const insert = 'INSERT INTO bench (id, title, xp, score, created_at) VALUES (?1, ?2, ?3, ?4, ?5)';
      const inserts = [], backEnd = [], selects = [], replies = [], parses = [];
      const selectAll = 'SELECT id, title, xp, score, created_at FROM bench';
      // A read answered the older way, as the bridge world's reply (the call names no key for a
      // hand-over); gives the time of the page's parse of the answer.
      const TAG = '__tallowind_bridge__';
      let replyId = 1e9;
      const viaReply = (sql) => new Promise((resolve, reject) => {
        const id = String(replyId++);
        const heard = (ev) => {
          const d = ev.detail;
          const space = d.indexOf(' ');
          if (d.slice(0, space) !== id) return;
          window.removeEventListener(TAG + 'reply', heard);
          const t0 = performance.now();
          const r = JSON.parse(d.slice(space + 1));
          const parseMs = performance.now() - t0;
          if (r.ok && r.value.length === 50000) resolve(parseMs); else reject(new Error('the replied select failed'));
        };
        window.addEventListener(TAG + 'reply', heard);
        window.dispatchEvent(new CustomEvent(TAG + 'call', { detail: id + ' ' + JSON.stringify({ cmd: 'db_query', args: { sql, params: [] } }) }));
      });
      let rows = 0;
      for (let run = 0; run < ${RUNS}; run++) {
        await invoke('db_execute', { sql: 'DELETE FROM bench', params: [] });
        t = performance.now();
        await invoke('db_execute', { sql: 'BEGIN', params: [] });
        const batch = [];
        for (let i = 0; i < 50000; i++) batch.push(invoke('db_execute', { sql: insert, params: ['id-' + (1000000 + i), 'Task number ' + i + ' of the bench', i % 97, i * 0.25, '2026-12-15T21:00:' + (10 + i % 50) + '.000Z'] }));
        await Promise.all(batch);
        await invoke('db_execute', { sql: 'COMMIT', params: [] });
        inserts.push(performance.now() - t);
        // The same inserts as the page's desktop back end (src/db/desktop.ts) sends row writes
        // started in one turn: batches of at most 500, which join the open transaction.
        await invoke('db_execute', { sql: 'DELETE FROM bench', params: [] });
        t = performance.now();
        await invoke('db_execute', { sql: 'BEGIN', params: [] });
        const sentBatches = [];
        for (let b = 0; b < 50000; b += 500) {
          const rows = [];
          for (let i = b; i < b + 500; i++) rows.push(['id-' + (1000000 + i), 'Task number ' + i + ' of the bench', i % 97, i * 0.25, '2026-12-15T21:00:' + (10 + i % 50) + '.000Z']);
          sentBatches.push(invoke('db_execute_batch', { statements: [{ sql: insert, rows }] }));
        }
        if ((await Promise.all(sentBatches)).flat().some((e) => e !== null)) throw new Error('a batched insert failed');
        await invoke('db_execute', { sql: 'COMMIT', params: [] });
        backEnd.push(performance.now() - t);
        // A new connection, as the C API's select gets: nothing the inserts read stays cached.
        // The SELECT alternates the way its answer comes (handed to this world by the host, and
        // the bridge world's reply) and which goes first, each on a fresh connection.
        const direct = async () => {
          const t0 = performance.now();
          rows = (await invoke('db_query', { sql: selectAll, params: [] })).length;
          selects.push(performance.now() - t0);
        };
        const replied = async () => {
          const t0 = performance.now();
          const parseMs = await viaReply(selectAll);
          replies.push(performance.now() - t0);
          parses.push(parseMs);
        };
        for (const way of run % 2 ? [replied, direct] : [direct, replied]) {
          await invoke('db_init', { customDir: null });
          await way();
        }
      }
      done({ upserts, batched, inserts, backEnd, selects, replies, parses, rows });
    })().catch((e) => done({ error: String(e) }));`, [], 600000);
  if (r.error) throw new Error(r.error);
  const base = execFileSync(dbBench, ['bridge'], { encoding: 'utf8' });
  const capi = (label) => Number(new RegExp(`${label}[^\\n]*C API:\\s+([\\d.]+) ms`).exec(base)?.[1]);
  const ins = capi('db_execute x 50000 inserts');
  const sel = capi('db_query select all');
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const [wIns, wBack, wSel] = [median(r.inserts), median(r.backEnd), median(r.selects)];
  const shown = (v) => v.map((x) => x.toFixed(0)).join(' ');
  const up = /10000 upserts C API, one transaction:\s+([\d.]+) ms; in transactions of 500:\s+([\d.]+) ms; each committed alone:\s+([\d.]+) ms/.exec(base);
  const [upOne, up500, upEach] = up ? [Number(up[1]), Number(up[2]), Number(up[3])] : [NaN, NaN, NaN];
  console.log(`through the window: 10,000 upserts sent in order ${r.upserts.toFixed(0)} ms (${(r.upserts / 10).toFixed(1)} us each; one commit each)`);
  // Like for like, the baseline commits as often as the page's batches do: each batch is durable
  // when it is answered, which one transaction over all 10,000 would not give.
  console.log(`10,000 tracked upserts as the page sends them (batches of 500, one transaction each): window ${r.batched.toFixed(0)} ms   `
    + `C API in transactions of 500 ${up500} ms, ratio ${(r.batched / up500).toFixed(2)}x (goal <= 2x); `
    + `${upOne} ms in one transaction, ratio ${(r.batched / upOne).toFixed(2)}x; ${upEach} ms each committed alone, ratio ${(r.batched / upEach).toFixed(2)}x`);
  console.log(`window runs (ms), the first one cold: inserts ${shown(r.inserts)}; as the back end sends them ${shown(r.backEnd)}; selects ${shown(r.selects)}`);
  console.log(`50,000 inserts in one transaction, one call each: window ${wIns.toFixed(0)} ms   C API ${ins} ms   ratio ${(wIns / ins).toFixed(2)}x`);
  console.log(`50,000 inserts in one transaction as the page's back end sends them (batches of 500): window ${wBack.toFixed(0)} ms   C API ${ins} ms   ratio ${(wBack / ins).toFixed(2)}x`);
  console.log(`SELECT of ${r.rows} rows:            window ${wSel.toFixed(0)} ms   C API ${sel} ms   ratio ${(wSel / sel).toFixed(2)}x`);
  const [wRep, wParse] = [median(r.replies), median(r.parses)];
  console.log(`the same SELECT answered as the bridge world's reply (alternating with it): ${wRep.toFixed(0)} ms, ratio ${(wRep / sel).toFixed(2)}x; `
    + `the page's parse of the answer ${wParse.toFixed(0)} ms (runs: handed over ${shown(r.selects)}; replied ${shown(r.replies)}; parse ${shown(r.parses)})`);
  console.log(`whole mix (inserts one call each + select):      ratio ${((wIns + wSel) / (ins + sel)).toFixed(2)}x (goal <= 2x; medians of ${RUNS} window runs and of the C API's 7)`);
  console.log(`whole mix (inserts as the back end sends them + select): ratio ${((wBack + wSel) / (ins + sel)).toFixed(2)}x`);
} finally {
  await program.close();
  removeHome(home);
}
