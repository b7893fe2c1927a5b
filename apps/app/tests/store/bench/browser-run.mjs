// Serves the throw-away export and reads the benchmark route's figures in headless chromium.
import { chromium } from 'playwright-core';
import { createServer } from '../../../scripts/serve.mjs';

const dist = process.argv[2];
const scale = process.argv[3] ?? '1';
const server = createServer(dist);
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu', '--enable-precise-memory-info', '--js-flags=--expose-gc'] });
let failed = false;
try {
  const page = await (await browser.newContext()).newPage();
  page.on('pageerror', (e) => console.error('[store-bench] page error:', e.message));
  await page.goto(`http://127.0.0.1:${server.address().port}/store-bench?scale=${scale}`);
  const bench = page.locator('[data-testid="bench"]');
  // The route shows once the app's own store is ready; a missing route would show the not-found screen.
  await bench.waitFor({ timeout: 120_000 }).catch(async () => {
    const text = await page.evaluate(() => document.body.innerText.replace(/\s+/g, ' ').slice(-300));
    throw new Error(`the benchmark route did not show; the page says: ${text}`);
  });
  const timer = setInterval(async () => console.error('[store-bench]', await bench.textContent().catch(() => '?')), 60_000);
  try {
    await page.waitForFunction(() => !/^running/.test(document.querySelector('[data-testid="bench"]')?.textContent ?? 'running'), null, { timeout: 900_000 });
  } finally {
    clearInterval(timer);
  }
  const out = await bench.textContent();
  console.log(out);
  failed = /^failed/.test(out ?? '');
} finally {
  await browser.close();
  server.close();
}
if (failed) process.exit(1);
