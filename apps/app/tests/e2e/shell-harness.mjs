// Shared set-up of the shell's browser tests: the exported build on a local server and one chromium.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { launchChromium } from './chromium.mjs';
import { navigateInPage } from './page-state.mjs';
import { createServer } from '../../scripts/serve.mjs';

const dist = process.env.TALLOWIND_DIST ?? path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../dist');
export const shots = process.env.TALLOWIND_ARTIFACTS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-shell-'));
let server, browser;
export let base;
export const problems = [];
let full = false;
/** A round that needs the full browser (notifications, its exact text widths) calls this at its top level. */
export const useFullBrowser = () => {
  full = true;
};

before(async () => {
  server = createServer(dist);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium([], { full });
});

after(async () => {
  await browser?.close();
  server?.close();
  assert.deepEqual(problems, []);
});

/**
 * `now` sets the page's clock before the first load, so nothing is written on the wall clock's day; `init` scripts (a
 * function, or a function and its argument) run before every load from the first on, so a round needs no reload to
 * start with them.
 */
export async function open(width, height, url = '/', { now, init = [], ...contextOptions } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, ...contextOptions });
  for (const script of init) await (Array.isArray(script) ? context.addInitScript(...script) : context.addInitScript(script));
  const page = await context.newPage();
  page.on('pageerror', (e) => problems.push(String(e)));
  if (now) await page.clock.setSystemTime(now);
  await page.goto(base + url);
  // A guard against a boot that hangs; a loaded machine takes well over half a minute to boot a page.
  await page.locator('[data-tier]').waitFor({ timeout: 90000 });
  return { context, page };
}

/** Reads until `read` gives `want` or `ms` pass, then asserts it: what a click or key sets may show a frame later. */
export async function settles(read, want, ms = 5000, message = undefined) {
  let got;
  for (const end = Date.now() + ms; ; await new Promise((r) => setTimeout(r, 50))) {
    got = await read();
    if (JSON.stringify(got) === JSON.stringify(want) || Date.now() > end) break;
  }
  assert.deepEqual(got, want, message);
}

/** Moves the app to a route as a link in the page would, without a reload (a new start costs seconds of processor). */
export async function navigate(page, route) {
  await page.evaluate(navigateInPage, route);
}

export const pathOf = (page) => new URL(page.url()).pathname;
export async function waitPath(page, p) {
  await page.waitForURL((u) => u.pathname === p, { timeout: 5000 });
  assert.equal(pathOf(page), p);
}
export const ROUTES = ['/today', '/tasks', '/schedule', '/habits', '/goals', '/rewards', '/stats', '/agent', '/archive', '/settings', '/profile'];

