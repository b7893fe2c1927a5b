// Accessibility of the built app in chromium: axe-core over every route in the light and the dark palette,
// on an empty profile and on a lived-in one (detail pages and open layers too, at desktop and phone width,
// in English and Russian). The document's language in every locale is read by the cut-text round's start in each.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { A11Y_ROUTES } from './a11y-routes.mjs';
import { ALSO_FAIL, audit, auditWithData, AXE, trackRequests, visit } from './a11y-audit.mjs';
import { navigate, open } from './shell-harness.mjs';

test('axe finds nothing serious on any route of an empty profile, light or dark', async () => {
  const found = [];
  // One page for both palettes: the dark one is set before a reload, as a start in it would be.
  const { context, page } = await open(1280, 860, '/today', { colorScheme: 'light', reducedMotion: 'reduce' });
  trackRequests(page);
  for (const scheme of ['light', 'dark']) {
    if (scheme !== 'light') {
      await page.emulateMedia({ colorScheme: scheme });
      await page.goto(new URL('/today', page.url()).href);
      await page.locator('[data-tier]').waitFor({ timeout: 30000 });
    }
    await page.evaluate(AXE);
    for (const route of A11Y_ROUTES) {
      await visit(page, route);
      for (const f of await audit(page)) found.push(`${scheme} ${route}: ${f}`);
    }
  }
  await context.close();
  assert.deepEqual(found, []);
});

test('axe finds nothing serious with data on every route and layer (en)', async () => {
  const found = await auditWithData('en');
  for (const f of found) console.log(f);
  assert.deepEqual(found, []);
});

test('axe finds nothing serious in the completion dialog, the shortcut sheet and the task form', async () => {
  const { context, page } = await open(1280, 860, '/today', { colorScheme: 'dark', reducedMotion: 'reduce' });
  await page.evaluate(AXE);
  const found = [];
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill('Check the dialogs');
  await quick.press('Enter');
  const box = page.getByRole('checkbox', { name: 'Check the dialogs' });
  await box.waitFor();
  for (const f of await audit(page)) found.push(`today with a task: ${f}`);
  await box.click();
  await page.getByRole('dialog', { name: 'How did it go?' }).waitFor();
  for (const f of await audit(page, '[aria-modal="true"]')) found.push(`completion dialog: ${f}`);
  await page.keyboard.press('Escape');
  await page.keyboard.press('?');
  await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).waitFor();
  for (const f of await audit(page, '[aria-modal="true"]')) found.push(`shortcut sheet: ${f}`);
  await page.keyboard.press('Escape');
  await navigate(page, '/tasks/new');
  await page.locator('[data-screen="task-form"]').waitFor();
  for (const f of await audit(page, '[aria-modal="true"]')) found.push(`task form: ${f}`);
  await context.close();
  assert.deepEqual(found, []);
});

test('at phone width every part of the chrome sits in a landmark', async () => {
  const { context, page } = await open(390, 844, '/today', { reducedMotion: 'reduce' });
  await page.locator('[data-tab-bar]').waitFor();
  await page.evaluate(AXE);
  const found = [];
  const withRegion = new Set([...ALSO_FAIL, 'region']);
  for (const route of ['/today', '/tasks', '/account']) {
    await visit(page, route);
    for (const f of await audit(page, 'document', withRegion)) found.push(`${route}: ${f}`);
  }
  await context.close();
  assert.deepEqual(found, []);
});
