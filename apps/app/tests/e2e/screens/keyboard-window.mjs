// A day planned by keyboard alone in the real desktop window, with real key events from xdotool (X
// keyboard input, not page-made events): the skip link, quick add, completing through the dialog, the
// task form opened and closed, every sidebar entry reached with Tab and opened with Enter.
//   node keyboard-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run) and xdotool. Uses a throw-away HOME; never the user's data.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, startProgram, testEnv, removeHome } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { pageUntil } from '../window-round.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: keyboard-window.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
fs.mkdirSync(artifacts, { recursive: true });
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-keyboard-window-'));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};

const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const key = (k) => xdo('key', '--clearmodifiers', k);

const FOCUSED = `const a = document.activeElement; return a ? {
  nav: a.getAttribute('data-nav'), label: a.getAttribute('aria-label'), role: a.getAttribute('role'),
  text: (a.textContent || '').trim().slice(0, 60), skip: a.hasAttribute('data-skip-link'), main: a.id === 'content',
  dialog: a.closest('[aria-modal="true"]')?.getAttribute('aria-label') ?? null, inLayer: !!a.closest('[aria-modal="true"], [data-overlay-route]'),
} : {}`;

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, wd, s } = program;
  const until = pageUntil(program);
  const focused = () => exec(FOCUSED);
  // A key that moves the focus, and the focus read once the page has moved it: a busy page read too early was a
  // stop behind, and the stop sought went by unseen. A key that leaves the focus where it was is read after 3 s.
  const move = async (k) => {
    await exec(`window.__focusBefore = JSON.stringify((() => { ${FOCUSED} })()); return true`);
    key(k);
    return (await until(`const f = (() => { ${FOCUSED} })(); return JSON.stringify(f) !== window.__focusBefore ? f : null`, 3000)) ?? (await focused());
  };
  const tabTo = async (test, max = 60) => {
    for (let i = 0; i < max; i++) {
      const f = await move('Tab');
      if (test(f)) return f;
    }
    return null;
  };
  await wd('POST', s('/url'), { url: `${APP}/today` });
  await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")');

  // The X keyboard goes to the program's window.
  const win = xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
  xdo('windowfocus', '--sync', win);
  await exec('document.activeElement?.blur(); window.focus();');

  check('the first Tab stop is the skip link', (await move('Tab')).skip === true);
  check('the skip link moves focus to the content', (await move('Return')).main === true);

  check('quick add is a few Tab stops into the content', !!(await tabTo((f) => f.label === 'New task', 10)));
  xdo('type', '--delay', '30', 'Stretch for ten minutes');
  key('Return');
  const BOX = 'document.querySelector(\'[role=checkbox][aria-label="Stretch for ten minutes"]\')';
  check('the typed task is listed', !!(await until(`return !!${BOX}`, 5000)));

  check("Tab reaches the row's check box", !!(await tabTo((f) => f.role === 'checkbox' && f.label === 'Stretch for ten minutes')));
  key('space');
  const asked = await until('return !!document.querySelector(\'[role=dialog][aria-label="How did it go?"]\')', 5000);
  check('Space on the box asks how it went', !!asked);
  check('the dialog takes focus', !!(await until(`return (() => { ${FOCUSED} })().dialog === 'How did it go?'`, 3000)));
  let inside = true;
  for (let i = 0; i < 6; i++) {
    if ((await move(i % 2 ? 'shift+Tab' : 'Tab')).dialog !== 'How did it go?') inside = false;
  }
  check('Tab and Shift+Tab stay inside the dialog', inside);
  await program.screenshot(path.join(artifacts, 'keyboard-window-dialog.png'));
  check('Tab reaches Great', !!(await tabTo((f) => f.text === 'Great', 8)));
  key('Return');
  check('Enter on Great completes the task', !!(await until(`return ${BOX}?.getAttribute('aria-checked') === 'true'`, 5000)));
  const back = (await until(`const f = (() => { ${FOCUSED} })(); return f.role === 'checkbox' && f.label === 'Stretch for ten minutes' ? f : null`, 3000)) ?? (await focused());
  check('focus is back on the box', back.role === 'checkbox' && back.label === 'Stretch for ten minutes', JSON.stringify(back));
  // Space reopens; asked again, Escape is Skip: the task is completed without a quality.
  key('space');
  check('Space reopens the task', !!(await until(`return ${BOX}?.getAttribute('aria-checked') === 'false'`, 5000)));
  key('space');
  await until('return !!document.querySelector(\'[role=dialog][aria-label="How did it go?"]\')', 5000);
  key('Escape');
  check('Escape skips the question and completes the task', !!(await until(`return !document.querySelector('[role=dialog]') && ${BOX}?.getAttribute('aria-checked') === 'true'`, 5000)));

  key('n');
  check('N opens the task form', !!(await until('return !!document.querySelector("[data-screen=task-form]")', 5000)));
  check('the form takes focus in its title', !!(await until(`return (() => { ${FOCUSED} })().label === 'Title'`, 3000)));
  let kept = true;
  for (let i = 0; i < 30; i++) {
    if (!(await move('Tab')).inLayer) kept = false;
  }
  check('Tab stays inside the form', kept);
  key('Escape');
  check('Escape closes the form', !!(await until('return !document.querySelector("[data-screen=task-form]")', 5000)));

  const entries = await exec('return [...document.querySelectorAll("[data-sidebar] [data-nav]")].map((e) => e.getAttribute("data-nav"))');
  await exec('document.querySelector("[data-skip-link]").focus()');
  const missed = [];
  for (const href of entries) {
    if (!(await tabTo((f) => f.nav === href, 20))) {
      missed.push(href);
      continue;
    }
    key('Return');
    const opened = await until(`return location.pathname.startsWith(${JSON.stringify(href)}) || (${JSON.stringify(href)} === '/progress' && location.pathname !== '/today')`, 5000);
    if (!opened) missed.push(`${href} (not opened)`);
  }
  check('every sidebar entry is reached by Tab and opened by Enter', entries.length >= 11 && missed.length === 0, missed.join(', ') || `${entries.length} entries`);
  await program.screenshot(path.join(artifacts, 'keyboard-window-end.png'));
} catch (e) {
  check('keyboard window run', false, e.message);
} finally {
  if (program) await program.close();
  removeHome(home);
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
