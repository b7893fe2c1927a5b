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

const range = (n) => `WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ${n - 1})`;
const T0 = '2024-01-01T00:00:00.000Z';

/** 10,000 tasks, 50,000 ledger entries, 300 habits with two years of check-ins, 200 goals. */
export async function fillLargeProfile(page) {
  const days = JSON.stringify(Array.from({ length: 730 }, (_, d) => new Date(Date.UTC(2024, 0, 1) + d * 86400000).toISOString().slice(0, 10)));
  await workerQuery(page, `INSERT INTO goals (id, title, primary_sphere_id, secondary_sphere_ids, difficulty, bonus_xp, status, progress_mode, created_at, updated_at, dirty)
    ${range(200)} SELECT 'g' || i, 'goal ' || i, (SELECT id FROM spheres LIMIT 1), '[]', 'medium', 50, 'active', 'auto', '${T0}', '${T0}', 0 FROM c`);
  await workerQuery(page, `INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, deadline, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    ${range(10000)} SELECT 't' || i, 'task ' || i, 'single', 'medium', 25, CASE WHEN i % 3 = 0 THEN 'done' ELSE 'open' END,
    CASE WHEN i % 5 = 0 THEN 'g' || (i % 200) END, strftime('%Y-%m-%dT%H:%M:%fZ', '${T0}', '+' || i || ' hours'), '[]', 0, '[]', '${T0}', '${T0}', 0 FROM c`);
  await workerQuery(page, `INSERT INTO habits (id, title, sphere_id, polarity, cadence, xp_per_check_in, coin_penalty, current_streak, best_streak, freezes_left, check_ins, is_archived, created_at, updated_at, dirty)
    ${range(300)} SELECT 'h' || i, 'habit ' || i, (SELECT id FROM spheres LIMIT 1), 'positive', '{"type":"daily"}', 5, 10, 0, 0, 1, ?, 0, '${T0}', '${T0}', 0 FROM c`, [days]);
  await workerQuery(page, `INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, updated_at, dirty)
    ${range(50000)} SELECT 'e' || i, strftime('%Y-%m-%dT%H:%M:%fZ', '${T0}', '+' || i || ' minutes'), 'task', 't' || (i % 10000), 25, 5, 'paid', '${T0}', 0 FROM c`);
}

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
