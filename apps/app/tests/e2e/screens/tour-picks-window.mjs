// The guided tour over a form's drop-down in the real desktop window (automation build under Xvfb, WebKitWebDriver),
// with real X input (xdotool): at "Which sphere" the life-area list is opened and a life area picked by the pointer.
// While the list is open the bubble stands aside; once it closes the bubble is back beside the field, in the page
// and on the screen (read from the X server: a page's own screenshot draws the page afresh), and the pointer's
// press on its Next goes on to the next step without reaching the form's scrim below.
//   node tour-picks-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run), xdotool and python3. Uses a throw-away HOME; never the user's data.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { pageActions, pageHelpers, windowRound } from '../window-round.mjs';
import { RING_CHECK } from './tour-walk.mjs';

const { binary, artifacts, home, check, finish } = windowRound('tour-picks-window');
const PIXEL = path.join(path.dirname(new URL(import.meta.url).pathname), '../screen-pixel.py');

const HELPERS = `
  window.__ringed = ${RING_CHECK};
  // The bubble's box, rounded, once its place has stayed put over three reads 100 ms apart; null meanwhile.
  window.__bubbleRest = async (id) => {
    const box = () => {
      const b = document.querySelector('[data-tour-bubble="' + id + '"]');
      return b ? [b.getBoundingClientRect()].map((r) => [r.left, r.top, r.width, r.height].map(Math.round).join(' '))[0] : '';
    };
    const first = box();
    for (let i = 0; i < 2; i++) {
      await new Promise((r) => setTimeout(r, 100));
      if (box() !== first) return null;
    }
    return first || null;
  };
  // The centre of the first shown element matching sel, in window pixels.
  window.__centre = (sel) => {
    const el = [...document.querySelectorAll(sel)].find((e) => e.getClientRects().length > 0);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
  };
` + pageHelpers();

const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const win = () => xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
/** The colour drawn on the screen at a point of the window, as "r,g,b". */
const screenPixel = (x, y) => {
  const g = Object.fromEntries(xdo('getwindowgeometry', '--shell', win()).split('\n').map((l) => l.split('=')));
  return execFileSync('python3', [PIXEL, `${Number(g.X) + x},${Number(g.Y) + y}`], { encoding: 'utf8' }).trim();
};

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until } = program;
  const { go } = pageActions(program, HELPERS);
  const q = JSON.stringify;
  const at = async (id) => {
    const ok = !!(await until(`return window.__ringed(${q(id)})`, 20000));
    if (!ok) {
      const stored = await exec('return JSON.parse(localStorage.getItem("tallowind-tour") ?? "null")?.stepId ?? "no run"');
      check(`step ${id} is ringed on its target`, false, `run at ${stored}`);
      await program.screenshot(path.join(artifacts, `tour-picks-missing-${id}.png`));
    }
    return ok;
  };
  const next = () => until('const b = document.querySelector("[data-tour-primary]"); if (b) b.click(); return !!b', 5000);
  const rest = (id) => until(`return window.__bubbleRest(${q(id)})`, 10000);
  /** A real click of the pointer at the centre of what `sel` finds. */
  const pointAndClick = async (sel) => {
    const c = await until(`return window.__centre(${q(sel)})`, 5000);
    if (!c) return false;
    xdo('mousemove', '--window', win(), String(c[0]), String(c[1]));
    xdo('click', '1');
    return true;
  };

  await go('/guide', '[data-guide-show-me="difficulty"]');
  xdo('windowfocus', '--sync', win());
  await exec('document.querySelector(\'[data-guide-show-me="difficulty"]\').click(); return true');
  await at('tasks.new');
  await until('const t = document.querySelector(\'[data-tour-target="tasks.new"]\'); if (t) t.click(); return !!t', 5000);
  await at('tasks.form.title');
  await next();
  await at('tasks.form.difficulty');
  await next();

  const id = 'tasks.form.sphere';
  const list = '[data-task-dropdown="sphere"]';
  await at(id);
  const before = await rest(id);
  check('the life-area field is pressed', await pointAndClick('[data-tour-target="taskForm.sphere"]'));
  check('its list opens', !!(await until(`return !!document.querySelector(${q(list)})`, 5000)));
  // A point inside the bubble's corner where it stands aside of the open list, and the page's dimmed colour there
  // once the bubble has gone back.
  const aside = (await rest(id)) ?? before;
  const [ax, ay] = aside.split(' ').map(Number);
  const probe = [ax + 6, ay + 6];
  check('the bubble stands aside of the open list', aside !== before, aside);
  const drawnAside = screenPixel(...probe);
  check('a life area is picked by the pointer', await pointAndClick(`${list} [role="menuitem"]:nth-child(2)`));
  check('the list closes', !!(await until(`return !document.querySelector(${q(list)})`, 5000)));
  const placed = (await until(`const b = await window.__bubbleRest(${q(id)}); return b === ${q(before)} ? b : null`, 5000)) ?? (await rest(id));
  check('the bubble is back beside the field in the page', placed === before, `${placed} after, ${before} before`);
  // On the screen: where the bubble stood aside, the dimmed page shows again (bounded: a frame or two to draw).
  let drawn = screenPixel(...probe);
  for (let i = 0; i < 30 && drawn === drawnAside; i++) {
    await new Promise((r) => setTimeout(r, 100));
    drawn = screenPixel(...probe);
  }
  check('the screen no longer shows the bubble where it stood aside', drawn !== drawnAside, `${drawn} now, ${drawnAside} while the list was open`);
  await program.screenshot(path.join(artifacts, 'tour-picks-picked.png'));
  check('the pointer presses the bubble\'s Next', await pointAndClick(`[data-tour-bubble="${id}"] [data-tour-primary]`));
  check('Next goes on to the next step', await at('tasks.form.link'));
  check('the press reached no layer below the bubble', !(await exec('return !!document.querySelector(\'[role="alertdialog"]\')')));
} catch (e) {
  check('tour picks window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
