// Today's quick add and toasts with the X pointer and keyboard (xdotool) in the real desktop window: a click on the
// day chip leaves the typing in the field (no single-key shortcut fires from it), a return to Today sets the chip
// back and drops the old toast, and Z reaches a completion toast's Undo, whose Enter reverses it.
//   node quick-add-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run) and xdotool. Uses a throw-away HOME; never the user's data.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { CENTRE, pageActions, pageUntil, windowRound } from '../window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('quick-add-window');
const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

const CHIP = '[role=button][aria-label^="New tasks go to "]';
const FIELD = 'input[aria-label="New task"]';
const FOCUSED = `const a = document.activeElement; return a ? { label: a.getAttribute('aria-label'), text: (a.textContent || '').trim(), action: a.hasAttribute('data-toast-action') } : {}`;
const TOASTS = 'return [...document.querySelectorAll("[role=status]")].map((e) => e.textContent.trim()).join(" | ")';

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec } = program;
  const { go } = pageActions(program);
  const read = pageUntil(program);
  const win = xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
  const clickOn = async (selector) => {
    // Read where it is once it is drawn, after any scroll that brings it into view.
    if (!(await read(`const t = document.querySelector(${JSON.stringify(selector)}); return !!t && t.getClientRects().length > 0`, 10000))) throw new Error(`no ${selector}`);
    const at = await exec(CENTRE, [selector]);
    xdo('mousemove', '--window', win, String(at[0]), String(at[1]));
    xdo('click', '1');
  };
  const key = (k) => xdo('key', '--clearmodifiers', k);
  const type = (text) => xdo('type', '--delay', '12', text);
  const chipSays = (day) => read(`return document.querySelector(${JSON.stringify(CHIP)})?.getAttribute('aria-label') === ${JSON.stringify(`New tasks go to ${day}. Tap to switch`)}`, 5000);
  const openTab = async (href) => {
    await clickOn(`[data-nav="${href}"]`);
    await read(`const el = document.querySelector('[data-screen="${href.slice(1)}"]'); return !!el && el.getClientRects().length > 0`, 10000);
  };

  await go('/today', '[data-screen=today] [data-level-xp]');
  xdo('windowfocus', '--sync', win);

  await clickOn(CHIP);
  check('a click on the chip switches it to Tomorrow', !!(await chipSays('Tomorrow')));
  type('Plan the week ahead');
  key('Return');
  const added = await read('return [...document.querySelectorAll("[role=status]")].some((e) => e.textContent.includes("Added to Tomorrow: Plan the week ahead"))', 10000);
  check('what was typed after the chip went into the field and was added whole', !!added, await exec(TOASTS));
  check('no single-key shortcut fired: the task form stayed shut', !(await exec('return !!document.querySelector("[data-screen=task-form]")')));
  check('the field kept the focus', (await exec(FOCUSED)).label === 'New task', JSON.stringify(await exec(FOCUSED)));
  await program.screenshot(path.join(artifacts, 'quick-add-window-tomorrow.png'));

  await openTab('/tasks');
  await openTab('/today');
  check('back on Today the chip says Today again', !!(await chipSays('Today')));
  check('and the old toast is gone', (await exec(TOASTS)) === '', await exec(TOASTS));

  await clickOn(FIELD);
  type('Stretch for ten minutes');
  key('Return');
  const BOX = '[role=checkbox][aria-label="Stretch for ten minutes"]';
  await read(`return !!document.querySelector(${JSON.stringify(BOX)})`, 10000);
  await clickOn(BOX);
  await read('return !!document.querySelector(\'[role=dialog][aria-label="How did it go?"]\')', 5000);
  key('Escape');
  check('completing shows the toast with Undo', !!(await read('return !!document.querySelector("[data-toast-action]")', 5000)));
  key('z');
  const at = await read(`const f = (() => { ${FOCUSED} })(); return f.action ? f : null`, 5000);
  check('Z moves focus to the toast\'s Undo', !!at, JSON.stringify(await exec(FOCUSED)));
  await program.screenshot(path.join(artifacts, 'quick-add-window-undo.png'));
  key('Return');
  check('Enter on it reverses the completion', !!(await read(`return document.querySelector(${JSON.stringify(BOX)})?.getAttribute('aria-checked') === 'false'`, 5000)));
  const back = await read(`const f = (() => { ${FOCUSED} })(); return f.label === 'Stretch for ten minutes' ? f : null`, 5000);
  check('and focus is back on the check box', !!back, JSON.stringify(await exec(FOCUSED)));
} catch (e) {
  check('quick add window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
