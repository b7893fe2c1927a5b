// What the wheel rounds of both builds share (wheel-flow.mjs in chromium, wheel-window.mjs in the desktop
// window): a profile with enough goals, stages, habits, rewards and tasks to scroll, the screens, the fixed
// clock, how a screen's scrolling element is found and the grid of pointer points over it.

/** The page's clock: the seed's deadlines and check-ins sit around it. */
export const NOW = new Date(2026, 2, 10, 10, 0);
export const ROUTES = ['/today', '/goals', '/rewards', '/habits/h0', '/settings'];

const T0 = '2026-03-01T00:00:00.000Z';
const range = (n) => `WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ${n - 1})`;
const sphere = '(SELECT id FROM spheres ORDER BY sort_order LIMIT 1)';
const due = new Date(2026, 2, 10, 18, 0).toISOString();
const checkIns = JSON.stringify(Array.from({ length: 9 }, (_, d) => `2026-03-0${d + 1}`));

/** [sql, params] statements, run in order against the app's own database. */
export const SEED = [
  [`INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status, progress_mode, created_at, updated_at, dirty)
    ${range(12)} SELECT 'g' || i, 'Goal ' || i, ${sphere}, '[]', 'medium', 50, 'active', 'auto', '${T0}', '${T0}', 0 FROM c`, []],
  [`INSERT INTO plans (id, title, goal_id, bonus_xp, status, created_at, updated_at, dirty)
    ${range(12)} SELECT 'p' || i, 'Plan ' || i, 'g' || i, 20, 'active', '${T0}', '${T0}', 0 FROM c`, []],
  [`INSERT INTO stages (id, title, plan_id, sort_order, bonus_xp, status, gating, created_at, updated_at, dirty)
    ${range(36)} SELECT 's' || i, 'Stage ' || i, 'p' || (i / 3), i % 3, 10, CASE WHEN i % 3 = 0 THEN 'active' ELSE 'pending' END, 'sequential', '${T0}', '${T0}', 0 FROM c`, []],
  [`INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, stage_id, deadline, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    ${range(30)} SELECT 't' || i, 'Task ' || i, 'single', 'medium', 25, CASE WHEN i % 4 = 0 THEN 'done' ELSE 'open' END,
    CASE WHEN i < 12 THEN 'g' || i END, CASE WHEN i < 12 THEN 's' || (i * 3) END, ?, '[]', 0, '[]', '${T0}', '${T0}', 0 FROM c`, [due]],
  [`INSERT INTO habits (id, title, sphere_id, polarity, cadence, xp_per_check_in, coin_penalty, current_streak, best_streak, freezes_left, check_ins, is_archived, created_at, updated_at, dirty)
    ${range(12)} SELECT 'h' || i, 'Habit ' || i, ${sphere}, 'positive', '{"type":"daily"}', 5, 10, 0, 0, 1, ?, 0, '${T0}', '${T0}', 0 FROM c`, [checkIns]],
  [`INSERT INTO rewards (id, title, category, cost, icon, is_repeatable, times_redeemed, created_at, updated_at, dirty)
    ${range(16)} SELECT 'r' || i, 'Reward ' || i, CASE WHEN i % 2 = 0 THEN 'bonus' ELSE 'recovery' END, CASE WHEN i % 2 = 0 THEN 30 ELSE 0 END,
    'star', 1, 0, '${T0}', '${T0}', 0 FROM c`, []],
];

/** The screen's scrolling element (run in the page): the tallest element that scrolls vertically and has room to. */
export function SCROLLER() {
  let best = null;
  for (const el of document.querySelectorAll('#root *')) {
    const oy = getComputedStyle(el).overflowY;
    if ((oy === 'auto' || oy === 'scroll') && el.scrollHeight > el.clientHeight + 40 && (!best || el.clientHeight > best.clientHeight)) best = el;
  }
  return best;
}

/** 18 points over a box (6 rows of 3), clear of its top and bottom 40 px. */
export function gridPoints(box) {
  const points = [];
  for (let row = 0; row < 6; row++) {
    for (let col = 0; col < 3; col++) {
      points.push([Math.round(box.x + box.width * (col + 0.5) / 3), Math.round(box.y + 40 + (box.height - 80) * (row + 0.5) / 6)]);
    }
  }
  return points;
}
