#!/usr/bin/env node
// Chromium figures of the goal page over a goal of 50 stages and 2,000 tasks: mount to the paint that shows
// its stages, and a click on the last open task of a stage to the next paint (medians; goal 100 ms each).
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const app = fileURLToPath(new URL('../../apps/app/', import.meta.url));
const pw = await import(pathToFileURL(createRequire(app).resolve('playwright-core')).href);
const chromium = pw.chromium ?? pw.default.chromium;
const { serve } = await import(pathToFileURL(`${app}src/components/__gallery__/serve.mjs`).href);
const dir = process.env.GOAL_BENCH_OUT ?? '/tmp/goal-bench';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const GOAL_MS = 100;
// The paint that shows a change: after the next animation frame has been drawn.
const PAINT = 'new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))';

const { url, close } = await serve(dir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
page.on('pageerror', (e) => console.error('page error:', String(e)));
try {
  await page.goto(url);
  await page.waitForFunction(() => typeof window.mountGoal === 'function', null, { timeout: 60000 });
  const mounts = [];
  let rendered = 0;
  for (let i = 0; i < 9; i++) {
    const r = await page.evaluate(async (paint) => {
      const t = performance.now();
      window.mountGoal();
      while (!document.querySelector('[data-stage]')) await new Promise((res) => requestAnimationFrame(res));
      await eval(paint);
      const ms = performance.now() - t;
      const rows = document.querySelectorAll('[data-stage], [role="checkbox"]').length;
      window.unmountGoal();
      return { ms, rows };
    }, PAINT);
    mounts.push(r.ms);
    rendered = r.rows;
  }
  await page.evaluate(() => window.mountGoal());
  await page.locator('[role="checkbox"][aria-label="Task 1 of stage 1"]').waitFor({ timeout: 30000 });
  await page.waitForTimeout(500);
  const closes = [];
  for (let i = 0; i < 11; i++) {
    closes.push(
      await page.evaluate(async (paint) => {
        const box = document.querySelector('[role="checkbox"][aria-label="Task 1 of stage 1"]');
        if (!box) throw new Error('no open task in the first stage');
        const t = performance.now();
        box.click();
        await eval(paint);
        return performance.now() - t;
      }, PAINT),
    );
    // Dismiss the offer to close the stage and reopen the task, outside the measurement.
    await page.getByRole('button', { name: 'Later' }).click();
    await page.evaluate(() => window.resetFirstStage());
    await page.locator('[role="checkbox"][aria-label="Task 1 of stage 1"][aria-checked="false"]').waitFor();
    await page.waitForTimeout(150);
  }
  const m = median(mounts);
  const c = median(closes);
  console.log(`goal-detail: 50 stages, 2,000 tasks; ${rendered} stage rows and task cards mounted of 2,050`);
  console.log(`goal-detail: mount to paint median ${m.toFixed(1)} ms (min ${Math.min(...mounts).toFixed(1)}, max ${Math.max(...mounts).toFixed(1)}), ratio to the ${GOAL_MS} ms goal ${(m / GOAL_MS).toFixed(2)}`);
  console.log(`goal-detail: last task of a stage, click to paint median ${c.toFixed(1)} ms (min ${Math.min(...closes).toFixed(1)}, max ${Math.max(...closes).toFixed(1)}), ratio to the ${GOAL_MS} ms goal ${(c / GOAL_MS).toFixed(2)}`);
} finally {
  await browser.close();
  close();
}
