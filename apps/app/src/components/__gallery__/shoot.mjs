#!/usr/bin/env node
// Screenshots of the built gallery in headless chromium: node shoot.mjs [outdir] [query ...]
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const dir = process.env.GALLERY_OUT ?? '/tmp/ui-gallery';
const out = process.argv[2] ?? '/tmp/ui-shots';
const queries = process.argv.slice(3).length ? process.argv.slice(3) : ['theme=dark', 'theme=light'];
const { url, close } = await serve(dir);
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox'] });
try {
  const page = await browser.newPage({ viewport: { width: 820, height: 1000 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  for (const q of queries) {
    await page.goto(`${url}?${q}`);
    await page.waitForTimeout(600);
    const name = q.replace(/[^a-z0-9=]+/gi, '_');
    await page.screenshot({ path: `${out}/${name}.png`, fullPage: true });
    console.log(`${out}/${name}.png`);
  }
  if (errors.length) console.log('page errors:\n' + errors.join('\n'));
} finally {
  await browser.close();
  close();
}
