// Small things a user meets on a seeded profile, one check each: one version everywhere, a task's property
// row opens its control from its label, the month view names its days in full, the empty schedule's hint keeps
// clear of the all-day chips, the quick-add box takes the focus ring outside it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { seedProfile } from '../seed-profile.mjs';
import { navigate, open } from '../shell-harness.mjs';

const CHECKS = [
  ['Settings and About show one version', async (page) => {
    // The one reload: the store reads the seeded rows at a start.
    await page.goto(new URL('/about', page.url()).href);
    const about = await page.locator('[data-app-version]').getAttribute('data-app-version', { timeout: 30000 });
    await navigate(page, '/settings');
    const settings = await page.getByTestId('settings-version').textContent({ timeout: 30000 });
    assert.ok(settings.includes(`v${about}`), `${settings} names ${about}`);
  }],
  ['a press on the Deadline label opens its picker', async (page) => {
    await navigate(page, '/tasks/t1');
    await page.locator('[data-screen="task-detail"]').waitFor({ timeout: 30000 });
    await page.getByText('Deadline', { exact: true }).first().click();
    await page.locator('[aria-expanded="true"]').first().waitFor();
  }],
  ['month days are named by their full date', async (page) => {
    await navigate(page, '/schedule');
    await page.getByRole('tab', { name: 'Month' }).click();
    await page.getByRole('button', { name: 'Tuesday, 10 March 2026' }).waitFor();
  }],
  ['the empty-schedule hint keeps clear of the all-day habit chips', async (page) => {
    // The week after the seeded blocks: nothing planned, the daily habits in the all-day row.
    await navigate(page, '/schedule?view=week&day=2026-03-17');
    const hint = page.locator('[data-schedule-empty]');
    await hint.waitFor({ timeout: 30000 });
    await page.locator('[data-all-day-key]').first().waitFor();
    const overlaps = await page.evaluate(() => {
      const h = document.querySelector('[data-schedule-empty]').getBoundingClientRect();
      return [...document.querySelectorAll('[data-all-day-key]')].map((c) => c.getBoundingClientRect()).filter((c) => c.bottom > h.top && c.top < h.bottom && c.right > h.left && c.left < h.right).length;
    });
    assert.equal(overlaps, 0, 'chips under the hint');
  }],
  ['the quick-add box takes the ring outside it', async (page) => {
    await navigate(page, '/today');
    await page.getByLabel('New task', { exact: true }).focus();
    const rings = await page.locator('[data-field-box]').first().evaluate((box) => [getComputedStyle(box).outlineStyle, getComputedStyle(box.querySelector('input')).outlineStyle]);
    assert.deepEqual(rings, ['solid', 'none']);
  }],
];

test('details: version, property rows, month day names, the empty-schedule hint, the quick-add ring', async () => {
  const { context, page } = await open(1280, 860, '/today', { now: new Date(2026, 2, 10, 10, 0), reducedMotion: 'reduce' });
  await seedProfile(page);
  const failed = [];
  for (const [name, check] of CHECKS) await check(page).catch((e) => failed.push(`${name}: ${e.message.split('\n')[0]}`));
  await context.close();
  assert.deepEqual(failed, []);
});
