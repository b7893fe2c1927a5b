// Builds the benchmark page with Vite, serves it on 127.0.0.1 and runs it in headless chromium.
import { createRequire } from 'node:module';
import os from 'node:os';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const appDir = path.resolve(here, '../../apps/app');
const require = createRequire(path.join(appDir, 'package.json'));
const { build } = require('vite');
const { chromium } = require('playwright-core');
const { createServer } = await import(path.join(appDir, 'scripts/serve.mjs'));

const assets = () => ({
  name: 'bench-assets',
  enforce: 'pre',
  async resolveId(id, importer) {
    if (id.endsWith('.wasm')) return (await this.resolve(id + '?url', importer, { skipSelf: true }))?.id;
  },
  transform(code, id) {
    if (id.endsWith('.sql')) return { code: `export default ${JSON.stringify(code)};`, map: null };
  },
});

const outDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-'));
await build({
  configFile: false,
  root: here,
  logLevel: 'warn',
  plugins: [assets()],
  // The theme (which device preferences read) imports react-native: the web build of it, as the export has.
  resolve: { alias: [{ find: /^@\//, replacement: path.join(appDir, 'src') + '/' }, { find: /^react-native$/, replacement: 'react-native-web' }] },
  worker: { format: 'es', plugins: () => [assets()] },
  build: { outDir, emptyOutDir: true, target: 'es2022' },
});

const server = createServer(outDir);
await new Promise((r) => server.listen(0, '127.0.0.1', r));
// The profile (and so the origin-private files) lives in memory: the figures compare the layers'
// own costs, not this machine's disk flushes, which both sides pay alike.
const profile = fs.mkdtempSync(path.join(fs.existsSync('/dev/shm') ? '/dev/shm' : os.tmpdir(), 'tallowind-bench-profile-'));
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  page.on('console', (m) => process.env.BENCH_VERBOSE && console.log(m.text()));
  await page.goto(`http://127.0.0.1:${server.address().port}/?scale=${process.env.BENCH_SCALE ?? 1}`);
  await page.waitForFunction(() => window.__bench, null, { timeout: 300_000, polling: 500 });
  const r = await page.evaluate(() => window.__bench);
  if (r.error) throw new Error(r.error);
  const f = (n) => n.toFixed(0).padStart(7);
  console.log(`10,000 tracked upserts   page layer ${f(r.upsertMs)} ms   wa-sqlite direct ${f(r.baseline.upsertMs)} ms   ratio ${(r.upsertMs / r.baseline.upsertMs).toFixed(2)} (goal <= 1.5)`);
  console.log(`read 50,000 ledger rows  page layer ${f(r.readMs)} ms   wa-sqlite direct ${f(r.baseline.readMs)} ms   ratio ${(r.readMs / r.baseline.readMs).toFixed(2)} (goal <= 1.5)`);
  const total = (r.upsertMs + r.readMs) / (r.baseline.upsertMs + r.baseline.readMs);
  console.log(`both together ratio ${total.toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
