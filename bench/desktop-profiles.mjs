// The real desktop window with an empty and with the large profile: start to Today painted and the
// resident memory of all the program's processes once the store has loaded. Needs DISPLAY.
//   node desktop-profiles.mjs <build dir> [<another tallowind-automation> ...]
// Further programs (an older build, say) run in the same loop on the same profiles, for a before/after.
// Each profile lives in a throw-away home, filled once through a driven window; the timed starts then
// run the program without a driver, alternating the two profiles so drift hits both alike.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { treeRss } from './lib/tree-rss.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { APP, startProgram, testEnv, removeHome } = await import(path.join(root, 'apps/desktop/tests/smoke/webdriver.mjs'));
const { LARGE_PROFILE } = await import(path.join(root, 'apps/app/tests/e2e/large-profile.mjs'));

const [build, ...others] = process.argv.slice(2);
const host = path.join(build, 'tallowind-automation');
const programs = [host, ...others];
const RUNS = Number(process.env.RUNS ?? 3);
// Memory is read this long after Today's paint: the rest of the store loads right after it.
const SETTLE_MS = Number(process.env.SETTLE_MS ?? 4000);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };


async function fill(home, large) {
  // A loaded machine can miss the driver's bound on starting a session: try again.
  let program = null;
  for (let i = 0; !program; i++) {
    try {
      program = await startProgram({ binary: host, env: testEnv(home) });
    } catch (e) {
      if (i >= 2) throw e;
    }
  }
  try {
    await program.wd('POST', program.s('/timeouts'), { script: 600000, pageLoad: 600000 });
    await program.wd('POST', program.s('/url'), { url: `${APP}/today` }, 600000);
    if (!(await program.until('return !!document.querySelector("[data-screen=today] [data-level-xp]")', 120000))) throw new Error('Today did not show');
    // Undriven starts would greet an empty profile with the welcome instead of Today.
    await program.exec("localStorage.setItem('tallowind-onboarding-seen', '1')");
    if (large) for (const { sql, params } of LARGE_PROFILE) {
      const r = await program.execAsync(`const done = arguments[arguments.length - 1];
        window.__TALLOWIND_DESKTOP__.invoke('db_execute', { sql: arguments[0], params: arguments[1] }).then(
          () => done({ ok: true }), (e) => done({ ok: false, error: String(e) }));`, [sql, params], 600000);
      if (!r.ok) throw new Error(`filling the large profile: ${JSON.stringify(r)}`);
    }
  } finally {
    await program.close();
  }
}

function timedStart(home, program = host) {
  return new Promise((resolve, reject) => {
    const t0 = process.hrtime.bigint();
    const child = spawn(program, ['--bench-today', '--bench-page', '/today'], { env: testEnv(home), detached: true, stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    const seen = {};
    const kill = () => { try { process.kill(-child.pid, 'SIGKILL'); } catch { /* gone */ } };
    const timer = setTimeout(() => { kill(); reject(new Error('Today was not painted within 300 s')); }, 300000);
    const finish = () => {
      // An older build prints "today" only once the level card is filled, and no "level".
      const level = seen.level ?? seen.today;
      const { kib, byName } = treeRss(child.pid);
      clearTimeout(timer);
      child.once('exit', () => resolve({ ms: seen.today.at, level: level.at, kib, byName, marks: level.marks }));
      kill();
    };
    child.stdout.on('data', (d) => {
      out += d;
      const at = Number(process.hrtime.bigint() - t0) / 1e6;
      for (let m; (m = /^(today|level) ?(.*)\n/m.exec(out)); out = out.slice(m.index + m[0].length)) {
        let marks = {};
        try { marks = JSON.parse(m[2]); } catch { /* an older build prints no marks */ }
        seen[m[1]] ??= { at, marks };
      }
      if (seen.today && !seen.settling) {
        seen.settling = true;
        setTimeout(finish, SETTLE_MS);
      }
    });
  });
}

const homes = { empty: fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-empty-')), large: fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-large-')) };
try {
  await fill(homes.empty, false);
  await fill(homes.large, true);
  for (const p of programs) {
    await timedStart(homes.empty, p); // warm-up: file caches, fontconfig
    await timedStart(homes.large, p);
  }
  const got = programs.map(() => ({ empty: [], large: [] }));
  for (let i = 0; i < RUNS; i++) {
    for (const k of ['empty', 'large']) for (const [j, p] of programs.entries()) got[j][k].push(await timedStart(homes[k], p));
  }
  console.log(`desktop window, median of ${RUNS} starts per profile (alternating)`);
  for (const [j, p] of programs.entries()) {
    const g = got[j];
    const ms = (k) => median(g[k].map((r) => r.ms));
    const mib = (k) => median(g[k].map((r) => r.kib)) / 1024;
    console.log(`${p}`);
    // Each round's two starts run back to back, so their ratio sees the same load.
    const pairs = median(g.large.map((r, i) => r.ms / g.empty[i].ms));
    console.log(`  start to Today painted: empty ${ms('empty').toFixed(0)} ms, large ${ms('large').toFixed(0)} ms; ratio large / empty ${(ms('large') / ms('empty')).toFixed(2)}, median of the rounds' ratios ${pairs.toFixed(2)} (goal at most 1.3)`);
    console.log(`    each run: empty ${g.empty.map((r) => r.ms.toFixed(0)).join(', ')}; large ${g.large.map((r) => r.ms.toFixed(0)).join(', ')}`);
    const lv = (k) => median(g[k].map((r) => r.level));
    const levelPairs = median(g.large.map((r, i) => r.level / g.empty[i].level));
    console.log(`  start to its level card filled: empty ${lv('empty').toFixed(0)} ms, large ${lv('large').toFixed(0)} ms; ratio ${(lv('large') / lv('empty')).toFixed(2)}, median of the rounds' ratios ${levelPairs.toFixed(2)}`);
    // The page's own marks (ms since its navigation began): where the difference between the profiles lies.
    const names = [...new Set([...g.empty, ...g.large].flatMap((r) => Object.keys(r.marks)))];
    if (names.length) {
      const at = (k, n) => median(g[k].map((r) => r.marks[n] ?? NaN));
      console.log(`    page marks, empty / large: ${names.map((n) => `${n} ${at('empty', n)} / ${at('large', n)}`).join(', ')}`);
    }
    console.log(`  resident memory ${SETTLE_MS} ms after Today painted, all processes: empty ${mib('empty').toFixed(1)} MiB, large ${mib('large').toFixed(1)} MiB; ratio ${(mib('large') / mib('empty')).toFixed(2)} (goal at most 1.5)`);
    for (const n of new Set([...g.empty, ...g.large].flatMap((r) => Object.keys(r.byName)))) {
      const per = (k) => median(g[k].map((r) => r.byName[n] ?? 0)) / 1024;
      console.log(`    ${n.padEnd(18)} empty ${per('empty').toFixed(1)} MiB, large ${per('large').toFixed(1)} MiB`);
    }
  }
} finally {
  removeHome(homes.empty);
  removeHome(homes.large);
}
