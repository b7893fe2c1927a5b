// The data folder in the real desktop window under Xvfb, with the X pointer and keyboard (xdotool): a folder the
// data was moved to that is missing at a start, or when Try again is pressed, is the error screen naming it, with
// nothing made in its place, also when the page has lost its own storage; back in place it opens with the data. A
// second start of the program brings the running window forward and ends, and the first one goes on working.
//   node data-folder-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run), xdotool and xmessage. Uses a throw-away HOME; never the user's data.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { APP, sleep, startProgram, testEnv } from '../../../desktop/tests/smoke/webdriver.mjs';
import { CENTRE, pageUntil, windowRound } from './window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('data-folder-window');
const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const env = testEnv(home);
const appData = path.join(home, 'data', 'com.holbrecken.tallowind');
const defaultFile = path.join(appData, 'tallowind', 'tallowind.db');
const drive = path.join(home, 'drive');
const away = path.join(home, 'drive-unplugged');
const chosen = path.join(drive, 'tallowind data');
const PREF = 'tallowind-custom-data-dir';

const FIELD = '[data-screen=today] input[aria-label="New task"]';
const ERROR = 'const e = document.querySelector("[data-db-error]"); return e ? { kind: e.getAttribute("data-db-error"), text: e.textContent } : null';
const taskShown = (title) => `return [...document.querySelectorAll('[role=checkbox]')].some((e) => e.getAttribute('aria-label') === ${JSON.stringify(title)})`;

async function withProgram(body) {
  const program = await startProgram({ binary, env });
  try {
    const read = pageUntil(program);
    const win = xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
    const clickOn = async (selector) => {
      if (!(await read(`const t = document.querySelector(${JSON.stringify(selector)}); return !!t && t.getClientRects().length > 0`, 15000))) throw new Error(`no ${selector}`);
      const at = await program.exec(CENTRE, [selector]);
      xdo('mousemove', '--window', win, String(at[0]), String(at[1]));
      xdo('click', '1');
    };
    const addTask = async (title) => {
      await clickOn(FIELD);
      xdo('type', '--delay', '12', title);
      xdo('key', 'Return');
      return read(taskShown(title), 15000);
    };
    // A press on Try again reloads the page: the old document is marked, so the wait is for the new one's state.
    const tryAgain = async (state) => {
      await program.exec('window.__oldPage = true');
      await clickOn('[data-db-error] [role=button]');
      return read(`if (window.__oldPage) return null; ${state}`, 30000);
    };
    await program.wd('POST', program.s('/url'), { url: `${APP}/today` });
    await body({ program, read, win, clickOn, addTask, tryAgain });
  } finally {
    await program.close();
  }
}

const snapshot = (file) => (fs.existsSync(file) ? fs.readFileSync(file).toString('base64') : 'missing');

try {
  // Moved to a folder of the user's own, as Settings does: the host moves the database, the page keeps the folder.
  await withProgram(async ({ program, read, addTask }) => {
    check('a task is added in the default folder', !!(await addTask('Kept in my own folder')));
    await program.writesSettled();
    fs.mkdirSync(chosen, { recursive: true });
    const moved = await program.call('db_relocate', { newDir: chosen });
    check('the host moves the database to the chosen folder', moved.ok, JSON.stringify(moved));
    await program.exec(`window.__oldPage = true; localStorage.setItem(${JSON.stringify(PREF)}, ${JSON.stringify(chosen)}); location.reload();`);
    check('after the move Today shows the task from the chosen folder', !!(await read(`if (window.__oldPage) return null; ${taskShown('Kept in my own folder')}`, 30000)));
    await program.writesSettled();
  });
  const stale = snapshot(defaultFile);

  // The drive goes: the next start is the error screen naming the folder, and Try again while it is away too.
  fs.renameSync(drive, away);
  await withProgram(async ({ program, read, tryAgain }) => {
    const shown = await read(ERROR, 30000);
    check('a start without the chosen folder shows the error screen naming it',
      shown?.kind === 'folder-missing' && shown.text.includes(`${chosen} is not there`) && shown.text.includes('Connect the drive'), JSON.stringify(shown));
    check('it offers Try again and a new choice of the folder',
      !!(await read('const b = [...document.querySelectorAll("[data-db-error] [role=button]")].map((e) => e.textContent); return b.includes("Try again") && b.includes("Choose folder")', 5000)));
    await program.steady();
    await program.screenshot(path.join(artifacts, 'data-folder-missing.png'));
    const again = await tryAgain(ERROR);
    check('Try again with the folder still away shows the same screen', again?.kind === 'folder-missing', JSON.stringify(again));
    // The page's own storage lost too: the host's record of the folder still stands, never the default's old copy.
    await program.exec(`localStorage.removeItem(${JSON.stringify(PREF)})`);
    const lost = await tryAgain(ERROR);
    check('with the page\'s storage lost it is still the missing folder, not the default folder\'s copy', lost?.kind === 'folder-missing' && lost.text.includes(chosen), JSON.stringify(lost));
    check('nothing was made at the folder\'s path', !fs.existsSync(drive));
    check('the default folder\'s old copy was left alone', snapshot(defaultFile) === stale);

    // The drive is back: Try again opens the data, and the page knows its folder again.
    fs.renameSync(away, drive);
    check('with the folder back Try again opens the data in it', !!(await tryAgain(taskShown('Kept in my own folder'))));
    check('the page keeps the folder that the host opened', (await program.exec(`return localStorage.getItem(${JSON.stringify(PREF)})`)) === chosen);
  });

  // A second start while the program runs: the window comes forward, the second process ends, the first works on.
  await withProgram(async ({ program, read, win, addTask }) => {
    check('the moved data opens at a start', !!(await read(taskShown('Kept in my own folder'), 30000)));
    const cover = spawn('xmessage', ['-geometry', '600x400+0+0', 'another window'], { env, stdio: 'ignore' });
    try {
      const other = xdo('search', '--sync', '--onlyvisible', '--class', 'Xmessage').split('\n').filter(Boolean).pop();
      xdo('windowfocus', '--sync', other);
      check('another window has the focus before the second start', xdo('getwindowfocus') === other);
      const second = spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
      let said = '';
      second.stderr.on('data', (d) => { said += d; });
      const code = await Promise.race([new Promise((r) => second.once('exit', r)), sleep(30000).then(() => 'still running')]);
      if (code === 'still running') second.kill('SIGKILL');
      check('the second start ends by itself', code === 0, `${code}: ${said.trim()}`);
      check('and says the running window was brought forward', said.includes('already running') && said.includes('brought forward'), said.trim());
      let focused = '';
      for (let i = 0; i < 100 && focused !== win; i++) {
        focused = xdo('getwindowfocus');
        if (focused !== win) await sleep(100);
      }
      check('the running window has the focus', focused === win, `focus on ${focused}, the window is ${win}`);
      const windows = xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean);
      check('one window of the program is shown', windows.length === 1, windows.join(' '));
    } finally {
      cover.kill();
    }
    check('the first program still takes a task', !!(await addTask('Added after the second start')));
    await program.writesSettled();
    const rows = await program.call('db_query', { sql: "SELECT title FROM tasks WHERE title LIKE 'Added after%' OR title LIKE 'Kept in%' ORDER BY title", params: [] });
    check('and both tasks are in its database', JSON.stringify(rows.value) === JSON.stringify([['Added after the second start'], ['Kept in my own folder']]), JSON.stringify(rows));
    await program.steady();
    await program.screenshot(path.join(artifacts, 'data-folder-second-start.png'));
  });
} catch (e) {
  check('data folder window run', false, e.stack ?? e.message);
}
finish();
