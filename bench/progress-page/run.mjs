#!/usr/bin/env node
// Chromium figures of statistics and profile over 50,000 ledger entries, 10,000 tasks and 300 habits with two
// years of daily check-ins: mount to the paint that shows the chart (goal 300 ms), and a press on the period
// switch to the next paint (goal 100 ms). Medians.
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const app = fileURLToPath(new URL('../../apps/app/', import.meta.url));
const pw = await import(pathToFileURL(createRequire(app).resolve('playwright-core')).href);
const chromium = pw.chromium ?? pw.default.chromium;
const { serve } = await import(pathToFileURL(`${app}src/components/__gallery__/serve.mjs`).href);
const dir = process.env.PROGRESS_BENCH_OUT ?? '/tmp/progress-bench';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const PAINT_GOAL = 300;
const SWITCH_GOAL = 100;
const PAINT = 'new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))';
const line = (name, xs, goal) =>
  console.log(`${name} median ${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)}), ratio to the ${goal} ms goal ${(median(xs) / goal).toFixed(2)}`);

const { url, close } = await serve(dir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
page.on('pageerror', (e) => console.error('page error:', String(e)));
try {
  await page.goto(url);
  await page.waitForFunction(() => typeof window.mount === 'function', null, { timeout: 60000 });
  for (const [which, ready] of [['stats', '[data-chart="xp-day"]'], ['profile', '[data-chart^="growth"]']]) {
    const mounts = [];
    for (let i = 0; i < 9; i++) {
      mounts.push(
        await page.evaluate(async ([which, ready, paint]) => {
          const t = performance.now();
          window.mount(which);
          while (!document.querySelector(ready)) await new Promise((res) => requestAnimationFrame(res));
          await eval(paint);
          const ms = performance.now() - t;
          window.unmount();
          return ms;
        }, [which, ready, PAINT]),
      );
    }
    line(`progress-paint: ${which}, mount to paint`, mounts, PAINT_GOAL);
  }
  await page.evaluate(() => window.mount('stats'));
  await page.locator('[data-stats-period]').waitFor();
  await page.waitForTimeout(500);
  const switches = [];
  for (let i = 0; i < 12; i++) {
    const label = i % 2 ? '30 days' : '7 days';
    switches.push(
      await page.evaluate(async ([label, paint]) => {
        const tab = [...document.querySelectorAll('[data-stats-period] [role="tab"]')].find((e) => e.textContent.trim() === label);
        const t = performance.now();
        tab.click();
        await eval(paint);
        return performance.now() - t;
      }, [label, PAINT]),
    );
    await page.waitForTimeout(100);
  }
  line('progress-paint: statistics period switch, press to paint', switches, SWITCH_GOAL);
} finally {
  await browser.close();
  close();
}
