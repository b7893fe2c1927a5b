// The headless chromium every browser test runs in (the system's own build, quiet: no background
// network, updates or sync of its own).
import fs from 'node:fs';
import { chromium } from 'playwright-core';
import { steadyInPage, writesSettledInPage } from './page-state.mjs';

// The database's wasm runs on the baseline compiler alone: a new context compiles the module afresh, and its
// optimising pass took a third of a page start's processor time, for speed that these rounds' small profiles
// never need (the benchmarks start their own browser without this).
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--js-flags=--liftoff-only'];
// The same engine without the browser around it: the full browser's own processes and pages take about a
// third of the processor time of a round. It shows no notifications and draws text a little wider, so the rounds
// that need either ask for `full`.
const SHELL = '/usr/bin/chromium-headless-shell';
const FULL = '/usr/bin/chromium';

export const launchChromium = (extraArgs = [], { full = false } = {}) =>
  chromium.launch({ executablePath: !full && fs.existsSync(SHELL) ? SHELL : FULL, args: [...CHROMIUM_ARGS, ...extraArgs] });

/** Waits until every background write of the app has landed (before a reload that must show them). */
export async function writesSettled(page) {
  const left = await page.evaluate(writesSettledInPage);
  if (left !== 0) throw new Error(`${left} writes still queued`);
}

/**
 * Waits until the element (a selector, a locator, or the body) is opaque and still and the page's
 * animations have ended: before a screenshot or an axe pass. False when it did not come to rest.
 */
export async function steady(page, target = null, timeoutMs = 10000) {
  const element = target && typeof target === 'object' ? await target.elementHandle({ timeout: timeoutMs }) : null;
  return page.evaluate(steadyInPage, { selector: element ? null : target, element, timeoutMs });
}

/** Waits for the page to take the palette of the emulated colour scheme, and for its change to end. */
export async function paletteApplied(page, scheme) {
  await page.waitForFunction((s) => document.documentElement.style.colorScheme === s, scheme, { timeout: 10000 }).catch(() => {});
  return steady(page);
}
