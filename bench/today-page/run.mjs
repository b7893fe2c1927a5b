#!/usr/bin/env node
// Chromium figures of the Today screen and the task list over 10,000 tasks.
//   run.mjs complete  — a real click on a row's completion control, from its press to the next paint (median)
//   run.mjs scroll    — scroll the task list to its end; frames over 50 ms
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const app = fileURLToPath(new URL('../../apps/app/', import.meta.url));
const pw = await import(pathToFileURL(createRequire(app).resolve('playwright-core')).href);
const chromium = pw.chromium ?? pw.default.chromium;
const { serve } = await import(pathToFileURL(`${app}src/components/__gallery__/serve.mjs`).href);
const dir = process.env.TODAY_BENCH_OUT ?? '/tmp/today-bench';
const what = process.argv[2] ?? 'complete';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const GOAL_MS = 50;
const STEP = Number(process.env.SCROLL_STEP ?? 300);

const { url, close } = await serve(dir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
page.on('pageerror', (e) => console.error('page error:', String(e)));
try {
  if (what === 'complete') {
    const t = performance.now();
    await page.goto(`${url}?screen=today`);
    await page.locator('[data-section="today"] [role="checkbox"]').first().waitFor({ timeout: 60000 });
    const firstPaint = performance.now() - t;
    const rows = await page.evaluate(() => document.querySelectorAll('[data-section] [role="checkbox"]').length);
    const times = [];
    // A real click of the browser's pointer on a row's box: from its press (the pointerdown's time stamp) to
    // the frame after the box shows its new state.
    for (let i = 0; i < 21; i++) {
      const at = await page.evaluate((k) => {
        const boxes = document.querySelectorAll('[data-section="today"] [role="checkbox"]');
        const box = boxes[k % boxes.length];
        if (!box) throw new Error('no rows: ' + boxes.length + ' ' + document.querySelectorAll('[role=checkbox]').length + ' ' + document.body.innerText.slice(0, 300));
        const label = box.getAttribute('aria-label');
        const was = box.getAttribute('aria-checked');
        window.__ms = undefined;
        addEventListener('pointerdown', (e) => {
          const t0 = e.timeStamp > 0 && e.timeStamp <= performance.now() ? e.timeStamp : performance.now();
          let met = false;
          const check = () => {
            if (met) return;
            const now = [...document.querySelectorAll('[role="checkbox"]')].find((b) => b.getAttribute('aria-label') === label);
            if (!now || now.getAttribute('aria-checked') === was) return void setTimeout(check, 0);
            met = true;
            mo.disconnect();
            requestAnimationFrame(() => setTimeout(() => { window.__ms = performance.now() - t0; }, 0));
          };
          const mo = new MutationObserver(check);
          mo.observe(document, { subtree: true, childList: true, attributes: true });
          setTimeout(check, 0);
        }, { capture: true, once: true });
        box.scrollIntoView({ block: 'nearest' });
        const r = box.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      }, i);
      await page.mouse.click(at.x, at.y);
      await page.waitForFunction(() => window.__ms !== undefined, null, { timeout: 60000, polling: 10 });
      times.push(await page.evaluate(() => window.__ms));
      await page.waitForTimeout(100);
    }
    const m = median(times);
    console.log(`today-complete: 10,000 tasks, ${rows} rows on Today, first render ${firstPaint.toFixed(0)} ms`);
    console.log(`today-complete: press to paint median ${m.toFixed(1)} ms (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)}), ratio to the 50 ms goal ${(m / GOAL_MS).toFixed(2)}`);
  } else {
    await page.goto(`${url}?screen=tasks`);
    await page.locator('[data-screen="tasks"] [role="checkbox"]').first().waitFor({ timeout: 60000 });
    await page.getByRole('tab', { name: 'All' }).click();
    await page.waitForTimeout(300);
    const r = await page.evaluate(async (step) => {
      const el = [...document.querySelectorAll('[data-screen="tasks"] *')].find((e) => e.scrollHeight > e.clientHeight + 100 && getComputedStyle(e).overflowY !== 'visible');
      const frames = [];
      let last = performance.now();
      const end = performance.now() + 120000;
      // `step` px a frame (300 px at 60 frames a second is a fast fling) until the end stays the end (a
      // windowed list may grow as rows are measured), or for at most two minutes.
      let still = 0;
      while (performance.now() < end && still < 3) {
        still = el.scrollTop + el.clientHeight >= el.scrollHeight - 2 ? still + 1 : 0;
        el.scrollTop += step;
        await new Promise((res) => requestAnimationFrame(res));
        const now = performance.now();
        frames.push(now - last);
        last = now;
      }
      return { frames, top: el.scrollTop + el.clientHeight, height: el.scrollHeight, rendered: document.querySelectorAll('[data-screen="tasks"] [role="checkbox"]').length };
    }, STEP);
    const over = r.frames.filter((f) => f > 50).length;
    const reached = r.top >= r.height - 2 ? 'to its end' : `to ${((100 * r.top) / r.height).toFixed(0)}% of its height (stopped at the time limit)`;
    console.log(`today-scroll: task list of 10,000 tasks (All) scrolled ${reached}: ${Math.round(r.top)} of ${Math.round(r.height)} px in ${r.frames.length} frames at ${STEP} px a frame, ${r.rendered} rows in the DOM at the end`);
    console.log(`today-scroll: frames over 50 ms ${over}, median frame ${median(r.frames).toFixed(1)} ms, worst ${Math.max(...r.frames).toFixed(1)} ms, ratio worst to 50 ms ${(Math.max(...r.frames) / GOAL_MS).toFixed(2)}`);
  }
} finally {
  await browser.close();
  close();
}
