// The account in the real desktop window (automation build under Xvfb, WebKitWebDriver) against the
// stand-ins: sign up through the framed captcha page, the session kept in the encrypted database across a
// restart, sign out and in, sync with a browser tab on the same account both ways, a password reset with
// the mailed code, deletion after re-authentication (a wrong password, then by code), sign-up with a
// confirmation mail, extra privacy turned on and off in the window's settings and unlocked in the tab, and the loopback sign-in through the host's listener with a stand-in system browser.
// Needs DISPLAY (run under xvfb-run) and a session bus.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium } from './chromium.mjs';

import { APP, removeHome, startProgram, testEnv } from '../../../desktop/tests/smoke/webdriver.mjs';
import { installSystemBrowser, root, startStandIns } from './account-stand-ins.mjs';

const binary = process.env.TALLOWIND_AUTOMATION_BIN || path.join(root, 'build/desktop/tallowind-automation');
const shots = process.env.TALLOWIND_ARTIFACTS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-account-window-'));
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-account-window-home-'));
const email = `window.${Date.now()}@example.com`;
let s, browser, program;


before(async () => {
  s = await startStandIns();
  await s.admin('PATCH', 'settings', { email_send_interval_s: 0 });
  browser = await launchChromium();
});

after(async () => {
  await program?.close();
  await browser?.close();
  s?.stop();
  removeHome(home);
});

async function launch() {
  program = await startProgram({ binary, env: testEnv(home), args: ['--web-dir', s.dist] });
  return program;
}
async function quit() {
  await program?.close();
  program = null;
}

// Page-side helpers: React Native Web inputs take a value through the native setter and an input event.
const el = (testId) => `document.querySelector('[data-testid="${testId}"]')`;
const inputOf = (testId) => `(${el(testId)}?.matches('input') ? ${el(testId)} : ${el(testId)}?.querySelector('input'))`;
async function go(route) {
  await program.wd('POST', program.s('/url'), { url: `${APP}${route}` });
  assert.ok(await program.until('return !!document.querySelector("[data-tier]") && !document.getElementById("boot")'), `${route} opened`);
}
async function waitFor(testId, ms = 20000) {
  const found = await program.until(`return !!${el(testId)}`, ms);
  if (!found) await program.screenshot(path.join(shots, `missing-${testId}.png`));
  assert.ok(found, `${testId} is shown`);
}
const setInput = (input, value) => program.exec(`const input = ${input};
    input.focus();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
    input.dispatchEvent(new Event('input', { bubbles: true }));`, [value]);
async function fill(testId, value) {
  await waitFor(testId);
  await setInput(inputOf(testId), value);
}
async function click(testId) {
  await waitFor(testId);
  await program.exec(`${el(testId)}.click()`);
}
// Signs out; a first sync still under way leaves changes unsent, and the question then asked is answered by a sync.
async function signOut() {
  await click('account-signout');
  assert.ok(await program.until(`return !!(${el('auth-submit')} || ${el('signout-dialog')})`, 15000), 'the sign-out ends or asks');
  if (await program.exec(`return !!${el('signout-dialog')}`)) await click('signout-sync');
  await waitFor('auth-submit', 30000);
}
const text = (testId) => program.exec(`return ${el(testId)}?.textContent ?? null`);
async function signedInAs(address) {
  await waitFor('account-email', 30000);
  assert.equal(await text('account-email'), address);
}
// Clicks the tab until it is the selected one (the form may still be settling after the session check).
async function clickTab(name) {
  const ok = await program.until(`const t = [...document.querySelectorAll('[role=tab]')].find((e) => e.textContent.trim() === ${JSON.stringify(name)});
    if (t?.getAttribute('aria-selected') === 'true') return true;
    t?.click();
    return false;`, 10000);
  assert.ok(ok, `the ${name} tab is selected`);
}

// The captcha runs in a frame from the web host; its widget marks itself solved inside that frame.
async function captchaSolvedInFrame() {
  const { wd, s: at } = program;
  const frame = await wd('POST', at('/element'), { using: 'css selector', value: '[data-testid="captcha"] iframe' });
  await wd('POST', at('/frame'), { id: frame });
  try {
    const solved = await program.until('return document.querySelector("[data-captcha-state=solved]") ? location.origin : null', 15000);
    assert.equal(solved, new URL(s.captchaUrl).origin, 'the framed page comes from the web host and is solved');
    const reach = await program.exec('try { return typeof window.parent.__TALLOWIND_DESKTOP__; } catch (e) { return e.name; }');
    assert.equal(reach, 'SecurityError', 'the framed page cannot reach the bridge');
  } finally {
    await wd('POST', at('/frame'), { id: null });
  }
}

async function quickAdd(title) {
  await go('/today');
  assert.ok(await program.until(`return !!document.querySelector('input[aria-label="New task"]')`, 20000), 'the quick add field is shown');
  await setInput(`document.querySelector('input[aria-label="New task"]')`, title);
  await program.exec(`document.querySelector('input[aria-label="New task"]').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))`);
  assert.ok(await program.until(`return document.querySelector('[data-section="today"]')?.textContent.includes(${JSON.stringify(title)})`, 5000), `${title} is listed`);
}

test('sign up through the framed captcha; the session lives in the database across a restart', async () => {
  await launch();
  await go('/account');
  await clickTab('Create account');
  await fill('auth-email', email);
  await fill('auth-password', 'window-pass-1');
  await fill('auth-repeat', 'window-pass-1');
  await captchaSolvedInFrame();
  await click('auth-submit');
  await signedInAs(email);
  await program.screenshot(path.join(shots, 'window-signed-in.png'));
  assert.deepEqual(await program.exec('return window.__tallowindCspViolations'), [], 'the framed captcha and the backend calls keep to the host\'s policy');
  const rows = await program.call('db_query', { sql: "SELECT key FROM sync_state WHERE key LIKE 'auth:%'", params: [] });
  assert.ok(rows.ok && JSON.stringify(rows.value).includes('auth:'), `the session is in the local database: ${JSON.stringify(rows)}`);
  await quit();

  await launch();
  await go('/account');
  await signedInAs(email);
});

test('sign out, a wrong password keeps the input, sign in', async () => {
  await signOut();
  await fill('auth-email', email);
  await fill('auth-password', 'not-the-password');
  await click('auth-submit');
  await waitFor('auth-error');
  assert.equal(await text('auth-error'), 'Invalid login credentials');
  assert.equal(await program.exec(`return ${inputOf('auth-email')}.value`), email);
  await fill('auth-password', 'window-pass-1');
  await click('auth-submit');
  await signedInAs(email);
});

// What the window's account screen says of its sync, for a round that waited in vain.
async function windowSync() {
  await go('/account');
  await program.until(`return !!${el('account-sync-status')}`, 10000);
  const asking = JSON.stringify(', the adopt dialog open');
  return program.exec(`return (${el('account-sync-status')}?.textContent ?? 'no sync line') + (${el('adopt-dialog')} ? ${asking} : '')`);
}

// A browser tab signed in to the window's account.
async function signInTab(context) {
  const page = await context.newPage();
  await page.goto(`${s.base}/account`);
  await page.locator('[data-testid="auth-email"]').first().fill(email);
  await page.locator('[data-testid="auth-password"]').first().fill('window-pass-1');
  await page.locator('[data-captcha-state="solved"]').first().waitFor({ timeout: 15000 });
  await page.locator('[data-testid="auth-submit"]').first().click();
  await page.locator('[data-testid="account-email"]').first().waitFor({ timeout: 15000 });
  return page;
}

test('the window and a browser tab on one account sync with each other', async () => {
  await quickAdd('Written in the window');
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  try {
    const page = await signInTab(context);
    let seen = false;
    for (const end = Date.now() + 60000; !seen && Date.now() < end;) {
      await page.goto(`${s.base}/today`);
      await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
      seen = await page.getByText('Written in the window').first().waitFor({ timeout: 5000 }).then(() => true, () => false);
    }
    assert.ok(seen, `the window's task reached the browser (the window: ${seen ? '' : await windowSync()})`);
    const quick = page.getByLabel('New task', { exact: true });
    await quick.fill('Written in the browser');
    await quick.press('Enter');
    await page.locator('[data-section="today"]').getByText('Written in the browser').waitFor();
    // The browser pushes on its next cycle; the window pulls when it comes back to the page.
    await page.goto(`${s.base}/account`);
    await page.locator('[data-testid="account-sync"]').first().click();
    seen = false;
    for (const end = Date.now() + 60000; !seen && Date.now() < end;) {
      await go('/today');
      seen = !!(await program.until(`return document.querySelector('[data-screen="today"]')?.textContent.includes('Written in the browser')`, 5000));
    }
    await program.screenshot(path.join(shots, 'window-synced.png'));
    assert.ok(seen, 'the browser\'s task reached the window');
  } finally {
    await context.close();
  }
});

// The sync section in the window: extra privacy on through the passphrase dialog, a browser tab on the account
// asked for the passphrase (a wrong one is refused as such), then off again from the window.
test('extra privacy from the window\'s settings: on, unlocked in a browser tab, off', async () => {
  const phrase = 'window horse battery';
  const lockedNote = 'Locked with your passphrase - not even we can read this';
  const openNote = 'Encrypted in transit and at rest. We do not read your data';
  const toggle = `document.querySelector('[role=switch][aria-label="Extra privacy"]')`;
  const shows = (words, ms = 30000) => program.until(`return document.body.textContent.includes(${JSON.stringify(words)})`, ms);
  const ack = `document.querySelector('[role=dialog] [role=checkbox]')`;
  const ready = (ms) => program.until(`const b = ${el('passphrase-submit')}; return !!b && b.getAttribute('aria-disabled') !== 'true' && !b.disabled`, ms);
  const submitWhenReady = async () => {
    // A press made before a re-drawn box has taken its new handler can be lost on a busy machine: the box is
    // ticked again if it still shows unticked.
    if (!(await ready(10000)) && (await program.exec(`return ${ack}?.getAttribute('aria-checked')`)) === 'false') await program.exec(`${ack}.click()`);
    assert.ok(await ready(20000), `the dialog can be sent (box ticked: ${await program.exec(`return ${ack}?.getAttribute('aria-checked')`)})`);
    await click('passphrase-submit');
  };
  await go('/settings');
  assert.ok(await program.until(`return !!${toggle}`, 30000), 'the sync section shows the switch once the key method is known');
  assert.equal(await program.exec(`return ${toggle}.getAttribute('aria-checked')`), 'false');
  await program.exec(`${toggle}.click()`);
  await fill('passphrase-field', phrase);
  await fill('passphrase-confirm', phrase);
  await program.exec(`${ack}.click()`);
  await submitWhenReady();
  assert.ok(await shows(lockedNote), 'the window says the data is locked with the passphrase');
  assert.equal(await program.exec(`return ${toggle}.getAttribute('aria-checked')`), 'true');
  await program.screenshot(path.join(shots, 'window-privacy-on.png'));

  const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  try {
    const page = await signInTab(context);
    await page.goto(`${s.base}/settings`);
    await page.getByText('Sync needs your passphrase to continue').waitFor({ timeout: 30000 });
    await page.getByRole('button', { name: 'Enter passphrase' }).click();
    await page.locator('[data-testid="passphrase-field"]').first().fill('not the phrase');
    await page.locator('[data-testid="passphrase-submit"]').first().click();
    await page.getByText('Wrong passphrase', { exact: true }).waitFor({ timeout: 30000 });
    await page.locator('[data-testid="passphrase-field"]').first().fill(phrase);
    await page.locator('[data-testid="passphrase-submit"]').first().click();
    await page.getByText(lockedNote).waitFor({ timeout: 30000 });
  } finally {
    await context.close();
  }

  // Off again from the window: the dialog asks for the passphrase, and a wrong one is named as such.
  await program.exec(`${toggle}.click()`);
  await fill('passphrase-field', 'not the phrase');
  await submitWhenReady();
  assert.ok(await program.until(`return ${el('passphrase-error')}?.textContent === 'Wrong passphrase'`, 30000), 'a wrong passphrase is refused as such');
  await fill('passphrase-field', phrase);
  await submitWhenReady();
  assert.ok(await shows(openNote), 'the window is back to the account key');
  assert.equal(await program.exec(`return ${toggle}.getAttribute('aria-checked')`), 'false');
});

test('reset the password with the mailed code, then delete the account after re-authentication by code', async () => {
  await go('/account');
  await signOut();
  await click('auth-forgot');
  await fill('reset-email', email);
  await click('reset-submit');
  await waitFor('reset-code');
  const code = await s.lastCode(email);
  await fill('reset-code', code);
  await fill('reset-password', 'window-pass-2');
  await fill('reset-repeat', 'window-pass-2');
  await click('reset-submit');
  await signedInAs(email);

  await go('/delete-account');
  await click('page-delete');
  await fill('reauth-password', 'window-pass-1'); // the password before the reset
  await click('delete-confirm');
  await waitFor('delete-error');
  assert.equal(await text('delete-error'), 'Wrong password');
  await click('reauth-switch');
  await click('reauth-send');
  await waitFor('reauth-code');
  await fill('reauth-code', await s.lastCode(email));
  await click('delete-confirm');
  await waitFor('deleted-note');
  await program.screenshot(path.join(shots, 'window-deleted.png'));
  await go('/account');
  await waitFor('auth-submit'); // deletion signed the window out
  const res = await fetch(`${s.cfg.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: s.cfg.anon_key, 'content-type': 'application/json' },
    body: JSON.stringify({ email, password: 'window-pass-2' }),
  });
  assert.equal(res.status, 400, 'the account is gone');
});

test('sign up on a backend that asks to confirm the address first', async () => {
  await go('/account');
  await s.admin('PATCH', 'settings', { confirm_email: true });
  try {
    await clickTab('Create account');
    await fill('auth-email', `window.confirm.${Date.now()}@example.com`);
    await fill('auth-password', 'window-pass-3');
    await fill('auth-repeat', 'window-pass-3');
    await click('auth-submit');
    assert.ok(await program.until(`return document.body.textContent.includes('Check your email to confirm the account before signing in')`, 15000), 'the form asks to confirm the address');
    assert.equal(await program.exec(`return !!${el('account-email')}`), false);
  } finally {
    await s.admin('PATCH', 'settings', { confirm_email: false });
  }
});

test('loopback sign-in: the system browser reaches the host listener with the code', async () => {
  const opened = installSystemBrowser(home);
  // The consent page of the service: it sends the browser back to the redirect address it was given.
  const consent = http.createServer((req, res) => {
    const u = new URL(req.url, 'http://127.0.0.1');
    const back = new URL(u.searchParams.get('redirect_uri'));
    if (u.searchParams.get('deny')) back.searchParams.set('error', 'access_denied');
    else back.searchParams.set('code', 'code-from-consent');
    back.searchParams.set('state', u.searchParams.get('state'));
    res.writeHead(302, { location: back.toString() }).end();
  });
  await new Promise((r) => consent.listen(0, '127.0.0.1', r));
  const at = `http://127.0.0.1:${consent.address().port}/authorize`;
  const run = (state, extra = '') => program.execAsync(`const done = arguments[arguments.length - 1];
    window.__tallowindLoopbackAuth(async (redirect) => ({ url: arguments[0] + '?redirect_uri=' + encodeURIComponent(redirect) + '&state=' + arguments[1] + arguments[2], state: arguments[1] }))
      .then((r) => done({ ok: true, r }), (e) => done({ ok: false, error: String(e && e.message) }));`, [at, state, extra], 60000);
  try {
    await quit();
    await launch(); // GIO reads the new default browser at start
    await go('/today');
    assert.ok(await program.until('return typeof window.__tallowindLoopbackAuth === "function"', 20000), 'the test entry is there');
    const good = await run('state-one');
    assert.equal(good.ok, true, JSON.stringify(good));
    assert.equal(good.r.code, 'code-from-consent');
    assert.match(good.r.redirectUri, /^http:\/\/127\.0\.0\.1:\d+$/);
    assert.ok(fs.readFileSync(opened, 'utf8').includes(at), 'the address went to the system browser');
    const denied = await run('state-two', '&deny=1');
    assert.deepEqual(denied, { ok: false, error: 'access_denied' });
  } finally {
    consent.close();
  }
});
