// Renders the brand mark into the icon bitmaps of public/ (run by hand when the mark changes).
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const pub = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'public');
const svg = fs.readFileSync(path.join(pub, 'favicon.svg'), 'utf8');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless'] });
const page = await browser.newPage();

async function render(size, { background = 'transparent', scale = 1 } = {}) {
  await page.setViewportSize({ width: size, height: size });
  const inner = Math.round(size * scale);
  await page.setContent(`<html><body style="margin:0;background:${background};display:flex;align-items:center;justify-content:center;width:${size}px;height:${size}px">${svg.replace('width="64" height="64"', `width="${inner}" height="${inner}"`)}</body></html>`);
  return page.screenshot({ omitBackground: background === 'transparent', clip: { x: 0, y: 0, width: size, height: size } });
}

fs.writeFileSync(path.join(pub, 'icons/icon-192.png'), await render(192));
fs.writeFileSync(path.join(pub, 'icons/icon-512.png'), await render(512));
fs.writeFileSync(path.join(pub, 'icons/icon-maskable-512.png'), await render(512, { background: '#070A12', scale: 0.7 }));
fs.writeFileSync(path.join(pub, 'icons/apple-touch-icon.png'), await render(180, { background: '#070A12', scale: 0.8 }));

// favicon.ico: an icon directory whose entries are PNG images.
const pngs = [16, 32, 48].map((s) => ({ s, data: null }));
for (const p of pngs) p.data = await render(p.s);
const header = Buffer.alloc(6 + 16 * pngs.length);
header.writeUInt16LE(0, 0);
header.writeUInt16LE(1, 2);
header.writeUInt16LE(pngs.length, 4);
let offset = header.length;
pngs.forEach((p, i) => {
  const o = 6 + 16 * i;
  header.writeUInt8(p.s, o);
  header.writeUInt8(p.s, o + 1);
  header.writeUInt16LE(1, o + 4);
  header.writeUInt16LE(32, o + 6);
  header.writeUInt32LE(p.data.length, o + 8);
  header.writeUInt32LE(offset, o + 12);
  offset += p.data.length;
});
fs.writeFileSync(path.join(pub, 'favicon.ico'), Buffer.concat([header, ...pngs.map((p) => p.data)]));
await browser.close();
