// The headless chromium every browser test runs in (the system's own build, quiet: no background
// network, updates or sync of its own).
import { chromium } from 'playwright-core';
import { steadyInPage, writesSettledInPage } from './page-state.mjs';

const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export const launchChromium = (extraArgs = []) => chromium.launch({ executablePath: '/usr/bin/chromium', args: [...CHROMIUM_ARGS, ...extraArgs] });

/** Waits until every background write of the app has landed (before a reload that must show them). */
export async function writesSettled(page) {
  const left = await page.evaluate(writesSettledInPage);
  if (left !== 0) throw new Error(`${left} writes still queued`);
}

/** Waits until the element (a selector, or the body) is opaque and still: before a screenshot or an axe pass. */
export const steady = (page, selector = null, timeoutMs = 10000) => page.evaluate(steadyInPage, { selector, timeoutMs });
