// The schedule's week as a user meets it, shared by the browser's and the window's benchmarks: the page's clock in
// the densest week of a year of data, and an in-page clock from a pointer event's own time stamp to the frame that
// shows the week's chips.
import { LARGE_PROFILE } from '../../apps/app/tests/e2e/large-profile.mjs';
import { yearOfBlocks, yearOfBlocksSql } from '../shell-lib.mjs';

// The year is laid around this day, inside the large profile's two years of deadlines and check-ins.
export const YEAR_AROUND = new Date(2024, 9, 2, 12);

const DAY_START = 4;
const pad = (n) => String(n).padStart(2, '0');
const dayOf = (d) => {
  const x = new Date(d.getTime() - DAY_START * 3_600_000);
  return `${x.getFullYear()}-${pad(x.getMonth() + 1)}-${pad(x.getDate())}`;
};
const mondayOf = (key) => {
  const [y, m, d] = key.split('-').map(Number);
  const x = new Date(y, m - 1, d, 12);
  x.setDate(x.getDate() - ((x.getDay() + 6) % 7));
  return x;
};

/**
 * The week of the year with the most chips (its timed blocks, its series' occurrences, the open tasks due in it):
 * its Wednesday at noon, for the page's clock, and the count.
 */
export function densestWeek() {
  const count = new Map();
  const add = (key, n = 1) => {
    const k = mondayOf(key).getTime();
    count.set(k, (count.get(k) ?? 0) + n);
  };
  for (const [, start, , , , recurring] of yearOfBlocks(YEAR_AROUND)) if (!recurring) add(dayOf(new Date(start)));
  // The large profile's open tasks (two of three) fall due an hour apart from its first day.
  for (let i = 0; i < 10_000; i++) if (i % 3) add(dayOf(new Date(Date.UTC(2024, 0, 1) + i * 3_600_000)));
  const series = yearOfBlocks(YEAR_AROUND).filter((r) => r[5]).length;
  const [monday, n] = [...count].sort((a, b) => b[1] - a[1] || a[0] - b[0])[0];
  const wed = new Date(monday);
  wed.setDate(wed.getDate() + 2);
  return { clock: wed, chips: n + series };
}

/** The large profile and the year of blocks, as statements. */
export const YEAR_PROFILE = () => [...LARGE_PROFILE, ...yearOfBlocksSql(YEAR_AROUND)];

/**
 * In-page script (a function's body, for the browser's evaluate and WebDriver alike): arms the clock for the next
 * click. The click's time stamp starts it; it stops at the end of the frame that draws the shown week's seven
 * columns, new ones, each with every chip it means to draw, and with data (`data`) some chips and the all-day row.
 * Answers in window.__sched: {ms, stamped} or {error}.
 */
export const ARM_WEEK = (data) => `(() => {
  window.__sched = undefined;
  const visible = (sel) => [...document.querySelectorAll(sel)].filter((e) => e.offsetParent !== null);
  const before = visible('[data-day-col]').map((c) => c.dataset.dayCol).join();
  const ready = () => {
    const cols = visible('[data-day-col][data-drawn]');
    if (cols.length !== 7 || cols.map((c) => c.dataset.dayCol).join() === before) return false;
    if (!cols.every((c) => c.querySelectorAll('[data-item-key]').length === Number(c.dataset.drawn))) return false;
    return !${data} || (cols.some((c) => c.dataset.drawn !== '0') && visible('[data-all-day-key]').length > 0);
  };
  addEventListener('click', (e) => {
    // The event's time stamp, on the page's clock; a stamp off that clock would be the handler's time instead.
    const at = performance.now();
    const stamped = e.timeStamp > 0 && e.timeStamp <= at && at - e.timeStamp < 10000;
    const t0 = stamped ? e.timeStamp : at;
    let done = false;
    const end = (r) => { if (done) return; done = true; mo.disconnect(); window.__sched = r; };
    // Looked at on each change of the document and before each frame; once it holds, the frame after the next
    // animation frame's callbacks is the one that draws it, and a task queued there runs after its paint.
    const check = () => {
      if (done) return;
      if (ready()) {
        done = true;
        mo.disconnect();
        const shown = performance.now();
        requestAnimationFrame(() => setTimeout(() => { window.__sched = { ms: performance.now() - t0, stamped, handler: at - t0, shown: shown - t0 }; }, 0));
      } else if (performance.now() - t0 > 60000) end({ error: 'the week did not show: ' + visible('[data-day-col]').map((c) => c.dataset.dayCol + ':' + c.dataset.drawn).join() });
    };
    const mo = new MutationObserver(check);
    mo.observe(document, { subtree: true, childList: true, attributes: true });
    const frame = () => { check(); if (!done) requestAnimationFrame(frame); };
    requestAnimationFrame(frame);
    setTimeout(check, 0);
  }, { capture: true, once: true });
})()`;

/** In-page: the centre of the shown element, in the page's pixels (`sel` a selector). */
export const CENTRE = (sel) => `(() => {
  const el = [...document.querySelectorAll(${JSON.stringify(sel)})].find((e) => e.offsetParent !== null);
  if (!el) return null;
  const b = el.getBoundingClientRect();
  return { x: b.left + b.width / 2, y: b.top + b.height / 2, sx: window.screenX, sy: window.screenY };
})()`;

export const NAV = '[data-nav="/schedule"]';
export const NEXT = '[role="button"][aria-label="Next week"]';
export const PREV = '[role="button"][aria-label="Previous week"]';

/** In-page expression: whether the schedule is drawn, hidden, before its first visit (the page does so once idle). */
export const DRAWN_AHEAD = `(() => {
  const el = document.querySelector('[data-screen="schedule"]');
  return !!el && el.offsetParent === null;
})()`;

/** The drawn week's chips and all-day entries, for the report. */
export const DRAWN = `(() => {
  const v = (sel) => [...document.querySelectorAll(sel)].filter((e) => e.offsetParent !== null).length;
  return { chips: v('[data-day-col] [data-item-key]'), allDay: v('[data-all-day-key]') };
})()`;
