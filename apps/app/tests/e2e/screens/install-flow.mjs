// The install card in chromium on a Linux desktop: with no download location it offers nothing; with one
// it offers the download, stays away from a window too low for it and from creation overlays, pads the
// content, and Download dismisses it for good.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { base, open, shots } from '../shell-harness.mjs';

test('the install card offers the Linux download until it is used', async () => {
  const { context, page: first } = await open(1280, 900, '/about');
  await first.close();
  await context.addInitScript(() => localStorage.setItem('tallowind-automation-install', '1'));
  const bare = await context.newPage();
  await bare.goto(base + '/today');
  await bare.locator('[data-tier]').waitFor({ timeout: 30000 });
  await bare.locator('[data-screen="today"]').waitFor();
  assert.equal(await bare.locator('[data-install-card]').count(), 0, 'no download location, no card');
  await bare.close();
  await context.addInitScript(() => {
    localStorage.setItem('tallowind-automation-download', 'https://downloads.example/tallowind');
    // The download opens outside the app: record the address instead.
    window.open = (url) => void (window.__opened = String(url));
  });
  const page = await context.newPage();
  await page.goto(base + '/today');
  const card = page.locator('[data-install-card]');
  await card.getByRole('heading', { name: 'Get the desktop app' }).waitFor({ timeout: 30000 });
  await card.getByText('tallowind for Linux (AppImage), in its own window.').waitFor();
  const box = await card.boundingBox();
  assert.ok(Math.abs(1280 - 16 - (box.x + box.width)) <= 1 && Math.abs(900 - 16 - (box.y + box.height)) <= 1, 'bottom right, 16 from the edges');
  const pad = await page.locator('#content').evaluate((el) => parseFloat(getComputedStyle(el).paddingBottom));
  assert.equal(Math.round(pad), Math.round(box.height) + 16);
  await page.screenshot({ path: path.join(shots, 'install-card.png') });

  await page.setViewportSize({ width: 1280, height: 480 });
  await card.waitFor({ state: 'detached' });
  await page.setViewportSize({ width: 1280, height: 520 });
  await card.waitFor();
  await page.goto(base + '/tasks/new');
  await page.locator('[data-screen="task-form"]').waitFor({ timeout: 30000 });
  await page.waitForTimeout(500); // the card must not come: a bounded look
  assert.equal(await card.count(), 0, 'no card over a creation overlay');

  await page.goto(base + '/today');
  await card.getByRole('button', { name: 'Download' }).click();
  assert.equal(await page.evaluate(() => window.__opened), 'https://downloads.example/tallowind/tallowind-linux.AppImage');
  await card.waitFor({ state: 'detached' });
  await page.reload();
  await page.locator('[data-tier]').waitFor({ timeout: 30000 });
  await page.waitForTimeout(500); // the card must not come back: a bounded look
  assert.equal(await card.count(), 0, 'dismissed for good');
  await context.close();
});
