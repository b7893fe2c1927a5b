// The night checks (night-checks.mjs) in chromium: each night of Europe/Berlin at each of its clocks, with the
// browser's own zone option and the page clock set before the load that starts each clock.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, describe, it } from 'node:test';
import { NIGHTS, localHm, nightChecks } from './night-checks.mjs';
import { navigate, open, shots } from './shell-harness.mjs';

const WAIT = { timeout: 10000 };
const byName = (page, role, name) => page.getByRole(role, { name, exact: typeof name === 'string' });
const ok = (p) => p.then(() => true, () => false);

function driver(page) {
  return {
    goto: (route, screen) => ok(navigate(page, route).then(() => page.locator(`[data-screen="${screen}"]`).first().waitFor({ timeout: 30000 }))),
    fill: (label, text) => ok(page.getByLabel(label, { exact: true }).fill(text, WAIT)),
    enter: (label) => page.getByLabel(label, { exact: true }).press('Enter', WAIT),
    key: (name) => page.keyboard.press(name),
    click: (role, name) => ok(byName(page, role, name).first().click(WAIT)),
    clickText: (within, text) => ok(page.locator(within).getByText(text).first().click(WAIT)),
    present: (selector, text) => ok((text ? page.locator(selector).getByText(text) : page.locator(selector)).first().waitFor(WAIT)),
    gone: (selector) => ok(page.locator(selector).first().waitFor({ state: 'detached', ...WAIT })),
    count: (selector, text) => (text ? page.locator(selector).getByText(text) : page.locator(selector)).count(),
    label: (role, prefix) => page.getByRole(role, { name: new RegExp(`^${prefix}`) }).first().getAttribute('aria-label', WAIT).catch(() => null),
    attr: (selector, name) => page.locator(selector).first().getAttribute(name, WAIT).catch(() => null),
    shot: (file, selector) => (selector ? page.locator(selector).first() : page).screenshot({ path: path.join(shots, file) }),
    check: (label, passed, detail) => assert.ok(passed, `${label}${detail ? ` (${detail})` : ''}`),
  };
}

// One clock after another: three side by side each took over 30 s to load the app on a loaded machine. One
// profile holds every night, as a user's would (the checks' titles carry the night's tag): a later clock is set
// on the page and the page loaded again, which costs half of a new context's start.
describe('at night', () => {
  let opened = null;
  after(() => opened?.context.close());
  for (const night of NIGHTS.filter((n) => n.zone === 'Europe/Berlin')) {
    for (const clock of night.clocks) {
      it(`${night.name} night at ${localHm(clock, night.zone)} ${night.zone}`, async () => {
        if (!opened) opened = await open(1440, 900, '/today', { now: new Date(clock), timezoneId: night.zone });
        else {
          await opened.page.clock.setSystemTime(new Date(clock));
          await opened.page.goto(new URL('/today', opened.page.url()).href);
          await opened.page.locator('[data-tier]').waitFor({ timeout: 90000 });
        }
        await nightChecks(driver(opened.page), night, clock);
      });
    }
  }
});
