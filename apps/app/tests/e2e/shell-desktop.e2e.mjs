// The app shell at desktop width: boot, the sidebar, the command palette and the keyboard shortcuts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { base, navigate, open, pathOf, problems, ROUTES, shots, waitPath } from './shell-harness.mjs';

test('desktop: boot, sidebar, palette and shortcuts reach every screen', async () => {
  const { context, page } = await open(1280, 800);
  await waitPath(page, '/today');
  // The title follows a route switch once the page is idle, so it may trail the path a little.
  await page.waitForFunction(() => document.title === 'Today · tallowind', null, { timeout: 10000 });
  // The splash leaves once the first screen is up (a frame or two after the route settles).
  await page.locator('#boot').waitFor({ state: 'detached', timeout: 10000 });
  await page.screenshot({ path: path.join(shots, 'shell-desktop.png') });

  for (const href of ROUTES) {
    await page.locator(`[data-nav="${href}"]`).click();
    await waitPath(page, href);
    await page.waitForFunction((h) => document.title !== 'tallowind' || h === '/archive', href);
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
  // The task list stays drawn below the creation overlay.
  await page.waitForFunction(() => {
    const below = document.querySelector('[data-route-transition]');
    return below && below.textContent.trim().length > 0 && document.querySelector('[data-overlay-route]').textContent.trim().length > 0;
  }, null, { timeout: 10000 });
  await page.screenshot({ path: path.join(shots, 'shell-overlay.png') });
  await page.goBack();
  await waitPath(page, '/tasks');
  await page.keyboard.press('Control+b');
  await page.locator('[data-sidebar="collapsed"]').waitFor();
  await page.keyboard.press('Control+b');
  await page.locator('[data-sidebar="expanded"]').waitFor();
  await context.close();
});


test('"/" opens Today with its code asked for with the entry, not after a route that only redirects', async () => {
  const { context, page } = await open(1280, 800, '/');
  await waitPath(page, '/today');
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
  const scripts = () => page.evaluate(() => performance.getEntriesByType('resource')
    .filter((e) => /\/_expo\/static\/js\/web\/.*\.js$/.test(e.name))
    .sort((a, b) => a.startTime - b.startTime)
    .map((e) => new URL(e.name).pathname.split('/').pop()));
  const names = await scripts();
  const first = (prefix) => names.findIndex((n) => n.startsWith(prefix));
  assert.ok(first('today-') >= 0, names.join());
  assert.ok(first('today-') < first('_layout-'), `Today's chunk is asked for after the layout's: ${names.join()}`);
  // Route chunks are named after their files: "/" has index.tsx, which only redirects.
  const redirects = await page.evaluate(async (list) => {
    const out = [];
    for (const n of list.filter((x) => x.startsWith('index-'))) {
      if ((await (await fetch(`/_expo/static/js/web/${n}`)).text()).includes('Redirect')) out.push(n);
    }
    return out;
  }, names);
  assert.deepEqual(redirects, []);
  // An address opened or reloaded stays where it is, and a move to "/" inside the app still lands on Today.
  await page.goto(base + '/goals');
  await page.locator('[data-screen="goals"]').waitFor({ timeout: 30000 });
  await page.reload();
  await page.locator('[data-screen="goals"]').waitFor({ timeout: 30000 });
  assert.equal(pathOf(page), '/goals');
  await navigate(page, '/');
  await waitPath(page, '/today');
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
  await context.close();
});
