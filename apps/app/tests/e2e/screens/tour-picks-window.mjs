// The guided tour over a form's drop-down in the real desktop window (automation build under Xvfb, WebKitWebDriver),
// with real X input (xdotool): at "Which sphere" of the new-task form, and at the habit form's name step, the
// life-area list is opened and a life area picked by the pointer. While the list is open the bubble stands aside;
// once it closes the bubble is back in its place, in the page and on the screen (read from the X server: a page's
// own screenshot draws the page afresh), and the pointer's press on its Next goes on to the next step without
// reaching the form's scrim below.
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
  // The centre of the shown element matching sel (the first, or the one at index), in window pixels; its right end
  // where the tour's bubble lies over the centre.
  window.__centre = (sel, index = 0) => {
    const el = [...document.querySelectorAll(sel)].filter((e) => e.getClientRects().length > 0)[index];
    if (!el) return null;
    const r = el.getBoundingClientRect();
    const y = Math.round(r.top + r.height / 2);
    const x = Math.round(r.left + r.width / 2);
    const bubble = document.querySelector('[data-tour-bubble]');
    return bubble && !bubble.contains(el) && bubble.contains(document.elementFromPoint(x, y)) ? [Math.round(r.right - 12), y] : [x, y];
  };
` + pageHelpers();

const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const win = () => xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
/** The colour drawn on the screen at a point of the window, as "r,g,b". */
const screenPixel = (x, y) => {
  const g = Object.fromEntries(xdo('getwindowgeometry', '--shell', win()).split('\n').map((l) => l.split('=')));
  return execFileSync('python3', [PIXEL, `${Number(g.X) + x},${Number(g.Y) + y}`], { encoding: 'utf8' }).trim();
};

/** The colour drawn at a point of the window once `ok` holds for it, or the last one read after 3 s (a busy
 * machine may take a few frames to draw what the page has laid out). */
async function drawn(x, y, ok) {
  let c = screenPixel(x, y);
  for (let i = 0; i < 30 && !ok(c); i++) {
    await new Promise((r) => setTimeout(r, 100));
    c = screenPixel(x, y);
  }
  return c;
}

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
  const pointAndClick = async (sel, index = 0) => {
    const c = await until(`return window.__centre(${q(sel)}, ${index})`, 5000);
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

  // At a form step with a life-area list: the list opened and its second life area picked by the pointer; then the
  // bubble is back where it stood before the list opened, in the page and on the screen, and the pointer's press on
  // its Next goes on to `after`.
  const pick = async (name, id, field, option, after) => {
    await at(id);
    const before = await rest(id);
    const [bx, by] = before.split(' ').map(Number);
    // The colour of the bubble's surface as the screen draws it, inside its corner.
    const surface = await drawn(bx + 6, by + 6, (c) => c !== '');
    check(`${name}: the life-area field is pressed`, await pointAndClick(field));
    check(`${name}: its list opens`, !!(await until(`return !!document.querySelector(${q(option)})`, 5000)));
    // Where the bubble stands while the list is open (aside of it, where it would cover it).
    const aside = (await rest(id)) ?? before;
    const [ax, ay] = aside.split(' ').map(Number);
    const moved = aside !== before;
    if (moved) check(`${name}: the screen draws the bubble aside of the list`, (await drawn(ax + 6, ay + 6, (c) => c === surface)) === surface);
    check(`${name}: a life area is picked by the pointer`, await pointAndClick(option, 1));
    check(`${name}: the list closes`, !!(await until(`return !document.querySelector(${q(option)})`, 5000)));
    const placed = (await until(`const b = await window.__bubbleRest(${q(id)}); return b === ${q(before)} ? b : null`, 5000)) ?? (await rest(id));
    check(`${name}: the bubble is back in its place in the page`, placed === before, `${placed} after, ${before} before`);
    if (moved) {
      const left = await drawn(ax + 6, ay + 6, (c) => c !== surface);
      check(`${name}: the screen no longer draws the bubble where it stood aside`, left !== surface, `${left} there, the bubble's ${surface}`);
      const back = await drawn(bx + 6, by + 6, (c) => c === surface);
      check(`${name}: the screen draws the bubble back in its place`, back === surface, `${back} there, the bubble's ${surface}`);
    }
    await program.screenshot(path.join(artifacts, `tour-picks-${name.replace(/\W+/g, '-')}.png`));
    check(`${name}: the pointer presses the bubble's Next`, await pointAndClick(`[data-tour-bubble="${id}"] [data-tour-primary]`));
    check(`${name}: Next goes on to the next step`, await at(after));
    check(`${name}: the press reached no layer below the bubble`, !(await exec('return !!document.querySelector(\'[role="alertdialog"]\')')));
  };

  await pick('the new-task form', 'tasks.form.sphere', '[data-tour-target="taskForm.sphere"]', '[data-task-dropdown="sphere"] [role="menuitem"]', 'tasks.form.link');

  // The habit form's life area, at its name step.
  await go('/guide', '[data-guide-show-me="repeats"]');
  await exec('document.querySelector(\'[data-guide-show-me="repeats"]\').click(); return true');
  await at('habits.new');
  await until('const t = document.querySelector(\'[data-tour-target="habits.new"]\'); if (t) t.click(); return !!t', 5000);
  await pick('the habit form', 'habits.form.name', '[data-screen="habit-form"] [role="button"][aria-label^="Sphere"]', '[data-screen="habit-form"] [role="option"]', 'habits.form.polarity');
} catch (e) {
  check('tour picks window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
