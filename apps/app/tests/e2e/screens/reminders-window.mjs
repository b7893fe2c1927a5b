// Reminders in the real desktop window with a notification daemon (dunst) on the session bus: a task's
// deadline reminder is shown by the daemon at its time, once (a reload arms nothing again), and the
// daemon's default action on it (what a click does) brings the window to the task.
//   node reminders-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY and a session bus (run under xvfb-run and dbus-run-session). Uses a throw-away HOME.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, sleep, startProgram, testEnv, removeHome } from '../../../../desktop/tests/smoke/webdriver.mjs';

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
  const { exec, until, wd, s } = program;
  await wd('POST', s('/url'), { url: `${APP}/today` });
  await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")');

  // Deadline reminders only, at the first whole minute at least 15 s ahead on the page's own clock.
  const time = await exec(`const d = new Date(Date.now() + 15000 + 59999); d.setSeconds(0, 0);
    const hm = String(d.getHours()).padStart(2, '0') + ':' + String(d.getMinutes()).padStart(2, '0');
    const off = { enabled: false, time: '10:00' };
    localStorage.setItem('tallowind-notification-prefs', JSON.stringify({ enabled: true, task: { before: false, beforeMinutes: 10, atStart: false },
      deadline: { enabled: true, time: hm }, streak: off, dailyPlan: off, dailyReview: off, finishLine: off, comeback: { enabled: false } }));
    return { hm, at: d.getTime() };`);
  await wd('POST', s('/url'), { url: `${APP}/today` });
  await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")');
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

  const wait = time.at - Date.now();
  console.log(`# waiting ${Math.round(wait / 1000)} s for the reminder at ${time.hm}`);
  let shownAt = null;
  for (const end = time.at + 20000; Date.now() < end; await sleep(250)) {
    if (displayed() > 0) {
      shownAt = Date.now();
      break;
    }
  }
  check('the daemon shows the reminder at its time', shownAt !== null && shownAt >= time.at - 1500, shownAt ? `${shownAt - time.at} ms after` : 'never');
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

  // Once only: a reload plans again, and the reminder behind it is not shown again.
  await wd('POST', s('/url'), { url: `${APP}/today` });
  await until('return !!document.querySelector("[data-screen=today] [data-level-xp]")');
  await sleep(3000);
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
