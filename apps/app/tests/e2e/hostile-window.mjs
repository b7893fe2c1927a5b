// Odd text in the real desktop window (automation build under Xvfb, WebKitWebDriver): a quick-added title
// holding half an emoji between two normal ones. All three tasks reach the host's database, no error
// screen shows, and after a restart all three are listed.
//   node hostile-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import path from 'node:path';

import { APP, sleep, startProgram, testEnv } from '../../../desktop/tests/smoke/webdriver.mjs';
import { windowRound } from './window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('hostile-window');

// The lone half is made inside the page: the driver's JSON could not carry it.
const TITLES = `['First normal task', 'bad ' + String.fromCharCode(0xd83d) + ' title', 'Third normal task']`;
const STORED = ['First normal task', 'bad \ufffd title', 'Third normal task'];
const TODAY = 'return !!document.querySelector("[data-screen=today] input[aria-label=\\"New task\\"]")';
const ERROR_SCREEN = 'return !!document.querySelector("[data-db-error]")';

async function withProgram(name, steps) {
  let program = null;
  try {
    program = await startProgram({ binary, env: testEnv(home) });
    await program.wd('POST', program.s('/url'), { url: `${APP}/today` });
    if (!(await program.until(TODAY, 30000))) throw new Error('Today did not show');
    await steps(program, (file) => program.screenshot(path.join(artifacts, file)));
  } catch (e) {
    check(name, false, e.message);
  } finally {
    if (program) await program.close();
  }
}

const storedTitles = async (call) => {
  const r = await call('db_query', { sql: 'select title from tasks where deleted_at is null order by created_at, rowid', params: [] });
  return r.ok ? r.value.map((row) => row[0]) : [`query failed: ${r.error}`];
};

await withProgram('quick add in the window', async ({ exec, until, call }, shot) => {
  for (let i = 0; i < 3; i++) {
    const typed = await until(`const t = ${TITLES}[${i}]; const input = document.querySelector('input[aria-label="New task"]');
      if (input.value !== t) {
        input.focus();
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, t);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        return false;
      }
      return true;`, 5000);
    if (!typed) throw new Error(`could not type title ${i + 1}`);
    await exec(`document.querySelector('input[aria-label="New task"]').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))`);
    const listed = await until(`const t = ${TITLES}[${i}];
      return [...document.querySelectorAll('[data-screen=today] [role=checkbox]')].some((e) => e.getAttribute('aria-label') === t);`, 5000);
    check(`quick add ${i + 1} lists its task`, !!listed);
  }
  // Bounded wait for the write queue to reach the host (a refused write would keep it short).
  let titles = [];
  for (const end = Date.now() + 20000; Date.now() < end && titles.length < 3; ) {
    titles = await storedTitles(call);
    if (titles.length < 3) await sleep(200);
  }
  const landed = titles.length >= 3;
  check('all three tasks reach the database, the odd half stored as a replacement character', landed && JSON.stringify(titles) === JSON.stringify(STORED), JSON.stringify(titles));
  check('no database-error screen shows', !(await exec(ERROR_SCREEN)) && !!(await exec(TODAY)));
  await shot('hostile-window-added.png');
});

await withProgram('after a restart', async ({ until, exec }, shot) => {
  const listed = await until(`const want = ${JSON.stringify(STORED)};
    const have = [...document.querySelectorAll('[data-screen=today] [role=checkbox]')].map((e) => e.getAttribute('aria-label'));
    return want.every((t) => have.includes(t)) ? have : null;`, 15000);
  check('after a restart all three tasks are listed', !!listed, JSON.stringify(listed));
  check('and no database-error screen shows', !(await exec(ERROR_SCREEN)));
  await shot('hostile-window-restarted.png');
});

finish();
