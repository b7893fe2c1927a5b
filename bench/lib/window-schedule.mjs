// The schedule's week view with a year of data in the real desktop window (tallowind-automation, the host's
// database), as a user meets it: real X pointer clicks (xdotool) on the sidebar's entry and on "Next week" /
// "Previous week", each timed in the page from the click event's own time stamp to the end of the frame that draws
// the week's chips and its all-day row. The page's clock sits in the year's densest week. The baseline is the same
// program on a profile with no data (the screen's own cost), and the goal of 100 ms. The programs run at once,
// each on an X server of its own, and take turns at every round, so that load hits them alike. It also prints at
// how many first visits the page had already drawn the schedule hidden, as it does once idle.
//   node window-schedule.mjs <tallowind-automation>
// WEB_DIRS=A,B runs the program on each export (--web-dir) instead of the embedded one, to compare two versions.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, removeHome, sleep, startProgram, testEnv } from '../../apps/desktop/tests/smoke/webdriver.mjs';
import { ownDisplay } from './own-display.mjs';
import { ARM_WEEK, CENTRE, densestWeek, DRAWN, DRAWN_AHEAD, NAV, NEXT, PREV, YEAR_PROFILE } from './schedule-timing.mjs';

const [binary] = process.argv.slice(2);
// A first visit is one click a load: medians of five loads ranged from 86 to 129 ms on a quiet machine.
const LOADS = Number(process.env.BENCH_RUNS) || 15;
const STEPS = 4;
// How long after Today shows the sidebar's entry is pressed.
const SETTLE = Number(process.env.BENCH_SETTLE_MS ?? 1000);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const dense = densestWeek();


async function session(name, args, data, display) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-schedule-'));
  const env = { ...testEnv(home), DISPLAY: display };
  const program = await startProgram({ binary, env, args: ['--page-clock', dense.clock.toISOString(), ...args] });
  const { wd, s, exec, until, call } = program;
  const close = async () => {
    await program.close();
    removeHome(home);
  };
  const open = async (p, ready) => {
    await wd('POST', s('/url'), { url: `${APP}${p}` }, 300000);
    if (!(await until(`return !!(${ready})`, 300000))) throw new Error(`${name}: ${p} did not show`);
  };
  const today = 'document.querySelector("[data-screen=today] [data-level-xp]")';
  try {
    await wd('POST', s('/timeouts'), { script: 600000, pageLoad: 300000 });
    await open('/today', today);
    if (data) {
      for (const { sql, params } of YEAR_PROFILE()) {
        const r = await call('db_execute', { sql, params });
        if (!r.ok) throw new Error(`${name}: filling the profile: ${JSON.stringify(r)}`);
      }
    }
  } catch (e) {
    await close();
    throw e;
  }
  // A click of the X server's pointer at the shown element's centre, timed in the page.
  const click = async (sel) => {
    const at = await exec(`return ${CENTRE(sel)}`);
    if (!at) throw new Error(`${name}: nothing shown at ${sel}`);
    const x = String(Math.round(at.sx + at.x));
    const y = String(Math.round(at.sy + at.y));
    const xenv = { ...process.env, DISPLAY: display };
    // Not --sync: it can wait minutes for a motion when the pointer already stands there (the same button twice).
    execFileSync('xdotool', ['mousemove', x, y], { env: xenv });
    await sleep(100);
    await exec(`${ARM_WEEK(data)}; return true`);
    execFileSync('xdotool', ['click', '1'], { env: xenv });
    const r = await until('return window.__sched', 120000);
    if (!r) throw new Error(`${name}: no click reached the page at ${sel}`);
    if (r.error) throw new Error(`${name}: ${r.error}`);
    if (!r.stamped) out.unstamped++;
    if (process.env.BENCH_DETAIL) console.log(`  ${name} ${sel}: ${JSON.stringify(r)}`);
    return r.ms;
  };
  const out = { visit: [], fresh: [], seen: [], drawn: null, unstamped: 0, ahead: 0 };
  const round = async () => {
    await exec(`localStorage.setItem('schedule-view-mode', 'week'); localStorage.removeItem('schedule-hour-height');`);
    await open('/today', `${today} && !document.querySelector('[aria-busy="true"]')`);
    await sleep(SETTLE);
    if (await exec(`return ${DRAWN_AHEAD}`)) out.ahead++;
    out.visit.push(await click(NAV));
    out.drawn ??= await exec(`return ${DRAWN}`);
    await sleep(300);
    for (let k = 0; k < STEPS; k++) {
      out.fresh.push(await click(NEXT));
      await sleep(200);
    }
    for (let k = 0; k < STEPS; k++) {
      out.seen.push(await click(PREV));
      await sleep(200);
    }
  };
  return { name, round, out, close };
}

const dirs = process.env.WEB_DIRS ? process.env.WEB_DIRS.split(',') : [null];
const displays = [];
const runs = [];
try {
  for (const dir of dirs) {
    const args = dir ? ['--web-dir', dir] : [];
    const tag = dir ? ` on ${dir}` : '';
    const run = { dir };
    for (const [key, data] of [['empty', false], ['full', true]]) {
      const d = await ownDisplay();
      displays.push(d);
      run[key] = await session(`tallowind${tag} (${data ? 'a year of data' : 'no data'})`, args, data, d.display);
    }
    runs.push(run);
  }
  for (let i = 0; i < LOADS; i++) for (const r of runs) for (const ses of [r.empty, r.full]) await ses.round();
  const ms = (x) => `${x.toFixed(1)} ms`;
  console.log(`schedule week view in the desktop window, a year of data (the large profile, 2,000 blocks, 50 weekly series); `
    + `the week of ${dense.clock.toDateString()} (${dense.chips} chips in the year's densest week); X pointer clicks, medians of ${LOADS} loads`);
  for (const r of runs) {
    const full = r.full.out;
    const empty = r.empty.out;
    if (runs.length > 1) console.log(`  page ${r.dir}:`);
    console.log(`  drawn on the first visit: ${full.drawn.chips} chips and ${full.drawn.allDay} all-day entries`);
    const line = (what, k) => {
      const f = median(full[k]);
      const e = median(empty[k]);
      return `  ${what}: ${ms(f)} with a year of data, ${ms(e)} without (ratio ${(f / e).toFixed(2)}; to 100 ms ${(f / 100).toFixed(2)})`;
    };
    console.log(line('first visit after a load', 'visit'));
    console.log(`  the first visit found the schedule drawn ahead, hidden: ${full.ahead} of ${full.visit.length} loads with data, ${empty.ahead} of ${empty.visit.length} without`);
    console.log(line(`week change to a new week (${STEPS} a load)`, 'fresh'));
    console.log(line('week change back to a week shown before', 'seen'));
    console.log(`  worst with data: first visit ${ms(Math.max(...full.visit))}, week change ${ms(Math.max(...full.fresh, ...full.seen))}`);
    const off = full.unstamped + empty.unstamped;
    if (off) console.log(`  ${off} clicks had a time stamp off the page's clock and were timed from their handler`);
  }
} finally {
  for (const r of runs) for (const ses of [r.empty, r.full]) await ses?.close();
  for (const d of displays) d.stop();
}
