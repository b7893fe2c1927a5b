// The import's write pattern through the window's bridge, old and new, on the same rows:
//   node import-desktop.mjs <tallowind-automation>
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, removeHome, startProgram, testEnv } from '../../apps/desktop/tests/smoke/webdriver.mjs';

const [binary] = process.argv.slice(2);
const RUNS = Number(process.env.IMPORT_BENCH_RUNS) || 3;
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-import-'));
const program = await startProgram({ binary, env: testEnv(home) });
try {
  await program.wd('POST', program.s('/timeouts'), { script: 900000 });
  await program.wd('POST', program.s('/url'), { url: `${APP}/robots.txt` });
  const r = await program.execAsync(`const done = arguments[arguments.length - 1];
    const invoke = window.__TALLOWIND_DESKTOP__.invoke;
    (async () => {
      await invoke('db_init', { customDir: null });
      await invoke('db_execute', { sql: 'CREATE TABLE IF NOT EXISTS bench_rows (id TEXT PRIMARY KEY NOT NULL, owner TEXT NOT NULL, day TEXT NOT NULL, xp INTEGER NOT NULL, note TEXT, created_at TEXT NOT NULL)', params: [] });
      // 280,000 rows of six columns in statements of 150 rows (900 values), as the import plans them.
      const PER = 150, STATEMENTS = Math.ceil(280000 / PER);
      const head = 'INSERT INTO bench_rows (id, owner, day, xp, note, created_at) VALUES ' + Array(PER).fill('(?, ?, ?, ?, ?, ?)').join(', ');
      const statements = [];
      for (let s = 0; s < STATEMENTS; s++) {
        const params = [];
        for (let i = s * PER; i < (s + 1) * PER; i++) params.push('row-' + i, 'habit-' + (i % 300), '2026-' + String(1 + (i % 12)).padStart(2, '0') + '-' + String(1 + (i % 28)).padStart(2, '0'), i % 97, i % 3 ? null : 'note ' + i, '2026-12-15T21:00:00.000Z');
        statements.push({ sql: head, params });
      }
      const old = [], now = [];
      for (let run = 0; run < ${RUNS}; run++) {
        for (const [kind, out] of [['old', old], ['new', now]]) {
          await invoke('db_execute', { sql: 'DELETE FROM bench_rows', params: [] });
          const t = performance.now();
          await invoke('db_execute', { sql: 'BEGIN IMMEDIATE', params: [] });
          if (kind === 'old') {
            for (const st of statements) await invoke('db_execute', st);
          } else {
            const sent = [];
            for (let b = 0; b < statements.length; b += 500) sent.push(invoke('db_execute_batch', { statements: statements.slice(b, b + 500) }));
            if ((await Promise.all(sent)).flat().some((e) => e !== null)) throw new Error('a batched insert failed');
          }
          await invoke('db_execute', { sql: 'COMMIT', params: [] });
          out.push(performance.now() - t);
        }
      }
      const rows = (await invoke('db_query', { sql: 'SELECT count(*) FROM bench_rows', params: [] }))[0][0];
      done({ old, now, rows, statements: statements.length });
    })().catch((e) => done({ error: String(e) }));`, [], 900000);
  if (r.error) throw new Error(r.error);
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const shown = (v) => v.map((x) => x.toFixed(0)).join(' ');
  const [o, n] = [median(r.old), median(r.now)];
  console.log(`import writes through the window: ${r.rows} rows in ${r.statements} inserts, one transaction; runs (ms) old ${shown(r.old)}, new ${shown(r.now)}`);
  console.log(`one awaited call per insert (baseline) ${o.toFixed(0)} ms; all in one turn, batches of 500 joining the transaction ${n.toFixed(0)} ms; ratio ${(n / o).toFixed(2)}x`);
} finally {
  await program.close();
  removeHome(home);
}
