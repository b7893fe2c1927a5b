// A lived-in profile for the chromium rounds, written straight into the page's worker database: 12 goals each
// with a plan of three stages (the first active), 30 tasks (12 on a stage, every fourth done, all due on the
// day of `now`), 12 habits checked in on the days before, 16 rewards, schedule blocks of every kind on the day
// of `now` and the next, and a week of ledger entries. Run after the first start (it points at the seeded
// life areas), then reload so the store reads it.
import { workerQuery } from './worker-query.mjs';

const T0 = '2026-03-01T00:00:00.000Z';
const range = (n) => `WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ${n - 1})`;
const sphere = '(SELECT id FROM spheres ORDER BY sort_order LIMIT 1)';
const ymd = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
const at = (now, dayOffset, hour, minute = 0) =>
  new Date(now.getFullYear(), now.getMonth(), now.getDate() + dayOffset, hour, minute).toISOString();

/** The profile as [sql, params] statements in order, for a round to run against the app's own database. */
export function seedStatements(now = new Date(2026, 2, 10, 10, 0)) {
  const out = [];
  const sql = (query, params = []) => out.push([query, params]);
  const due = at(now, 0, 18);
  const checkIns = JSON.stringify(Array.from({ length: 9 }, (_, d) => ymd(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 9 + d))));
  sql(`INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status, progress_mode, created_at, updated_at, dirty)
    ${range(12)} SELECT 'g' || i, 'Goal ' || i, ${sphere}, '[]', 'medium', 50, 'active', 'auto', '${T0}', '${T0}', 0 FROM c`);
  sql(`INSERT INTO plans (id, title, goal_id, bonus_xp, status, created_at, updated_at, dirty)
    ${range(12)} SELECT 'p' || i, 'Plan ' || i, 'g' || i, 20, 'active', '${T0}', '${T0}', 0 FROM c`);
  sql(`INSERT INTO stages (id, title, plan_id, sort_order, bonus_xp, status, gating, created_at, updated_at, dirty)
    ${range(36)} SELECT 's' || i, 'Stage ' || i, 'p' || (i / 3), i % 3, 10, CASE WHEN i % 3 = 0 THEN 'active' ELSE 'pending' END, 'sequential', '${T0}', '${T0}', 0 FROM c`);
  sql(`INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, stage_id, deadline, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    ${range(30)} SELECT 't' || i, 'Task ' || i, 'single', 'medium', 25, CASE WHEN i % 4 = 0 THEN 'done' ELSE 'open' END,
    CASE WHEN i < 12 THEN 'g' || i END, CASE WHEN i < 12 THEN 's' || (i * 3) END, ?, '[]', 0, '[]', '${T0}', '${T0}', 0 FROM c`, [due]);
  sql(`INSERT INTO habits (id, title, sphere_id, polarity, cadence, xp_per_check_in, coin_penalty, current_streak, best_streak, freezes_left, check_ins, is_archived, created_at, updated_at, dirty)
    ${range(12)} SELECT 'h' || i, 'Habit ' || i, ${sphere}, 'positive', '{"type":"daily"}', 5, 10, 0, 0, 1, ?, 0, '${T0}', '${T0}', 0 FROM c`, [checkIns]);
  sql(`INSERT INTO rewards (id, title, category, cost, icon, is_repeatable, times_redeemed, created_at, updated_at, dirty)
    ${range(16)} SELECT 'r' || i, 'Reward ' || i, CASE WHEN i % 2 = 0 THEN 'bonus' ELSE 'recovery' END, CASE WHEN i % 2 = 0 THEN 30 ELSE 0 END,
    'star', 1, 0, '${T0}', '${T0}', 0 FROM c`);
  const blocks = [
    ['b0', at(now, 0, 9), at(now, 0, 10), 'task', 't1', null, null],
    ['b1', at(now, 0, 12), at(now, 0, 12, 30), 'habit', null, 'h0', null],
    ['b2', at(now, 0, 14), at(now, 0, 15, 30), 'rest', null, null, 'Lunch walk'],
    ['b3', at(now, 1, 8), at(now, 1, 11), 'free', null, null, 'Dentist'],
  ];
  for (const b of blocks) {
    sql(`INSERT INTO blocks (id, start, "end", type, task_id, habit_id, title, is_recurring, created_at, updated_at, dirty)
      VALUES (?, ?, ?, ?, ?, ?, ?, 0, '${T0}', '${T0}', 0)`, [...b]);
  }
  // Two payouts a day for the week up to `now`, on the first goal and life area.
  for (let d = 0; d < 14; d++) {
    sql(`INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, sphere_id, goal_id, updated_at, dirty)
      VALUES (?, ?, 'task', ?, ?, ?, 'paid', ${sphere}, 'g0', '${T0}', 0)`, [`e${d}`, at(now, -Math.floor(d / 2), 8 + d % 2), `t${(d % 3) * 4}`, 25 + d, 5]);
  }
  return out;
}

export async function seedProfile(page, now = new Date(2026, 2, 10, 10, 0)) {
  for (const [query, params] of seedStatements(now)) await workerQuery(page, query, params, 'run');
}
