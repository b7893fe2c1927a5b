// The mouse wheel scrolls the page from any point of the content: the seeded profile of wheel-grid.mjs, then
// on each screen the pointer over a grid of points and one wheel turn at each, which must move the screen's
// scrolling element. A card or row that swallowed the turn would leave it where it was. The same in the
// desktop window is wheel-window.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { steady } from '../chromium.mjs';
import { navigate, open } from '../shell-harness.mjs';
import { workerQuery } from '../worker-query.mjs';
import { FAB_OVER_GRID, NOW, ROUTES, SCROLLER, SEED, gridPoints } from './wheel-grid.mjs';

const sql = (page, query, params = [], method = 'run') => workerQuery(page, query, params, method);

async function until(read, ok, ms = 4000) {
  let got;
  for (const end = Date.now() + ms; ; await new Promise((r) => setTimeout(r, 40))) {
    got = await read();
    if (ok(got) || Date.now() > end) return got;
  }
}

test('one wheel turn scrolls the page from every point of the content', async () => {
  const { context, page } = await open(1280, 720, '/today', { now: NOW });
  for (const [q, params] of SEED) await sql(page, q, params);

  const missed = [];
  for (const [i, route] of ROUTES.entries()) {
    // One reload for the store to read the seeded rows, then in-page moves.
    if (i === 0) await page.goto(new URL(route, page.url()).href);
    else await navigate(page, route);
    await page.locator('[data-tier]').waitFor({ timeout: 30000 });
    const scroller = await page.waitForFunction(SCROLLER, null, { timeout: 10000 }).then((h) => h.asElement());
    assert.ok(scroller, `${route} has something to scroll`);
    for (const [x, y] of gridPoints(await scroller.boundingBox())) {
      await scroller.evaluate((el) => { el.scrollTop = 0; });
      await until(() => scroller.evaluate((el) => el.scrollTop), (y) => y === 0);
      await page.mouse.move(x, y);
      await page.mouse.wheel(0, 200);
      const top = await until(() => scroller.evaluate((el) => el.scrollTop), (t) => t > 0);
      if (!(top > 0)) missed.push(`${route} at ${x},${y}`);
    }
  }
  assert.deepEqual(missed, [], 'the wheel scrolled the page at every point');
  await context.close();
});

test("at phone width a wheel turn over the schedule's floating button scrolls the hour grid under it", async () => {
  const { context, page } = await open(390, 844, '/today', { now: NOW });
  for (const [q, params] of SEED) await sql(page, q, params);
  await page.goto(new URL('/schedule', page.url()).href);
  const at = await page.waitForFunction(FAB_OVER_GRID, null, { timeout: 30000 }).then((h) => h.jsonValue());
  // The grid scrolls to the current hour once it is laid out: that is over before it is put back at the top.
  await steady(page);
  const top = () => page.evaluate(() => window.__scroller.scrollTop);
  await page.evaluate(() => { window.__scroller.scrollTop = 0; });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  assert.equal(await top(), 0);
  await page.mouse.move(at.x, at.y);
  await page.mouse.wheel(0, 200);
  assert.ok((await until(top, (t) => t > 0)) > 0, 'the grid moved');
  await context.close();
});
