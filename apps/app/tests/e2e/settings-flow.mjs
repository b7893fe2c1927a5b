// The settings screen in chromium: every kind of setting applied at once and kept after a reload;
// export, erase and import, plain and under a password, with bad files refused; screenshots of the
// screen at the three width tiers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { writesSettled } from './chromium.mjs';
import { navigate, open, shots, useFullBrowser } from './shell-harness.mjs';
import { seedProfile } from './seed-profile.mjs';

// The reminders rows need the browser's notifications, which the headless shell has not.
useFullBrowser();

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
  try {
    await page.waitForFunction((t) => window.__toasts.some((x) => x.includes(t)), text, { timeout: 60000 });
  } catch (e) {
    // Which toasts did show instead (a failure's own words) tell a slow machine from a wrong outcome.
    throw new Error(`no toast "${text}" in 60 s; shown: ${JSON.stringify(await page.evaluate(() => window.__toasts).catch(() => null))}`, { cause: e });
  }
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
  await page.getByRole('radio', { name: 'Dark', exact: true }).click();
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
  // Store writes run in the background: let them land before the reload.
  await writesSettled(page);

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
    // Typed twice: a slip in the second is said at once, and the export waits for both to match.
    assert.equal(await submit.getAttribute('aria-disabled'), 'true');
    await page.getByTestId('export-password-again').fill(`${password.slice(0, -1)}!`);
    await page.getByText('The passwords do not match').waitFor();
    assert.equal(await submit.getAttribute('aria-disabled'), 'true');
    await page.getByTestId('export-password-again').fill(password);
    await page.getByText('The passwords do not match').waitFor({ state: 'detached' });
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
  // Enter tries the password too; after the refusal the field still has the focus, its text selected.
  await page.getByTestId('import-password').fill('wrong horse?');
  await page.keyboard.press('Enter');
  await page.getByText('Wrong password').waitFor({ timeout: 20000 });
  await page.waitForFunction(() => {
    const a = document.activeElement;
    return a?.getAttribute('data-testid') === 'import-password' && a.selectionStart === 0 && a.selectionEnd === a.value.length;
  }, null, { timeout: 5000 });
  await page.getByTestId('import-password').fill('wrong horse!');
  await page.getByTestId('import-unlock').click();
  await page.getByText('Wrong password').waitFor({ timeout: 20000 });
  // The field has the focus back with its text selected: what is typed next replaces the wrong password, and the
  // first key clears the error.
  await page.keyboard.type('c');
  await page.getByText('This export is password protected.').waitFor();
  await page.keyboard.type('orrect horse');
  assert.equal(await page.getByTestId('import-password').inputValue(), 'correct horse');
  await page.getByTestId('import-unlock').click();
  await toast(page, 'Imported');
  await page.goto(new URL('/today', page.url()).href);
  await page.locator('[data-section="today"]').getByText('Water the plants').waitFor();
  await context.close();
});

test('a backup the database refuses part-way: every screen says the import failed, why and that nothing changed, until dismissed', async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1280, 900, '/today', { now });
  await logToasts(context);
  await seedProfile(page, now);
  await page.reload();
  await page.locator('[data-section="today"]').getByText('Task 1', { exact: true }).waitFor({ timeout: 30000 });
  await page.goto(new URL('/settings', page.url()).href);
  // The user's own backup, edited: two rewards whose ids differ only in an unpaired surrogate pass the checks and
  // are one id to the database, which refuses the second after the tables before it were written.
  const file = JSON.parse(fs.readFileSync(await exportFile(page), 'utf8'));
  const tea = { ...file.rewards[0], title: 'Tea from the backup' };
  file.rewards = [{ ...tea, id: 'tea\ud800' }, { ...tea, id: 'tea\udfff' }];
  file.tasks = file.tasks.map((t) => ({ ...t, title: `${t.title} (backup)` }));
  const bad = path.join(shots, 'refused-by-the-database.json');
  fs.writeFileSync(bad, JSON.stringify(file));
  await importFile(page, bad);

  const notice = page.getByRole('alert').filter({ hasText: 'The import failed: nothing changed' });
  await notice.waitFor({ timeout: 30000 });
  const said = await notice.textContent();
  assert.match(said, /The backup holds two entries with the same id\. Your data is as it was before the import\./);
  assert.match(said, /Database: UNIQUE constraint failed: rewards\.id/);
  assert.doesNotMatch(said, /Saved in memory/);
  assert.ok(!(await page.evaluate(() => window.__toasts)).some((t) => /Imported|Saved in memory/.test(t)));

  // On another screen, with the data as it was, and after a reload.
  await navigate(page, '/today');
  await page.locator('[data-section="today"]').getByText('Task 1', { exact: true }).waitFor();
  await notice.waitFor();
  assert.equal(await page.getByText('Task 1 (backup)').count(), 0);
  await page.screenshot({ path: path.join(shots, 'import-refused-today-1280.png') });
  await page.reload();
  await page.locator('[data-section="today"]').getByText('Task 1', { exact: true }).waitFor({ timeout: 30000 });
  await notice.waitFor();
  await navigate(page, '/rewards');
  await page.getByText('Reward 0', { exact: true }).waitFor();
  assert.equal(await page.getByText('Tea from the backup').count(), 0);
  await notice.getByRole('button', { name: 'Got it' }).click();
  await notice.waitFor({ state: 'detached' });
  await page.reload();
  await page.getByText('Reward 0', { exact: true }).waitFor({ timeout: 30000 });
  assert.equal(await page.getByRole('alert').filter({ hasText: 'The import failed' }).count(), 0);
  await context.close();
});

test('the guide rows open the tour start dialog and the welcome again', async () => {
  const { context, page } = await open(1280, 900, '/settings');
  await page.getByRole('heading', { name: 'Gamification' }).waitFor({ timeout: 15000 });
  await page.getByRole('button', { name: /^Take the tour/ }).click();
  const dialog = page.getByRole('dialog', { name: 'A quick tour' });
  await dialog.waitFor();
  await dialog.getByRole('button', { name: 'Not now' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByRole('button', { name: /^Take the intro again/ }).click();
  await page.locator('[data-welcome="intro"]').waitFor({ timeout: 15000 });
  await context.close();
});

// The slot rows' order, read from their pickers' names ("Tab 1: Tasks", ...).
const slotOrder = (page) =>
  Promise.all([0, 1, 2, 3, 4].map((i) => page.getByTestId(`tab-slot-${i}`).getAttribute('aria-label').then((n) => n.replace(/^Tab \d: /, ''))));
// No row lifted: a dragged row is drawn above the others until it has settled.
const atRest = (page) =>
  page.waitForFunction(() => [...document.querySelectorAll('[data-testid^="tab-row-"]')].every((el) => getComputedStyle(el).zIndex !== '60'));
const titles = (page) => Promise.all([0, 1, 2, 3, 4].map((i) => page.getByTestId(`tab-row-${i}`).getByText(/^Tab \d$/).textContent()));

test('tab-bar rows reorder by mouse drag, touch drag and keyboard, and the order is kept', async () => {
  const { context, page } = await open(390, 1400, '/settings', { hasTouch: true });
  const grip = (i) => page.getByTestId(`tab-grip-${i}`);
  await grip(0).scrollIntoViewIfNeeded();
  const pitch = await page.getByTestId('tab-row-0').evaluate((el) => el.getBoundingClientRect().height);
  assert.deepEqual(await slotOrder(page), ['Tasks', 'Schedule', 'Today', 'Habits', 'Progress']);

  // Mouse: slot 1 down by 2.4 rows lands in slot 3; while held, the rows it passed are renumbered.
  const a = await grip(0).boundingBox();
  const [x, y] = [a.x + a.width / 2, a.y + a.height / 2];
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let s = 1; s <= 12; s++) await page.mouse.move(x, y + (2.4 * pitch * s) / 12);
  await page.waitForFunction(() => document.querySelector('[data-testid="tab-row-1"]')?.textContent.includes('Tab 1'));
  assert.deepEqual(await titles(page), ['Tab 3', 'Tab 1', 'Tab 2', 'Tab 4', 'Tab 5']);
  await page.screenshot({ path: path.join(shots, 'settings-tabbar-drag-390.png') });
  await page.mouse.up();
  await page.waitForFunction(() => document.querySelector('[data-testid="tab-slot-2"]')?.getAttribute('aria-label') === 'Tab 3: Tasks');
  assert.deepEqual(await slotOrder(page), ['Schedule', 'Today', 'Tasks', 'Habits', 'Progress']);
  assert.deepEqual(await titles(page), ['Tab 1', 'Tab 2', 'Tab 3', 'Tab 4', 'Tab 5']);
  await atRest(page);

  // A drag released where it started changes nothing.
  const b = await grip(1).boundingBox();
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2);
  await page.mouse.down();
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2 + pitch * 0.3, { steps: 4 });
  await page.mouse.up();
  await atRest(page);
  assert.deepEqual(await slotOrder(page), ['Schedule', 'Today', 'Tasks', 'Habits', 'Progress']);

  // Touch: the last slot up past the top lands in slot 1.
  const c = await grip(4).boundingBox();
  const cdp = await context.newCDPSession(page);
  const touch = (type, ty) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: ty === null ? [] : [{ x: c.x + c.width / 2, y: ty }] });
  const ty = c.y + c.height / 2;
  await touch('touchStart', ty);
  for (let s = 1; s <= 12; s++) await touch('touchMove', ty - (5 * pitch * s) / 12);
  await touch('touchEnd', null);
  await page.waitForFunction(() => document.querySelector('[data-testid="tab-slot-0"]')?.getAttribute('aria-label') === 'Tab 1: Progress');
  assert.deepEqual(await slotOrder(page), ['Progress', 'Schedule', 'Today', 'Tasks', 'Habits']);

  // Keyboard: the handle's Move down and Move up buttons; Move up on the first slot is disabled.
  await page.getByRole('button', { name: 'Move down: Progress' }).focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('[data-testid="tab-slot-1"]')?.getAttribute('aria-label') === 'Tab 2: Progress');
  assert.equal(await page.getByRole('button', { name: 'Move up: Schedule' }).isDisabled(), true);
  await page.getByRole('button', { name: 'Move up: Habits' }).focus();
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.querySelector('[data-testid="tab-slot-3"]')?.getAttribute('aria-label') === 'Tab 4: Habits');
  const kept = ['Schedule', 'Progress', 'Today', 'Habits', 'Tasks'];
  assert.deepEqual(await slotOrder(page), kept);
  await writesSettled(page);
  await page.reload();
  await page.getByTestId('tab-slot-0').waitFor({ timeout: 30000 });
  assert.deepEqual(await slotOrder(page), kept);
  assert.deepEqual(
    await page.locator('[data-tab-bar] [role="tab"]').evaluateAll((els) => els.map((e) => e.getAttribute('aria-label') ?? e.textContent)),
    kept,
    'the bar itself follows',
  );
  await context.close();
});

test('reminders on touch browser tabs: the browser row, the phone maker row, and the iPhone note', async () => {
  const samsung = 'Mozilla/5.0 (Linux; Android 14; SM-S918B) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile Safari/537.36';
  const { context, page } = await open(390, 2400, '/settings', { userAgent: samsung, hasTouch: true, isMobile: true, permissions: ['notifications'] });
  await page.getByText('In the browser', { exact: true }).waitFor({ timeout: 15000 });
  await page.getByText(/^Reminders arrive only while tallowind is open on screen/).waitFor();
  assert.equal(await page.getByText('On Samsung phones').count(), 0, 'the maker row waits for reminders on');
  await page.getByRole('switch', { name: 'Reminders' }).click();
  await page.getByText('On Samsung phones', { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Open settings' }).waitFor();
  await page.screenshot({ path: path.join(shots, 'settings-reminders-android-390.png'), fullPage: true });
  await context.close();

  // An iPhone tab without the Notification API: the note stands in the section's place.
  const iphone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1';
  const ios = await open(390, 1600, '/today', { userAgent: iphone, hasTouch: true, isMobile: true });
  await ios.context.addInitScript(() => {
    delete window.Notification;
  });
  await ios.page.goto(new URL('/settings', ios.page.url()).href);
  await ios.page.getByText('Reminders work only in the Home Screen app: tap Share, then Add to Home Screen, and open tallowind from there').waitFor({ timeout: 15000 });
  assert.equal(await ios.page.getByRole('switch', { name: 'Reminders' }).count(), 0);
  await ios.context.close();
});

test('the settings screen at the three widths', async () => {
  for (const [w, h] of [
    [1440, 2400],
    [1000, 2400],
    [390, 3300],
  ]) {
    const { context, page } = await open(w, h, '/settings');
    // The sections below the first screenful mount a frame later; the caption closes the page.
    await page.getByTestId('settings-version').waitFor({ timeout: 15000 });
    await page.screenshot({ path: path.join(shots, `settings-${w}.png`), fullPage: true });
    // The sections in their order (a browser tab has no calendar service); on the phone the first
    // heading starts below the top bar that lies over the page.
    const headings = await page.getByRole('heading').allTextContents();
    const order = ['Profile', 'Sync', 'Gamification', 'Appearance', 'Data', 'Guide', 'Legal'];
    assert.deepEqual(headings.filter((t) => order.includes(t)), order);
    if (w === 390) {
      const bar = await page.locator('[data-mobile-top-bar]').boundingBox();
      const profile = await page.getByRole('heading', { name: 'Profile', exact: true }).boundingBox();
      assert.ok(profile.y >= bar.y + bar.height, `the Profile heading starts at ${profile.y}, under the bar ending at ${bar.y + bar.height}`);
    }
    await page.getByRole('button', { name: 'Export JSON' }).click();
    await page.getByRole('switch', { name: 'Protect with password' }).click();
    await page.screenshot({ path: path.join(shots, `settings-export-${w}.png`) });
    await page.keyboard.press('Escape');
    await context.close();
  }
});
