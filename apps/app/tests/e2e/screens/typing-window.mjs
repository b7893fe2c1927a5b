// Keys typed from the X keyboard (xdotool) and a click of the X pointer on the next control at once, in the
// real desktop window with the page's main thread held busy: every key lands whole, in order, in the field
// it was typed in, and the saved task holds it. The same in chromium is typing-flow.mjs.
//   node typing-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run) and xdotool. Uses a throw-away HOME; never the user's data.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { pageActions, windowRound } from '../window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('typing-window');
const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// Spins 50 ms of every 55 ms until stopped: each event waits behind a busy task, as on a loaded machine.
const BUSY = 'window.__busy = setInterval(() => { const end = performance.now() + 50; while (performance.now() < end); }, 5); return true';
const IDLE = 'clearInterval(window.__busy); return true';
const CENTRE = `const el = arguments[0] ? document.querySelector(arguments[0]) : null;
  const t = el ?? [...document.querySelectorAll('*')].find((e) => e.childElementCount === 0 && e.textContent.trim() === arguments[1]);
  if (!t) return null;
  t.scrollIntoView({ block: 'nearest' });
  const r = t.getBoundingClientRect();
  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`;

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until, wd, s } = program;
  const { go, press, type } = pageActions(program);
  const value = (label) => exec(`return document.querySelector('[aria-label="${label}"]')?.value ?? null`);
  const centre = (sel, text) => wd('POST', s('/execute/sync'), { script: CENTRE, args: [sel, text] });
  const win = () => xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
  const clickAt = (w, [x, y]) => {
    xdo('mousemove', '--window', w, String(x), String(y));
    xdo('click', '1');
  };

  await go('/tasks/new', '[data-screen="task-form"]');
  const w = win();
  xdo('windowfocus', '--sync', w);
  await type('Title', 'Busy estimate');
  await press('button', 'Advanced');
  await until('return !!document.querySelector(\'input[aria-label="Time estimate"]\')', 5000);
  // Both read after any scroll that brings them into view.
  await centre(null, 'High');
  const field = await centre('input[aria-label="Time estimate"]');
  const high = await centre(null, 'High');
  clickAt(w, field);
  await until('return document.activeElement?.getAttribute("aria-label") === "Time estimate"', 5000);
  await exec(BUSY);
  xdo('type', '--delay', '12', '90');
  clickAt(w, high);
  await exec(IDLE);
  const estimate = await until('return document.querySelector(\'input[aria-label="Time estimate"]\')?.value === "90" || null', 5000);
  check('90 typed, then High clicked at once: the estimate holds 90', !!estimate, String(await value('Time estimate')));
  check('and High is chosen', !!(await until('return !!window.__g.find("radio", "High")?.matches(\'[aria-checked="true"]\')', 5000)));
  await program.screenshot(path.join(artifacts, 'typing-window-task.png'));
  await press('button', 'Create task');
  await until('return !document.querySelector(\'[data-screen="task-form"]\')', 10000);
  await go('/tasks', '[data-screen="tasks"]');
  await until('const l = [...document.querySelectorAll("[role=link]")].find((e) => e.textContent.includes("Busy estimate")); if (l) l.click(); return !!l', 10000);
  const saved = await until('return document.querySelector(\'[data-screen="task-detail"] input[aria-label="Time estimate"]\')?.value || null', 10000);
  check('the saved task has the estimate 90', saved === '90', String(saved));

  await go('/goals/new', '[data-screen="goal-form"]');
  await program.steady('[role=dialog]'); // the form's scale-in: read during it, the points sit off the fields
  const name = await centre('input[aria-label="Name"]');
  const description = await centre('textarea[aria-label="Description"]');
  clickAt(w, name);
  await until('return document.activeElement?.getAttribute("aria-label") === "Name"', 5000);
  await exec(BUSY);
  xdo('type', '--delay', '12', 'Run 21 km by June');
  clickAt(w, description);
  xdo('type', '--delay', '12', 'Twice a week');
  await exec(IDLE);
  const whole = await until('return document.querySelector(\'[aria-label="Description"]\')?.value === "Twice a week" || null', 30000);
  check('a name typed, then Description clicked at once: the name is whole', (await value('Name')) === 'Run 21 km by June', String(await value('Name')));
  check('and the description holds only what was typed after the click', !!whole, String(await value('Description')));
  await program.screenshot(path.join(artifacts, 'typing-window-goal.png'));

  // A capital first: its Shift goes ahead of the held key, and WebKit gives that Shift back to GTK while the
  // key still waits for the click to be seen.
  await go('/tasks', '[data-screen="tasks"] [role=checkbox]');
  const newTask = await centre(null, 'New task');
  await exec(BUSY);
  clickAt(w, newTask);
  xdo('type', '--delay', '12', 'Bravo Two');
  await exec(IDLE);
  const title = await until('return document.querySelector(\'[data-screen="task-form"] input[aria-label="Title"]\')?.value === "Bravo Two" || null', 30000);
  check('New task clicked on a busy page and "Bravo Two" typed at once: the title is whole', !!title, String(await value('Title')));
} catch (e) {
  check('typing window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
