// The guide in chromium: it opens from the settings' "How this works" row, shows the sample and the six
// sections with their tables, is walked by keyboard to a "Show me" that starts the tour at that
// subject, and passes axe. Screens at the three width tiers; on the phone a wide table scrolls in its card.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { steady } from '../chromium.mjs';
import { base, open, shots, waitPath } from '../shell-harness.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const SECTIONS = ['The hierarchy', 'Difficulty and XP', 'How much XP to give', 'Four ways to repeat something', 'Schedule and rest', 'Rewards, coins and penalties'];

async function axe(page, where) {
  if (!(await page.evaluate(() => !!window.axe))) await page.evaluate(AXE);
  const { violations } = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${where}: ${v.id} ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(' | ')}`);
}
const shot = (page, name) => page.screenshot({ path: path.join(shots, `help-${name}.png`), fullPage: false });

test('the guide opens from settings, shows its topics, and starts the tour from a "Show me" by keyboard', async () => {
  const problems = [];
  const { context, page } = await open(1440, 900, '/settings');
  await page.getByRole('button', { name: /How this works/ }).first().click();
  await waitPath(page, '/guide');
  const guide = page.locator('[data-screen="guide"]');
  await guide.waitFor();
  await guide.getByRole('heading', { name: 'Pass IELTS 7.5' }).waitFor();
  for (const title of SECTIONS) await guide.getByRole('heading', { name: title, exact: true }).waitFor();
  assert.equal(await guide.getByRole('table').count(), 3, 'difficulty, XP and repeats have tables');
  assert.equal(await guide.getByRole('progressbar').count(), 4, 'the goal and its three stages');
  await steady(page, '[data-screen="guide"]'); // the route's fade-in, which axe would read as low contrast
  problems.push(...(await axe(page, 'guide-1440')));
  await shot(page, '1440');

  // From the intro, Tab reaches the hierarchy's "Show me", then the difficulty table (it scrolls), then its "Show me".
  await guide.getByText(/^This page shows one complete sample system/).click();
  const focused = () => page.evaluate(() => document.activeElement?.getAttribute('data-guide-show-me') ?? document.activeElement?.getAttribute('aria-label'));
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'hierarchy');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'Difficulty and XP: table');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'difficulty');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'hierarchy');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('tallowind-tour') ?? 'null')?.status === 'running');
  const run = await page.evaluate(() => JSON.parse(localStorage.getItem('tallowind-tour')));
  assert.match(run.stepId, /^goals\./, 'the tour starts at the goals section');
  await page.waitForURL((u) => u.pathname.startsWith('/goals'), { timeout: 5000 });
  await context.close();

  for (const [w, h] of [[1000, 800], [390, 844]]) {
    const { context: c, page: p } = await open(w, h, '/guide');
    await p.locator('[data-screen="guide"]').getByRole('heading', { name: 'Pass IELTS 7.5' }).waitFor();
    await steady(p, '[data-screen="guide"]');
    problems.push(...(await axe(p, `guide-${w}`)));
    await shot(p, String(w));
    const table = p.getByRole('region', { name: /Four ways to repeat something/ });
    await table.scrollIntoViewIfNeeded();
    await shot(p, `${w}-table`);
    if (w === 390) {
      const [scroll, client] = await table.evaluate((el) => [el.scrollWidth, el.clientWidth]);
      assert.ok(scroll > client, `the repeats table scrolls sideways on the phone (${scroll} > ${client})`);
    }
    await c.close();
  }
  assert.deepEqual(problems, []);
  assert.ok(base);
});
