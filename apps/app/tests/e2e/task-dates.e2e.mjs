// The task form and detail in chromium on a fixed clock: dates picked in the date dialog by keyboard and
// mouse, Escape and Back out of every overlay route, the phone detail's Apply step, and the layouts at
// 1440 and 390 px (screenshots with the picker open).
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { steady } from './chromium.mjs';
import { navigate, open, pathOf, settles, shots } from './shell-harness.mjs';

const NOW = new Date(2026, 2, 10, 10, 0); // 10 March 2026, 10:00 local

const at = (width, height, url) => open(width, height, url, { now: NOW });
const field = (page, name) => page.getByRole('button', { name: new RegExp(`^${name}, `) });
const label = (loc) => loc.getAttribute('aria-label');
// The date dialog takes focus once its fade-in ends; keys typed before that land elsewhere, so type again.
async function typeInto(page, loc, text, shown = text) {
  for (let i = 0; i < 20 && (await loc.inputValue()) !== shown; i++) {
    await loc.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Backspace');
    await page.keyboard.type(text);
    if ((await loc.inputValue()) !== shown) await steady(page, loc, 2000);
  }
  assert.equal(await loc.inputValue(), shown);
}

async function newTask(page, title) {
  await page.getByRole('button', { name: 'New task' }).first().click();
  await page.locator('[data-screen="task-form"]').waitFor();
  await page.getByLabel('Title', { exact: true }).fill(title);
}

test('wide: the form and the detail pick dates; Escape and Back leave every overlay route', async () => {
  const { context, page } = await at(1440, 900, '/tasks');
  await page.locator('[data-screen="tasks"]').waitFor();

  // Escape closes an untouched form at once; with a title it asks first, and Escape steps back out of that.
  // The list under the form is the same one throughout: its chosen segment is still chosen afterwards.
  const segment = (name) => page.locator('[data-screen="tasks"]').getByRole('tab', { name, exact: true });
  await segment('Done').click();
  await page.getByRole('button', { name: 'New task' }).first().click();
  await page.locator('[data-screen="task-form"]').waitFor();
  await page.keyboard.press('Escape');
  await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });
  await page.waitForURL((u) => u.pathname === '/tasks', { timeout: 10000 }).catch(() => {});
  assert.equal(pathOf(page), '/tasks');
  await settles(() => segment('Done').getAttribute('aria-selected'), 'true');
  await segment('Open').click();
  await newTask(page, 'Book the dentist');
  await page.keyboard.press('Escape');
  await page.getByText('Discard this task?').waitFor();
  await page.keyboard.press('Escape');
  await page.getByText('Discard this task?').waitFor({ state: 'detached' });

  // Keyboard: the calendar's typed date names an impossible day, then takes a real one; the time follows.
  await field(page, 'Deadline').click();
  const typed = page.getByLabel('Date, DD.MM.YYYY');
  await typeInto(page, typed, '31022026', '31.02.2026');
  await page.getByRole('alert').getByText('31.02.2026 does not exist').waitFor();
  await page.screenshot({ path: path.join(shots, 'task-form-date-1440.png') });
  await typeInto(page, typed, '12032026', '12.03.2026');
  await page.keyboard.press('Tab');
  await page.keyboard.type('0930');
  await settles(() => page.getByLabel('Time', { exact: true }).inputValue(), '09:30');
  await page.getByRole('button', { name: 'Done' }).click();
  await settles(() => label(field(page, 'Deadline')), 'Deadline, 12 Mar 2026, 09:30');
  await page.getByRole('button', { name: 'Create task' }).click();
  await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });

  // Mouse: the detail's deadline moves by a click on a day and keeps its time.
  await page.getByText('Book the dentist').click();
  await page.locator('[data-screen="task-detail"]').waitFor();
  await field(page, 'Deadline').click();
  await page.getByRole('button', { name: '14 March 2026', exact: true }).click();
  await page.screenshot({ path: path.join(shots, 'task-detail-date-1440.png') });
  await page.getByRole('button', { name: 'Done' }).click();
  await settles(() => label(field(page, 'Deadline')), 'Deadline, 14 Mar 2026, 09:30');
  await page.getByRole('button', { name: 'Difficulty' }).click();
  await page.getByRole('menuitem', { name: 'Hard' }).click();
  await page.locator('[data-screen="task-detail"]').getByText('Hard', { exact: true }).waitFor();

  // A long title gives way in the header: the search box keeps its width and "Ctrl K" one line.
  await page.getByLabel('Title', { exact: true }).fill('x'.repeat(5000));
  const search = page.locator('[data-palette-opener]');
  const box = await search.boundingBox();
  assert.ok(box.width >= 239 && box.height <= 33, JSON.stringify(box));

  // An overlay route other than the task form: Escape, Back and its close button each leave it.
  // Today is reached in the page each time, as a link would: a reload costs seconds and checks nothing here.
  for (const leave of ['Escape', 'back', 'close']) {
    await navigate(page, '/today');
    await page.locator('[data-screen="today"]').waitFor();
    await page.locator('[data-title-bar]').getByRole('button', { name: 'Create' }).click();
    await page.locator('[data-create-kind="reward"]').click();
    const layer = page.locator('[data-overlay-route] [data-screen="reward-form"]');
    await layer.waitFor();
    if (leave === 'Escape') await page.keyboard.press('Escape');
    else if (leave === 'back') await page.goBack();
    else await layer.getByRole('button', { name: 'Cancel' }).first().click();
    await layer.waitFor({ state: 'detached' });
    // The address changes with the history step, which may come a moment after the layer has gone.
    await page.waitForURL((u) => u.pathname !== '/rewards/new', { timeout: 5000 }).catch(() => {});
    assert.notEqual(pathOf(page), '/rewards/new', leave);
  }
  await navigate(page, '/today');
  await page.locator('[data-screen="today"]').waitFor();
  // The first-steps chevron points the way the card will move.
  const chevron = page.locator('[data-chevron]');
  await settles(() => chevron.getAttribute('data-chevron'), 'up');
  await page.getByRole('button', { name: /^First steps/ }).click();
  await settles(() => chevron.getAttribute('data-chevron'), 'down');
  await context.close();
});

test('1000 px: the folded rail keeps full-size icons', async () => {
  const { context, page } = await at(1000, 800, '/today');
  await page.locator('[data-screen="today"]').waitFor();
  await page.keyboard.press('Control+b');
  const rail = page.locator('[data-sidebar="collapsed"]');
  await rail.waitFor();
  const sizes = await rail.locator('[data-nav] svg').evaluateAll((els) => els.map((e) => Math.round(e.getBoundingClientRect().width)));
  assert.ok(sizes.length > 3 && sizes.every((w) => w >= 18), JSON.stringify(sizes));
  await context.close();
});

test('phone: the detail fits 390 px, waits for Done and Apply; the filter pills wrap', async () => {
  const { context, page } = await at(390, 844, '/tasks');
  await page.locator('[data-screen="tasks"]').waitFor();
  const pills = await page.locator('[data-filter-pill=""]').evaluateAll((els) => els.map((e) => Math.round(e.getBoundingClientRect().right)));
  assert.ok(pills.length === 4 && pills.every((r) => r <= 390), JSON.stringify(pills));
  await page.getByRole('button', { name: 'Difficulty' }).click();
  await page.getByRole('menuitem', { name: 'Hard' }).click();
  const dot = await page.locator('[data-filter-pill=""]').nth(2).locator('div').first().evaluate((e) => getComputedStyle(e).backgroundColor);
  assert.notEqual(dot, 'rgba(0, 0, 0, 0)');
  // The list keeps its filter under the form: clear it, so that the new medium task shows there.
  await page.getByRole('button', { name: 'Hard', exact: true }).click();
  await page.getByRole('menuitem', { name: 'Any', exact: true }).click();

  await newTask(page, 'Renew the passport');
  await field(page, 'Deadline').click();
  await page.getByRole('button', { name: '20 March 2026', exact: true }).click();
  await page.screenshot({ path: path.join(shots, 'task-form-date-390.png') });
  await page.getByRole('button', { name: 'Done' }).click();
  await page.getByRole('button', { name: 'Create task' }).click();
  await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });

  await page.getByText('Renew the passport').click();
  await page.locator('[data-screen="task-detail"]').waitFor();
  const right = async (loc) => { const b = await loc.boundingBox(); return b.x + b.width; };
  assert.ok((await page.evaluate(() => document.scrollingElement.scrollWidth)) <= 390);
  assert.ok((await right(page.locator('[data-action="complete"]'))) <= 390);
  assert.ok((await right(page.getByLabel('Notes', { exact: true }))) <= 390);

  // Confirm mode: a picked day waits for Done; Escape drops it.
  const before = await label(field(page, 'Deadline'));
  await field(page, 'Deadline').click();
  await page.getByRole('button', { name: '24 March 2026', exact: true }).click();
  await page.screenshot({ path: path.join(shots, 'task-detail-date-390.png') });
  await page.keyboard.press('Escape');
  await settles(() => label(field(page, 'Deadline')), before);
  await field(page, 'Deadline').click();
  await page.getByRole('button', { name: '24 March 2026', exact: true }).click();
  await page.getByRole('button', { name: 'Done' }).click();
  await page.getByRole('button', { name: /^Deadline, 24 Mar 2026/ }).waitFor();

  // Chip menus: "Hard" without Apply keeps Medium; with Apply it is Hard.
  const detail = page.locator('[data-screen="task-detail"]');
  await page.getByRole('button', { name: 'Difficulty' }).click();
  await page.getByRole('menuitem', { name: 'Hard' }).click();
  await page.getByRole('button', { name: 'Difficulty' }).click();
  await detail.getByText('Medium', { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Difficulty' }).click();
  await page.getByRole('menuitem', { name: 'Hard' }).click();
  await page.getByRole('button', { name: 'Apply' }).click();
  await detail.getByText('Hard', { exact: true }).waitFor();

  // The top bar has a way back even when the detail was opened directly.
  await page.reload();
  await page.locator('[data-screen="task-detail"]').waitFor();
  await page.locator('[data-mobile-top-bar]').getByRole('button', { name: 'Back' }).click();
  await page.locator('[data-screen="tasks"]').waitFor();
  await context.close();
});
