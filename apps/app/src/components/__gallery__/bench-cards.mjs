#!/usr/bin/env node
// 1,000 task cards against 1,000 plain divs with the same text, in headless chromium: time from
// navigation to the paint after the list rendered, and the JS heap once rendered (median of runs).
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const dir = process.argv[2] ?? '/tmp/ui-gallery';
const RUNS = Number(process.env.RUNS ?? 7);
const { url, close } = await serve(dir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--enable-precise-memory-info'] });
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function measure(kind) {
  const times = [];
  const fcp = [];
  const heaps = [];
  for (let i = 0; i < RUNS; i++) {
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(`${url}?theme=dark&bench=${kind}`);
    await page.waitForFunction(() => window.__rendered > 0, null, { timeout: 30000 });
    const r = await page.evaluate(() => ({
      rendered: window.__rendered,
      fcp: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
    }));
    await cdp.send('HeapProfiler.collectGarbage');
    const { metrics } = await cdp.send('Performance.getMetrics');
    heaps.push(metrics.find((m) => m.name === 'JSHeapUsedSize').value / 1048576);
    times.push(r.rendered);
    fcp.push(r.fcp);
    await page.close();
  }
  return { rendered: median(times), fcp: median(fcp), heap: median(heaps) };
}

try {
  const divs = await measure('divs');
  const cards = await measure('cards');
  if (process.env.MORE) for (const k of ['views', 'pressables']) console.log(k, await measure(k));
  const f = (n) => n.toFixed(1);
  console.log(`1,000 plain divs : first paint ${f(divs.fcp)} ms, list painted ${f(divs.rendered)} ms, heap ${f(divs.heap)} MiB`);
  console.log(`1,000 task cards : first paint ${f(cards.fcp)} ms, list painted ${f(cards.rendered)} ms, heap ${f(cards.heap)} MiB`);
  console.log(`ratio (cards / divs): list painted ${(cards.rendered / divs.rendered).toFixed(2)}x, heap ${(cards.heap / divs.heap).toFixed(2)}x (goal: at most 3x)`);
} finally {
  await browser.close();
  close();
}
