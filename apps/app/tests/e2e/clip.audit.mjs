// Text that fits at phone width: every route at 390 px in every locale, on a seeded profile. A title, heading,
// button, tab or placeholder whose text is cut (scrolled out of its box, ellipsised, or cut by a box around it
// or the screen's edge) fails the round with its route, locale and text, as does a heading drawn under
// something else. Each locale's start also names the document's language.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { A11Y_ROUTES } from './a11y-routes.mjs';
import { seedProfile } from './seed-profile.mjs';
import { navigate, open, settles, useFullBrowser } from './shell-harness.mjs';
import { workerQuery } from './worker-query.mjs';

// Whether a text fits is a matter of fractions of a pixel: measured as the full browser draws text (the headless
// shell's text comes out a little wider, and four placeholders no longer fit there).
useFullBrowser();

// CLIP_LOCALES and CLIP_ROUTES (comma lists) narrow a run while mending one screen.
const LOCALES = process.env.CLIP_LOCALES?.split(',') ?? ['en', 'ru', 'uk', 'ro', 'de', 'fr', 'es'];
// The seeded profile's own pages beside the list's.
const ROUTES = process.env.CLIP_ROUTES?.split(',') ?? [...new Set([...A11Y_ROUTES, '/tasks/t1', '/habits/h0', '/goals/g0', '/goals/g0/stages/s0'])];

/** One pass over the page, or over the open layers `scope` selects: every cut text with what it is and why. Runs in the page. */
function cutTexts(scope) {
  const KIND = [
    ['heading', 'h1,h2,h3,h4,h5,h6,[role="heading"]'],
    ['tab', '[role="tab"]'],
    ['button', 'button,[role="button"],[role="menuitem"],[role="menuitemradio"],[role="radio"],[role="switch"],[role="link"],a[href],[role="option"]'],
  ];
  const vw = document.documentElement.clientWidth;
  const found = [];
  const shown = (el) => {
    const r = el.getBoundingClientRect();
    if (r.width < 1 || r.height < 1) return false;
    return el.checkVisibility ? el.checkVisibility({ opacityProperty: true, visibilityProperty: true }) : true;
  };
  const kindOf = (el) => {
    for (const [k, sel] of KIND) if (el.closest(sel)) return k;
    return 'text';
  };
  const note = (el, kind, text, why) => found.push({ kind, text: text.replace(/\s+/g, ' ').trim().slice(0, 80), why });
  const roots = scope ? [...document.querySelectorAll(scope)] : [document.getElementById('root') ?? document.body];
  const within = (sel) => roots.flatMap((r) => [...(r.matches(sel) ? [r] : []), ...r.querySelectorAll(sel)]);
  const seen = new Set();
  for (const root of roots) for (let walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT), node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.nodeValue.trim()) continue;
    const el = node.parentElement;
    if (!el || seen.has(el) || !shown(el)) continue;
    seen.add(el);
    const range = document.createRange();
    range.selectNodeContents(node);
    const t = range.getBoundingClientRect();
    if (t.width < 1) continue;
    const cs = getComputedStyle(el);
    const text = el.textContent;
    if (cs.overflowX !== 'visible' && el.scrollWidth > el.clientWidth + 1) { note(el, kindOf(el), text, 'cut at its end'); continue; }
    if (cs.overflowY !== 'visible' && cs.overflowY !== 'auto' && el.scrollHeight > el.clientHeight + 2) { note(el, kindOf(el), text, 'lines cut'); continue; }
    let cut = null;
    let scrolls = false;
    for (let a = el.parentElement; a && !cut; a = a.parentElement) {
      const s = getComputedStyle(a);
      if (s.overflowX === 'auto' || s.overflowX === 'scroll') { scrolls = true; break; }
      if (s.overflowX === 'visible' && s.overflowY === 'visible') continue;
      const b = a.getBoundingClientRect();
      const outside = t.right <= b.left || t.left >= b.right || t.bottom <= b.top || t.top >= b.bottom;
      if (outside) break; // wholly hidden on purpose (a closed row, a sliding pane)
      if (s.overflowX !== 'visible' && (t.right > b.right + 1 || t.left < b.left - 1)) cut = 'cut by its box';
      else if (s.overflowY === 'hidden' || s.overflowY === 'clip') { if (t.bottom > b.bottom + 2 || t.top < b.top - 2) cut = 'cut by its box'; }
    }
    if (!cut && !scrolls && t.left < vw && t.right > vw + 1) cut = 'past the screen edge';
    if (cut) note(el, kindOf(el), text, cut);
  }
  // A placeholder is drawn by the field itself: set it in a copy of the field's box and compare.
  for (const el of within('input[placeholder],textarea[placeholder]')) {
    if (el.value || !el.placeholder || !shown(el)) continue;
    const cs = getComputedStyle(el);
    const copy = document.createElement('div');
    copy.textContent = el.placeholder;
    const wraps = el.tagName === 'TEXTAREA';
    Object.assign(copy.style, {
      position: 'absolute', visibility: 'hidden', left: '0', top: '0', font: cs.font, letterSpacing: cs.letterSpacing,
      whiteSpace: wraps ? 'pre-wrap' : 'pre', overflowWrap: 'break-word', boxSizing: 'content-box', padding: '0',
      width: wraps ? `${el.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight)}px` : 'auto',
    });
    document.body.append(copy);
    const over = wraps
      ? copy.offsetHeight > el.clientHeight - parseFloat(cs.paddingTop) - parseFloat(cs.paddingBottom) + 2
      : copy.offsetWidth > el.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight) + 1;
    copy.remove();
    if (over) note(el, 'placeholder', el.placeholder, 'larger than its field');
  }
  // A row of tabs or choices wider than the box it sits in spills over the box's edge, or past the screen.
  for (const el of within('[role="tablist"],[role="radiogroup"]')) {
    const box = el.parentElement;
    if (!box || !shown(el)) continue;
    const r = el.getBoundingClientRect();
    const b = box.getBoundingClientRect();
    const bs = getComputedStyle(box);
    if (bs.overflowX === 'auto' || bs.overflowX === 'scroll') continue;
    const left = b.left + parseFloat(bs.borderLeftWidth) + parseFloat(bs.paddingLeft);
    const right = b.right - parseFloat(bs.borderRightWidth) - parseFloat(bs.paddingRight);
    if (r.right > right + 1 || r.left < left - 1) note(el, 'tab', el.innerText, 'wider than its box');
  }
  // A heading under something else; the tab bar stands over the end of a page that scrolls on.
  for (const el of within('h1,h2,h3,h4,h5,h6,[role="heading"]')) {
    if (!shown(el)) continue;
    const r = el.getBoundingClientRect();
    const x = Math.min(Math.max(r.left + r.width / 2, 0), vw - 1);
    const y = r.top + r.height / 2;
    if (y < 0 || y >= innerHeight) continue;
    const hit = document.elementFromPoint(x, y);
    if (hit && !el.contains(hit) && !hit.contains(el) && !hit.closest('[data-tab-bar]')) note(el, 'heading', el.textContent, `under ${hit.tagName.toLowerCase()}${hit.getAttribute('aria-label') ? ` "${hit.getAttribute('aria-label')}"` : ''}`);
  }
  return found;
}

/** Requests the page has open: a route's code arrives after the address changed, and the screen after it. */
function trackRequests(page) {
  const open = new Set();
  page.on('request', (r) => open.add(r));
  for (const done of ['requestfinished', 'requestfailed']) page.on(done, (r) => open.delete(r));
  return open;
}

/** Waits until nothing is loading, the screen shows text and the page has been quiet a moment. */
async function settle(page, requests) {
  // Bounded: a screen that never stops changing is measured as it stands after 15 s.
  let quiet = false;
  for (const end = Date.now() + 15000; !quiet && Date.now() < end; ) {
    quiet = await page.evaluate(
      () =>
        new Promise((done) => {
          const seen = new MutationObserver(() => finish(false));
          const timer = setTimeout(() => finish(!!document.querySelector('[role="main"]')?.innerText.trim()), 150);
          function finish(calm) {
            clearTimeout(timer);
            seen.disconnect();
            done(calm);
          }
          seen.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
        }),
    ) && requests.size === 0;
  }
  return quiet;
}

/** Waits until the page is quiet and measures it. */
async function measure(page, requests, where, found, scope = null) {
  if (!(await settle(page, requests))) found.add(`${where}: the screen drew nothing or never settled`);
  for (const f of await page.evaluate(cutTexts, scope)) found.add(`${where} ${f.kind} "${f.text}": ${f.why}`);
}

// The layers a user opens on a phone that are no route of their own: each opens, is measured, and closes.
const LAYERS = [
  ['palette', '/today', '[data-command-palette]', async (page) => {
    await page.keyboard.press('Control+k');
    await page.locator('[data-command-palette]').waitFor();
  }],
  // The top bar on Today: the agent, create and account buttons.
  ['create menu', '/today', '[role="menu"]', async (page) => {
    await page.locator('[data-mobile-top-bar] [role="button"]').nth(1).click();
    await page.getByRole('menu').first().waitFor();
  }],
  ['account menu', '/today', '[role="menu"]', async (page) => {
    await page.locator('[data-mobile-top-bar] [role="button"]').nth(2).click();
    await page.getByRole('menu').first().waitFor();
  }],
  ['new block', '/schedule?add=block', '[role="dialog"]', (page) => page.locator('[role="dialog"]').first().waitFor()],
];

async function roundOf(page, requests, locale, found) {
  await page.evaluate((l) => localStorage.setItem('tallowind-locale', l), locale);
  await page.reload();
  await page.locator('[data-tier]').waitFor({ timeout: 30000 });
  // The document's language follows the locale the page started in.
  const lang = await page.waitForFunction((l) => document.documentElement.lang === l, locale, { timeout: 10000 }).then(() => locale, () => page.evaluate(() => document.documentElement.lang));
  if (lang !== locale) found.add(`${locale}: the document's language is "${lang}"`);
  for (const route of ROUTES) {
    await navigate(page, route);
    await measure(page, requests, `${locale} ${route}`, found);
  }
  if (locale === 'en') {
    // A toast on the phone sits above the tab bar: add a block and read where "Added" lands.
    await navigate(page, '/schedule?add=block');
    await page.getByRole('button', { name: 'Add', exact: true }).click();
    // Both boxes are read in the page in one go: on a loaded machine the toast could leave between two reads.
    const over = await page.waitForFunction(() => {
      const toast = [...document.querySelectorAll('[role="status"]')].find((e) => e.textContent.includes('Added'));
      const bar = document.querySelector('[data-tab-bar]');
      const t = toast?.getBoundingClientRect();
      return t?.height && bar ? { over: t.bottom > bar.getBoundingClientRect().top } : null;
    }, null, { timeout: 10000, polling: 50 });
    if ((await over.jsonValue()).over) found.add(`en /schedule toast "Added": over the tab bar`);
  }
  for (const [name, route, scope, show] of LAYERS) {
    await navigate(page, route);
    await show(page);
    await measure(page, requests, `${locale} ${route} ${name}`, found, scope);
    await page.keyboard.press('Escape');
  }
}

test('at 390 px no title, heading, button, tab or placeholder is cut, in any locale', async () => {
  const { context, page } = await open(390, 844, '/today', { now: new Date(2026, 2, 10, 10, 0), reducedMotion: 'reduce' });
  const requests = trackRequests(page);
  await seedProfile(page);
  const found = new Set();
  // One page for every locale: the locale is switched by a reload, and the route's code is loaded once.
  for (const locale of LOCALES) await roundOf(page, requests, locale, found);
  await context.close();
  assert.deepEqual([...found].sort(), []);
});

test('an XP amount on Today keeps its number and unit on one line at every phone width (de)', async () => {
  const { context, page } = await open(390, 844, '/today', { now: new Date(2026, 2, 10, 10, 0), reducedMotion: 'reduce' });
  await seedProfile(page);
  await page.evaluate(() => localStorage.setItem('tallowind-locale', 'de'));
  await page.reload();
  await page.locator('[data-screen="today"] [data-summary]').waitFor({ timeout: 30000 });
  const split = new Set();
  for (let width = 320; width <= 440; width += 3) {
    await page.setViewportSize({ width, height: 844 });
    await page.waitForFunction((w) => document.documentElement.clientWidth === w, width);
    for (const text of await page.evaluate(() => {
      const out = [];
      for (const el of document.querySelectorAll('[data-screen="today"] *')) {
        const own = [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => n.nodeValue).join('');
        if (!/^\+\d+\sXP$/.test(own.trim())) continue;
        const range = document.createRange();
        range.selectNodeContents(el);
        const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
        if (tops.size > 1) out.push(own.trim());
      }
      return out;
    })) split.add(`${width} px "${text}"`);
  }
  await context.close();
  assert.deepEqual([...split], []);
});

test("at 390 px the schedule's inbox count is drawn clear of the top bar and the fade under it", async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(390, 844, '/today', { now, reducedMotion: 'reduce' });
  await seedProfile(page, now);
  const found = [];
  for (const route of ['/schedule', '/schedule?view=week']) {
    await page.goto(new URL(route, page.url()).href);
    const inbox = page.locator('[data-schedule-header] [role="button"][aria-label^="Inbox"]');
    await inbox.waitFor({ timeout: 30000 });
    const at = await inbox.evaluate((b) => {
      const count = [...b.querySelectorAll('*')].find((e) => /^\d+\+?$/.test(e.textContent.trim()) && !e.children.length);
      if (!count) return 'no count shown';
      const r = count.getBoundingClientRect();
      const over = [...document.querySelectorAll('[data-mobile-top-bar], [data-top-bar-fade]')].map((e) => e.getBoundingClientRect().bottom);
      const bottom = Math.max(...over);
      return r.top >= bottom - 0.5 ? null : `its top at ${Math.round(r.top)} px is under the bar, which ends at ${Math.round(bottom)} px`;
    });
    if (at) found.push(`${route}: ${at}`);
  }
  await context.close();
  assert.deepEqual(found, []);
});

test("at 390 px the 7-day week's block titles wrap a long word instead of cutting it", async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(390, 844, '/today', { now, reducedMotion: 'reduce' });
  await seedProfile(page, now);
  const at = (h, m = 0) => new Date(2026, 2, 11, h, m).toISOString();
  await workerQuery(page, `INSERT INTO blocks (id, start, "end", type, title, is_recurring, created_at, updated_at, dirty)
    VALUES ('long', ?, ?, 'free', 'Evening stretching', 0, ?, ?, 0)`, [at(18), at(19, 30), at(0), at(0)], 'run');
  await page.goto(new URL('/schedule?view=week', page.url()).href);
  await page.locator('[data-grid-cols] [data-item-key="b-long"]').waitFor({ timeout: 30000 });
  const cut = await page.evaluate(() =>
    [...document.querySelectorAll('[data-grid-cols] [data-item-key][data-text]')].flatMap((chip) => {
      const title = chip.querySelector('div');
      return title && title.scrollWidth > title.clientWidth + 1 ? [`${chip.getAttribute('aria-label')}: ${title.scrollWidth} px in ${title.clientWidth}`] : [];
    }),
  );
  await context.close();
  assert.deepEqual(cut, []);
});

test('at 390 px a guide table wider than the screen shows at its edge that it scrolls on', async () => {
  const { context, page } = await open(390, 844, '/guide', { reducedMotion: 'reduce' });
  const regions = page.locator('[role="region"]:has([role="table"])');
  await regions.first().waitFor({ timeout: 30000 });
  const found = [];
  const cues = (region) => region.evaluate((el) => [...el.parentElement.querySelectorAll(':scope > [data-more-beyond]')].filter((c) => c.getClientRects().length).map((c) => c.getAttribute('data-more-beyond')).join(' '));
  let wide = 0;
  for (const region of await regions.all()) {
    const name = await region.getAttribute('aria-label');
    const [scrolls, max] = await region.evaluate((el) => [el.scrollWidth > el.clientWidth + 1, el.scrollWidth - el.clientWidth]);
    if (!scrolls) continue;
    wide++;
    await settles(() => cues(region), 'end').catch(() => found.push(`${name}: no sign of more at its end`));
    await region.evaluate((el, x) => { el.scrollLeft = x; }, max);
    await settles(() => cues(region), 'start').catch(() => found.push(`${name}: scrolled to its end, no sign of more at its start only`));
  }
  await context.close();
  assert.ok(wide > 0, 'some table is wider than the screen');
  assert.deepEqual(found, []);
});
