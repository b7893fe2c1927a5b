#!/usr/bin/env node
// Browser check of the theme on the built component gallery: a palette switch rewrites the CSS
// variables that the styles resolve, and the UI scale zooms the main wrapper and the layers drawn
// outside it alike. Usage: node theme.e2e.mjs <gallery dir>
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { serve } from '../../src/components/__gallery__/serve.mjs';

const { url, close } = await serve(process.argv[2] ?? '/tmp/ui-gallery');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox'] });
let failed = false;
const check = async (name, fn) => {
  try {
    await fn();
    console.log(`ok   ${name}`);
  } catch (e) {
    failed = true;
    console.log(`FAIL ${name}\n${e.message}`);
  }
};
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));

  await check('a palette switch rewrites the variables and the drawn colours', async () => {
    await page.goto(`${url}?theme=light`);
    await page.waitForSelector('text=Task cards');
    const read = () =>
      page.evaluate(() => {
        const root = getComputedStyle(document.documentElement);
        const title = [...document.querySelectorAll('div')].find((d) => d.textContent === 'Write the quarterly report');
        return {
          card: root.getPropertyValue('--tallowind-surface-card').trim(),
          accent: root.getPropertyValue('--tallowind-accent').trim(),
          scheme: document.documentElement.style.getPropertyValue('color-scheme'),
          text: getComputedStyle(title).color,
        };
      });
    const light = await read();
    assert.deepEqual([light.card, light.accent, light.scheme], ['#FFFFFF', '#005CC2', 'light']);
    assert.equal(light.text, 'rgb(29, 29, 31)');
    await page.evaluate(() => window.__setTheme('violet'));
    const violet = await read();
    assert.deepEqual([violet.card, violet.accent, violet.scheme], ['#2F2A35', '#A78BF5', 'dark']);
    assert.equal(violet.text, 'rgb(247, 244, 250)');
  });

  await check('the UI scale zooms the main wrapper and the dialog layer alike', async () => {
    await page.goto(`${url}?theme=dark&scale=1.4&open=dialog`);
    await page.waitForSelector('text=Delete this task?');
    // The dialog grows in from 94 %: measure once its reveal has come to rest.
    await page.waitForFunction(() => {
      const w = document.querySelector('[aria-label="Delete task"]')?.getBoundingClientRect().width;
      const settled = w !== undefined && w === window.__lastCardWidth;
      window.__lastCardWidth = w;
      return settled;
    }, null, { polling: 150, timeout: 10000 });
    const m = await page.evaluate(() => {
      const main = document.querySelector('[data-main-wrapper]');
      const card = [...document.querySelectorAll('div')].find((d) => d.textContent === 'Delete this task?');
      let layer = card;
      while (layer && getComputedStyle(layer).zoom === '1') layer = layer.parentElement;
      const r = layer.getBoundingClientRect();
      return {
        mainZoom: getComputedStyle(main).zoom,
        layerZoom: getComputedStyle(layer).zoom,
        layer: [r.left, r.top, r.width, r.height].map(Math.round),
        cardWidth: Math.round(card.closest('[aria-label="Delete task"]').getBoundingClientRect().width),
      };
    });
    assert.equal(m.mainZoom, '1.4');
    assert.equal(m.layerZoom, '1.4');
    assert.deepEqual(m.layer, [0, 0, 1000, 700], 'the zoomed layer covers the window');
    assert.equal(m.cardWidth, 560, 'the card is at most 400 scaled pixels wide');
  });
  if (errors.length) {
    failed = true;
    console.log('page errors:\n' + errors.join('\n'));
  }
} finally {
  await browser.close();
  close();
}
process.exit(failed ? 1 : 0);
