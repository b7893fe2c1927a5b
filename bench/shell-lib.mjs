// Shared by the shell benchmarks: the exported web build on a local server in headless chromium, and
// the large profile written straight into the page's database.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const app = path.join(root, 'apps/app');
const { chromium } = await import(path.join(app, 'node_modules/playwright-core/index.mjs'));
const { createServer } = await import(path.join(app, 'scripts/serve.mjs'));

export async function start() {
  const server = createServer(process.env.TALLOWIND_DIST ?? path.join(app, 'dist'));
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
  return { base: `http://127.0.0.1:${server.address().port}`, browser, stop: async () => { await browser.close(); server.close(); } };
}

// A browser of its own on a profile kept in `dir`, as a user's is: chromium's off-the-record contexts
// (what browser.newContext gives) keep the origin-private files in memory behind a far dearer read.
export const persistentContext = (dir, options = {}) =>
  chromium.launchPersistentContext(dir, { executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'], ...options });

// Marks the first frame painted after the chrome appears; the index page's own first paint is the splash.
export const FIRST_SCREEN_PROBE = () => {
  // Also when the database worker answers its open, to tell the database's share from the shell's.
  const W = window.Worker;
  window.Worker = function (...args) {
    const w = new W(...args);
    w.addEventListener('message', (e) => { if (e.data && e.data.id === 1 && window.__dbOpen === undefined) window.__dbOpen = performance.now(); });
    return w;
  };
  window.Worker.prototype = W.prototype;
  const seen = () => {
    if (!document.querySelector('[data-placeholder], [data-tier] [role="heading"]')) return false;
    requestAnimationFrame(() => requestAnimationFrame(() => { window.__firstScreen = performance.now(); }));
    return true;
  };
  const mo = new MutationObserver(() => seen() && mo.disconnect());
  addEventListener('DOMContentLoaded', () => seen() || mo.observe(document.body, { childList: true, subtree: true }));
};

// Time of the frame after Today's screen is in the document (the store renders nothing before it is ready).
export const TODAY_PROBE = () => {
  const seen = () => {
    if (!document.querySelector('[data-screen="today"]')) return false;
    requestAnimationFrame(() => setTimeout(() => { window.__today = performance.now(); }, 0));
    return true;
  };
  const mo = new MutationObserver(() => seen() && mo.disconnect());
  addEventListener('DOMContentLoaded', () => seen() || mo.observe(document.body, { childList: true, subtree: true }));
};

// The page's clock set to `at` (ms) for a context's every load, as an init script's argument: only `Date` moves, so
// frames, timers and performance.now stay the browser's own (Playwright's clock replaces them by timers).
export const FIXED_CLOCK = (at) => {
  const Real = Date;
  const offset = at - Real.now();
  window.Date = class Fixed extends Real {
    constructor(...a) { if (a.length) super(...a); else super(Real.now() + offset); }
    static now() { return Real.now() + offset; }
  };
};

export async function bootFigures(page) {
  await page.waitForFunction(() => window.__firstScreen !== undefined, null, { timeout: 120000 });
  return page.evaluate(() => ({
    index: performance.getEntriesByName('first-paint')[0]?.startTime ?? performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
    screen: window.__firstScreen,
    db: window.__dbOpen,
  }));
}

export async function workerQuery(page, sql, params = []) {
  const worker = page.workers()[0];
  return worker.evaluate(([sql, params]) => new Promise((resolve, reject) => {
    const id = 800000 + Math.floor(Math.random() * 1000);
    const original = self.postMessage;
    self.postMessage = (msg) => {
      if (msg && msg.id === id) { self.postMessage = original; return msg.ok ? resolve(msg.json !== undefined ? JSON.parse(msg.json) : msg.rows) : reject(new Error(msg.error.message)); }
      return original.call(self, msg);
    };
    self.onmessage({ data: { id, op: 'query', sql, params, method: 'run' } });
  }), [sql, params]);
}

const { LARGE_PROFILE } = await import(path.join(app, 'tests/e2e/large-profile.mjs'));

/** 10,000 tasks, 50,000 ledger entries, 300 habits with two years of check-ins, 200 goals. */
export async function fillLargeProfile(page) {
  for (const { sql, params } of LARGE_PROFILE) await workerQuery(page, sql, params);
}

export const YEAR_BLOCKS = 2000;
export const YEAR_SERIES = 50;

/**
 * A year of the schedule as rows of the blocks table: 2,000 blocks over the 365 days from 300 days before `now`, and
 * 50 weekly series begun a year before it, each row [id, start, end, type, title, is_recurring, recurrence_rule,
 * time_zone]. `now` is the page's clock where a benchmark fixes it.
 */
export function yearOfBlocks(now = new Date()) {
  const rows = [];
  const first = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 300);
  for (let i = 0; i < YEAR_BLOCKS; i++) {
    const d = new Date(first.getFullYear(), first.getMonth(), first.getDate() + (i % 365));
    const s = new Date(d.getFullYear(), d.getMonth(), d.getDate(), 7 + (i % 12), (i % 4) * 15);
    const e = new Date(s.getTime() + (30 + (i % 4) * 15) * 60_000);
    rows.push([`year-${i}`, s.toISOString(), e.toISOString(), i % 3 === 0 ? 'rest' : 'free', `Block ${i}`, 0, null, null]);
  }
  const days = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];
  const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
  for (let i = 0; i < YEAR_SERIES; i++) {
    const d = new Date(now.getTime() - 365 * 86_400_000);
    const s = new Date(d.getFullYear(), d.getMonth(), d.getDate() + (i % 7), 6 + (i % 15), 0);
    const e = new Date(s.getTime() + 45 * 60_000);
    rows.push([`series-${i}`, s.toISOString(), e.toISOString(), 'free', `Series ${i}`, 1, `RRULE:FREQ=WEEKLY;BYDAY=${days[i % 7]}`, zone]);
  }
  return rows;
}

export const YEAR_COLUMNS = 'id, start, end, type, title, is_recurring, recurrence_rule, time_zone, created_at, updated_at, dirty';

/** The rows of `yearOfBlocks` as insert statements of 200 rows each. */
export function yearOfBlocksSql(now = new Date()) {
  const rows = yearOfBlocks(now);
  const out = [];
  for (let i = 0; i < rows.length; i += 200) {
    const chunk = rows.slice(i, i + 200);
    out.push({ sql: `insert into blocks (${YEAR_COLUMNS}) values ${chunk.map(() => '(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)').join(', ')}`, params: chunk.flatMap((r) => [...r, r[1], r[1]]) });
  }
  return out;
}

/** The year of blocks written straight into the page's database. */
export async function fillYearOfBlocks(page, now = new Date()) {
  for (const { sql, params } of yearOfBlocksSql(now)) await workerQuery(page, sql, params);
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Each tab screen with what shows its content on the large profile.
export const SCREENS = {
  today: '[data-section="overdue"] [role="checkbox"]',
  tasks: '[data-screen="tasks"] [role="checkbox"]',
  goals: '[data-screen="goals"] [data-goal-row]',
  habits: '[data-screen="habits"] [data-habit-row]',
  schedule: '[data-screen="schedule"] [data-drag-task]',
};

// Arms a probe: the first trusted input event of `type` starts the clock at the event's own time stamp
// (for a click, the press: its pointerdown), the frame after `done()` holds stops it. Returns nothing;
// `inputSettled` reads the figure; the marks interact-start, -done and -end let a trace find it.
export function armInput(page, type, doneSrc) {
  return page.evaluate(([type, doneSrc]) => {
    const done = new Function(`return (${doneSrc})()`);
    window.__t0 = undefined;
    window.__t1 = undefined;
    addEventListener(type === 'click' ? 'pointerdown' : type, (e) => {
      if (window.__t0 === undefined) performance.mark('interact-start');
      window.__t0 ??= e.timeStamp > 0 && e.timeStamp <= performance.now() ? e.timeStamp : performance.now();
      // Checked at each change of the document as well as on timers: a timer polled after the change can run
      // only after the frame that drew it, and the clock would then wait for the frame after that one.
      let met = false;
      const mo = new MutationObserver(() => check());
      const check = () => {
        if (met) return;
        if (!done()) return void setTimeout(check, 0);
        met = true;
        mo.disconnect();
        performance.mark('interact-done');
        requestAnimationFrame(() => setTimeout(() => { window.__t1 = performance.now(); performance.mark('interact-end'); }, 0));
      };
      mo.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
      // After the event's own handlers have run.
      setTimeout(check, 0);
    }, { capture: true, once: true });
  }, [type, doneSrc]);
}
export async function inputSettled(page) {
  await page.waitForFunction(() => window.__t1 !== undefined, null, { timeout: 60000, polling: 10 });
  return page.evaluate(() => window.__t1 - window.__t0);
}
