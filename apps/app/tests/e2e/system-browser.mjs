// The system browser of the desktop window tests: GIO starts it for an http address; it notes the
// address and opens it in headless chromium, which runs the page's scripts as a user's browser would.
//   node system-browser.mjs <log file> <url>
import fs from 'node:fs';
import { launchChromium } from './chromium.mjs';

const [log, url] = process.argv.slice(2);
fs.appendFileSync(log, `${url}\n`);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: 'networkidle', timeout: 20000 }).catch((e) => fs.appendFileSync(log, `error ${e.message}\n`));
  await page.waitForTimeout(500);
} finally {
  await browser.close();
}
