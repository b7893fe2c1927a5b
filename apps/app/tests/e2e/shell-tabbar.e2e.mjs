// The phone's tab bar gestures: scrubbing across the tabs, and editing by long press and drag.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { steady } from './chromium.mjs';
import { open, pathOf, settles, shots, waitPath } from './shell-harness.mjs';

const WIDTH = 390;
const slotX = (i) => 2 + ((WIDTH - 4) / 5) * (i + 0.5);
const order = (page) => page.$$eval('[data-tab]', (els) => els.map((e) => e.getAttribute('data-tab')));

async function barY(page) {
  const box = await page.locator('[data-tab-bar]').boundingBox();
  return box.y + box.height / 2;
}

async function slide(page, fromX, toX, y) {
  await page.mouse.move(fromX, y);
  await page.mouse.down();
  for (let s = 1; s <= 12; s++) await page.mouse.move(fromX + ((toX - fromX) * s) / 12, y, { steps: 2 });
}

test('scrubbing across the bar shows the tab under the finger and opens it on release', async () => {
  const { context, page } = await open(WIDTH, 800);
  await waitPath(page, '/today');
  const y = await barY(page);
  await slide(page, slotX(0), slotX(3), y);
  // The bar draws the finger's tab a frame or more after the move, later still on a loaded machine.
  await settles(() => page.locator('[data-tab="habits"]').getAttribute('aria-selected'), 'true');
  assert.equal(await page.locator('[data-tab="today"]').getAttribute('aria-selected'), 'false');
  await page.mouse.up();
  await waitPath(page, '/habits');
  // The press that began the scrub is no tap on the first tab: once the move to Habits has come to rest, a tap
  // would have begun its own.
  await steady(page);
  assert.equal(pathOf(page), '/habits');
  await context.close();
});

test('long press starts editing; dragging the first tab to the last slot reorders and persists', async () => {
  const { context, page } = await open(WIDTH, 800);
  await waitPath(page, '/today');
  assert.deepEqual(await order(page), ['tasks', 'schedule', 'today', 'habits', 'progress']);
  const y = await barY(page);
  await page.mouse.move(slotX(0), y);
  await page.mouse.down();
  await page.waitForTimeout(700); // a long press: the gesture is its length
  await page.mouse.up();
  await page.locator('[data-tab-bar][data-editing]').waitFor({ timeout: 3000 });
  assert.equal(pathOf(page), '/today');
  // The slots start to wiggle once editing begins.
  await page.waitForFunction(() => {
    const e = document.querySelector('[data-tab="schedule"]');
    return !!e && getComputedStyle(e.parentElement).transform !== 'none';
  }, null, { timeout: 5000 }).catch(() => {});
  const transform = await page.locator('[data-tab="schedule"]').evaluate((e) => getComputedStyle(e.parentElement).transform);
  assert.notEqual(transform, 'none');
  await page.screenshot({ path: path.join(shots, 'shell-tabbar-editing.png') });

  await slide(page, slotX(0), slotX(4), y);
  await page.screenshot({ path: path.join(shots, 'shell-tabbar-dragging.png') });
  await page.mouse.up();
  const moved = ['schedule', 'today', 'habits', 'progress', 'tasks'];
  await page.waitForFunction((want) => [...document.querySelectorAll('[data-tab]')].map((e) => e.getAttribute('data-tab')).join() === want, moved.join(), { timeout: 3000 });
  assert.equal(pathOf(page), '/today');

  await page.reload();
  await page.locator('[data-tab-bar]').waitFor({ timeout: 30000 });
  assert.deepEqual(await order(page), moved);
  await context.close();
});
