#!/usr/bin/env node
// Runs the page of main.ts in headless chromium and in the desktop window, and prints its figures:
//   run.mjs <built page dir> [<tallowind-automation>]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const [dir, binary] = process.argv.slice(2);
const RUNS = Number(process.env.IMPORT_PAGE_RUNS) || 3;
// IMPORT_PAGE_ENGINES=desktop (or chromium) runs one of the two.
const engines = process.env.IMPORT_PAGE_ENGINES ?? 'chromium desktop';
const app = fileURLToPath(new URL('../../apps/app/', import.meta.url));
const js = fs.readdirSync(path.join(dir, 'assets')).filter((f) => f.endsWith('.js')).map((f) => fs.readFileSync(path.join(dir, 'assets', f), 'utf8'));
if (js.length !== 1) throw new Error(`expected one script, found ${js.length}`);

function report(engine, { m, size, native }) {
  const ms = (v) => `${v.toFixed(0)} ms`;
  const exp = m.json + m['envelope out'] + m['bridge out'];
  const imp = m['bridge in'] + m['envelope in'] + m['parse and check'];
  const oldExp = m.json + m['old envelope out'] + m['old bridge out'];
  const oldImp = m['old bridge in'] + m['old envelope in'] + m['parse and check'];
  console.log(`${engine}: export text ${(size / 1048576).toFixed(1)} MiB, engine Base64 ${native ? 'native' : 'missing'}, medians of ${RUNS}`);
  console.log(`${engine}: argon2id (fixed by the format, apart): ${ms(m.kdf)} per derivation`);
  console.log(`${engine}: export without the derivation ${ms(exp)} (goal < 1000; state to JSON ${ms(m.json)}, envelope ${ms(m['envelope out'])}, bridge Base64 ${ms(m['bridge out'])}); the build before ${ms(oldExp)}; ratio ${(exp / oldExp).toFixed(2)}`);
  console.log(`${engine}: import without the derivation and the database write ${ms(imp)} (goal < 1000; bridge Base64 ${ms(m['bridge in'])}, envelope ${ms(m['envelope in'])}, parse and check ${ms(m['parse and check'])}); the build before ${ms(oldImp)}; ratio ${(imp / oldImp).toFixed(2)}`);
}

if (engines.includes('chromium')) {
  const pw = await import(pathToFileURL(createRequire(app).resolve('playwright-core')).href);
  const chromium = pw.chromium ?? pw.default.chromium;
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.error('page error:', String(e)));
    await page.goto('about:blank');
    await page.addScriptTag({ content: js[0], type: 'module' });
    await page.waitForFunction(() => typeof window.runImportBench === 'function');
    report('chromium', await page.evaluate((runs) => window.runImportBench(runs), RUNS));
  } finally {
    await browser.close();
  }
}

if (binary && engines.includes('desktop')) {
  const { APP, removeHome, startProgram, testEnv } = await import('../../apps/desktop/tests/smoke/webdriver.mjs');
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-import-page-'));
  const program = await startProgram({ binary, env: testEnv(home) });
  try {
    await program.wd('POST', program.s('/timeouts'), { script: 900000 });
    await program.wd('POST', program.s('/url'), { url: `${APP}/robots.txt` });
    const r = await program.execAsync(`const done = arguments[arguments.length - 1];
      ${js[0]}
      window.runImportBench(${RUNS}).then(done, (e) => done({ error: String(e) }));`, [], 900000);
    if (r.error) throw new Error(r.error);
    report('desktop window', r);
  } finally {
    await program.close();
    removeHome(home);
  }
}
