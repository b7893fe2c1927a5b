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
  const work = [];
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
    const metric = (name) => metrics.find((m) => m.name === name).value;
    heaps.push(metric('JSHeapUsedSize') / 1048576);
    // Script, style and layout time of the page: less shaken than wall time on a busy machine.
    work.push((metric('ScriptDuration') + metric('RecalcStyleDuration') + metric('LayoutDuration')) * 1000);
    times.push(r.rendered);
    fcp.push(r.fcp);
    await page.close();
  }
  return { rendered: median(times), fcp: median(fcp), heap: median(heaps), work: median(work) };
}

try {
  const divs = await measure('divs');
  const cards = await measure('cards');
  if (process.env.MORE) for (const k of ['views', 'pressables']) console.log(k, await measure(k));
  const f = (n) => n.toFixed(1);
  const line = (name, r) =>
    console.log(`${name}: first paint ${f(r.fcp)} ms, list painted ${f(r.rendered)} ms, script+style+layout ${f(r.work)} ms, heap ${f(r.heap)} MiB`);
  line('1,000 plain divs', divs);
  line('1,000 task cards', cards);
  const x = (a, b) => `${(a / b).toFixed(2)}x`;
  console.log(`ratio (cards / divs): list painted ${x(cards.rendered, divs.rendered)}, script+style+layout ${x(cards.work, divs.work)}, heap ${x(cards.heap, divs.heap)} (goal: at most 3x)`);
} finally {
  await browser.close();
  close();
}
