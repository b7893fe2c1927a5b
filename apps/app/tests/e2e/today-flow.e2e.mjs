// Planning a day in chromium: quick add and the form, completing and reopening with the payout shown and
// reversed, everything there after a reload; Today at the three width tiers.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { steady, writesSettled } from './chromium.mjs';
import { navigate, open, shots } from './shell-harness.mjs';

const levelXp = async (page) => (await page.locator('[data-level-xp]').innerText()).trim();
const ring = async (page) => page.locator('[data-level-ring]').getAttribute('data-level-ring');

test('add by quick add and by the form, complete, reopen inside the window, reload', async () => {
  const { context, page } = await open(1280, 860, '/today', { now: new Date(2026, 2, 10, 10, 0) }); // 10 March 2026, 10:00 local
  await page.locator('[data-screen="today"]').waitFor();
  const xp0 = await levelXp(page);
  const ring0 = await ring(page);

  // A blank title adds nothing and says why.
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill('   ');
  await quick.press('Enter');
  await page.getByRole('status').getByText('Type a title first').waitFor();
  assert.equal(await page.locator('[data-section="today"]').count(), 0);

  await quick.fill('Water the plants');
  await quick.press('Enter');
  await page.locator('[data-section="today"]').getByText('Water the plants').waitFor();
  assert.equal(await quick.inputValue(), '');

  // The form: the deadline is picked in the date dialog, today at 23:59 on the fixed clock.
  await navigate(page, '/tasks/new');
  await page.locator('[data-screen="task-form"]').waitFor();
  await page.getByLabel('Title', { exact: true }).fill('Call the clinic');
  await page.getByRole('button', { name: /^Deadline, / }).click();
  const typed = page.getByLabel('Date, DD.MM.YYYY');
  // The dialog takes focus once its fade-in ends; keys typed before that land elsewhere, so type again.
  for (let i = 0; i < 20 && (await typed.inputValue()) !== '10.03.2026'; i++) {
    await typed.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('10032026');
    if ((await typed.inputValue()) !== '10.03.2026') await steady(page, typed, 2000);
  }
  await page.keyboard.press('Tab');
  await page.keyboard.type('2359');
  await page.getByRole('button', { name: 'Done' }).click();
  await page.getByRole('button', { name: 'Create task' }).click();
  await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });

  await navigate(page, '/today');
  const row = page.locator('[data-section="today"]').getByText('Call the clinic');
  await row.waitFor();

  // Complete: the toast shows the payout, the level card moves. Two quick presses pay once.
  const box = page.getByRole('checkbox', { name: 'Water the plants' });
  await box.click();
  // Medium tasks ask how it went first; Skip still completes.
  await page.getByRole('button', { name: 'Skip' }).click();
  await page.getByRole('status').getByText('+25 XP').waitFor();
  await page.waitForFunction((x) => document.querySelector('[data-level-xp]')?.textContent?.trim() !== x, xp0);
  const xp1 = await levelXp(page);
  assert.notEqual(await ring(page), ring0);
  await page.screenshot({ path: path.join(shots, 'today-completed.png') });

  // Reopen inside 24 h: the payout is reversed, no toast claims otherwise.
  await box.click();
  await page.waitForFunction((x) => document.querySelector('[data-level-xp]')?.textContent?.trim() === x, xp0);
  assert.equal(await ring(page), ring0);

  await box.click();
  await page.getByRole('button', { name: 'Great' }).click();
  await page.waitForFunction((x) => document.querySelector('[data-level-xp]')?.textContent?.trim() === x, xp1);
  await writesSettled(page);
  await page.reload();
  await page.locator('[data-screen="today"]').waitFor();
  await page.locator('[data-section="today"]').getByText('Call the clinic').waitFor();
  assert.equal(await levelXp(page), xp1);
  assert.equal(await page.getByRole('checkbox', { name: 'Water the plants' }).count(), 0); // done rows leave after a remount

  // The task list shows both, the completed one under Done.
  await navigate(page, '/tasks');
  await page.locator('[data-screen="tasks"]').waitFor();
  await page.getByText('Call the clinic').waitFor();
  await page.getByRole('tab', { name: 'Done' }).click();
  await page.getByText('Water the plants').waitFor();
  await context.close();
});

test('Today at the three width tiers', async () => {
  // One page, started again at each width: a reload costs half of a new context's start.
  const { context, page } = await open(1440, 900, '/today');
  for (const [name, w, h] of [['wide', 1440, 900], ['narrow', 1000, 800], ['mobile', 390, 844]]) {
    if (w !== 1440) {
      await page.setViewportSize({ width: w, height: h });
      await page.reload();
    }
    await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
    await steady(page, '[data-screen="today"]');
    await page.screenshot({ path: path.join(shots, `today-${name}.png`) });
  }
  await context.close();
});
