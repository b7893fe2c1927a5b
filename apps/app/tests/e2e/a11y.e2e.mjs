// Accessibility of the built app in chromium: axe-core over every route in the light and the dark
// palette, and the document's language in every locale.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { A11Y_ROUTES } from './a11y-routes.mjs';
import { open } from './shell-harness.mjs';

const require = createRequire(import.meta.url);
const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
// Besides every serious or critical finding, the landmark rules the chrome keeps to.
const ALSO_FAIL = new Set(['landmark-one-main', 'landmark-unique', 'landmark-no-duplicate-main', 'meta-viewport', 'bypass']);

/** Moves the app to a route in the page, without a reload, and waits until the page has been quiet. */
async function visit(page, route) {
  // A route may redirect, so the address is not waited for; the quiet page is.
  await page.evaluate((p) => {
    history.pushState(null, '', p);
    dispatchEvent(new PopStateEvent('popstate', { state: null }));
  }, route);
  await page.evaluate(
    () =>
      new Promise((done) => {
        let timer = setTimeout(finish, 200);
        const seen = new MutationObserver(() => {
          clearTimeout(timer);
          timer = setTimeout(finish, 200);
        });
        function finish() {
          seen.disconnect();
          done();
        }
        seen.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      }),
  );
}

/** The findings that fail the test; with a modal layer open, only the layer is audited (the page behind it is out of reach). */
async function audit(page, context = 'document', alsoFail = ALSO_FAIL) {
  const { violations } = await page.evaluate(
    (c) => window.axe.run(c === 'document' ? document : { include: [c] }, { resultTypes: ['violations'] }),
    context,
  );
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical' || alsoFail.has(v.id))
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => `${n.target.join(' ')} ${n.failureSummary?.split('\n')[1]?.trim() ?? ''}`).join(' | ')}`);
}

async function auditPalette(scheme) {
  const { context, page } = await open(1280, 860, '/today', { colorScheme: scheme, reducedMotion: 'reduce' });
  await page.evaluate(AXE);
  const found = [];
  for (const route of A11Y_ROUTES) {
    await visit(page, route);
    for (const f of await audit(page)) found.push(`${scheme} ${route}: ${f}`);
  }
  await context.close();
  return found;
}

test('axe finds nothing serious on any route, light or dark', async () => {
  const found = [...(await auditPalette('light')), ...(await auditPalette('dark'))];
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
  await page.goto(new URL('/tasks/new', page.url()).href);
  await page.locator('[data-screen="task-form"]').waitFor();
  await page.evaluate(AXE);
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

test('the document language follows the locale', async () => {
  const { context, page } = await open(1000, 700, '/today');
  for (const locale of ['ru', 'uk', 'ro', 'de', 'fr', 'es', 'en']) {
    await page.evaluate((l) => localStorage.setItem('tallowind-locale', l), locale);
    await page.reload();
    await page.locator('[data-tier]').waitFor({ timeout: 30000 });
    await page.waitForFunction((l) => document.documentElement.lang === l, locale, { timeout: 10000 });
  }
  await context.close();
});
