// The account flows in chromium against the stand-ins: sign up (with and without confirmation),
// sign out, sign in, the address checks, a password reset with the mailed code, re-authentication
// by password and by code, and account deletion.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium } from './chromium.mjs';
import { startStandIns } from './account-stand-ins.mjs';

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
  await page.getByRole('tab', { name: 'Create account' }).click();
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

const signedInAs = async (page, email) => {
  await id(page, 'account-email').waitFor({ timeout: 15000 });
  assert.equal(await id(page, 'account-email').textContent(), email);
};

test('sign up, sign out, sign in; the session survives a reload', async () => {
  const { context, page } = await open();
  const email = address('up');
  await signUp(page, email, 'first-pass');
  await signedInAs(page, email);
  await page.screenshot({ path: path.join(shots, 'account-signed-in.png') });
  await page.reload();
  await signedInAs(page, email);
  await id(page, 'account-signout').click();
  await id(page, 'auth-submit').waitFor();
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
  await id(page, 'account-signout').click();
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
  await id(page, 'account-signout').click();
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
