// The keyboard focus ring over a lived-in profile: Tab through every route at desktop and phone width, and at each
// stop, a control, the ring must be drawn whole, inside the focused element's own box, where no ancestor that clips
// its overflow can cut it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { A11Y_ROUTES } from './a11y-routes.mjs';
import { quiet, trackRequests, visit } from './a11y-audit.mjs';
import { open } from './shell-harness.mjs';
import { seedProfile } from './seed-profile.mjs';

const DETAIL_ROUTES = ['/goals/g0', '/tasks/t1', '/habits/h0'];
const STOPS = 45;

/** In the page: what is wrong with the ring of the focused element, or null; and a short name for the stop. */
function ringOfFocused() {
  const el = document.activeElement;
  if (!el || el === document.body) return null;
  const name = `${el.tagName.toLowerCase()}[${(el.getAttribute('aria-label') || el.textContent || '').trim().slice(0, 40)}]`;
  // A heading or the content area focused from a script is no control; it draws no ring.
  if (el.getAttribute('tabindex') === '-1') return { name, fault: null };
  // A stop that is no control is one a screen reader announces as nothing.
  const control = /^(A|BUTTON|INPUT|TEXTAREA|SELECT)$/.test(el.tagName) || el.hasAttribute('role');
  if (!control) return { name, fault: 'a Tab stop that is no control' };
  // A field drawn in a box of its own rings the box.
  const holder = getComputedStyle(el).outlineStyle === 'none' ? el.closest('[data-field-box]') ?? el : el;
  const cs = getComputedStyle(holder);
  const width = parseFloat(cs.outlineWidth) || 0;
  if (cs.outlineStyle === 'none' || width === 0) return { name, fault: 'no ring' };
  const grow = (parseFloat(cs.outlineOffset) || 0) + width;
  const r = holder.getBoundingClientRect();
  if (r.width === 0 || r.height === 0) return { name, fault: 'no box' };
  const ring = { left: r.left - grow, top: r.top - grow, right: r.right + grow, bottom: r.bottom + grow };
  if (grow > 0.01) return { name, fault: `ring drawn ${grow}px outside the element` };
  const cut = [];
  for (let a = holder.parentElement; a && a !== document.documentElement; a = a.parentElement) {
    const s = getComputedStyle(a);
    if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
    const b = a.getBoundingClientRect();
    // The clip is the padding box.
    const clip = { left: b.left + a.clientLeft, top: b.top + a.clientTop, right: b.left + a.clientLeft + a.clientWidth, bottom: b.top + a.clientTop + a.clientHeight };
    const sides = [];
    if (s.overflowX !== 'visible' && ring.left < clip.left - 0.5) sides.push('left');
    if (s.overflowX !== 'visible' && ring.right > clip.right + 0.5) sides.push('right');
    if (s.overflowY !== 'visible' && ring.top < clip.top - 0.5) sides.push('top');
    if (s.overflowY !== 'visible' && ring.bottom > clip.bottom + 0.5) sides.push('bottom');
    if (sides.length) cut.push(`cut on ${sides.join(', ')} by ${a.tagName.toLowerCase()}${a.id ? '#' + a.id : ''} (overflow ${s.overflowX}/${s.overflowY})`);
  }
  return { name, fault: cut[0] ?? null };
}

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
      await page.evaluate(() => document.activeElement?.blur?.());
      const seen = new Set();
      for (let i = 0; i < STOPS; i++) {
        await page.keyboard.press('Tab');
        const at = await page.evaluate(ringOfFocused);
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
  assert.deepEqual(found, []);
});
