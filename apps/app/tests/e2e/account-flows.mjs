// The account flows in chromium against the stand-ins, on an export served with the header rules its build writes:
// sign up (with and without confirmation), sign out, sign in, the address checks, a password reset with the mailed
// code, re-authentication by password and by code, account deletion, and deletions made offline carried across a
// sign-out, a change of account and a sign-in back.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium } from './chromium.mjs';
import { startStandIns } from './account-stand-ins.mjs';
import { navigateInPage } from './page-state.mjs';

const shots = process.env.TALLOWIND_ARTIFACTS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-account-'));
let s, browser;
const problems = [];
let n = 0;
const address = (tag) => `e2e.${tag}.${Date.now()}.${++n}@example.com`;

before(async () => {
  s = await startStandIns();
  await s.admin('PATCH', 'settings', { email_send_interval_s: 0 });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  s?.stop();
  assert.deepEqual(problems, []);
});

async function open(url = '/account') {
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(String(e)));
  // The export is served under the policy its build writes: a request the policy refuses is a fault of the build.
  page.on('console', (m) => {
    if (/Content Security Policy/i.test(m.text())) problems.push(m.text());
  });
  if (process.env.ACCOUNT_E2E_DEBUG) {
    page.on('console', (m) => console.log('console:', m.text()));
    page.on('requestfailed', (r) => console.log('failed:', r.url(), r.failure()?.errorText));
  }
  await page.goto(s.base + url);
  await page.locator('[data-tier]').waitFor({ timeout: 30000 });
  return { context, page };
}

const id = (page, testId) => page.locator(`[data-testid="${testId}"]`).first();
const captchaSolved = async (page) => {
  try {
    await page.locator('[data-captcha-state="solved"]').first().waitFor({ timeout: 15000 });
  } catch (err) {
    await page.screenshot({ path: path.join(shots, `captcha-${++n}.png`) });
    throw err;
  }
};

async function signUp(page, email, password) {
  // Pressed until it is the chosen tab: a press that lands while the form is drawn again (just after a
  // sign-out) can be lost.
  const tab = page.getByRole('tab', { name: 'Create account' });
  const chosen = () => page.getByRole('tab', { name: 'Create account', selected: true }).waitFor({ timeout: 3000 }).then(() => true, () => false);
  let ok = false;
  for (let i = 0; i < 5 && !ok; i++) {
    await tab.click();
    ok = await chosen();
  }
  assert.ok(ok, 'the Create account tab is chosen');
  await id(page, 'auth-email').fill(email);
  await id(page, 'auth-password').fill(password);
  await id(page, 'auth-repeat').fill(password);
  await captchaSolved(page);
  await id(page, 'auth-submit').click();
}

async function signIn(page, email, password) {
  await id(page, 'auth-email').fill(email);
  await id(page, 'auth-password').fill(password);
  await captchaSolved(page);
  await id(page, 'auth-submit').click();
}

// Signs out; a first sync still under way leaves changes unsent, and the question then asked is answered by a sync.
async function signOut(page) {
  await id(page, 'account-signout').click();
  const form = page.locator('[data-testid="auth-submit"], [data-testid="signout-dialog"]').first();
  await form.waitFor({ timeout: 15000 });
  if ((await id(page, 'signout-dialog').count()) > 0) await id(page, 'signout-sync').click();
  await id(page, 'auth-submit').waitFor({ timeout: 30000 });
}

const signedInAs = async (page, email) => {
  await id(page, 'account-email').waitFor({ timeout: 15000 });
  assert.equal(await id(page, 'account-email').textContent(), email);
};

test('the served policy lets the page reach the backend it was built against, and names no other backend', async () => {
  const policy = (await fetch(`${s.base}/today`)).headers.get('content-security-policy');
  const connect = policy.split(';').map((d) => d.trim().split(/\s+/)).find(([name]) => name === 'connect-src');
  assert.ok(connect?.includes(new URL(s.cfg.url).origin), policy);
  assert.ok(!connect.some((src) => src.includes('supabase.co')), policy);
});

test('sign up, sign out, sign in; the session survives a reload', async () => {
  const { context, page } = await open();
  const email = address('up');
  await signUp(page, email, 'first-pass');
  await signedInAs(page, email);
  await page.screenshot({ path: path.join(shots, 'account-signed-in.png') });
  await page.reload();
  await signedInAs(page, email);
  await signOut(page);
  await signIn(page, email, 'wrong-pass');
  await id(page, 'auth-error').waitFor();
  assert.equal(await id(page, 'auth-error').textContent(), 'Invalid login credentials');
  assert.equal(await id(page, 'auth-email').inputValue(), email, 'the form keeps its input');
  await id(page, 'auth-password').fill('first-pass');
  await id(page, 'auth-submit').click();
  await signedInAs(page, email);
  await context.close();
});

test('two signed-in browsers on one account: a task added on one shows on the other', async () => {
  const email = address('sync');
  const first = await open();
  await signUp(first.page, email, 'sync-pass-1');
  await signedInAs(first.page, email);
  await first.page.goto(s.base + '/today');
  const quick = first.page.getByLabel('New task', { exact: true });
  await quick.fill('Carried over by sync');
  await quick.press('Enter');
  await first.page.locator('[data-section="today"]').getByText('Carried over by sync').waitFor();

  // A second device with its own storage signs in to the same account and pulls the row.
  const second = await open();
  await signIn(second.page, email, 'sync-pass-1');
  await signedInAs(second.page, email);
  const deadline = Date.now() + 60000;
  let seen = false;
  while (!seen && Date.now() < deadline) {
    await second.page.goto(s.base + '/today');
    await second.page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
    seen = await second.page.getByText('Carried over by sync').first()
      .waitFor({ timeout: 5000 }).then(() => true, () => false);
  }
  await second.page.screenshot({ path: path.join(shots, 'sync-second-device.png') });
  assert.ok(seen, 'the task reached the second device');
  await first.context.close();
  await second.context.close();
});

test('sign up with confirmation, the address checks, a captcha that fails every check', async () => {
  const { context, page } = await open();
  await page.getByRole('tab', { name: 'Create account' }).click();
  await id(page, 'auth-email').fill('someone@mailinator.com');
  await id(page, 'auth-password').fill('secret1');
  await id(page, 'auth-repeat').fill('secret1');
  await id(page, 'auth-submit').click();
  await page.getByText('Temporary mailboxes are not accepted, use your real email').waitFor();
  await id(page, 'auth-email').fill('someone@nomail.test');
  await id(page, 'auth-submit').click();
  await page.getByText('This domain cannot receive email, check the address for a typo').waitFor();

  await s.admin('PATCH', 'settings', { confirm_email: true });
  try {
    await id(page, 'auth-email').fill(address('confirm'));
    await captchaSolved(page);
    await id(page, 'auth-submit').click();
    await page.getByText('Check your email to confirm the account before signing in').waitFor();
    assert.equal(await id(page, 'account-email').count(), 0);
  } finally {
    await s.admin('PATCH', 'settings', { confirm_email: false });
  }

  // Every check fails: the backend refuses, the form says so and keeps its input.
  await s.captchaAdmin({ fail: true });
  try {
    await page.getByRole('tab', { name: 'Sign in' }).click();
    await id(page, 'auth-password').fill('secret1');
    await id(page, 'auth-submit').click();
    await page.getByText('The security check did not work.').waitFor({ timeout: 15000 });
  } finally {
    await s.captchaAdmin({ fail: false });
  }
  await context.close();
});

test('reset the password with the mailed code, then delete the account by password', async () => {
  const { context, page } = await open();
  const email = address('reset');
  await signUp(page, email, 'old-pass');
  await signedInAs(page, email);
  await signOut(page);
  await id(page, 'auth-forgot').click();
  await id(page, 'reset-email').fill(email);
  await captchaSolved(page);
  await id(page, 'reset-submit').click();
  await id(page, 'reset-code').waitFor();
  const code = await s.lastCode(email);
  await id(page, 'reset-code').fill(`${code.slice(0, 4)} ${code.slice(4)}`);
  await id(page, 'reset-password').fill('new-pass');
  await id(page, 'reset-repeat').fill('new-pass');
  await page.screenshot({ path: path.join(shots, 'account-reset.png') });
  await id(page, 'reset-submit').click();
  await signedInAs(page, email);

  await page.goto(`${s.base}/delete-account`);
  await id(page, 'page-delete').click();
  await id(page, 'reauth-password').fill('old-pass');
  await captchaSolved(page);
  await id(page, 'delete-confirm').click();
  await id(page, 'delete-error').waitFor();
  assert.equal(await id(page, 'delete-error').textContent(), 'Wrong password');
  await id(page, 'reauth-password').fill('new-pass');
  await id(page, 'delete-confirm').click();
  await id(page, 'deleted-note').waitFor({ timeout: 15000 });
  await page.screenshot({ path: path.join(shots, 'account-deleted.png') });
  const res = await fetch(`${s.cfg.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: s.cfg.anon_key, 'content-type': 'application/json' },
    body: JSON.stringify({ email, password: 'new-pass' }),
  });
  assert.equal(res.status, 400, 'the account is gone');
  await context.close();
});

test('the deletion page signs a visitor in and comes back; deletion by e-mailed code', async () => {
  const { context, page } = await open();
  const email = address('code');
  await signUp(page, email, 'secret1');
  await signedInAs(page, email);
  await signOut(page);
  await page.goto(`${s.base}/delete-account`);
  await id(page, 'page-signin').click();
  await page.waitForURL((u) => u.pathname === '/account');
  await signIn(page, email, 'secret1');
  await page.waitForURL((u) => u.pathname === '/delete-account', { timeout: 15000 });
  await id(page, 'page-delete').click();
  await id(page, 'reauth-switch').click();
  await captchaSolved(page);
  await id(page, 'reauth-send').click();
  await id(page, 'reauth-code').waitFor();
  await id(page, 'reauth-code').fill(await s.lastCode(email));
  await id(page, 'delete-confirm').click();
  await id(page, 'deleted-note').waitFor({ timeout: 15000 });
  await context.close();
});

// Presses "Sync now" until it answers "Synced": a press that lands as a cycle of the app's own begins is taken by
// it (the button turns busy under the pointer) and shows no "Synced" of its own, so such a press is made again.
async function syncedByPress(page) {
  for (let tries = 0; ; tries++) {
    await id(page, 'account-sync').getByText('Sync now').waitFor({ timeout: 30000 });
    await id(page, 'account-sync').click();
    const synced = await id(page, 'account-sync').getByText('Synced').waitFor({ timeout: 10000 }).then(() => true, () => false);
    if (synced) return;
    assert.ok(tries < 3, 'Sync now never answered Synced');
  }
}

/** Loads Today again until, of the titles asked about, it shows exactly the expected ones (a pull may be on its way). */
async function todayShows(page, asked, expected) {
  const deadline = Date.now() + 90000;
  for (;;) {
    await page.goto(s.base + '/today');
    await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
    const settled = await page
      .waitForFunction(
        ({ asked, expected }) => asked.every((t) => document.body.innerText.includes(t) === expected.includes(t)),
        { asked, expected },
        { timeout: 10000 },
      )
      .then(() => true, () => false);
    if (settled) return;
    const text = await page.locator('body').innerText();
    assert.ok(Date.now() < deadline, `Today shows ${JSON.stringify(asked.filter((t) => text.includes(t)))}, not ${JSON.stringify(expected)}`);
  }
}

test('deletions made offline reach their account across a sign-out, another account and a sign-in back', async () => {
  const { context, page } = await open();
  const c = address('owner');
  await signUp(page, c, 'owner-pass');
  await signedInAs(page, c);
  await page.evaluate(navigateInPage, '/today');
  const titles = ['Errand to drop', 'Parcel to drop', 'Errand to keep'];
  const quick = page.getByLabel('New task', { exact: true });
  for (const title of titles) {
    await quick.fill(title);
    await quick.press('Enter');
    await page.getByText(title).first().waitFor();
  }
  // Two presses: the second cycle starts after the adds, so the tasks are in the account.
  await page.evaluate(navigateInPage, '/account');
  await syncedByPress(page);
  await syncedByPress(page);
  // Another device of the account has them.
  const other = await open();
  await signIn(other.page, c, 'owner-pass');
  await signedInAs(other.page, c);
  await todayShows(other.page, titles, titles);

  // Offline: two go, and the sign-out names them and offers a sync, which cannot reach the account.
  await context.route(`${s.cfg.url}/**`, (r) => r.abort('connectionrefused'));
  await page.evaluate(navigateInPage, '/today');
  for (const title of titles.slice(0, 2)) {
    await page.getByText(title, { exact: true }).locator('visible=true').first().click();
    await page.locator('[data-screen="task-detail"]').waitFor();
    await page.getByRole('button', { name: 'Delete task' }).click();
    await page.getByRole('button', { name: 'Delete', exact: true }).click();
    await page.locator('[data-screen="task-detail"]').waitFor({ state: 'detached' });
  }
  await page.evaluate(navigateInPage, '/account');
  await id(page, 'account-signout').click();
  const unsent = id(page, 'signout-unsent');
  await unsent.waitFor({ timeout: 15000 });
  const named = /have not reached your account yet \((\d+) unsent changes\)\. Signed out, they stay here and are sent the next time you sign in to (\S+) on this device\.$/.exec(await unsent.textContent());
  assert.ok(named && Number(named[1]) >= 2 && named[2] === c, await unsent.textContent());
  await id(page, 'signout-sync').click();
  await id(page, 'signout-sync-failed').waitFor({ timeout: 30000 });
  await page.screenshot({ path: path.join(shots, 'signout-unsent.png') });
  await id(page, 'signout-anyway').click();
  await id(page, 'auth-submit').waitFor();
  await context.unroute(`${s.cfg.url}/**`);

  // Another account on the same device: the question names the unsent changes and says where they go.
  await signUp(page, address('other'), 'other-pass');
  await page.locator('[data-testid="adopt-summary"]', { hasText: 'unsent' }).waitFor({ timeout: 30000 });
  assert.match(await id(page, 'adopt-summary').textContent(), /^On this device: 1 task, \d+ unsent changes?\. In this account: 0 items\.$/);
  assert.match(await id(page, 'adopt-kept-away').textContent(), /are kept for it, and sent the next time you sign in to that account here\.$/);
  await page.screenshot({ path: path.join(shots, 'adopt-unsent.png') });
  await id(page, 'adopt-merge').click();
  await id(page, 'adopt-dialog').waitFor({ state: 'detached', timeout: 30000 });
  await syncedByPress(page);
  await signOut(page);

  // Back in the first account: the kept changes are announced and sent, even with the device's data erased.
  await signIn(page, c, 'owner-pass');
  await id(page, 'adopt-kept-here').waitFor({ timeout: 30000 });
  assert.match(await id(page, 'adopt-kept-here').textContent(), /^This device kept changes for this account when it last switched away from it \(\d+ unsent changes?\)\./);
  await page.screenshot({ path: path.join(shots, 'adopt-kept-here.png') });
  await id(page, 'adopt-discard').click();
  await id(page, 'adopt-erase').click();
  await id(page, 'adopt-dialog').waitFor({ state: 'detached', timeout: 30000 });
  await syncedByPress(page);
  await todayShows(other.page, titles, ['Errand to keep']);
  await todayShows(page, titles, ['Errand to keep']);
  await other.context.close();
  await context.close();
});

test('extra privacy through the settings: on, unlock on a second device, off, and a cloud reset that downgrades it', async () => {
  const email = address('privacy');
  const password = 'privacy-pass';
  const phrase = 'correct horse battery';
  const first = await open();
  await signUp(first.page, email, password);
  await signedInAs(first.page, email);
  await first.page.goto(s.base + '/settings');
  const privacy = (page) => page.getByRole('switch', { name: 'Extra privacy' });
  const dialog = (page) => page.getByRole('dialog');
  const submit = (page) => id(page, 'passphrase-submit');
  const error = (page) => id(page, 'passphrase-error');
  // Every request to the backend's data and functions fails as if the network were down.
  const cutBackend = (page) => page.route(`${s.cfg.url}/rest/**`, (r) => r.abort('connectionrefused'));
  const restoreBackend = (page) => page.unroute(`${s.cfg.url}/rest/**`);

  await privacy(first.page).click();
  await id(first.page, 'passphrase-field').fill(phrase);
  await id(first.page, 'passphrase-confirm').fill(phrase);
  assert.equal(await submit(first.page).isDisabled(), true, 'not without the acknowledgement');
  await dialog(first.page).getByRole('checkbox').click();
  await submit(first.page).click();
  await first.page.getByText('Locked with your passphrase - not even we can read this').waitFor({ timeout: 30000 });
  assert.equal(await privacy(first.page).getAttribute('aria-checked'), 'true');

  // A second device asks for the passphrase: a backend failure is not a wrong passphrase.
  const second = await open();
  await signIn(second.page, email, password);
  await signedInAs(second.page, email);
  await second.page.goto(s.base + '/settings');
  await second.page.getByText('Sync needs your passphrase to continue').waitFor({ timeout: 30000 });
  await second.page.getByRole('button', { name: 'Enter passphrase' }).click();
  await cutBackend(second.page);
  await id(second.page, 'passphrase-field').fill(phrase);
  await submit(second.page).click();
  await error(second.page).waitFor({ timeout: 30000 });
  assert.match(await error(second.page).textContent(), /^Could not finish: /);
  await restoreBackend(second.page);
  await id(second.page, 'passphrase-field').fill('not the phrase');
  await submit(second.page).click();
  await second.page.getByText('Wrong passphrase', { exact: true }).waitFor({ timeout: 30000 });
  await id(second.page, 'passphrase-field').fill(phrase);
  assert.equal(await error(second.page).count(), 0, 'editing clears the error');
  await submit(second.page).click();
  await dialog(second.page).waitFor({ state: 'detached', timeout: 30000 });
  await second.page.getByText('Locked with your passphrase - not even we can read this').waitFor({ timeout: 30000 });
  await second.page.screenshot({ path: path.join(shots, 'settings-sync-unlocked.png') });

  // Turning it off asks for the passphrase again, with the same wording rules.
  await privacy(first.page).click();
  await cutBackend(first.page);
  await id(first.page, 'passphrase-field').fill(phrase);
  await submit(first.page).click();
  await error(first.page).waitFor({ timeout: 30000 });
  assert.match(await error(first.page).textContent(), /^Could not finish: /);
  await restoreBackend(first.page);
  await id(first.page, 'passphrase-field').fill('not the phrase');
  await submit(first.page).click();
  await first.page.getByText('Wrong passphrase', { exact: true }).waitFor({ timeout: 30000 });
  await id(first.page, 'passphrase-field').fill(phrase);
  await submit(first.page).click();
  await first.page.getByText('Encrypted in transit and at rest. We do not read your data').waitFor({ timeout: 30000 });
  assert.equal(await privacy(first.page).getAttribute('aria-checked'), 'false');

  // On again, then the first device resets the cloud copy behind the account password: the second
  // device, which knew the passphrase, is asked whether to go on without one.
  await privacy(first.page).click();
  await id(first.page, 'passphrase-field').fill(phrase);
  await id(first.page, 'passphrase-confirm').fill(phrase);
  await dialog(first.page).getByRole('checkbox').click();
  await submit(first.page).click();
  await first.page.getByText('Locked with your passphrase - not even we can read this').waitFor({ timeout: 30000 });
  await first.page.getByRole('button', { name: 'Reset', exact: true }).click();
  const panel = id(first.page, 'reset-panel');
  await panel.locator('[data-testid="reauth-password"]').fill('wrong-pass');
  await captchaSolved(first.page);
  await panel.getByRole('button', { name: 'Erase and replace' }).click();
  await panel.getByText('Wrong password', { exact: true }).waitFor({ timeout: 30000 });
  await panel.locator('[data-testid="reauth-password"]').fill(password);
  await captchaSolved(first.page);
  await panel.getByRole('button', { name: 'Erase and replace' }).click();
  await panel.waitFor({ state: 'detached', timeout: 30000 });
  await first.page.getByText('Encrypted in transit and at rest. We do not read your data').waitFor({ timeout: 30000 });

  const downgrade = 'Extra privacy was turned off or the cloud copy was reset on another device.';
  const deadline = Date.now() + 60000;
  let asked = false;
  while (!asked && Date.now() < deadline) {
    await second.page.getByRole('button', { name: /^Sync(ed| now)$/ }).click().catch(() => {});
    asked = await second.page.getByText(downgrade, { exact: false }).first().waitFor({ timeout: 5000 }).then(() => true, () => false);
  }
  assert.ok(asked, 'the second device asks before syncing without the passphrase');
  await second.page.screenshot({ path: path.join(shots, 'settings-sync-downgrade.png') });
  await second.page.getByRole('button', { name: 'Continue', exact: true }).click();
  await second.page.getByText('Encrypted in transit and at rest. We do not read your data').waitFor({ timeout: 30000 });
  assert.equal(await second.page.getByText(downgrade, { exact: false }).count(), 0);
  await first.context.close();
  await second.context.close();
});
