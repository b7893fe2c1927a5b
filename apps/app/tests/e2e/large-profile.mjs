// The large profile as plain statements (10,000 tasks, 50,000 ledger entries, 300 habits with two years
// of check-ins, 200 goals), for a page's worker database and for the host's database alike. Run them
// after the first start, which seeds the life areas they point at.
const range = (n) => `WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ${n - 1})`;
const T0 = '2024-01-01T00:00:00.000Z';
const days = JSON.stringify(Array.from({ length: 730 }, (_, d) => new Date(Date.UTC(2024, 0, 1) + d * 86400000).toISOString().slice(0, 10)));

export const LARGE_PROFILE = [
  { sql: `INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status, progress_mode, created_at, updated_at, dirty)
    ${range(200)} SELECT 'g' || i, 'goal ' || i, (SELECT id FROM spheres LIMIT 1), '[]', 'medium', 50, 'active', 'auto', '${T0}', '${T0}', 0 FROM c`, params: [] },
  { sql: `INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, deadline, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    ${range(10000)} SELECT 't' || i, 'task ' || i, 'single', 'medium', 25, CASE WHEN i % 3 = 0 THEN 'done' ELSE 'open' END,
    CASE WHEN i % 5 = 0 THEN 'g' || (i % 200) END, strftime('%Y-%m-%dT%H:%M:%fZ', '${T0}', '+' || i || ' hours'), '[]', 0, '[]', '${T0}', '${T0}', 0 FROM c`, params: [] },
  { sql: `INSERT INTO habits (id, title, sphere_id, polarity, cadence, xp_per_check_in, coin_penalty, current_streak, best_streak, freezes_left, check_ins, is_archived, created_at, updated_at, dirty)
    ${range(300)} SELECT 'h' || i, 'habit ' || i, (SELECT id FROM spheres LIMIT 1), 'positive', '{"type":"daily"}', 5, 10, 0, 0, 1, ?, 0, '${T0}', '${T0}', 0 FROM c`, params: [days] },
  { sql: `INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, updated_at, dirty)
    ${range(50000)} SELECT 'e' || i, strftime('%Y-%m-%dT%H:%M:%fZ', '${T0}', '+' || i || ' minutes'), 'task', 't' || (i % 10000), 25, 5, 'paid', '${T0}', 0 FROM c`, params: [] },
];
