// The mouse wheel scrolls the page from any point of the content: a profile with enough goals, stages,
// habits, rewards and tasks to scroll, then on each screen the real pointer over a grid of points and one
// wheel turn at each, which must move the screen's scrolling element. A card or row that swallowed the
// turn would leave it where it was.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open } from '../shell-harness.mjs';
import { workerQuery } from '../worker-query.mjs';

const sql = (page, query, params = [], method = 'run') => workerQuery(page, query, params, method);

const T0 = '2026-03-01T00:00:00.000Z';
const range = (n) => `WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ${n - 1})`;
const sphere = '(SELECT id FROM spheres ORDER BY sort_order LIMIT 1)';
const SEED = [
  `INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status, progress_mode, created_at, updated_at, dirty)
    ${range(12)} SELECT 'g' || i, 'Goal ' || i, ${sphere}, '[]', 'medium', 50, 'active', 'auto', '${T0}', '${T0}', 0 FROM c`,
  `INSERT INTO plans (id, title, goal_id, bonus_xp, status, created_at, updated_at, dirty)
    ${range(12)} SELECT 'p' || i, 'Plan ' || i, 'g' || i, 20, 'active', '${T0}', '${T0}', 0 FROM c`,
  `INSERT INTO stages (id, title, plan_id, sort_order, bonus_xp, status, gating, created_at, updated_at, dirty)
    ${range(36)} SELECT 's' || i, 'Stage ' || i, 'p' || (i / 3), i % 3, 10, CASE WHEN i % 3 = 0 THEN 'active' ELSE 'pending' END, 'sequential', '${T0}', '${T0}', 0 FROM c`,
  `INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, stage_id, deadline, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    ${range(30)} SELECT 't' || i, 'Task ' || i, 'single', 'medium', 25, CASE WHEN i % 4 = 0 THEN 'done' ELSE 'open' END,
    CASE WHEN i < 12 THEN 'g' || i END, CASE WHEN i < 12 THEN 's' || (i * 3) END, ?, '[]', 0, '[]', '${T0}', '${T0}', 0 FROM c`,
  `INSERT INTO habits (id, title, sphere_id, polarity, cadence, xp_per_check_in, coin_penalty, current_streak, best_streak, freezes_left, check_ins, is_archived, created_at, updated_at, dirty)
    ${range(12)} SELECT 'h' || i, 'Habit ' || i, ${sphere}, 'positive', '{"type":"daily"}', 5, 10, 0, 0, 1, ?, 0, '${T0}', '${T0}', 0 FROM c`,
  `INSERT INTO rewards (id, title, category, cost, icon, is_repeatable, times_redeemed, created_at, updated_at, dirty)
    ${range(16)} SELECT 'r' || i, 'Reward ' || i, CASE WHEN i % 2 = 0 THEN 'bonus' ELSE 'recovery' END, CASE WHEN i % 2 = 0 THEN 30 ELSE 0 END,
    'star', 1, 0, '${T0}', '${T0}', 0 FROM c`,
];

/** The screen's scrolling element: the tallest element that scrolls vertically and has room to. */
const SCROLLER = () => {
  let best = null;
  for (const el of document.querySelectorAll('#root *')) {
    const oy = getComputedStyle(el).overflowY;
    if ((oy === 'auto' || oy === 'scroll') && el.scrollHeight > el.clientHeight + 40 && (!best || el.clientHeight > best.clientHeight)) best = el;
  }
  return best;
};

async function until(read, ok, ms = 4000) {
  let got;
  for (const end = Date.now() + ms; ; await new Promise((r) => setTimeout(r, 40))) {
    got = await read();
    if (ok(got) || Date.now() > end) return got;
  }
}

test('one wheel turn scrolls the page from every point of the content', async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1280, 720, '/today', { now });
  const today = new Date(2026, 2, 10, 18, 0).toISOString();
  const days = JSON.stringify(Array.from({ length: 9 }, (_, d) => `2026-03-0${d + 1}`));
  for (const q of SEED) await sql(page, q, q.includes('INSERT INTO tasks') ? [today] : q.includes('INSERT INTO habits') ? [days] : []);

  const missed = [];
  for (const route of ['/today', '/goals', '/rewards', '/habits/h0', '/settings']) {
    await page.goto(new URL(route, page.url()).href);
    await page.locator('[data-tier]').waitFor({ timeout: 30000 });
    const scroller = await page.waitForFunction(SCROLLER, null, { timeout: 10000 }).then((h) => h.asElement());
    assert.ok(scroller, `${route} has something to scroll`);
    const box = await scroller.boundingBox();
    for (let row = 0; row < 6; row++) {
      for (let col = 0; col < 3; col++) {
        await scroller.evaluate((el) => { el.scrollTop = 0; });
        await until(() => scroller.evaluate((el) => el.scrollTop), (y) => y === 0);
        const x = Math.round(box.x + box.width * (col + 0.5) / 3);
        const y = Math.round(box.y + 40 + (box.height - 80) * (row + 0.5) / 6);
        await page.mouse.move(x, y);
        await page.mouse.wheel(0, 200);
        const top = await until(() => scroller.evaluate((el) => el.scrollTop), (t) => t > 0);
        if (!(top > 0)) missed.push(`${route} at ${x},${y}`);
      }
    }
  }
  assert.deepEqual(missed, [], 'the wheel scrolled the page at every point');
  await context.close();
});
