// The night checks (night-checks.mjs) in chromium: each night of Europe/Berlin at each of its clocks in a fresh
// context, with the browser's own zone option and a page clock set before the first load.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, it } from 'node:test';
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

// One clock after another: three side by side each took over 30 s to load the app on a loaded machine.
describe('at night', () => {
  for (const night of NIGHTS.filter((n) => n.zone === 'Europe/Berlin')) {
    for (const clock of night.clocks) {
      it(`${night.name} night at ${localHm(clock, night.zone)} ${night.zone}`, async () => {
        const { context, page } = await open(1440, 900, '/today', { now: new Date(clock), timezoneId: night.zone });
        await nightChecks(driver(page), night, clock);
        await context.close();
      });
    }
  }
});
