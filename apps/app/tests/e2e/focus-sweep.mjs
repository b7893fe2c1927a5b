// The keyboard focus sweep of the chromium audits: Tab through every route at desktop and phone width in one palette,
// and at each stop, a control, judge the ring twice: by its geometry (drawn whole, inside the element's own box,
// where no ancestor that clips its overflow can cut it) and by its pixels (the stop shot focused and again with
// focus taken off it: enough of the pixels the ring changed must stand 3:1 off the pixels they replaced).
import { A11Y_ROUTES } from './a11y-routes.mjs';
import { quiet, trackRequests, visit } from './a11y-audit.mjs';
import { ringOfFocused } from './focus-ring.mjs';
import { readPng } from './png.mjs';
import { open } from './shell-harness.mjs';
import { seedProfile } from './seed-profile.mjs';

const DETAIL_ROUTES = ['/goals/g0', '/tasks/t1', '/habits/h0'];
const STOPS = 45;

// What the browser Tabs to.
const STOP = 'a[href], button, input, textarea, select, [tabindex]:not([tabindex="-1"])';

// In the page: whether every element that scrolls holds a control to Tab to.
function scrollersHoldStops(stop) {
  return [...document.querySelectorAll('div')].every((el) => {
    if (el.scrollHeight <= el.clientHeight && el.scrollWidth <= el.clientWidth) return true;
    const s = getComputedStyle(el);
    return !/auto|scroll/.test(`${s.overflowX} ${s.overflowY}`) || !!el.querySelector(stop);
  });
}

// In the page: whether the focused element is a scroller that now holds a control to Tab to.
function focusedScrollerHoldsStops(stop) {
  const el = document.activeElement;
  if (!el || el.tagName !== 'DIV' || (el.scrollHeight <= el.clientHeight && el.scrollWidth <= el.clientWidth)) return false;
  return !!el.querySelector(stop);
}

/**
 * In the page: the focused control's ringed box within the window, and what it looks like: stops that share the
 * look (the same styles, states, inner structure and ground) draw the same ring, so the pixels judge one of them.
 */
function focusedLook() {
  const el = document.activeElement;
  if (!el || el === document.body || el.getAttribute('tabindex') === '-1') return null;
  const holder = getComputedStyle(el).outlineStyle === 'none' ? el.closest('[data-field-box]') ?? el : el;
  const r = holder.getBoundingClientRect();
  const x = Math.max(0, Math.floor(r.left)), y = Math.max(0, Math.floor(r.top));
  const w = Math.min(innerWidth, Math.ceil(r.right)) - x, h = Math.min(innerHeight, Math.ceil(r.bottom)) - y;
  if (w < 2 || h < 2) return null;
  let ground = '';
  for (let a = holder; a && !ground; a = a.parentElement) {
    const c = getComputedStyle(a).backgroundColor;
    if (c && c !== 'transparent' && !/,\s*0\)$/.test(c)) ground = c;
  }
  const inner = [...holder.querySelectorAll('*')].slice(0, 24).map((d) => d.getAttribute('class') ?? d.tagName).join(' ');
  const states = ['role', 'aria-checked', 'aria-selected', 'aria-pressed', 'aria-expanded', 'style'].map((a) => holder.getAttribute(a)).join('|');
  const look = [holder.tagName, holder.getAttribute('class'), states, Math.round(r.width), Math.round(r.height), ground, inner].join('#');
  // A line one pixel wide along the rounded edge, within the window.
  const radius = Math.min(parseFloat(getComputedStyle(holder).borderTopLeftRadius) || 0, r.width / 2, r.height / 2);
  const need = Math.round(2 * (w + h) - (8 - 2 * Math.PI) * radius);
  return { box: { x, y, width: w, height: h }, look, need };
}

// Both readings of a stop in one call: a Tab stop costs the page a round trip less.
const READ_STOP = `({ at: (${ringOfFocused})(), look: (${focusedLook})() })`;

const lum = (px, i) => {
  const c = [px[i], px[i + 1], px[i + 2]].map((v) => {
    const s = v / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
};

/**
 * The focused stop's ring by its pixels: the box shot focused and then with focus taken off (and given back), the
 * number of pixels that changed by 3:1 or more, and the number needed.
 */
async function ringPixels(page, { box, need }) {
  const focused = readPng(await page.screenshot({ clip: box }));
  await page.evaluate(() => {
    const el = document.activeElement;
    globalThis.__ringStop = el;
    // A modal layer gives focus back when it falls to the page, so the ring is taken off by focusing a spot of the
    // same layer that draws nothing.
    const spot = document.createElement('span');
    spot.tabIndex = -1;
    spot.style.cssText = 'position:fixed;left:-40px;top:-40px;width:1px;height:1px;opacity:0;overflow:hidden';
    (el.closest('[aria-modal="true"]') ?? document.body).appendChild(spot);
    globalThis.__ringSpot = spot;
    spot.focus({ preventScroll: true });
    return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  });
  const plain = readPng(await page.screenshot({ clip: box }));
  const back = await page.evaluate(() => {
    const el = globalThis.__ringStop;
    el.focus({ preventScroll: true, focusVisible: true });
    globalThis.__ringSpot.remove();
    return document.activeElement === el;
  });
  let strong = 0;
  for (let i = 0; i < focused.px.length; i += 4) {
    const a = lum(focused.px, i), b = lum(plain.px, i);
    if ((Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05) >= 3) strong++;
  }
  return { strong, need, back };
}

/** Sweeps every route in one palette; returns the faults found and the number of stops judged. */
export async function sweepRings(colorScheme) {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1440, 900, '/today', { now, reducedMotion: 'reduce', colorScheme });
  trackRequests(page);
  await seedProfile(page, now);
  const found = [];
  let stops = 0, shot = 0;
  for (const [width, height] of [[1440, 900], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.reload();
    await page.locator('[data-tier]').waitFor({ timeout: 30000 });
    const judged = new Map();
    for (const route of [...A11Y_ROUTES, ...DETAIL_ROUTES]) {
      await visit(page, route);
      // Until a windowed list has drawn its rows, its scroller holds nothing focusable, and the browser makes
      // such a scroller a Tab stop of its own: the stops are read once every scroller on the page holds one.
      await page.waitForFunction(scrollersHoldStops, STOP, { timeout: 10000 }).catch(() => undefined);
      await page.evaluate(() => document.activeElement?.blur?.());
      const seen = new Set();
      for (let i = 0; i < STOPS; i++) {
        await page.keyboard.press('Tab');
        let { at, look } = await page.evaluate(READ_STOP);
        if (at?.fault) {
          // A windowed list still drawing its rows, or a screen putting back its scroll, may move the stop just after
          // the key: the ring is judged once the page is at rest.
          await quiet(page);
          ({ at, look } = await page.evaluate(READ_STOP));
          // A scroller focused before its rows were drawn was a stop only while it held nothing: now it holds
          // controls, the next Tab goes into them.
          if (at?.fault && (await page.evaluate(focusedScrollerHoldsStops, STOP))) {
            await page.keyboard.press('Tab');
            ({ at, look } = await page.evaluate(READ_STOP));
          }
        }
        if (!at) continue;
        stops++;
        const fault = (f) => {
          if (!seen.has(at.name)) found.push(`${colorScheme} ${width} ${route} ${at.name}: ${f}`);
        };
        if (at.fault) fault(at.fault);
        if (at.fault) look = null;
        if (look && !judged.has(look.look)) {
          shot++;
          let px = await ringPixels(page, look);
          // A spring or a row still settling changes the pixels under the ring: judged again at rest.
          if (px.strong < px.need) {
            await quiet(page);
            const again = await page.evaluate(focusedLook);
            if (again) px = await ringPixels(page, again);
          }
          judged.set(look.look, px.strong >= px.need);
          if (!px.back) fault('focus could not be given back after the shot');
          else if (px.strong < px.need) fault(`ring too faint: ${px.strong} pixels at 3:1 or more, ${px.need} needed`);
        }
        seen.add(at.name);
      }
      // A stop may open a layer (none should); close it before the next route.
      await page.keyboard.press('Escape');
      await quiet(page);
    }
  }
  await context.close();
  return { found, stops, shot };
}
