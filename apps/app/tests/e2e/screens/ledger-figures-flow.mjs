// One stage task completed and then reopened in chromium, on a fixed clock: the goal page, statistics, the
// profile and the sphere balances all read the same XP as the ledger table in the page's database, where
// the reopen's reversal counts against what it reverses.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { open, shots } from '../shell-harness.mjs';
import { workerQuery } from '../worker-query.mjs';

const nav = (page, href) => page.locator(`[data-nav="${href}"]`).first().click();

const sql = (page, query, params = [], method = 'all') => workerQuery(page, query, params, method);
const one = async (page, query) => {
  const r = (await sql(page, query))[0];
  return Number(Array.isArray(r) ? r[0] : Object.values(r)[0]) || 0;
};
/** The value once the store's background writes have reached the table (bounded). */
async function settled(page, query, want) {
  let got;
  for (let i = 0; i < 100; i++) {
    got = await one(page, query);
    if (got === want) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.equal(got, want, query);
}
const paidXp = (where = '1 = 1') => `SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'paid' AND deleted_at IS NULL AND ${where}`;

async function newTask(page, title) {
  await page.locator('[data-screen="task-form"]').waitFor();
  await page.getByLabel('Title', { exact: true }).fill(title);
  await page.getByRole('button', { name: 'Create task' }).click();
  await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });
}
async function tick(page, title) {
  await page.getByRole('checkbox', { name: title }).click();
  // The quality question comes first when it is on; the box is checked only once the task is done.
  const skip = page.getByRole('button', { name: 'Skip' });
  const done = page.getByRole('checkbox', { name: title, checked: true });
  await skip.or(done).first().waitFor();
  if (await skip.isVisible()) await skip.click();
  await done.waitFor();
}
const openGoal = async (page, title) => {
  await nav(page, '/goals');
  await page.locator('[data-screen="goals"]').getByRole('link', { name: title }).click();
  await page.locator('[data-screen="goal-detail"]').waitFor();
};

test('a stage task completed and reopened: every figure equals the ledger', async () => {
  const { context, page } = await open(1280, 900, '/goals', { now: new Date(2026, 2, 10, 10, 0) });
  await page.getByText('No goals yet').waitFor();
  await page.getByRole('button', { name: 'New goal' }).first().click();
  await page.locator('[data-screen="goal-form"]').waitFor();
  await page.getByLabel('Name', { exact: true }).fill('Run 21 km under 2 h');
  await page.getByLabel('Stage 1', { exact: true }).fill('Base block');
  await page.getByRole('button', { name: 'Create goal' }).click();
  await page.waitForURL(/\/tasks\/new\?firstFor=/);
  const goalId = new URL(page.url()).searchParams.get('firstFor');
  await newTask(page, 'Easy 5 km');
  await openGoal(page, 'Run 21 km under 2 h');
  await page.getByRole('link', { name: 'Base block' }).click();
  await page.locator('[data-screen="stage-detail"]').waitFor();
  await page.getByRole('button', { name: 'Add task' }).first().click();
  await newTask(page, 'Tempo run');
  await openGoal(page, 'Run 21 km under 2 h');

  // Both done (the second makes the stage ready: its close waits), then the first reopened.
  await tick(page, 'Tempo run');
  await tick(page, 'Easy 5 km');
  await page.getByRole('button', { name: 'Later' }).click();
  await page.getByRole('checkbox', { name: 'Easy 5 km', checked: true }).click();
  await page.getByRole('checkbox', { name: 'Easy 5 km', checked: false }).waitFor();
  await settled(page, "SELECT COUNT(*) FROM ledger WHERE source_type = 'reversal' AND deleted_at IS NULL", 1);

  const total = await one(page, paidXp());
  const goalEarned = await one(page, paidXp(`goal_id = '${goalId}'`));
  assert.ok(total > 0, 'the task that stays done keeps its XP');
  const earned = page.locator('[data-goal-xp="earned"]');
  await page.waitForFunction(([w]) => document.querySelector('[data-goal-xp="earned"]')?.textContent === `${w} XP`, [goalEarned], { timeout: 5000 }).catch(() => {});
  assert.equal(await earned.innerText(), `${goalEarned} XP`);
  await page.screenshot({ path: path.join(shots, 'ledger-goal.png') });

  const spheres = (await sql(page, "SELECT DISTINCT sphere_id FROM ledger WHERE sphere_id IS NOT NULL")).map((r) => (Array.isArray(r) ? r[0] : r.sphere_id));
  assert.ok(spheres.length > 0);
  const sphereXp = async (id) => one(page, paidXp(`sphere_id = '${id}'`));
  const shownXp = async (scope, id) => {
    const row = page.locator(`${scope} [data-sphere-xp="${id}"]`);
    return (await row.count()) ? Number(await row.getAttribute('data-xp')) : 0;
  };

  await nav(page, '/stats');
  await page.locator('[data-screen="stats"] [data-stat-totals]').waitFor();
  const coins = await one(page, "SELECT COALESCE(SUM(coin_delta), 0) FROM ledger WHERE status = 'paid' AND deleted_at IS NULL");
  const held = await one(page, "SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'held' AND deleted_at IS NULL");
  assert.equal(await page.locator('[data-stat-totals]').getAttribute('data-stat-totals'), `${total}/${coins}/${held}`);
  assert.equal(Number(await page.locator('[data-stat-xp-total]').getAttribute('data-stat-xp-total')), total);
  assert.match(await page.locator('[data-chart="xp-day"]').getAttribute('aria-label'), new RegExp(`\\. total ${total} XP\\.`));
  for (const id of spheres) assert.equal(await shownXp('[data-stat-balance]', id), await sphereXp(id), `statistics sphere ${id}`);
  await page.screenshot({ path: path.join(shots, 'ledger-stats.png') });

  await nav(page, '/profile');
  await page.locator('[data-screen="profile"] [data-profile-card]').waitFor();
  assert.equal(Number(await page.locator('[data-profile-card]').getAttribute('data-total-xp')), total);
  assert.match(await page.locator('[data-chart^="growth-"]').getAttribute('aria-label'), new RegExp(`\\. total ${total} XP\\.`));
  for (const id of spheres) assert.equal(await shownXp('[data-screen="profile"]', id), await sphereXp(id), `profile sphere ${id}`);
  await page.screenshot({ path: path.join(shots, 'ledger-profile.png') });

  // After a reload the figures come from the stored rows alone, and still agree.
  await page.reload();
  await openGoal(page, 'Run 21 km under 2 h');
  assert.equal(await page.locator('[data-goal-xp="earned"]').innerText(), `${goalEarned} XP`);
  await context.close();
});
