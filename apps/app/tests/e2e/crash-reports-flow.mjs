// Crash reports in chromium against a stand-in of the service on 127.0.0.1. With a destination and the
// switch on, an uncaught error arrives as a scrubbed envelope (no personal text, no page address with
// its query); switched off in the settings, nothing more is sent, and after a reload nothing starts.
// An export that names no destination never fetches the client's code.
import assert from 'node:assert/strict';
import http from 'node:http';
import { after, before, test } from 'node:test';
import { launchChromium } from './chromium.mjs';
import { crashReportExport } from './account-stand-ins.mjs';
import { createServer } from '../../scripts/serve.mjs';

const PERSONAL = 'Secret doctor visit';
// A text only the client's own code holds (its envelope address), to tell whether its chunk was fetched.
const CLIENT_CODE = 'sentry_version';

let browser, service;
const cleanups = [];

function startService() {
  const received = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (d) => (body += d));
    req.on('end', () => {
      if (req.url.includes('/envelope/')) received.push({ url: req.url, headers: req.headers, body });
      res.writeHead(200, { 'access-control-allow-origin': '*', 'content-type': 'application/json' }).end('{}');
    });
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => resolve({ origin: `http://127.0.0.1:${server.address().port}`, received, close: () => server.close() })),
  );
}

async function serveExport(destination) {
  const exp = await crashReportExport(destination);
  const server = createServer(exp.dist);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  cleanups.push(() => server.close(), exp.remove);
  return `http://127.0.0.1:${server.address().port}`;
}

async function open(base, url) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  const page = await context.newPage();
  const scripts = [];
  const errors = [];
  page.on('response', (r) => {
    if (r.url().endsWith('.js')) scripts.push(r.text().catch(() => ''));
  });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(base + url);
  await page.locator('[data-tier]').waitFor({ timeout: 60000 });
  const clientFetched = async () => (await Promise.all(scripts)).some((t) => t.includes(CLIENT_CODE));
  return { context, page, errors, clientFetched };
}

const state = (page) => page.evaluate(() => window.__tallowindAutomation?.crashReports());
const waitState = (page, want) =>
  page.waitForFunction((w) => window.__tallowindAutomation?.crashReports() === w, want, { timeout: 30000 });
/** Throws in a task of its own, as an uncaught error of the app would, and waits until the page saw it. */
async function fail(o, message) {
  await o.page.evaluate((m) => setTimeout(() => { throw new Error(m); }), message);
  for (const end = Date.now() + 10000; !o.errors.includes(message); await new Promise((r) => setTimeout(r, 20))) {
    if (Date.now() > end) throw new Error(`the page never saw "${message}"`);
  }
}
async function waitReceived(n) {
  for (const end = Date.now() + 20000; service.received.length < n; await new Promise((r) => setTimeout(r, 25))) {
    if (Date.now() > end) throw new Error(`the service got ${service.received.length} envelopes, not ${n}`);
  }
}
/** Nothing can be awaited for a report that is not sent: a bounded look, after the error was seen. */
async function nothingMore(n) {
  await new Promise((r) => setTimeout(r, 800));
  assert.equal(service.received.length, n, 'an envelope was sent');
}

before(async () => {
  service = await startService();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  service?.close();
  for (const c of cleanups) c();
});

test('with a destination: a scrubbed event arrives; switched off, nothing more, and nothing starts after a reload', async () => {
  const base = await serveExport(`${service.origin.replace('//', '//public-key@')}/7`);
  const o = await open(base, `/today?q=${encodeURIComponent(PERSONAL)}`);
  const { page } = o;
  await waitState(page, 'running');
  assert.ok(await o.clientFetched());

  await page.evaluate(async ([s, text]) => {
    console.error(`goal ${text}`);
    await fetch(`${s}/rows?title=${encodeURIComponent(text)}`);
  }, [service.origin, PERSONAL]);
  await page.getByRole('link', { name: 'Goals', exact: true }).first().click();
  await page.waitForURL(/\/goals$/);
  await page.evaluate((text) => history.replaceState(history.state, '', `${location.pathname}?name=${encodeURIComponent(text)}#${encodeURIComponent(text)}`), PERSONAL);
  await fail(o, 'crash round boom');
  await waitReceived(1);

  const [{ url, headers, body }] = service.received;
  assert.match(url, /^\/api\/7\/envelope\/\?/);
  assert.equal(new URLSearchParams(url.split('?')[1]).get('sentry_key'), 'public-key');
  assert.ok(!body.includes('Secret') && !body.includes(encodeURIComponent(PERSONAL)), `personal text in ${body}`);
  assert.ok(!body.includes('?q=') && !body.includes('?name='), `a query string in ${body}`);
  assert.ok(!headers.referer?.includes('/goals'), `the page's address in the referrer: ${headers.referer}`);
  const event = JSON.parse(body.trimEnd().split('\n')[2]);
  assert.equal(event.exception.values[0].value, 'crash round boom');
  assert.deepEqual(event.request, { url: `${base}/goals` });
  assert.equal(event.user, undefined);
  assert.match(event.release, /^tallowind@\d+\.\d+\.\d+$/);
  const crumbs = event.breadcrumbs.map((b) => [b.category, b.data]);
  assert.deepEqual(crumbs.find(([c]) => c === 'navigation'), ['navigation', { from: `${base}/today`, to: `${base}/goals` }]);
  assert.ok(crumbs.some(([c, d]) => c === 'fetch' && d.url === service.origin && d.status_code === 200), JSON.stringify(crumbs));
  assert.ok(!crumbs.some(([c]) => c === 'console'));

  await page.getByRole('link', { name: 'Settings', exact: true }).first().click();
  const toggle = page.getByRole('switch', { name: 'Send crash reports' });
  await toggle.scrollIntoViewIfNeeded();
  assert.equal(await toggle.getAttribute('aria-checked'), 'true');
  await toggle.click();
  await waitState(page, 'closed');
  assert.equal(await page.evaluate(() => localStorage.getItem('crash-reports')), 'off');
  await fail(o, 'after the switch went off');
  await nothingMore(1);

  await page.reload();
  await page.locator('[data-tier]').waitFor({ timeout: 60000 });
  await page.waitForFunction(() => document.readyState === 'complete' && !!window.__tallowindAutomation);
  assert.equal(await state(page), 'off');
  await fail(o, 'after a reload with the switch off');
  await nothingMore(1);
  await o.context.close();
});

test('without a destination: no client code is fetched, no switch is shown, nothing is sent', async () => {
  const before = service.received.length;
  const o = await open(await serveExport(''), '/settings');
  await o.page.waitForFunction(() => document.readyState === 'complete' && !!window.__tallowindAutomation);
  assert.equal(await state(o.page), 'off');
  await o.page.getByText('Reset data', { exact: true }).first().waitFor();
  assert.equal(await o.page.getByRole('switch', { name: 'Send crash reports' }).count(), 0);
  await fail(o, 'with no destination');
  await nothingMore(before);
  assert.equal(await o.clientFetched(), false);
  await o.context.close();
});
