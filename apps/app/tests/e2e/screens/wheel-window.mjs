// One X wheel click (xdotool, button 5) at each point of a grid over each screen's scrolling element, in the
// real desktop window with the seeded profile and clock of wheel-grid.mjs: each must scroll the screen. The same
// in chromium is wheel-flow.mjs (which also covers the phone schedule: the window is never that narrow).
//   node wheel-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run) and xdotool. Uses a throw-away HOME; never the user's data.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { APP, startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { navigateInPage } from '../page-state.mjs';
import { pageUntil, windowRound } from '../window-round.mjs';
import { NOW, ROUTES, SCROLLER, SEED, gridPoints } from './wheel-grid.mjs';

const { binary, artifacts, home, check, finish } = windowRound('wheel-window');
const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

const RESET = `const el = window.__scroller; el.scrollTop = 0;
  return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(el.scrollTop === 0))));`;

let program = null;
let step = 'start';
try {
  program = await startProgram({ binary, env: testEnv(home), args: ['--page-clock', NOW.toISOString()] });
  const { call, exec, wd, s } = program;
  const until = pageUntil(program);
  // The page is loaded once after the seed, which it reads at its start; the other screens are reached as a link
  // in the page does, since a load costs the loaded window seconds. The first load of a cold program on a loaded
  // machine can take longer than a command's usual bound.
  let load = true;
  const go = async (route) => {
    if (load) await wd('POST', s('/url'), { url: `${APP}${route}` }, 90000);
    else await exec(`(${navigateInPage})(${JSON.stringify(route)})`);
    if (!(await until(`return location.pathname === ${JSON.stringify(route)} && !!document.querySelector("[data-tier]")`, 30000))) throw new Error(`${route} was not shown`);
    // The screen switch's own motion has ended before its scroller is looked for.
    await program.steady();
  };
  // The size of chromium's round, where every screen of the seed has something to scroll.
  await wd('POST', s('/window/rect'), { width: 1280, height: 720 });
  step = 'seed';
  await go('/today');
  for (const [sql, params] of SEED) {
    const r = await call('db_execute', { sql, params });
    if (!r.ok) throw new Error(`seeding: ${JSON.stringify(r.error)}`);
  }
  step = 'seeded load';
  await go('/today');
  load = false;
  const win = xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
  for (const route of ROUTES) {
    step = route;
    await go(route);
    const box = await until(`const el = (${SCROLLER})(); window.__scroller = el;
      if (!el) return null; const r = el.getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height };`, 10000);
    check(`${route} has something to scroll`, !!box);
    if (!box) continue;
    const missed = [];
    for (const [x, y] of gridPoints(box)) {
      // Two frames after the reset: a smooth scroll still running from the last click would show by then.
      await until(RESET, 4000);
      xdo('mousemove', '--window', win, String(x), String(y), 'click', '5');
      // Bounded well past a frame: right after a load the busy page may take its time to answer the click.
      if (!(await until('return window.__scroller.scrollTop > 0', 15000))) missed.push(`${x},${y}`);
    }
    check(`an X wheel click scrolled ${route} at every point`, missed.length === 0, missed.length ? `missed at ${missed.join(' ')}` : '');
    await program.screenshot(path.join(artifacts, `wheel-${route.split('/').filter(Boolean).join('-')}.png`));
  }
} catch (e) {
  check(`wheel window run, at ${step}`, false, e.message);
} finally {
  if (program) await program.close();
}
finish();
