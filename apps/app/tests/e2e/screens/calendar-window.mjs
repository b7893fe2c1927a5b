// The calendar link in the real desktop window (automation build under Xvfb, WebKitWebDriver) against
// the backend, captcha and calendar service stand-ins: sign up, connect through the host's loopback
// listener (the consent page opens in a stand-in system browser), add the primary calendar, pull an
// event into a block, screenshots of the sections at three widths, disconnect.
//   node calendar-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import fs from 'node:fs';
import path from 'node:path';

import { APP, sleep, startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { installSystemBrowser, startStandIns } from '../account-stand-ins.mjs';
import { windowRound } from '../window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('calendar-window');


const el = (testId) => `document.querySelector('[data-testid="${testId}"]')`;
const inputOf = (testId) => `(${el(testId)}?.matches('input') ? ${el(testId)} : ${el(testId)}?.querySelector('input'))`;
const button = (name) => `[...document.querySelectorAll('[role=button]')].find((e) => (e.getAttribute('aria-label') || e.textContent.trim()) === ${JSON.stringify(name)})`;

let s = null;
let program = null;
try {
  s = await startStandIns({ calendar: true });
  await s.admin('PATCH', 'settings', { email_send_interval_s: 0 });
  const opened = installSystemBrowser(home);
  program = await startProgram({ binary, env: testEnv(home), args: ['--web-dir', s.dist] });
  const { exec, until, wd, s: at } = program;
  const shot = (file) => program.screenshot(path.join(artifacts, file));
  const go = async (route) => {
    await wd('POST', at('/url'), { url: `${APP}${route}` });
    return until('return !!document.querySelector("[data-tier]") && !document.getElementById("boot")');
  };
  const setInput = (input, value) => exec(`const input = ${input}; input.focus();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
    input.dispatchEvent(new Event('input', { bubbles: true }));`, [value]);
  const press = async (name, ms = 20000) => {
    const ok = await until(`const b = ${button(name)}; if (!b || b.getAttribute('aria-disabled') === 'true') return false; b.click(); return true;`, ms);
    if (!ok) await shot(`missing-${name.replace(/\W+/g, '-')}.png`);
    return ok;
  };
  const shows = (text, ms = 20000) => until(`return document.body.innerText.includes(${JSON.stringify(text)})`, ms);

  // an account: sign up through the framed captcha
  const email = `calendar.${Date.now()}@example.com`;
  await go('/account');
  await until(`const t = [...document.querySelectorAll('[role=tab]')].find((e) => e.textContent.trim() === 'Create account');
    if (t?.getAttribute('aria-selected') === 'true') return true; t?.click(); return false;`, 10000);
  await until(`return !!${el('auth-email')}`);
  await setInput(inputOf('auth-email'), email);
  await setInput(inputOf('auth-password'), 'window-pass-1');
  await setInput(inputOf('auth-repeat'), 'window-pass-1');
  const frame = await wd('POST', at('/element'), { using: 'css selector', value: '[data-testid="captcha"] iframe' });
  await wd('POST', at('/frame'), { id: frame });
  await until('return !!document.querySelector("[data-captcha-state=solved]")', 15000);
  await wd('POST', at('/frame'), { id: null });
  await exec(`${el('auth-submit')}.click()`);
  check('signed up', await until(`return ${el('account-email')}?.textContent === ${JSON.stringify(email)}`, 30000));

  // connect: the consent page opens in the system browser and comes back to the host's listener
  await go('/settings');
  check('the section offers Connect', await shows('Connect to read and write events'));
  await wd('POST', at('/window/rect'), { width: 1440, height: 900 }).catch(() => {});
  await exec(`[...document.querySelectorAll('[role=heading]')].find((h) => h.textContent === 'Google Calendar')?.scrollIntoView({ block: 'start' })`);
  await program.steady('[data-testid=settings-version]'); // the scroll has ended
  await shot('calendar-not-connected-1440.png');
  check('Connect pressed', await press('Connect'));
  check('connected through the loopback listener', await shows('Connected as calendar.user@example.com', 40000),
    fs.existsSync(opened) ? fs.readFileSync(opened, 'utf8').trim().slice(0, 200) : 'the browser was not opened');

  // the account's calendars: add the primary one, pull an event of it
  check('the primary calendar is listed', await shows('Primary calendar'));
  check('Add to app pressed', await press('Add to app'));
  check('added', await until(`return !!${button('Remove')}`, 10000));
  const token = (await (await fetch(`${s.calendarUrl}/admin/access-token`, { method: 'POST', body: '{}' })).json()).access_token;
  const day = new Date(Date.now() + 86400000).toISOString().slice(0, 10);
  await fetch(`${s.calendarUrl}/calendar/v3/calendars/primary/events`, {
    method: 'POST', headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ summary: 'Window dentist', start: { dateTime: `${day}T09:00:00Z` }, end: { dateTime: `${day}T10:00:00Z` } }),
  });
  check('Sync now pressed', await press('Sync now'));
  // The pull's toast hides after 3 s: the row in the host's database is what counts.
  let rows = null;
  for (let i = 0; i < 60 && !JSON.stringify(rows).includes('Window dentist'); i++) {
    if (i) await sleep(500);
    rows = await program.call('db_query', { sql: "SELECT title FROM blocks WHERE imported_from_google = 1 AND deleted_at IS NULL", params: [] });
  }
  check('the event is a block in the host database', JSON.stringify(rows).includes('Window dentist'), JSON.stringify(rows).slice(0, 200));

  for (const [width, height] of [[1440, 900], [1000, 800], [390, 844]]) {
    await wd('POST', at('/window/rect'), { width, height }).catch(() => {});
    await program.steady('[data-tier]'); // the layout for the new width
    await exec(`[...document.querySelectorAll('[role=heading]')].find((h) => h.textContent === 'Google Calendar')?.scrollIntoView({ block: 'start' })`);
    await program.steady('[data-testid=settings-version]');
    await shot(`calendar-connected-${width}.png`);
  }
  const violations = await exec('return window.__tallowindCspViolations ?? []');
  check('the calendar calls keep to the host policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations).slice(0, 300));

  // disconnect: the link and the calendars go, the grant is revoked at the service
  await wd('POST', at('/window/rect'), { width: 1440, height: 900 }).catch(() => {});
  check('Disconnect pressed', await press('Disconnect'));
  check('not connected again', await shows('Connect to read and write events'));
  const state = await (await fetch(`${s.calendarUrl}/admin/state`)).json();
  check('the grant is revoked', state.liveGrants === 0, JSON.stringify(state.liveGrants));
  const left = await program.call('db_query', { sql: 'SELECT count(*) AS n FROM calendars WHERE deleted_at IS NULL', params: [] });
  check('the calendars are removed from the app', JSON.stringify(left).includes('0'), JSON.stringify(left));
} catch (e) {
  check('calendar round', false, e.stack ?? e.message);
} finally {
  if (program) await program.close().catch(() => {});
  s?.stop();
}
finish();
