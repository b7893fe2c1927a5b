// The mouse wheel scrolls the page from any point of the content: the seeded profile of wheel-grid.mjs, then
// on each screen the pointer over a grid of points and one wheel turn at each, which must move the screen's
// scrolling element. A card or row that swallowed the turn would leave it where it was. The same in the
// desktop window is wheel-window.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { navigate, open } from '../shell-harness.mjs';
import { workerQuery } from '../worker-query.mjs';
import { NOW, ROUTES, SCROLLER, SEED, gridPoints } from './wheel-grid.mjs';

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
