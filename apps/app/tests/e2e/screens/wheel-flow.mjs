// The mouse wheel scrolls the page from any point of the content: a profile with enough goals, stages,
// habits, rewards and tasks to scroll, then on each screen the real pointer over a grid of points and one
// wheel turn at each, which must move the screen's scrolling element. A card or row that swallowed the
// turn would leave it where it was.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open } from '../shell-harness.mjs';
import { seedProfile } from '../seed-profile.mjs';

/** The screen's scrolling element: the tallest element that scrolls vertically and has room to. */
const SCROLLER = () => {
  let best = null;
  for (const el of document.querySelectorAll('#root *')) {
    const oy = getComputedStyle(el).overflowY;
    if ((oy === 'auto' || oy === 'scroll') && el.scrollHeight > el.clientHeight + 40 && (!best || el.clientHeight > best.clientHeight)) best = el;
  }
  return best;
};

async function until(read, ok, ms = 4000) {
  let got;
  for (const end = Date.now() + ms; ; await new Promise((r) => setTimeout(r, 40))) {
    got = await read();
    if (ok(got) || Date.now() > end) return got;
  }
}

test('one wheel turn scrolls the page from every point of the content', async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1280, 720, '/today', { now });
  await seedProfile(page, now);

  const missed = [];
  for (const route of ['/today', '/goals', '/rewards', '/habits/h0', '/settings']) {
    await page.goto(new URL(route, page.url()).href);
    await page.locator('[data-tier]').waitFor({ timeout: 30000 });
    const scroller = await page.waitForFunction(SCROLLER, null, { timeout: 10000 }).then((h) => h.asElement());
    assert.ok(scroller, `${route} has something to scroll`);
    const box = await scroller.boundingBox();
    for (let row = 0; row < 6; row++) {
      for (let col = 0; col < 3; col++) {
        await scroller.evaluate((el) => { el.scrollTop = 0; });
        await until(() => scroller.evaluate((el) => el.scrollTop), (y) => y === 0);
        const x = Math.round(box.x + box.width * (col + 0.5) / 3);
        const y = Math.round(box.y + 40 + (box.height - 80) * (row + 0.5) / 6);
        await page.mouse.move(x, y);
        await page.mouse.wheel(0, 200);
        const top = await until(() => scroller.evaluate((el) => el.scrollTop), (t) => t > 0);
        if (!(top > 0)) missed.push(`${route} at ${x},${y}`);
      }
    }
  }
  assert.deepEqual(missed, [], 'the wheel scrolled the page at every point');
  await context.close();
});
