// Loads the exported app in headless chromium and sums the brotli-compressed size of every script
// the index page requests up to the first route's own chunk (other files and the worker listed apart).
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
  // Every request in order, until the first route's own chunk is asked for: all of it stands between
  // the index page and the first screen. The database worker and its wasm load apart, off the page's path.
  const before = [];
  const apart = [];
  let route = null;
  const routeAsked = new Promise((resolve) => {
    page.on('request', (req) => {
      const p = new URL(req.url()).pathname;
      if (route) return;
      if (/\/today-[0-9a-f]+\.js$/.test(p)) {
        route = p;
        resolve();
      } else if (/\/worker-[0-9a-f]+\.js$/.test(p) || p.endsWith('.wasm')) apart.push(p);
      else if (p !== '/today' && p !== '/' && !p.endsWith('.html')) before.push(p);
    });
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/today`, { waitUntil: 'commit', timeout: 90_000 });
  const timeout = new Promise((resolve) => setTimeout(() => resolve('timeout'), 90_000));
  if ((await Promise.race([routeAsked, timeout])) === 'timeout') {
    console.log(`web-initial-js: the first route's chunk was not requested within 90 s; ${before.length} files were`);
    process.exitCode = 1;
  }
  const size = (p) => {
    const file = path.join(dist, decodeURIComponent(p));
    if (!fs.existsSync(file)) return null;
    const bytes = fs.readFileSync(file);
    return { raw: bytes.length, br: zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length };
  };
  const line = (p, s) => console.log(`  ${path.basename(p).padEnd(60)} ${String(s.raw).padStart(8)} B  brotli ${String(s.br).padStart(7)} B`);
  const totals = { js: 0, other: 0 };
  let files = 0;
  console.log('requested before the first route chunk:');
  for (const p of before) {
    const s = size(p);
    if (!s) continue;
    line(p, s);
    files++;
    if (p.endsWith('.js')) totals.js += s.br;
    else totals.other += s.br;
  }
  if (route) {
    console.log('the first route chunk:');
    line(route, size(route));
  }
  console.log('apart (the database worker and its wasm):');
  for (const p of apart) {
    const s = size(p);
    if (s) line(p, s);
  }
  const budget = 600 * 1024;
  console.log(`initial JavaScript before the first route: ${(totals.js / 1024).toFixed(1)} KiB brotli (other files ${(totals.other / 1024).toFixed(1)} KiB) in ${files} files; ratio to the 600 KiB budget ${(totals.js / budget).toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
}
