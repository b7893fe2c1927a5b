// Loads the exported app in headless chromium and sums the brotli-compressed size of every script
// the index page fetches before the first route's own chunk.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const appDir = path.resolve(here, '../../apps/app');
const dist = path.join(appDir, 'dist');
const require = createRequire(path.join(appDir, 'package.json'));
const { chromium } = require('playwright-core');
const { createServer } = await import(path.join(appDir, 'scripts/serve.mjs'));

const server = createServer(dist);
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage();
  const scripts = [];
  let routeSeen = false;
  page.on('request', (req) => {
    const p = new URL(req.url()).pathname;
    if (!p.endsWith('.js') || routeSeen) return;
    if (/\/today-[0-9a-f]+\.js$/.test(p)) routeSeen = true;
    else if (!/\/worker-[0-9a-f]+\.js$/.test(p)) scripts.push(p);
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/today`, { waitUntil: 'networkidle', timeout: 90_000 });
  if (!routeSeen) console.log('  (the first route chunk was not requested: every script loaded is counted)');
  let total = 0;
  for (const p of scripts) {
    const bytes = fs.readFileSync(path.join(dist, p));
    const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    total += br;
    console.log(`  ${path.basename(p).padEnd(60)} ${String(bytes.length).padStart(8)} B  brotli ${String(br).padStart(7)} B`);
  }
  const budget = 600 * 1024;
  console.log(`initial JavaScript before the first route: ${(total / 1024).toFixed(1)} KiB brotli in ${scripts.length} files; ratio to the 600 KiB budget ${(total / budget).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
