// The settings screen in chromium: every kind of setting applied at once and kept after a reload;
// export, erase and import, plain and under a password, with bad files refused; screenshots of the
// screen at the three width tiers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { open, shots } from './shell-harness.mjs';

// Toasts hide after 3 s; a page-side log keeps every one shown, so a busy machine cannot miss one.
async function logToasts(context) {
  await context.addInitScript(() => {
    window.__toasts = [];
    new MutationObserver(() => {
      for (const el of document.querySelectorAll('[role="status"]')) {
        const text = el.textContent;
        if (text && window.__toasts[window.__toasts.length - 1] !== text) window.__toasts.push(text);
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
}
async function toast(page, text) {
  await page.waitForFunction((t) => window.__toasts.some((x) => x.includes(t)), text, { timeout: 60000 });
  await page.evaluate(() => (window.__toasts = []));
}
const colorScheme = (page) => page.evaluate(() => document.documentElement.style.colorScheme);
const reload = async (page) => {
  await page.reload();
  await page.locator('[data-tier]').waitFor({ timeout: 30000 });
  await page.getByRole('heading', { name: 'Gamification' }).waitFor({ timeout: 15000 });
};

test('settings apply at once and are kept after a reload', async () => {
  const { context, page } = await open(1280, 900, '/settings');
  await page.getByRole('heading', { name: 'Gamification' }).waitFor({ timeout: 15000 });

  await page.getByLabel('Name', { exact: true }).fill('Robin');
  await page.getByRole('switch', { name: 'Penalties' }).click();
  await page.getByRole('switch', { name: 'Hardcore balance' }).waitFor();
  await page.getByRole('button', { name: 'Dark', exact: true }).click();
  assert.equal(await colorScheme(page), 'dark');
  await page.getByRole('button', { name: '+', exact: true }).click();
  await page.locator('[data-ui-scale="1.05"]').waitFor();
  await page.getByRole('tab', { name: '1:00 PM' }).click();
  const dayStart = page.getByLabel('Day start', { exact: true });
  assert.equal(await dayStart.inputValue(), '4:00 AM');
  await dayStart.fill('6 am');
  await page.getByLabel('Daily load norm', { exact: true }).fill('22');
  await page.getByRole('button', { name: 'Font: Geist' }).click();
  await page.getByRole('menuitem', { name: 'Manrope' }).click();
  await page.getByRole('button', { name: 'Language: English' }).click();
  await page.getByRole('menuitem', { name: 'Deutsch' }).click();
  await page.getByRole('heading', { name: 'Spielmechanik' }).waitFor();
  await page.getByRole('button', { name: 'Sprache: Deutsch' }).click();
  await page.getByRole('menuitem', { name: 'English' }).click();
  await page.getByRole('heading', { name: 'Gamification' }).waitFor();
  // Store writes run in the background: let them settle before the reload.
  await page.waitForTimeout(300);

  await reload(page);
  assert.equal(await page.getByLabel('Name', { exact: true }).inputValue(), 'Robin');
  assert.equal(await page.getByRole('switch', { name: 'Penalties' }).getAttribute('aria-checked'), 'true');
  assert.equal(await colorScheme(page), 'dark');
  await page.locator('[data-ui-scale="1.05"]').waitFor();
  assert.equal(await page.getByRole('tab', { name: '1:00 PM' }).getAttribute('aria-selected'), 'true');
  assert.equal(await page.getByLabel('Day start', { exact: true }).inputValue(), '6:00 AM');
  assert.equal(await page.getByLabel('Daily load norm', { exact: true }).inputValue(), '22');
  await page.getByRole('button', { name: 'Font: Manrope' }).waitFor();
  await context.close();
});

async function addTask(page, title) {
  await page.goto(new URL('/today', page.url()).href);
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill(title);
  await quick.press('Enter');
  await page.locator('[data-section="today"]').getByText(title).waitFor();
}

async function exportFile(page, password) {
  await page.getByRole('button', { name: 'Export JSON' }).click();
  if (password !== undefined) {
    await page.getByRole('switch', { name: 'Protect with password' }).click();
    const submit = page.getByTestId('export-submit');
    await page.getByTestId('export-password').fill(password.slice(0, 7));
    await page.getByText('Password must be at least 8 characters').waitFor();
    assert.equal(await submit.getAttribute('aria-disabled'), 'true');
    await page.getByTestId('export-password').fill(password);
  }
  const download = page.waitForEvent('download');
  await page.getByTestId('export-submit').click();
  const file = await download;
  await toast(page, 'Exported');
  const target = path.join(shots, file.suggestedFilename());
  await file.saveAs(target);
  return target;
}

async function importFile(page, file) {
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  await (await chooser).setFiles(file);
}

async function eraseAll(page) {
  await page.getByRole('button', { name: 'Reset data' }).click();
  await page.getByTestId('reset-confirm').click();
  await toast(page, 'Data reset');
}

test('export, erase and import, plain and under a password; bad files change nothing', async () => {
  const { context, page } = await open(1280, 900, '/today');
  await logToasts(context);
  await page.reload();
  await addTask(page, 'Water the plants');
  await page.goto(new URL('/settings', page.url()).href);
  const plain = await exportFile(page);
  assert.match(path.basename(plain), /^tallowind-export-\d{4}-\d{2}-\d{2}\.json$/);
  assert.ok(JSON.parse(fs.readFileSync(plain, 'utf8')).tasks.some((t) => t.title === 'Water the plants'));
  const locked = await exportFile(page, 'correct horse');
  assert.match(path.basename(locked), /\.tallowind\.json$/);
  assert.equal(JSON.parse(fs.readFileSync(locked, 'utf8')).magic, 'tallowind-encrypted-export');

  await eraseAll(page);
  await page.goto(new URL('/today', page.url()).href);
  await page.getByLabel('New task', { exact: true }).waitFor();
  assert.equal(await page.getByText('Water the plants').count(), 0);
  // The erase dropped the browser database file: nothing comes back after a reload.
  await page.reload();
  await page.getByLabel('New task', { exact: true }).waitFor({ timeout: 30000 });
  assert.equal(await page.getByText('Water the plants').count(), 0);

  await page.goto(new URL('/settings', page.url()).href);
  await importFile(page, plain);
  await toast(page, 'Imported');
  await page.goto(new URL('/today', page.url()).href);
  await page.locator('[data-section="today"]').getByText('Water the plants').waitFor();

  await page.goto(new URL('/settings', page.url()).href);
  await eraseAll(page);
  // Bad files: each refused with its reason; the state stays as it was.
  const bad = {
    'not-json.json': ['{"ledger": [', 'Invalid file: the backup is not JSON'],
    'no-ledger.json': ['{"tasks": []}', 'Invalid file: the backup has no ledger'],
    'text-number.json': [JSON.stringify({ ledger: [{ id: 'x', xpDelta: 'lots' }] }), 'Invalid file: ledger row 1'],
    'bad-cost.tallowind.json': [JSON.stringify({ ...JSON.parse(fs.readFileSync(locked, 'utf8')), params: { m: 8192, t: 2, p: 1 } })],
  };
  for (const [name, [text, refusal]] of Object.entries(bad)) {
    const f = path.join(shots, name);
    fs.writeFileSync(f, text);
    await importFile(page, f);
    if (name.endsWith('.tallowind.json')) {
      await page.getByTestId('import-password').fill('correct horse');
      await page.getByTestId('import-unlock').click();
      await page.getByText('This file is not a valid tallowind export').waitFor();
      await page.getByRole('button', { name: 'Cancel' }).click();
    } else {
      await toast(page, refusal);
    }
  }

  await page.goto(new URL('/today', page.url()).href);
  await page.getByLabel('New task', { exact: true }).waitFor();
  assert.equal(await page.getByText('Water the plants').count(), 0);
  await page.goto(new URL('/settings', page.url()).href);
  await importFile(page, locked);
  await page.getByTestId('import-password').fill('wrong horse!');
  await page.getByTestId('import-unlock').click();
  await page.getByText('Wrong password').waitFor({ timeout: 20000 });
  await page.getByTestId('import-password').fill('correct horse');
  await page.getByText('This export is password protected.').waitFor();
  await page.getByTestId('import-unlock').click();
  await toast(page, 'Imported');
  await page.goto(new URL('/today', page.url()).href);
  await page.locator('[data-section="today"]').getByText('Water the plants').waitFor();
  await context.close();
});

test('the settings screen at the three widths', async () => {
  for (const [w, h] of [
    [1440, 2400],
    [1000, 2400],
    [390, 3300],
  ]) {
    const { context, page } = await open(w, h, '/settings');
    await page.getByRole('heading', { name: 'Gamification' }).waitFor({ timeout: 15000 });
    await page.screenshot({ path: path.join(shots, `settings-${w}.png`), fullPage: true });
    await page.getByRole('button', { name: 'Export JSON' }).click();
    await page.getByRole('switch', { name: 'Protect with password' }).click();
    await page.screenshot({ path: path.join(shots, `settings-export-${w}.png`) });
    await page.keyboard.press('Escape');
    await context.close();
  }
});
