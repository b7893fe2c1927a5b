// What the wheel rounds of both builds share (wheel-flow.mjs in chromium, wheel-window.mjs in the desktop
// window): the profile of seed-profile.mjs, the screens, the fixed clock, how a screen's scrolling element is
// found and the grid of pointer points over it.
import { seedStatements } from '../seed-profile.mjs';

/** The page's clock: the seed's deadlines and check-ins sit around it. */
export const NOW = new Date(2026, 2, 10, 10, 0);
export const ROUTES = ['/today', '/goals', '/goals/g0', '/goals/g0/stages/s0', '/rewards', '/habits/h0', '/settings'];

/**
 * [sql, params] statements, run in order against the app's own database; the first goal's plan, and its first stage's
 * task list, are taller than the window.
 */
export const SEED = [
  ...seedStatements(NOW),
  [`INSERT INTO stages (id, title, plan_id, sort_order, bonus_xp, status, gating, created_at, updated_at, dirty)
    WITH RECURSIVE c(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM c WHERE i < 11)
    SELECT 'x' || i, 'Later stage ' || i, 'p0', i, 10, 'pending', 'sequential', '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z', 0 FROM c`, []],
  [`INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, stage_id, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 13)
    SELECT 'st' || i, 'Stage task ' || i, 'single', 'medium', 25, 'open', 'g0', 's0', '[]', 0, '[]', '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z', 0 FROM c`, []],
];

/** In the page: the phone schedule's floating button and the hour grid's scroller under it, each as a box. */
export function FAB_OVER_GRID() {
  const fab = document.querySelector('[data-schedule-fab]');
  if (!fab || !fab.getClientRects().length) return null;
  const r = fab.getBoundingClientRect();
  const x = r.left + r.width / 2;
  const y = r.top + r.height / 2;
  let el = document.elementsFromPoint(x, y).find((e) => !fab.contains(e));
  while (el && !(['auto', 'scroll'].includes(getComputedStyle(el).overflowY) && el.scrollHeight > el.clientHeight + 40)) el = el.parentElement;
  if (!el) return null;
  window.__scroller = el;
  return { x: Math.round(x), y: Math.round(y) };
}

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
