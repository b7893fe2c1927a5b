// The encrypted database through the real window: db_init from the page, a write, a restart of
// the program, and the row is still there; the file on disk is encrypted.
//   node desktop_db.mjs <tallowind-automation> [artifacts dir]
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, startProgram, testEnv, removeHome } from './webdriver.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary) {
  console.error('usage: desktop_db.mjs <tallowind-automation>');
  process.exit(2);
}
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-db-e2e-'));
const appData = path.join(home, 'data', 'com.holbrecken.tallowind');
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};

async function withProgram(body) {
  const program = await startProgram({ binary, env: testEnv(home) });
  try {
    await program.wd('POST', program.s('/url'), { url: `${APP}/index.html` });
    const screenshot = async (name) => {
      if (artifacts) await program.screenshot(path.join(artifacts, name));
    };
    await body(program.call, screenshot, program);
  } finally {
    await program.close();
  }
}

async function main() {
  await withProgram(async (call, _screenshot, program) => {
    const init = await call('db_init', { customDir: null });
    check('db_init from the page opens the default data folder', init.ok && init.value === null, JSON.stringify(init));
    const write = await call('db_execute', { sql: 'INSERT INTO sync_state (key, value) VALUES (?1, ?2)',
                                             params: ['e2e', 'kept across restarts'] });
    check('a write through db_execute', write.ok, JSON.stringify(write));
    const refused = await call('db_execute', { sql: 'SELECT 1', params: [] });
    check('db_execute refuses a statement with results', !refused.ok && refused.error.includes('did you mean to call query'),
      JSON.stringify(refused));
    // Statements made in one turn share a message each way; each still settles on its own and
    // they run in call order, also around a plugin call that goes on its own.
    const burst = await program.execAsync(`const done = arguments[arguments.length - 1];
      const invoke = window.__TALLOWIND_DESKTOP__.invoke;
      const put = (k) => invoke('db_execute', { sql: 'INSERT INTO sync_state (key, value) VALUES (?1, ?2)', params: [k, 'v'] });
      Promise.allSettled([put('burst-1'), put('burst-1'), invoke('plugin:path|join', { paths: ['a', 'b'] }), put('burst-2'),
        invoke('db_query', { sql: "SELECT key FROM sync_state WHERE key LIKE 'burst-%' ORDER BY key", params: [] })])
        .then((r) => done(r.map((x) => (x.status === 'fulfilled' ? ['ok', x.value] : ['err', x.reason]))));`);
    check('calls of one turn settle one by one, in order', JSON.stringify(burst) === JSON.stringify([
      ['ok', null], ['err', 'UNIQUE constraint failed: sync_state.key'], ['ok', 'a/b'], ['ok', null],
      ['ok', [['burst-1'], ['burst-2']]]]), JSON.stringify(burst));
    // A large answer is handed by the host straight to the page's world: it arrives whole, text
    // beyond ASCII included, and in call order with a small one; a key the page did not make
    // settles nothing.
    const big = await program.execAsync(`const done = arguments[arguments.length - 1];
      const d = window.__TALLOWIND_DESKTOP__;
      const order = [];
      const read = d.invoke('db_query', { sql: "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        + "SELECT i, 'zażółć 🌱 \\u2028' || i || replace(hex(zeroblob(20)), '0', 'x') FROM n", params: [] });
      read.then(() => order.push('large'));
      d.invoke('db_query', { sql: 'SELECT 1', params: [] }).then(() => order.push('small'));
      const guessed = window.__TALLOWIND_DESKTOP_ANSWER__('0-0-0-0', '{"ok":true,"value":1}');
      read.then((rows) => setTimeout(() => done({ n: rows.length, last: rows[4999], order, guessed }), 50), (e) => done(String(e)));`);
    check('a large answer handed to the page arrives whole and in order',
      big.n === 5000 && JSON.stringify(big.last) === JSON.stringify([5000, 'zażółć 🌱 \u2028' + '5000' + 'x'.repeat(40)])
        && big.order.join() === 'large,small', JSON.stringify({ ...big, last: big.last }));
    check('a key the page did not make is not taken', big.guessed === false, String(big.guessed));
  });

  const dbFile = path.join(appData, 'tallowind', 'tallowind.db');
  const keyFile = path.join(appData, '.dbkey');
  check('the database file exists', fs.existsSync(dbFile), dbFile);
  if (fs.existsSync(dbFile)) {
    const head = fs.readFileSync(dbFile).subarray(0, 16).toString('latin1');
    check('the file on disk has no plain SQLite header', head !== 'SQLite format 3\0');
  }
  check('the key file is owner-only', fs.existsSync(keyFile) && (fs.statSync(keyFile).mode & 0o777) === 0o600);
  // The web view's storage lives in the per-app folders too: they are the user's alone, and a
  // folder made wider is tightened at the next start.
  const appCache = path.join(home, 'cache', 'com.holbrecken.tallowind');
  const mode = (p) => (fs.existsSync(p) ? (fs.statSync(p).mode & 0o777).toString(8) : 'missing');
  check('the app data folder is owner-only', mode(appData) === '700', mode(appData));
  check('the app cache folder is owner-only', mode(appCache) === '700', mode(appCache));
  fs.chmodSync(appData, 0o755);

  await withProgram(async (call, screenshot, program) => {
    const init = await call('db_init', {});
    check('db_init after the restart', init.ok, JSON.stringify(init));
    const rows = await call('db_query', { sql: 'SELECT value FROM sync_state WHERE key = ?1', params: ['e2e'] });
    check('the row written before the restart is there', rows.ok && JSON.stringify(rows.value) === '[["kept across restarts"]]',
      JSON.stringify(rows));
    // The page's own start-up opens the same database: the shot shows what it drew once it is still.
    await program.until('return !!document.querySelector("[data-tier], [data-db-error]")', 30000);
    await program.steady();
    await screenshot('desktop-db.png');
  });
  check('a widened app data folder is owner-only again after a start', mode(appData) === '700', mode(appData));

  // The database file deleted while the program runs: the next add is refused and the error screen
  // says so; the restart says the file is missing and makes none in its place.
  const ERROR = 'const e = document.querySelector("[data-db-error]"); return e ? e.textContent : null';
  const hasTryAgain = 'return [...document.querySelectorAll("[role=button]")].some((b) => b.textContent.trim() === "Try again")';
  await withProgram(async (_call, screenshot, program) => {
    await program.wd('POST', program.s('/url'), { url: `${APP}/today` });
    const ready = await program.until('return !!document.querySelector("[data-screen=today] input[aria-label=\'New task\']")', 30000);
    check('Today shows before the file goes', !!ready);
    fs.rmSync(dbFile);
    await program.exec(`const input = document.querySelector('input[aria-label="New task"]');
      input.focus();
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Added after the file went');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));`);
    const shown = await program.until(ERROR, 15000);
    check('an add after the file went shows the error screen with the host\'s reason',
      !!shown && shown.includes(`${dbFile} was deleted while tallowind was running, so your latest change was not saved`)
        && shown.includes('put it back') && !shown.includes('Nothing you did before is lost'), String(shown));
    check('the error screen offers Try again', !!(await program.exec(hasTryAgain)));
    await screenshot('desktop-db-file-gone.png');
  });
  check('no database file is made in place of the deleted one', !fs.existsSync(dbFile));
  await withProgram(async (_call, screenshot, program) => {
    const shown = await program.until(ERROR, 30000);
    check('the restart shows the error screen: the file is missing',
      !!shown && shown.includes(`${dbFile} is missing or empty`) && shown.includes(`remove the key file ${keyFile}`), String(shown));
    check('the restart\'s error screen offers Try again', !!(await program.exec(hasTryAgain)));
    await screenshot('desktop-db-file-missing.png');
  });
  check('the restart makes no database file either', !fs.existsSync(dbFile));
}

main().then(
  () => {
    removeHome(home);
    console.log(failures ? `0 passed, ${failures} failed` : 'desktop database round trip passed');
    process.exit(failures ? 1 : 0);
  },
  (e) => {
    console.error(e);
    removeHome(home);
    process.exit(1);
  });
