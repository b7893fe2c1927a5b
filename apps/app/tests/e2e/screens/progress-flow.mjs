// Rewards, statistics and profile in chromium on a fixed clock: a ledger written into the page's database,
// rewards made in the form, a bonus the balance cannot pay, a double press that charges once, a recovery
// reward's rest XP; then the statistics and profile totals against sums taken from the ledger table itself.
// Screens at the three width tiers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { steady, writesSettled } from '../chromium.mjs';
import { navigate, open, shots } from '../shell-harness.mjs';
import { workerQuery } from '../worker-query.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const nav = (page, href) => page.locator(`[data-nav="${href}"]`).first().click();

const sql = (page, query, params = [], method = 'all') => workerQuery(page, query, params, method);
const one = async (page, query) => {
  const rows = await sql(page, query);
  const r = rows[0];
  return Number(Array.isArray(r) ? r[0] : Object.values(r)[0]) || 0;
};

/** The value once the store's background writes have reached the table. */
async function settled(page, query, want) {
  let got;
  for (let i = 0; i < 40; i++) {
    got = await one(page, query);
    if (got === want) return got;
    await page.waitForTimeout(100);
  }
  return got;
}

// Local moments of March 2026 relative to the fixed clock (10 March, 10:00).
const at = (day, hour) => new Date(2026, 2, day, hour, 0).toISOString();

async function newReward(page, { title, bonus, cost, once }) {
  await page.getByRole('button', { name: 'New reward' }).first().click();
  const form = page.locator('[data-screen="reward-form"]');
  await form.waitFor();
  const create = form.getByRole('button', { name: 'Create', exact: true });
  assert.equal(await create.getAttribute('aria-disabled'), 'true');
  await page.getByLabel('Name', { exact: true }).fill(title);
  if (bonus) {
    await form.getByRole('radio', { name: 'Bonus' }).click();
    await form.getByLabel('Cost, coins', { exact: true }).fill(cost);
  }
  if (once) await form.getByRole('radio', { name: 'No', exact: true }).click();
  await create.click();
  await page.locator('[data-screen="reward-form"]').waitFor({ state: 'detached' });
}

test('buy and redeem rewards; statistics and profile totals equal the ledger', async () => {
  const { context, page } = await open(1280, 900, '/rewards', { now: new Date(2026, 2, 10, 10, 0) });
  await page.locator('[data-screen="rewards"]').getByText('No rewards yet').waitFor();

  // A ledger of its own: paid entries over the last days (one 40 days back), one held, one reversal.
  const spheres = await sql(page, 'SELECT id, color_key FROM spheres ORDER BY sort_order');
  const sid = (r) => (Array.isArray(r) ? r[0] : r.id);
  const key = (r) => (Array.isArray(r) ? r[1] : r.color_key);
  const [s1, s2] = spheres.map(sid);
  const rest = sid(spheres.find((r) => key(r) === 'rest'));
  const rows = [
    [at(10, 9), 30, 6, 'paid', s1], [at(9, 12), 25, 5, 'paid', s2], [at(9, 3), 12, 2, 'paid', s1], [at(6, 18), 50, 10, 'paid', s2],
    [at(1, 12), 40, 8, 'paid', s1], [new Date(2026, 0, 29, 12).toISOString(), 90, 18, 'paid', s1], [at(8, 12), 20, 0, 'held', s1],
    [at(7, 12), -10, -2, 'paid', s2],
  ];
  let i = 0;
  for (const [ts, xp, coins, status, sphere] of rows) {
    await sql(page, `INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, sphere_id, updated_at, dirty)
      VALUES (?, ?, 'task', ?, ?, ?, ?, ?, ?, 0)`, [`seed${i}`, ts, `t${i++}`, xp, coins, status, sphere, ts], 'run');
  }
  await page.reload();
  await page.locator('[data-screen="rewards"]').waitFor();
  const balance = async () => Number(await page.locator('[data-coin-balance]').getAttribute('data-coin-balance'));
  const dbCoins = () => one(page, "SELECT COALESCE(SUM(coin_delta), 0) FROM ledger WHERE status = 'paid' AND deleted_at IS NULL");
  assert.equal(await balance(), await dbCoins());
  assert.equal(await balance(), 47);

  // A bonus costing more than the balance: shown short by the difference, its button disabled and inert.
  await newReward(page, { title: 'New headphones', bonus: true, cost: '120' });
  const pricey = page.locator('[data-reward-row]', { hasText: 'New headphones' });
  await pricey.getByText('Need 73 more').waitFor();
  const buyPricey = pricey.getByRole('button', { name: 'Buy for 120' });
  assert.equal(await buyPricey.getAttribute('aria-disabled'), 'true');
  await buyPricey.click({ force: true });
  await writesSettled(page); // a charge would be a write started by the press
  assert.equal(await balance(), 47);

  // A repeatable bonus pressed twice in quick succession: one redemption, one charge.
  await newReward(page, { title: 'Movie night', bonus: true, cost: '12.9' });
  const movie = page.locator('[data-reward-row]', { hasText: 'Movie night' });
  await movie.getByRole('button', { name: 'Buy for 12' }).dblclick();
  await page.getByRole('status').getByText('-12 coins, Movie night').waitFor();
  await page.locator('[data-reward-row][data-redeemed="1"]', { hasText: 'Movie night' }).waitFor({ timeout: 5000 }).catch(() => {});
  assert.equal(await movie.getAttribute('data-redeemed'), '1');
  assert.equal(await balance(), 35);
  assert.equal(await settled(page, 'SELECT COUNT(*) FROM redemptions WHERE deleted_at IS NULL', 1), 1);
  assert.equal(await settled(page, "SELECT COALESCE(SUM(coin_delta), 0) FROM ledger WHERE status = 'paid' AND deleted_at IS NULL", 35), 35);

  // A one-time recovery reward: +8 XP to the rest sphere, then "Used".
  await newReward(page, { title: 'Long walk', once: true });
  const walk = page.locator('[data-reward-row]', { hasText: 'Long walk' });
  await walk.getByRole('button', { name: 'Check off' }).click();
  await page.getByRole('status').getByText('Credited, +8 XP').waitFor();
  await walk.getByText('Used').waitFor();
  assert.equal(await settled(page, `SELECT COUNT(*) FROM ledger WHERE source_type = 'reward' AND xp_delta = 8 AND sphere_id = '${rest}'`, 1), 1);
  const history = page.locator('[data-reward-history] [data-redemption]');
  assert.equal(await history.count(), 2);
  assert.deepEqual(await history.evaluateAll((els) => els.map((e) => e.getAttribute('data-day'))), ['2026-03-10', '2026-03-10']);
  for (const w of [1440, 1000, 390]) {
    await page.setViewportSize({ width: w, height: 900 });
    await steady(page, '[data-tier]');
    await page.screenshot({ path: path.join(shots, `rewards-${w}.png`), fullPage: true });
  }
  await page.setViewportSize({ width: 1280, height: 900 });
  await page.getByRole('button', { name: 'New reward' }).first().click();
  await page.locator('[data-screen="reward-form"]').getByRole('radio', { name: 'Bonus' }).click();
  await page.screenshot({ path: path.join(shots, 'reward-form-1280.png') });
  await page.keyboard.press('Escape');
  await page.locator('[data-screen="reward-form"]').waitFor({ state: 'detached' });

  // Statistics against the ledger table: the 30-day XP, each sphere's XP, the totals.
  const totalXp = await one(page, "SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'paid' AND deleted_at IS NULL");
  const heldXp = await one(page, "SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'held' AND deleted_at IS NULL");
  const coins = await dbCoins();
  await nav(page, '/stats');
  await page.locator('[data-screen="stats"]').waitFor();
  const totals = await page.locator('[data-stat-totals]').getAttribute('data-stat-totals');
  assert.equal(totals, `${totalXp}/${coins}/${heldXp}`);
  // The 30-day window runs from 9 February; the day starts at 4, so 03:00 on 9 March is 8 March.
  // Net XP: the negative row counts against its day and sphere, as a reversal does.
  const since = (from) => one(page, `SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'paid' AND occurred_at >= '${from}'`);
  assert.equal(Number(await page.locator('[data-stat-xp-total]').getAttribute('data-stat-xp-total')), await since(new Date(2026, 1, 9, 4).toISOString()));
  for (const s of [s1, s2]) {
    const want = await one(page, `SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'paid' AND sphere_id = '${s}' AND occurred_at >= '${new Date(2026, 1, 9, 4).toISOString()}'`);
    assert.equal(Number(await page.locator(`[data-stat-balance] [data-sphere-xp="${s}"]`).getAttribute('data-xp')), want);
  }
  const chart = page.locator('[data-chart="xp-day"]');
  assert.match(await chart.getAttribute('aria-label'), /^XP per day\. 9 Feb to 10 Mar\. total /);
  await page.locator('[data-chart="xp-day"] svg rect').first().waitFor();
  for (const w of [1440, 1000, 390]) {
    await page.setViewportSize({ width: w, height: 900 });
    await steady(page, '[data-tier]');
    await page.screenshot({ path: path.join(shots, `stats-${w}.png`), fullPage: true });
  }
  await page.setViewportSize({ width: 1280, height: 900 });
  // The period switch changes the XP figure only to the last 7 days.
  await page.locator('[data-stats-period]').getByRole('tab', { name: '7 days' }).click();
  await page.locator('[data-stats-period="7d"]').waitFor();
  assert.equal(Number(await page.locator('[data-stat-xp-total]').getAttribute('data-stat-xp-total')), await since(new Date(2026, 2, 4, 4).toISOString()));
  assert.equal(await page.locator('[data-stat-totals]').getAttribute('data-stat-totals'), totals);

  // Profile: the same totals, the counters and the name dialog.
  await navigate(page, '/profile');
  await page.locator('[data-screen="profile"]').waitFor();
  assert.equal(Number(await page.locator('[data-profile-card]').getAttribute('data-total-xp')), totalXp);
  assert.equal(Number(await page.locator('[data-counter="coins"]').getAttribute('data-value')), coins);
  for (const s of [s1, s2]) {
    const want = await one(page, `SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'paid' AND sphere_id = '${s}'`);
    assert.equal(Number(await page.locator(`[data-sphere-xp="${s}"]`).getAttribute('data-xp')), want);
  }
  await page.getByRole('button', { name: 'Edit profile' }).first().click();
  const field = page.getByRole('textbox', { name: 'Name' });
  await field.fill('  Ada  ');
  await field.press('Enter');
  await page.locator('[data-profile-card]').getByText('Ada', { exact: true }).waitFor();
  assert.equal(await settled(page, "SELECT COUNT(*) FROM profile WHERE name = 'Ada'", 1), 1);
  for (const w of [1440, 1000, 390]) {
    await page.setViewportSize({ width: w, height: 900 });
    await steady(page, '[data-tier]');
    await page.screenshot({ path: path.join(shots, `profile-${w}.png`), fullPage: true });
  }

  // Axe over the three screens with data on them, in the light and the dark palette.
  await page.setViewportSize({ width: 1280, height: 900 });
  const found = [];
  for (const scheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme: scheme, reducedMotion: 'reduce' });
    // The dark palette also holds from the start of a page (the page has been light since its own).
    if (scheme === 'dark') {
      await page.reload();
      await page.locator('[data-tier]').waitFor();
    }
    await page.evaluate(AXE);
    for (const route of ['/rewards', '/stats', '/profile']) {
      await nav(page, route);
      await page.locator(`[data-screen="${route.slice(1)}"]`).waitFor();
      await steady(page, `[data-screen="${route.slice(1)}"]`);
      if (scheme === 'dark') await page.screenshot({ path: path.join(shots, `${route.slice(1)}-dark-1280.png`) });
      const { violations } = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
      for (const v of violations.filter((x) => x.impact === 'serious' || x.impact === 'critical')) {
        found.push(`${scheme} ${route}: ${v.id}: ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(' | ')}`);
      }
    }
  }
  assert.deepEqual(found, []);
  await context.close();
});
