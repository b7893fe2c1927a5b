// The settings screen in the real desktop window (automation build under Xvfb, WebKitWebDriver):
// settings kept across a restart, the data folder moved, a refused move that changes nothing, the
// move back, a manual update check without an update host, and screenshots of the desktop sections.
//   node settings-window.mjs <tallowind-automation> <artifacts dir> [web dir]
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, startProgram, testEnv, removeHome } from '../../../desktop/tests/smoke/webdriver.mjs';

const [binary, artifacts, webDir] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: settings-window.mjs <tallowind-automation> <artifacts dir> [web dir]');
  process.exit(2);
}
fs.mkdirSync(artifacts, { recursive: true });
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-settings-window-'));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};

async function run(name, steps) {
  let program = null;
  try {
    program = await startProgram({ binary, env: testEnv(home), args: webDir ? ['--web-dir', webDir] : [] });
    const { exec, until, wd, s } = program;
    const shot = (file) => program.screenshot(path.join(artifacts, file));
    await wd('POST', s('/url'), { url: `${APP}/settings` });
    // The whole page: the sections below the first screenful mount a frame later, down to the caption.
    await until('return !!document.querySelector("[data-testid=settings-version]")');
    // Every toast shown, kept: they hide after 3 s.
    await exec(`window.__toasts = []; new MutationObserver(() => { for (const el of document.querySelectorAll('[role="status"]')) { const t = el.textContent; if (t && window.__toasts[window.__toasts.length - 1] !== t) window.__toasts.push(t); } }).observe(document, { subtree: true, childList: true, characterData: true });`);
    await steps({ exec, until, settles: program.settles, shot, settled: program.writesSettled, steady: program.steady });
  } catch (e) {
    check(`${name} run`, false, e.message);
  } finally {
    if (program) await program.close();
  }
}

const byRole = (role, name) => `[...document.querySelectorAll('[role=${role}]')].find((e) => (e.getAttribute('aria-label') ?? e.textContent.trim()) === ${JSON.stringify(name)})`;
const press = (role, name) => `const b = ${byRole(role, name)}; if (b) b.click(); return !!b;`;
const toastSeen = (text) => `const i = (window.__toasts || []).findIndex((t) => t.includes(${JSON.stringify(text)})); if (i < 0) return null; const t = window.__toasts[i]; window.__toasts = []; return t;`;
const typeInto = (label, text) => `const input = document.querySelector('input[aria-label=${JSON.stringify(label)}]');
  input.focus();
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, ${JSON.stringify(text)});
  input.dispatchEvent(new Event('input', { bubbles: true }));`;
await run('first', async ({ exec, until, settles, shot, settled, steady }) => {
  // In the window the calendar service's section is there too, after Data.
  const order = ['Profile', 'Sync', 'Notifications', 'Gamification', 'Appearance', 'Data', 'Google Calendar', 'Updates', 'Guide', 'Legal'];
  const headings = await settles(`const names = ${JSON.stringify(order)}; return [...document.querySelectorAll('[role=heading]')].map((h) => h.textContent).filter((t) => names.includes(t));`, order);
  check('the sections stand in their order', JSON.stringify(headings) === JSON.stringify(order), JSON.stringify(headings));
  await exec(typeInto('Name', 'Robin'));
  check('theme applies at once', !!(await until(`${press('radio', 'Dark')} return document.documentElement.style.colorScheme === 'dark';`, 5000)));
  await exec(press('tab', '1:00 PM'));
  check('the Updates section shows the host version', !!(await until('return [...document.querySelectorAll("div")].some((e) => /^v\\d+\\.\\d+\\.\\d+$/.test(e.textContent))', 5000)));
  await exec(press('button', 'Check for updates'));
  check('a manual check without a reachable update host says so', !!(await until('return document.body.textContent.includes("Could not check for updates")', 30000)));
  await shot('settings-window-top.png');
  await exec('document.querySelector("[role=heading]") && [...document.querySelectorAll("[role=heading]")].find((h) => h.textContent === "Data").scrollIntoView()');
  await steady('[data-testid=settings-version]'); // the scroll has ended
  await shot('settings-window-data.png');
  await settled(); // the name and the clock style are read after the restart
});

const NAME = 'return document.querySelector("input[aria-label=Name]")?.value';
const kept = async (settles, label, script, want) => {
  const got = await settles(script, want);
  check(label, got === want, JSON.stringify(got));
};
await run('restart', async ({ exec, until, settles }) => {
  // The fields take the stored values as the store comes in, which can be after the page's last section mounts.
  await kept(settles, 'the name is kept after a restart', NAME, 'Robin');
  await kept(settles, 'the theme is kept after a restart', 'return document.documentElement.style.colorScheme', 'dark');
  await kept(settles, 'the time format is kept after a restart', `return ${byRole('tab', '1:00 PM')}?.getAttribute('aria-selected')`, 'true');

  // The folder dialog is the system's and the bridge is frozen: move through the host's own command
  // and store the folder as the screen does after a move, then let the screen move it back.
  const target = path.join(home, 'moved-data');
  fs.mkdirSync(target);
  // Each move clears the last answer first, so a wait never takes the refused move's answer for this one's.
  const relocate = (dir) => `window.__moved = undefined; window.__TALLOWIND_DESKTOP__.invoke('db_relocate', { newDir: ${JSON.stringify(dir)} }).then(() => 'ok', (e) => 'error: ' + (e && e.message || e)).then((r) => (window.__moved = r));`;
  await exec(relocate('/proc/tallowind-no-such-folder'));
  const refused = await until('return window.__moved', 30000);
  check('the host refuses a folder it cannot write', String(refused).startsWith('error'), refused);
  await exec(relocate(target));
  const moved = await until('return window.__moved', 30000);
  check('the host moves the database to a chosen folder', moved === 'ok' && fs.existsSync(path.join(target, 'tallowind.db')), String(moved));
  // The old page keeps its headings until the reload replaces it: wait for the new page's.
  await exec(`window.__oldPage = true; localStorage.setItem('tallowind-custom-data-dir', ${JSON.stringify(target)}); location.reload();`);
  await until('return !window.__oldPage && [...document.querySelectorAll("[role=heading]")].some((h) => h.textContent === "Data")', 30000);
  await exec(`window.__toasts = []; new MutationObserver(() => { for (const el of document.querySelectorAll('[role="status"]')) { const t = el.textContent; if (t && window.__toasts[window.__toasts.length - 1] !== t) window.__toasts.push(t); } }).observe(document, { subtree: true, childList: true, characterData: true });`);
  check('the row shows the chosen folder and its file', !!(await until(`return document.querySelector('[data-testid=data-file-path]')?.textContent.includes(${JSON.stringify(target)})`, 10000)));
  await kept(settles, 'the name is still there in the moved database', NAME, 'Robin');

  check('the folder row offers the move back', !!(await until(press('button', 'Reset'), 10000)));
  // The file row changes only once the host has moved the database and answered the path query.
  const backHome = !!(await until(`const p = document.querySelector('[data-testid=data-file-path]')?.textContent; return !!p && !p.includes(${JSON.stringify(target)}) && document.body.textContent.includes('Default app folder')`, 45000));
  check('the row shows the default folder again', backHome, backHome ? '' : await exec(`return document.querySelector('[data-testid=data-file-path]')?.textContent ?? 'no file row'`));
  const said = await until(toastSeen('Reset to the default folder'), 5000);
  check('moving back to the default folder says so', !!said, said ? '' : `toasts seen: ${JSON.stringify(await exec('return window.__toasts'))}`);
});

await run('after the move back', async ({ settles }) => {
  await kept(settles, 'the data survived the moves', NAME, 'Robin');
});

removeHome(home);
console.log(failures ? `${failures} check(s) failed` : 'all settings window checks passed');
process.exit(failures ? 1 : 0);
