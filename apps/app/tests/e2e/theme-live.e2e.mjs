// The "system" theme follows a live change of the system's light or dark preference everywhere on screen,
// the colours a component resolves itself (today's day in the week, badges, filled buttons) as well as the
// style sheet's variables.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { paletteApplied } from './chromium.mjs';
import { seedProfile } from './seed-profile.mjs';
import { navigate, open } from './shell-harness.mjs';

const ACCENT = { light: 'rgb(0, 92, 194)', dark: 'rgb(100, 174, 255)' };

/** Elements drawn in the given accent (text, fill or border), named by their tag, label or text. */
const painted = (page, rgb) =>
  page.evaluate((rgb) => {
    const out = [];
    for (const el of document.querySelectorAll('body *')) {
      const s = getComputedStyle(el);
      const hit = [s.color, s.backgroundColor, s.borderTopColor, s.borderLeftColor, s.fill].some((c) => c === rgb);
      if (hit && el.getClientRects().length) out.push(el.getAttribute('aria-label') ?? (el.textContent.trim().slice(0, 30) || el.tagName));
    }
    return out;
  }, rgb);

test('a switch of the system scheme under the system theme leaves no element in the old accent', async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1440, 900, '/today', { now, colorScheme: 'light', reducedMotion: 'reduce' });
  await seedProfile(page, now);
  const failed = [];
  let loaded = false;
  for (const [route, ready] of [['/schedule?view=week', '[data-grid-cols]'], ['/tasks', '[data-screen="tasks"]'], ['/today', '[data-screen="today"]']]) {
    await page.emulateMedia({ colorScheme: 'light' });
    // The first load reads the seeded profile; the next screens are reached in the page, as a link would.
    if (loaded) await navigate(page, route);
    else await page.goto(new URL(route, page.url()).href);
    loaded = true;
    await page.locator(ready).first().waitFor({ timeout: 30000 });
    await paletteApplied(page, 'light');
    const before = await painted(page, ACCENT.light);
    if (!before.length) failed.push(`${route}: nothing drawn in the light accent to begin with`);
    for (const [from, to] of [['light', 'dark'], ['dark', 'light']]) {
      await page.emulateMedia({ colorScheme: to });
      await paletteApplied(page, to);
      const stale = await painted(page, ACCENT[from]);
      if (stale.length) failed.push(`${route} ${from} to ${to}: ${JSON.stringify(stale.slice(0, 6))}`);
    }
  }
  await context.close();
  assert.deepEqual(failed, []);
});
