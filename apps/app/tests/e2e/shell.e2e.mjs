// End-to-end checks of the app shell in headless chromium: boot to the start screen, every route by
// sidebar, tab bar and command palette, the keyboard shortcuts, bad addresses and the error screen.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { createServer } from '../../scripts/serve.mjs';

const dist = process.env.TALLOWIND_DIST ?? path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../dist');
const shots = process.env.TALLOWIND_ARTIFACTS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-shell-'));
let server, base, browser;
const problems = [];

before(async () => {
  server = createServer(dist);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  assert.deepEqual(problems, []);
});

async function open(width, height, url = '/') {
  const context = await browser.newContext({ viewport: { width, height } });
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(base + url);
  await page.locator('[data-tier]').waitFor({ timeout: 30000 });
  return { context, page };
}

const pathOf = (page) => new URL(page.url()).pathname;
async function waitPath(page, p) {
  await page.waitForURL((u) => u.pathname === p, { timeout: 5000 });
  assert.equal(pathOf(page), p);
}
const ROUTES = ['/today', '/tasks', '/schedule', '/habits', '/goals', '/rewards', '/stats', '/agent', '/archive', '/settings', '/profile'];

test('desktop: boot, sidebar, palette and shortcuts reach every screen', async () => {
  const { context, page } = await open(1280, 800);
  await waitPath(page, '/today');
  assert.equal(await page.title(), 'Today · tallowind');
  assert.equal(await page.locator('#boot').count(), 0);
  await page.screenshot({ path: path.join(shots, 'shell-desktop.png') });

  for (const href of ROUTES) {
    await page.locator(`[data-nav="${href}"]`).click();
    await waitPath(page, href);
    await page.locator(`[data-placeholder="${href}"]`).waitFor();
    assert.equal(await page.locator(`[data-nav="${href}"]`).getAttribute('aria-current'), 'page');
  }
  // A plain click stays in the page: the store survives, no second boot.
  assert.equal(page.workers().length, 1);

  // Command palette: Ctrl+K, filter, Return.
  for (const [query, href] of [['stats', '/stats'], ['archive', '/archive'], ['agent', '/agent'], ['today', '/today']]) {
    await page.keyboard.press('Control+k');
    const input = page.locator('[data-command-palette] input');
    await input.waitFor();
    await input.fill(query);
    await page.keyboard.press('Enter');
    await waitPath(page, href);
    assert.equal(await page.locator('[data-command-palette]').count(), 0);
  }

  // Create a task from the palette's search text with Mod+Return; the screen stays.
  await page.keyboard.press('Control+k');
  await page.locator('[data-command-palette] input').fill('  buy milk ');
  await page.keyboard.press('Control+Enter');
  await page.keyboard.press('Control+k');
  await page.locator('[data-command-palette] input').fill('milk');
  await page.locator('[data-palette-row^="task:"]').waitFor();
  // Typing "n" and "g t" in the field types them.
  await page.locator('[data-command-palette] input').press('n');
  assert.equal(pathOf(page), '/today');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('[data-command-palette]').count(), 0);

  // Go-to sequences, the sheet, zoom, the create shortcut, the sidebar toggle.
  for (const [keys, href] of [['g g', '/goals'], ['g k', '/tasks'], ['g s', '/stats'], ['g ,', '/settings'], ['g t', '/today']]) {
    for (const k of keys.split(' ')) await page.keyboard.press(k);
    await waitPath(page, href);
  }
  await page.keyboard.press('Shift+?');
  await page.getByText('Keyboard shortcuts', { exact: true }).first().waitFor();
  await page.screenshot({ path: path.join(shots, 'shell-shortcuts.png') });
  await page.keyboard.press('g');
  await page.keyboard.press('h');
  assert.equal(pathOf(page), '/today', 'go-to keys are off while the sheet is open');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+=');
  await page.keyboard.press('Control+=');
  await page.locator('[data-ui-scale="1.1"]').waitFor();
  await page.keyboard.press('Control+0');
  await page.locator('[data-ui-scale="1"]').waitFor();
  await page.keyboard.press('n');
  await waitPath(page, '/tasks/new');
  await page.locator('[data-overlay-route="tasks/new"]').waitFor();
  await page.locator('[data-placeholder="/tasks"]').waitFor({ state: 'attached' });
  await page.goBack();
  await waitPath(page, '/tasks');
  await page.keyboard.press('Control+b');
  await page.locator('[data-sidebar="collapsed"]').waitFor();
  await page.keyboard.press('Control+b');
  await page.locator('[data-sidebar="expanded"]').waitFor();
  await context.close();
});

test('mobile: the tab bar and the account menu reach every screen', async () => {
  const { context, page } = await open(390, 800);
  await waitPath(page, '/today');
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
  await page.getByText('Not found', { exact: true }).waitFor({ timeout: 30000 });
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
