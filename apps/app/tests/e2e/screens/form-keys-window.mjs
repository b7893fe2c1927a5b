// Keys typed at a person's pace right after the press that opens a form, with the X pointer and keyboard
// (xdotool) in the real desktop window, on two cores that two more processes keep busy: every key lands in
// the form's first field, in order, though the form is drawn only after the first keys were typed. Covers
// "Add subtask" on a task's page and "New task" on the task list; the typed subtask is then saved whole.
//   node form-keys-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run), xdotool and taskset. Uses a throw-away HOME; never the user's data.
import { execFileSync, spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { seedStatements } from '../seed-profile.mjs';
import { pageActions, pageUntil, windowRound } from '../window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('form-keys-window');
const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// This process and all it starts (the driver, the program, its web process) on two cores, with two busy
// loops beside them there for the whole round.
const n = os.cpus().length;
const cores = n > 2 ? `${n - 2},${n - 1}` : '0';
execFileSync('taskset', ['-a', '-cp', cores, String(process.pid)], { stdio: 'ignore' });
const spinners = [0, 1].map(() => spawn('taskset', ['-c', cores, 'bash', '-c', 'while :; do :; done'], { stdio: 'ignore' }));
const stopSpinners = () => spinners.forEach((p) => p.kill('SIGKILL'));
process.on('exit', stopSpinners);

const q = JSON.stringify;
// The control by its selector, else the button of that text.
const FIND = (sel, text) => (sel ? `document.querySelector(${q(sel)})` : `[...document.querySelectorAll('[role=button]')].find((e) => e.textContent.trim() === ${q(text)})`);
const CENTRE = (sel, text) => `const t = ${FIND(sel, text)};
  t.scrollIntoView({ block: 'nearest' });
  const r = t.getBoundingClientRect();
  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`;
const TITLE = '[data-screen=task-form] input[aria-label="Title"]';

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, call } = program;
  const { go } = pageActions(program);
  const read = pageUntil(program);
  await go('/today', '[data-screen=today] [data-level-xp]');
  for (const [sql, params] of seedStatements()) {
    const r = await call('db_execute', { sql, params });
    if (!r.ok) throw new Error(`seeding the profile: ${JSON.stringify(r)}`);
  }
  const win = xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
  xdo('windowfocus', '--sync', win);
  // A click of the X pointer on the control, then the keys at once: about 8 keys a second, as a person types.
  const pressThenType = async (selector, text, keys) => {
    if (!(await read(`const t = ${FIND(selector, text)}; return !!t && t.getClientRects().length > 0`, 30000))) throw new Error(`no ${selector ?? text}`);
    const at = await exec(CENTRE(selector, text));
    xdo('mousemove', '--window', win, String(at[0]), String(at[1]));
    xdo('click', '1');
    xdo('type', '--delay', '120', keys);
  };
  const typed = async (want) => {
    const v = await read(`const v = document.querySelector(${q(TITLE)})?.value; return v === ${q(want)} ? v : null`, 30000);
    return v ?? String(await exec(`return document.querySelector(${q(TITLE)})?.value ?? '(no form)'`));
  };

  await go('/tasks/t1', '[data-screen=task-detail] [aria-label="Title"]');
  await pressThenType(null, 'Add subtask', 'Alpha');
  const sub = await typed('Alpha');
  check('"Alpha" typed right after "Add subtask": the form holds every key', sub === 'Alpha', sub);
  check('and the field has focus', !!(await read(`return document.activeElement?.matches(${q(TITLE)}) || null`, 10000)));
  await program.screenshot(path.join(artifacts, 'form-keys-window-subtask.png'));
  xdo('key', 'Return');
  const saved = await read('return !document.querySelector("[data-screen=task-form]") && [...document.querySelectorAll("[data-screen=task-detail] [role=link]")].some((e) => e.textContent.includes("Alpha")) || null', 30000);
  check('Enter saves the subtask as typed', !!saved);

  await go('/tasks', '[data-screen=tasks] [role=checkbox]');
  await pressThenType(null, 'New task', 'Bravo two');
  const task = await typed('Bravo two');
  check('"Bravo two" typed right after "New task": the form holds every key', task === 'Bravo two', task);
  await program.screenshot(path.join(artifacts, 'form-keys-window-task.png'));
} catch (e) {
  check('form keys window run', false, e.message);
} finally {
  if (program) await program.close();
  stopSpinners();
}
finish();
