// The axe run of the chromium rounds: a route visited in the page once it is quiet, the findings that fail,
// and the audit of every route and layer over a lived-in profile in one locale.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { A11Y_ROUTES } from './a11y-routes.mjs';
import { navigate, open } from './shell-harness.mjs';
import { seedProfile } from './seed-profile.mjs';

export const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
// Besides every serious or critical finding, the landmark rules the chrome keeps to.
export const ALSO_FAIL = new Set(['landmark-one-main', 'landmark-unique', 'landmark-no-duplicate-main', 'meta-viewport', 'bypass']);

/** Requests in flight per page: a route's code loads on its first visit, and the page is not quiet until it came. */
const inflight = new WeakMap();
export function trackRequests(page) {
  const n = { count: 0 };
  inflight.set(page, n);
  page.on('request', () => n.count++);
  page.on('requestfinished', () => n.count--);
  page.on('requestfailed', () => n.count--);
}

/** Waits until no request is out and the document has not changed for a quarter second (bounded). */
export async function quiet(page) {
  const n = inflight.get(page) ?? { count: 0 };
  for (let end = Date.now() + 15000; Date.now() < end; ) {
    const still = await page.evaluate(
      () =>
        new Promise((done) => {
          let changed = false;
          const seen = new MutationObserver(() => (changed = true));
          seen.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
          setTimeout(() => {
            seen.disconnect();
            done(!changed);
          }, 250);
        }),
    );
    if (still && n.count <= 0) return;
  }
}

/** Moves the app to a route in the page, without a reload, and waits until the page has been quiet. */
export async function visit(page, route) {
  // A route may redirect, so the address is not waited for; the quiet page is.
  await navigate(page, route);
  await quiet(page);
}

/** The findings that fail the test; with a modal layer open, only the layer is audited (the page behind it is out of reach). */
export async function audit(page, context = 'document', alsoFail = ALSO_FAIL, rules = null) {
  // Filtered and worded in the page: the result of a pass names every rule that passed or did not apply, which
  // cost more to hand over than the few lines that fail.
  return page.evaluate(
    async ([c, only, also]) => {
      const { violations } = await window.axe.run(c === 'document' ? document : { include: [c] }, { resultTypes: ['violations'], ...(only ? { runOnly: only } : {}) });
      return violations
        .filter((v) => v.impact === 'serious' || v.impact === 'critical' || also.includes(v.id))
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => `${n.target.join(' ')} ${n.failureSummary?.split('\n')[1]?.trim() ?? ''}`).join(' | ')}`);
    },
    [context, rules, [...alsoFail]],
  );
}

/**
 * How an open layer lets focus out, if it does: Tab and Shift+Tab past its ends; for a modal one also a script's
 * focus on the screen behind it (as the focus keeper gives the heading) and, with `enter`, Enter in its first
 * one-line field, which may close the layer but never leaves focus behind it.
 */
export async function focusLeaks(page, scope, { enter = false } = {}) {
  const where = () =>
    page.evaluate((s) => {
      const a = document.activeElement;
      const held = !!a && a !== document.body && ([...document.querySelectorAll(s)].some((l) => l.contains(a)) || !!a.closest('[data-above-layers]'));
      return { held, open: !!document.querySelector(s), at: held ? '' : `${a?.tagName} ${(a?.getAttribute('aria-label') ?? a?.textContent ?? '').trim().slice(0, 40)}` };
    }, scope);
  // A layer takes focus as it opens.
  await page.waitForFunction((s) => [...document.querySelectorAll(s)].some((l) => l.contains(document.activeElement)), scope, { timeout: 5000 }).catch(() => {});
  const leaks = [];
  for (let i = 0; i < 24; i++) {
    await page.keyboard.press(i % 6 === 5 ? 'Shift+Tab' : 'Tab');
    const w = await where();
    if (!w.held) {
      leaks.push(`Tab ${i} took focus out to ${w.at}`);
      break;
    }
  }
  if (!(await page.evaluate((s) => !!document.querySelector(s)?.closest('[aria-modal="true"]') || !!document.querySelector(s)?.querySelector('[aria-modal="true"]'), scope))) return leaks;
  const behind = await page.evaluate((s) => {
    const layer = document.querySelector(s);
    const el = [...document.querySelectorAll('#content h1, #content [role="heading"], #content button, #content [role="button"]')].find((e) => !layer.contains(e));
    if (!el) return false;
    if (!el.hasAttribute('tabindex')) el.setAttribute('tabindex', '-1');
    el.focus();
    return true;
  }, scope);
  const after = await where();
  if (behind && !after.held) leaks.push(`focus put behind it stayed on ${after.at}`);
  if (enter) {
    const field = await page.evaluate((s) => {
      const f = document.querySelector(s)?.querySelector('input:not([type]), input[type="text"], input[type="password"], input[type="search"], input[inputmode]');
      f?.focus();
      return !!f && document.activeElement === f;
    }, scope);
    if (field) {
      await page.keyboard.press('Enter');
      // React Native Web blurs a one-line field on Enter in a task of its own, queued before this one.
      await page.evaluate(() => new Promise((r) => setTimeout(() => requestAnimationFrame(() => r()), 0)));
      const w = await where();
      if (w.open && !w.held) leaks.push(`Enter in its field took focus out to ${w.at}`);
    }
  }
  return leaks;
}

// The words the layers are found by, per locale.
const WORDS = {
  en: { create: 'Create', editGoal: 'Edit goal', deadline: 'Deadline', deleteReward: 'Delete', account: 'Account menu', retakeIntro: 'Take the intro again', skip: 'Skip' },
  ru: { create: 'Создать', editGoal: 'Изменить цель', deadline: 'Срок', deleteReward: 'Удалить', account: 'Меню аккаунта', retakeIntro: 'Пройти вступление снова', skip: 'Пропустить' },
};
const DETAIL_ROUTES = ['/goals/g0', '/goals/g0/stages/s0', '/goals/g0/stages/s1', '/tasks/t1', '/tasks/t0', '/habits/h0', '/schedule?view=month', '/schedule?view=year'];
// Beside every serious or critical finding: each page names itself with a level-one heading (and, checked apart, only one).
const WITH_DATA = new Set([...ALSO_FAIL, 'page-has-heading-one']);

/** Opens each layer the screens offer over a lived-in profile, audits it alone and closes it again. */
async function auditLayers(page, w, phone, rules) {
  const found = [];
  const layer = async (what, openIt, scope = '[aria-modal="true"], [role="menu"]') => {
    await openIt();
    await page.locator(scope).first().waitFor({ timeout: 10000 });
    await quiet(page);
    for (const f of await audit(page, scope, ALSO_FAIL, rules)) found.push(`${what}: ${f}`);
    for (const f of await focusLeaks(page, scope)) found.push(`${what}: ${f}`);
    await page.keyboard.press('Escape');
    await page.locator(scope).first().waitFor({ state: 'detached', timeout: 10000 });
  };
  await visit(page, '/today');
  await layer('command palette', async () => {
    await page.keyboard.press('Control+k');
    await page.locator('[data-command-palette] input').waitFor();
    await page.keyboard.type('Goal');
  });
  await layer('shortcut sheet', () => page.keyboard.press('?'));
  await layer('create menu', () => page.getByRole('button', { name: w.create, exact: true }).first().click());
  if (phone) await layer('account menu', () => page.getByRole('button', { name: w.account, exact: true }).click(), '[role="menu"]');
  await visit(page, '/tasks/t1');
  await layer('date picker', () => page.getByRole('button', { name: new RegExp(`^${w.deadline}, `) }).first().click());
  await visit(page, '/goals/g0');
  await layer('goal edit sheet', () => page.getByRole('button', { name: w.editGoal, exact: true }).click());
  await visit(page, '/rewards');
  await layer('delete confirmation', () => page.getByRole('button', { name: w.deleteReward, exact: true }).first().click());
  await visit(page, '/schedule');
  await layer('block dialog', () => page.locator('[data-item-key="b-b2"]').first().click());
  return found;
}

/** The welcome flow, opened again from the settings over the same profile: each of its pages audited as a page. */
async function auditWelcome(page, w, rules) {
  const found = [];
  await visit(page, '/settings');
  await page.getByText(w.retakeIntro, { exact: true }).click();
  const flow = page.locator('[data-welcome]');
  await flow.waitFor({ timeout: 10000 });
  for (let i = 0; i < 8 && (await flow.count()); i++) {
    const step = await flow.getAttribute('data-welcome');
    await quiet(page);
    for (const f of await audit(page, 'document', WITH_DATA, rules)) found.push(`welcome ${step}: ${f}`);
    // The intro goes on with a language picked, each later page with Skip; Skip on the last one closes the flow.
    if (step === 'intro') await flow.locator('[aria-pressed="true"]').click();
    else await page.getByRole('button', { name: w.skip, exact: true }).click();
    await page.waitForFunction((s) => document.querySelector('[data-welcome]')?.getAttribute('data-welcome') !== s, step, { timeout: 10000 });
  }
  return found;
}

/**
 * The level-one headings the shown screen offers beside its title, worded as a finding (none when it has exactly
 * one): a section label at level one is where a jump to the first heading, and the focus keeper, would land.
 */
async function extraTitles(page) {
  const titles = await page.evaluate(() =>
    Array.from(document.querySelectorAll('h1, [role="heading"][aria-level="1"]'))
      .filter((h) => h.getClientRects().length > 0 && !h.closest('[aria-hidden="true"], [inert]'))
      .map((h) => h.textContent.trim()),
  );
  return titles.length === 1 ? [] : [`${titles.length} level-one headings: ${titles.join(' | ')}`];
}

// Every rule in the light palette; in the dark one only what the colours change, which keeps the run short.
const RULES = { light: null, dark: ['color-contrast'] };

/**
 * Every route and layer, and the welcome flow's pages, over the seeded profile in one locale, at desktop and phone widths: in the light palette, and
 * in the dark one where `dark` (its colours are the same in every language, so one locale's pass covers them). Each
 * route also has exactly one level-one heading.
 */
export async function auditWithData(locale, { dark = true } = {}) {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1440, 900, '/today', { now, reducedMotion: 'reduce' });
  trackRequests(page);
  await seedProfile(page, now);
  await page.evaluate((l) => localStorage.setItem('tallowind-locale', l), locale);
  const found = [];
  for (const scheme of dark ? ['light', 'dark'] : ['light']) {
    // The scheme is set before the load: the page follows a later change too, but that is not what is audited here.
    await page.emulateMedia({ colorScheme: scheme });
    for (const [width, height] of [[1440, 900], [390, 844]]) {
      await page.setViewportSize({ width, height });
      await page.reload();
      await page.locator('[data-tier]').waitFor({ timeout: 30000 });
      await page.evaluate(AXE);
      const at = `${locale} ${scheme} ${width}`;
      const rules = RULES[scheme];
      for (const route of [...A11Y_ROUTES, ...DETAIL_ROUTES]) {
        await visit(page, route);
        // A screen that reads its state first (the assistant's key, the account) draws its heading a moment later.
        await page.waitForFunction(() => document.querySelector('h1:not([role]), [role="heading"][aria-level="1"]'), null, { timeout: 5000, polling: 100 }).catch(() => {});
        for (const f of await audit(page, 'document', WITH_DATA, rules)) found.push(`${at} ${route}: ${f}`);
        // The palette changes no heading.
        if (scheme === 'light') for (const f of await extraTitles(page)) found.push(`${at} ${route}: ${f}`);
        // A creation form over its list holds focus; Enter in its empty name field only says what is missing.
        if (route.endsWith('/new')) for (const f of await focusLeaks(page, '[aria-modal="true"]', { enter: true })) found.push(`${at} ${route}: ${f}`);
      }
      for (const f of await auditLayers(page, WORDS[locale], width < 768, rules)) found.push(`${at} ${f}`);
      for (const f of await auditWelcome(page, WORDS[locale], rules)) found.push(`${at} ${f}`);
    }
  }
  await context.close();
  return found;
}
