// What the wheel rounds of both builds share (wheel-flow.mjs in chromium, wheel-window.mjs in the desktop
// window): the profile of seed-profile.mjs, the screens, the fixed clock, how a screen's scrolling element is
// found and the grid of pointer points over it.
import { seedStatements } from '../seed-profile.mjs';

/** The page's clock: the seed's deadlines and check-ins sit around it. */
export const NOW = new Date(2026, 2, 10, 10, 0);
export const ROUTES = ['/today', '/goals', '/rewards', '/habits/h0', '/settings'];

/** [sql, params] statements, run in order against the app's own database. */
export const SEED = seedStatements(NOW);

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
