// The keyboard focus ring over a lived-in profile: Tab through every route at desktop and phone width, and at each
// stop, a control, the ring must be drawn whole, inside the focused element's own box, where no ancestor that clips
// its overflow can cut it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { A11Y_ROUTES } from './a11y-routes.mjs';
import { quiet, trackRequests, visit } from './a11y-audit.mjs';
import { ringOfFocused } from './focus-ring.mjs';
import { open } from './shell-harness.mjs';
import { seedProfile } from './seed-profile.mjs';

const DETAIL_ROUTES = ['/goals/g0', '/tasks/t1', '/habits/h0'];

// In the page: whether every element that scrolls holds a control to Tab to.
function scrollersHoldStops() {
  const stop = 'a[href], button, input, textarea, select, [tabindex]:not([tabindex="-1"])';
  return [...document.querySelectorAll('div')].every((el) => {
    if (el.scrollHeight <= el.clientHeight && el.scrollWidth <= el.clientWidth) return true;
    const s = getComputedStyle(el);
    return !/auto|scroll/.test(`${s.overflowX} ${s.overflowY}`) || !!el.querySelector(stop);
  });
}
const STOPS = 45;

test('every Tab stop on every route shows its whole ring, inside its own box (1440 and 390 px)', async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1440, 900, '/today', { now, reducedMotion: 'reduce' });
  trackRequests(page);
  await seedProfile(page, now);
  const found = [];
  let stops = 0;
  for (const [width, height] of [[1440, 900], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.reload();
    await page.locator('[data-tier]').waitFor({ timeout: 30000 });
    for (const route of [...A11Y_ROUTES, ...DETAIL_ROUTES]) {
      await visit(page, route);
      // Until a windowed list has drawn its rows, its scroller holds nothing focusable, and the browser makes
      // such a scroller a Tab stop of its own: the stops are read once every scroller on the page holds one.
      await page.waitForFunction(scrollersHoldStops, null, { timeout: 10000 }).catch(() => undefined);
      await page.evaluate(() => document.activeElement?.blur?.());
      const seen = new Set();
      for (let i = 0; i < STOPS; i++) {
        await page.keyboard.press('Tab');
        let at = await page.evaluate(ringOfFocused);
        if (at?.fault) {
          // A windowed list still drawing its rows, or a screen putting back its scroll, may move the stop just after
          // the key: the ring is judged once the page is at rest.
          await quiet(page);
          at = await page.evaluate(ringOfFocused);
        }
        if (!at) continue;
        stops++;
        if (at.fault && !seen.has(at.name)) found.push(`${width} ${route} ${at.name}: ${at.fault}`);
        seen.add(at.name);
      }
      // A stop may open a layer (none should); close it before the next route.
      await page.keyboard.press('Escape');
      await quiet(page);
    }
  }
  await context.close();
  for (const f of found) console.log(f);
  assert.ok(stops > 500, `only ${stops} stops were reached`);
  assert.deepEqual(found, [], found.join('\n'));
});
