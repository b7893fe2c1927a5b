// A day planned by keyboard alone in the real desktop window, with real key events from xdotool (X
// keyboard input, not page-made events): the skip link, quick add, completing through the dialog, the
// task form opened and closed, a habit and a goal typed in their forms and sent with Enter, every sidebar entry
// reached with Tab and opened with Enter, the screen shortcuts
// and a goal row's Enter leaving focus on the new screen's heading.
//   node keyboard-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run) and xdotool. Uses a throw-away HOME; never the user's data.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, sleep, startProgram, testEnv, removeHome } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { ringOfFocused } from '../focus-ring.mjs';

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
const key = async (...names) => {
  for (const k of names) {
    xdo('key', '--clearmodifiers', k);
    await sleep(60);
  }
};

const FOCUSED = `const a = document.activeElement; return a ? {
  nav: a.getAttribute('data-nav'), label: a.getAttribute('aria-label'), role: a.getAttribute('role'),
  text: (a.textContent || '').trim().slice(0, 60), skip: a.hasAttribute('data-skip-link'),
  title: !!a.closest('#content') && (a.tagName === 'H1' || (a.getAttribute('role') === 'heading' && a.getAttribute('aria-level') === '1')),
  dialog: a.closest('[aria-modal="true"]')?.getAttribute('aria-label') ?? null, inLayer: !!a.closest('[aria-modal="true"], [data-overlay-route]'),
} : {}`;

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { call, exec, until, wd, s } = program;
  const focused = () => exec(FOCUSED);
  const tabTo = async (test, max = 60) => {
    for (let i = 0; i < max; i++) {
      await exec(`window.__focusBefore = JSON.stringify((() => { ${FOCUSED} })()); return true`);
      await key('Tab');
      // Read once the page has moved the focus for this Tab: a busy page read too early was a stop behind,
      // and the stop sought went by unseen.
      const f = (await until(`const f = (() => { ${FOCUSED} })(); return JSON.stringify(f) !== window.__focusBefore ? f : null`, 3000)) ?? (await focused());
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

  await key('Tab');
  check('the first Tab stop is the skip link', (await focused()).skip === true);
  await key('Return');
  check("the skip link moves focus to the screen's title", (await focused()).title === true);

  check('quick add is a few Tab stops into the content', !!(await tabTo((f) => f.label === 'New task', 10)));
  xdo('type', '--delay', '30', 'Stretch for ten minutes');
  await key('Return');
  const BOX = 'document.querySelector(\'[role=checkbox][aria-label="Stretch for ten minutes"]\')';
  check('the typed task is listed', !!(await until(`return !!${BOX}`, 5000)));

  check("Tab reaches the row's check box", !!(await tabTo((f) => f.role === 'checkbox' && f.label === 'Stretch for ten minutes')));
  await key('space');
  const asked = await until('return !!document.querySelector(\'[role=dialog][aria-label="How did it go?"]\')', 5000);
  check('Space on the box asks how it went', !!asked);
  check('the dialog takes focus', (await focused()).dialog === 'How did it go?');
  let inside = true;
  for (let i = 0; i < 6; i++) {
    await key(i % 2 ? 'shift+Tab' : 'Tab');
    if ((await focused()).dialog !== 'How did it go?') inside = false;
  }
  check('Tab and Shift+Tab stay inside the dialog', inside);
  await program.screenshot(path.join(artifacts, 'keyboard-window-dialog.png'));
  check('Tab reaches Great', !!(await tabTo((f) => f.text === 'Great', 8)));
  await key('Return');
  check('Enter on Great completes the task', !!(await until(`return ${BOX}?.getAttribute('aria-checked') === 'true'`, 5000)));
  const back = await focused();
  check('focus is back on the box', back.role === 'checkbox' && back.label === 'Stretch for ten minutes', JSON.stringify(back));
  // Space reopens; asked again, Escape is Skip: the task is completed without a quality.
  await key('space');
  check('Space reopens the task', !!(await until(`return ${BOX}?.getAttribute('aria-checked') === 'false'`, 5000)));
  await key('space');
  await until('return !!document.querySelector(\'[role=dialog][aria-label="How did it go?"]\')', 5000);
  await key('Escape');
  check('Escape skips the question and completes the task', !!(await until(`return !document.querySelector('[role=dialog]') && ${BOX}?.getAttribute('aria-checked') === 'true'`, 5000)));

  await key('n');
  check('N opens the task form', !!(await until('return !!document.querySelector("[data-screen=task-form]")', 5000)));
  await sleep(200);
  check('the form takes focus in its title', (await focused()).label === 'Title');
  let kept = true;
  for (let i = 0; i < 30; i++) {
    await key('Tab');
    if (!(await focused()).inLayer) kept = false;
  }
  check('Tab stays inside the form', kept);
  await key('Escape');
  check('Escape closes the form', !!(await until('return !document.querySelector("[data-screen=task-form]")', 5000)));

  // A habit's name typed in its form and sent with Enter is saved, or stays in the form with focus inside; a goal's
  // name stays in its form. Tab and Shift+Tab after Enter never reach the screen behind, whose New button opened a
  // second, empty form.
  for (const [route, opener, form, name] of [['/habits', 'New habit', 'habit-form', 'Drink water'], ['/goals', 'New goal', 'goal-form', 'Learn to swim']]) {
    await exec(`document.querySelector('[data-nav="${route}"]').click(); return true`);
    const button = `[...document.querySelectorAll('#content [role=button], #content button')].find((b) => b.textContent.trim() === ${JSON.stringify(opener)})`;
    await until(`return !!${button}`, 10000);
    await exec(`${button}.focus(); return true`);
    await key('Return');
    const FORM = `document.querySelector('[data-screen="${form}"]')`;
    const named = await until(`return !!${FORM} && document.activeElement?.getAttribute('aria-label') === 'Name'`, 8000);
    check(`${opener} opens its form with focus in Name`, !!named, JSON.stringify(await focused()));
    xdo('type', '--delay', '30', name);
    await exec("window.__tabs = 0; if (!window.__tabsSeen) { window.__tabsSeen = true; addEventListener('keydown', (e) => { if (e.code === 'Tab') window.__tabs++; }, true); } return true");
    await key('Return', 'Tab', 'shift+Tab');
    // Read once the keys have acted: either the form has gone with the habit listed, or it is still there.
    const state = await until(`if (window.__tabs < 2) return null;
      const forms = document.querySelectorAll('[data-screen="${form}"]').length;
      const field = ${FORM}?.querySelector('input[aria-label="Name"]');
      const listed = [...document.querySelectorAll('#content')].some((c) => c.innerText.includes(${JSON.stringify(name)}));
      const a = document.activeElement;
      return forms === 0 ? (listed ? { saved: true } : null) : { forms, kept: field?.value ?? null, inside: !!${FORM}?.contains(a), at: a?.getAttribute('aria-label') ?? a?.tagName };`, 5000);
    const ok = !!state && (state.saved || (state.forms === 1 && state.kept === name && state.inside));
    check(`${opener}: Enter, Tab and Shift+Tab keep the typed name, saved or in the form with focus inside`, ok, JSON.stringify(state ?? (await exec('return { tabs: window.__tabs, path: location.pathname }'))));
    // A form still open asks before it drops the name.
    if (await exec(`return !!${FORM}`)) {
      await exec(`${FORM}.querySelector('input[aria-label="Name"]')?.focus(); return true`);
      await key('Escape');
      await until(`return !!document.querySelector('[role=alertdialog]')`, 5000);
      await exec(`[...document.querySelectorAll('[role=alertdialog] [role=button], [role=alertdialog] button')].find((b) => b.textContent.trim() === 'Discard')?.click(); return true`);
      await until(`return !${FORM}`, 5000);
    }
  }

  const entries = await exec('return [...document.querySelectorAll("[data-sidebar] [data-nav]")].map((e) => e.getAttribute("data-nav"))');
  await exec('document.querySelector("[data-skip-link]").focus()');
  const missed = [];
  const rings = [];
  for (const href of entries) {
    if (!(await tabTo((f) => f.nav === href, 20))) {
      missed.push(href);
      continue;
    }
    // The entry's ring lies whole inside it: the sidebar clips what overflows it.
    const ring = await exec(`return (${ringOfFocused})()`);
    if (ring?.fault) rings.push(`${href}: ${ring.fault}`);
    await key('Return');
    const opened = await until(`return location.pathname.startsWith(${JSON.stringify(href)}) || (${JSON.stringify(href)} === '/progress' && location.pathname !== '/today')`, 5000);
    if (!opened) missed.push(`${href} (not opened)`);
  }
  check('every sidebar entry is reached by Tab and opened by Enter', entries.length >= 11 && missed.length === 0, missed.join(', ') || `${entries.length} entries`);
  check("every sidebar entry's focus ring is drawn whole", rings.length === 0, rings.join('; '));

  // A screen shortcut leaves focus on the new screen's title, where a screen reader reads it, not on the page.
  const HEADING = `const a = document.activeElement; return !!a && a.getClientRects().length > 0 && (a.tagName === 'H1' || (a.getAttribute('role') === 'heading' && a.getAttribute('aria-level') === '1'))`;
  await exec('document.activeElement?.blur()');
  for (const [keys, route] of [[['g', 'h'], '/habits'], [['g', 'g'], '/goals'], [['g', 't'], '/today']]) {
    await key(...keys);
    const ok = await until(`return location.pathname === ${JSON.stringify(route)} && (() => { ${HEADING} })()`, 5000);
    check(`${keys.join(' ')} opens ${route} with focus on its heading`, !!ok, ok ? '' : JSON.stringify(await focused()));
  }

  // Enter on a goal row opens its page with focus on the goal's title.
  const goal = await call('db_execute', {
    sql: `INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status, progress_mode, created_at, updated_at, dirty)
      SELECT 'kg', 'Learn the keys', id, '[]', 'medium', 50, 'active', 'auto', '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z', 0 FROM spheres ORDER BY sort_order LIMIT 1`,
    params: [],
  });
  check('a goal is added for the row', !!goal?.ok, JSON.stringify(goal?.error ?? ''));
  await wd('POST', s('/url'), { url: `${APP}/goals` });
  await until('return !!document.querySelector(\'[data-screen=goals] [data-goal-row="kg"]\')', 30000);
  xdo('windowfocus', '--sync', win);
  await exec('document.querySelector(\'[data-screen=goals] [data-goal-row="kg"]\').focus()');
  await key('Return');
  const opened = await until(`return location.pathname === '/goals/kg' && (() => { ${HEADING} })() && document.activeElement.textContent.trim()`, 10000);
  check("Enter on a goal row leaves focus on the goal page's title", opened === 'Learn the keys', String(opened ?? JSON.stringify(await focused())));
  await program.screenshot(path.join(artifacts, 'keyboard-window-end.png'));
} catch (e) {
  check('keyboard window run', false, e.message);
} finally {
  if (program) await program.close();
  removeHome(home);
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
