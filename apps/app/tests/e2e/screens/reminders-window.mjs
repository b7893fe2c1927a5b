// Reminders in the real desktop window with a notification daemon (dunst) on the session bus: a task's
// deadline reminder is shown by the daemon at its time, once (a reload arms nothing again), and the
// daemon's default action on it (what a click does) brings the window to the task. The page runs on a clock
// set a few seconds before the reminder's time (09:00 on 10 March 2026, running on from there).
//   node reminders-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY and a session bus (run under xvfb-run and dbus-run-session). Uses a throw-away HOME.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, sleep, startProgram, testEnv, removeHome } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { clickNav, pageUntil } from '../window-round.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: reminders-window.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
fs.mkdirSync(artifacts, { recursive: true });
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-reminders-window-'));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};
const dunstctl = (...args) => execFileSync('dunstctl', args, { encoding: 'utf8' }).trim();
const displayed = () => Number(dunstctl('count', 'displayed'));
const inHistory = () => Number(dunstctl('count', 'history'));

// The daemon keeps its popups until acted on, so the count is stable while the round looks at it.
const config = path.join(home, 'dunstrc');
fs.writeFileSync(config, '[global]\n  idle_threshold = 0\n[urgency_normal]\n  timeout = 0\n');
const daemon = spawn('dunst', ['-config', config], { env: { ...process.env, HOME: home }, stdio: 'ignore' });
let program = null;
try {
  let up = false;
  for (let i = 0; i < 50 && !up; i++) {
    try {
      dunstctl('count', 'displayed');
      up = true;
    } catch {
      await sleep(100);
    }
  }
  check('the notification daemon runs', up);

  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, wd, s } = program;
  const until = pageUntil(program);
  await wd('POST', s('/url'), { url: `${APP}/today` });
  await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")');

  // Deadline reminders only, at 09:00.
  await exec(`const off = { enabled: false, time: '10:00' };
    localStorage.setItem('tallowind-notification-prefs', JSON.stringify({ enabled: true, task: { before: false, beforeMinutes: 10, atStart: false },
      deadline: { enabled: true, time: '09:00' }, streak: off, dailyPlan: off, dailyReview: off, finishLine: off, comeback: { enabled: false } }));`);
  await wd('POST', s('/url'), { url: `${APP}/today` });
  await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")');
  // The page's clock from here on: 15 s before 09:00 on 10 March 2026 (the same offset after a reload).
  // Nothing is planned before it: the page started without tasks and every other reminder is off.
  const offset = await exec(`return new Date(2026, 2, 10, 8, 59, 45).getTime() - Date.now()`);
  const setClock = () => exec(`if (!window.__realDate) {
      const Real = window.__realDate = Date, offset = arguments[0];
      window.Date = class Fixed extends Real {
        constructor(...a) { if (a.length) super(...a); else super(Real.now() + offset); }
        static now() { return Real.now() + offset; }
      };
    }
    return true;`, [offset]);
  // Today is shown again on that clock (away to Tasks and back inside the page).
  const remount = async () => {
    await setClock();
    await clickNav({ exec, until }, '/tasks');
    await until('return !!document.querySelector("[data-screen=tasks]")', 10000);
    await clickNav({ exec, until }, '/today');
    await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")', 10000);
  };
  await remount();
  const at = (await exec('return new Date(2026, 2, 10, 9, 0).getTime()')) - offset;
  const granted = await program.execAsync(`const done = arguments[arguments.length - 1];
    window.__TALLOWIND_DESKTOP__.invoke('plugin:notification|is_permission_granted', {}).then(done, (e) => done(String(e)));`);
  check('with a daemon on the bus the page may notify', granted === true, JSON.stringify(granted));

  await exec(`const input = document.querySelector('input[aria-label="New task"]');
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    set.call(input, 'Renew the passport'); input.dispatchEvent(new Event('input', { bubbles: true }));`);
  await exec(`document.querySelector('input[aria-label="New task"]').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))`);
  const href = await until('const a = [...document.querySelectorAll("[role=link]")].find((e) => e.textContent.includes("Renew the passport")); return a ? true : null', 5000);
  check('the task is listed', !!href);
  check('nothing is shown before its time', displayed() === 0);

  console.log(`# waiting ${Math.round((at - Date.now()) / 1000)} s for the reminder at 09:00 on the page's clock`);
  let shownAt = null;
  for (const end = at + 20000; Date.now() < end; await sleep(250)) {
    if (displayed() > 0) {
      shownAt = Date.now();
      break;
    }
  }
  check('the daemon shows the reminder at its time', shownAt !== null && shownAt >= at - 1500, shownAt ? `${shownAt - at} ms after` : 'never');
  const active = await program.execAsync(`const done = arguments[arguments.length - 1];
    window.__TALLOWIND_DESKTOP__.invoke('plugin:notification|get_active', {}).then(done, (e) => done(String(e)));`);
  check('it names the task and carries its route', Array.isArray(active) && active.length === 1 && active[0].title === 'Due today: Renew the passport' && /^\/tasks\//.test(active[0].extra?.url ?? ''), JSON.stringify(active));
  await program.screenshot(path.join(artifacts, 'reminders-window-shown.png'));

  // The daemon's default action, as a click on the popup: the window opens the task.
  dunstctl('action', '0');
  const opened = await until(`return location.pathname === ${JSON.stringify(active?.[0]?.extra?.url ?? '')} ? location.pathname : null`, 5000);
  check('acting on it opens the task', !!opened, opened ?? '');
  await until('return !!document.querySelector("[data-screen=task-detail]") || document.title.includes("Renew")', 5000);
  await program.screenshot(path.join(artifacts, 'reminders-window-task.png'));

  // Once only: a reload plans again on the same clock (a second task due today makes the page plan once its
  // clock is set), and the reminders behind it are not shown.
  await wd('POST', s('/url'), { url: `${APP}/today` });
  await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")');
  await remount();
  await exec(`const input = document.querySelector('input[aria-label="New task"]');
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    set.call(input, 'Post the letter'); input.dispatchEvent(new Event('input', { bubbles: true }));`);
  await exec(`document.querySelector('input[aria-label="New task"]').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))`);
  check('the second task is listed', !!(await until('return [...document.querySelectorAll("[role=link]")].some((e) => e.textContent.includes("Post the letter"))', 5000)));
  // A second showing has no state to wait for: a bounded look, after the list has drawn the new task.
  await sleep(4000);
  check('a reload shows it no second time', displayed() + inHistory() === 1, `${displayed()} shown, ${inHistory()} in history`);
} catch (e) {
  check('reminders window run', false, e.message);
} finally {
  if (program) await program.close();
  daemon.kill('SIGTERM');
  removeHome(home);
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
