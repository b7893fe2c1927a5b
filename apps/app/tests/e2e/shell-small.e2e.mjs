// The app shell on phone and tablet widths, bad addresses and the database-error screen.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { steady } from './chromium.mjs';
import { base, open, pathOf, problems, ROUTES, shots, waitPath } from './shell-harness.mjs';

test('mobile: the tab bar and the account menu reach every screen', async () => {
  const { context, page } = await open(390, 800);
  await waitPath(page, '/today');
  await page.waitForFunction(() => document.querySelector('[data-route-transition]')?.textContent.trim(), null, { timeout: 10000 });
  await steady(page, '[data-route-transition]');
  await page.screenshot({ path: path.join(shots, 'shell-mobile.png') });
  for (const tab of ['tasks', 'schedule', 'habits', 'today']) {
    await page.locator(`[data-tab="${tab}"]`).click();
    await waitPath(page, `/${tab}`);
  }
  await page.locator('[data-tab="progress"]').click();
  await waitPath(page, '/goals');
  for (const label of ['Archive', 'Settings', 'Profile']) {
    await page.getByLabel('Account menu').click();
    await page.getByRole('menuitem', { name: label }).click();
    await waitPath(page, `/${label.toLowerCase()}`);
  }
  await page.getByRole('button', { name: 'Create' }).click();
  await page.locator('[data-create-kind="goal"]').click();
  await waitPath(page, '/goals/new');
  await context.close();
});

test('tablet: the drawer opens and closes on navigation', async () => {
  const { context, page } = await open(900, 700);
  // Any route change closes the drawer, the start redirect included.
  await waitPath(page, '/today');
  await page.locator('[data-sidebar="collapsed"]').waitFor();
  await page.getByLabel('Toggle sidebar').click();
  await page.locator('[data-sidebar="overlay"]').waitFor();
  await page.screenshot({ path: path.join(shots, 'shell-tablet-drawer.png') });
  await page.locator('[data-sidebar="overlay"] [data-nav="/habits"]').click();
  await waitPath(page, '/habits');
  assert.equal(await page.locator('[data-sidebar="overlay"]').count(), 0);
  await context.close();
});

test('bad addresses: unknown route and missing item', async () => {
  const { context, page } = await open(1280, 800, '/no/such/page');
  await page.locator('[data-not-found]').waitFor();
  await page.getByText('Go to Today').click();
  await waitPath(page, '/today');
  await page.goto(base + '/tasks/nope');
  await page.getByText(/not found/i).first().waitFor({ timeout: 30000 });
  await page.screenshot({ path: path.join(shots, 'shell-missing.png') });
  await context.close();
});

test('a second tab shows the error screen and retries by itself when the first closes', async () => {
  const { context, page } = await open(1280, 800);
  const second = await context.newPage();
  second.on('pageerror', (e) => problems.push(String(e)));
  await second.goto(base + '/today');
  await second.locator('[data-db-error="open-in-another-tab"]').waitFor({ timeout: 30000 });
  await second.getByText('tallowind is open in another tab or window', { exact: false }).waitFor();
  assert.equal(await second.getByText('Start fresh').count(), 0);
  await second.screenshot({ path: path.join(shots, 'shell-db-error.png') });
  await page.close();
  await second.locator('[data-tier]').waitFor({ timeout: 30000 });
  await context.close();
});
