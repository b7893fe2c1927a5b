// Serves the throw-away export and reads the benchmark route's figures in headless chromium.
import { chromium } from 'playwright-core';
import { createServer } from '../../../scripts/serve.mjs';

const dist = process.argv[2];
const scale = process.argv[3] ?? '1';
const server = createServer(dist);
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu', '--enable-precise-memory-info'] });
try {
  const page = await (await browser.newContext()).newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/store-bench?scale=${scale}`);
  const timer = setInterval(async () => console.error('[store-bench]', await page.locator('[data-testid="bench"]').textContent().catch(() => '?')), 60_000);
  await page.waitForFunction(() => !/^running/.test(document.querySelector('[data-testid="bench"]')?.textContent ?? 'running'), null, { timeout: 900_000 });
  clearInterval(timer);
  console.log(await page.locator('[data-testid="bench"]').textContent());
} finally {
  await browser.close();
  server.close();
}
