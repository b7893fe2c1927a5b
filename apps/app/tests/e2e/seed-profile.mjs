// A profile with something on every screen, written straight into the browser build's tables: goals with plans
// and stages, tasks (some done, some on a stage), daily habits with a week of check-ins, rewards, blocks on the
// day and a week of ledger. The page reads it on its next load.
import { workerQuery } from './worker-query.mjs';

const T0 = '2026-03-01T00:00:00.000Z';
const range = (n) => `WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ${n - 1})`;
const sphere = '(SELECT id FROM spheres ORDER BY sort_order LIMIT 1)';

/** `day` is the profile's today as local date parts; deadlines, blocks and check-ins land on it and the week before. */
export async function seedProfile(page, day = new Date(2026, 2, 10)) {
  const at = (d, h, m = 0) => new Date(day.getFullYear(), day.getMonth(), day.getDate() + d, h, m).toISOString();
  const key = (d) => {
    const x = new Date(day.getFullYear(), day.getMonth(), day.getDate() + d);
    return `${x.getFullYear()}-${String(x.getMonth() + 1).padStart(2, '0')}-${String(x.getDate()).padStart(2, '0')}`;
  };
  const checkIns = JSON.stringify(Array.from({ length: 9 }, (_, d) => key(d - 9)));
  const statements = [
    [`INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status, progress_mode, created_at, updated_at, dirty)
      ${range(12)} SELECT 'g' || i, 'Goal ' || i, ${sphere}, '[]', 'medium', 50, 'active', 'auto', '${T0}', '${T0}', 0 FROM c`],
    [`INSERT INTO plans (id, title, goal_id, bonus_xp, status, created_at, updated_at, dirty)
      ${range(12)} SELECT 'p' || i, 'Plan ' || i, 'g' || i, 20, 'active', '${T0}', '${T0}', 0 FROM c`],
    [`INSERT INTO stages (id, title, plan_id, sort_order, bonus_xp, status, gating, created_at, updated_at, dirty)
      ${range(36)} SELECT 's' || i, 'Stage ' || i, 'p' || (i / 3), i % 3, 10, CASE WHEN i % 3 = 0 THEN 'active' ELSE 'pending' END, 'sequential', '${T0}', '${T0}', 0 FROM c`],
    [`INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, stage_id, deadline, subtasks, current_count, check_ins, created_at, updated_at, dirty)
      ${range(30)} SELECT 't' || i, 'Task ' || i, 'single', 'medium', 25, CASE WHEN i % 4 = 0 THEN 'done' ELSE 'open' END,
      CASE WHEN i < 12 THEN 'g' || i END, CASE WHEN i < 12 THEN 's' || (i * 3) END, ?, '[]', 0, '[]', '${T0}', '${T0}', 0 FROM c`, [at(0, 18)]],
    [`INSERT INTO habits (id, title, sphere_id, polarity, cadence, xp_per_check_in, coin_penalty, current_streak, best_streak, freezes_left, check_ins, is_archived, created_at, updated_at, dirty)
      ${range(12)} SELECT 'h' || i, 'Habit ' || i, ${sphere}, 'positive', '{"type":"daily"}', 5, 10, 0, 0, 1, ?, 0, '${T0}', '${T0}', 0 FROM c`, [checkIns]],
    [`INSERT INTO rewards (id, title, category, cost, icon, is_repeatable, times_redeemed, created_at, updated_at, dirty)
      ${range(16)} SELECT 'r' || i, 'Reward ' || i, CASE WHEN i % 2 = 0 THEN 'bonus' ELSE 'recovery' END, CASE WHEN i % 2 = 0 THEN 30 ELSE 0 END,
      'star', 1, 0, '${T0}', '${T0}', 0 FROM c`],
    [`INSERT INTO blocks (id, start, end, type, title, is_recurring, created_at, updated_at, dirty) VALUES
      ('b0', ?, ?, 'busy', 'Standup', 0, '${T0}', '${T0}', 0), ('b1', ?, ?, 'rest', 'Walk', 0, '${T0}', '${T0}', 0),
      ('b2', ?, ?, 'busy', 'Review', 0, '${T0}', '${T0}', 0)`, [at(0, 9), at(0, 10), at(0, 13), at(0, 14), at(1, 11), at(1, 12, 30)]],
    [`INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, sphere_id, updated_at, dirty)
      ${range(21)} SELECT 'l' || i, strftime('%Y-%m-%dT%H:%M:%fZ', ?, '+' || (i * 8) || ' hours'), 'task', 't' || (i % 30), 25, 5, 'paid', ${sphere}, '${T0}', 0 FROM c`, [at(-7, 9)]],
  ];
  for (const [sql, params = []] of statements) await workerQuery(page, sql, params, 'run');
}
