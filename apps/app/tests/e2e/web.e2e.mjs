// End-to-end checks of the exported web build in headless chromium: the database opens, persists
// across a reload, refuses a second tab and offers recovery for a damaged file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, steady } from './chromium.mjs';
import { createServer } from '../../scripts/serve.mjs';
import { workerQuery, workerRequest } from './worker-query.mjs';

const dist = process.env.TALLOWIND_DIST ?? path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../dist');
const shots = process.env.TALLOWIND_ARTIFACTS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-e2e-'));
let server, base, browser, context;
const problems = [];

before(async () => {
  server = createServer(dist);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(['--disable-quic']);
  context = await browser.newContext({ viewport: { width: 1100, height: 720 } });
});

after(async () => {
  await browser?.close();
  server?.close();
  console.log(`screenshots in ${shots}`);
});

function watch(page) {
  page.on('console', (m) => {
    if (m.type() === 'error' && /Content Security Policy|Refused to/.test(m.text())) problems.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(String(e)));
}

// Ready: the database worker runs and the boot splash is going (the interface shows).
async function openApp(page, url = '/') {
  const worker = page.waitForEvent('worker', { timeout: 30000 });
  await page.goto(base + url);
  await worker;
  await waitForInterface(page);
}

const waitForInterface = (page) =>
  page.waitForFunction(() => !document.getElementById('boot') || document.getElementById('boot').classList.contains('out'), null, { timeout: 30000 });
const confirmStartFresh = '[data-confirm-start-fresh]';

test('a row written to the browser database is there after a reload', async () => {
  const page = await context.newPage();
  watch(page);
  await openApp(page);
  await workerQuery(page, 'INSERT INTO sync_state (key, value) VALUES (?, ?)', ['e2e-probe', 'kept'], 'run');
  const reopened = page.waitForEvent('worker', { timeout: 30000 });
  await page.reload();
  await reopened;
  await waitForInterface(page);
  const rows = await workerQuery(page, 'SELECT value FROM sync_state WHERE key = ?', ['e2e-probe'], 'all');
  assert.deepEqual(rows, [['kept']]);
  const tables = await workerQuery(page, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", [], 'get');
  assert.deepEqual(tables, [22]);
  await page.screenshot({ path: path.join(shots, 'web-open.png') });

  const second = await context.newPage();
  watch(second);
  await second.goto(base + '/tasks');
  await second.locator('[data-db-error="open-in-another-tab"]').waitFor({ timeout: 30000 });
  await second.getByText('Try again').first().waitFor();
  await second.screenshot({ path: path.join(shots, 'web-second-tab.png') });
  await second.close();
  await page.close();
});

test('once visited, the app opens offline from the service worker', async () => {
  for (const p of context.pages()) await p.close();
  const page = await context.newPage();
  watch(page);
  await openApp(page);
  await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.active, null, { timeout: 30000 });
  await openApp(page); // a load under the active worker fills its caches
  const caches = await page.evaluate(() => caches.keys());
  assert.ok(caches.includes('tallowind-v2') && caches.some((n) => /^tallowind-build-1-entry-/.test(n)), JSON.stringify(caches));
  await page.close();
  await context.setOffline(true);
  try {
    const offline = await context.newPage();
    await openApp(offline, '/today');
    const rows = await workerQuery(offline, 'SELECT value FROM sync_state WHERE key = ?', ['e2e-probe'], 'all');
    assert.deepEqual(rows, [['kept']]);
    await offline.close();
  } finally {
    await context.setOffline(false);
  }
});

// Erasing all data closes the worker's database, removes its files and opens a new one at once: the close must let
// go of the files then and there, as a worker that is only ended does some time later.
test("the worker's close lets go of the database files at once", async () => {
  const own = await browser.newContext();
  const page = await own.newPage();
  watch(page);
  await openApp(page);
  const reply = await workerRequest(page, { op: 'close' });
  assert.equal(reply.ok, true, JSON.stringify(reply));
  const removed = await page.evaluate(async () => {
    const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('expo-sqlite');
    const names = [];
    for await (const [name, handle] of dir.entries()) if (handle.kind === 'file') names.push(name);
    const out = [];
    for (const name of names) out.push(await dir.removeEntry(name).then(() => 'removed', (e) => e.name));
    return out;
  });
  assert.ok(removed.length > 0);
  assert.deepEqual(removed, removed.map(() => 'removed'));
  await own.close();
});

test('a database file that went missing or empty is an error at the next start, never a new, empty database', async () => {
  // Each way the file can go, done from a page of the same origin that does not start the app:
  // "forgotten", the pool drops the file (as it does one whose header it cannot read) and no file
  // holds the database; "emptied", the file keeps its name and no page of the database.
  for (const way of ['forgotten', 'emptied']) {
    for (const p of context.pages()) await p.close();
    const page = await context.newPage();
    watch(page);
    await openApp(page);
    await workerQuery(page, 'INSERT OR REPLACE INTO sync_state (key, value) VALUES (?, ?)', ['e2e-kept', way], 'run');
    await page.goto(base + '/robots.txt');
    const files = () => page.evaluate(async () => {
      const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('expo-sqlite');
      const out = [];
      for await (const [name, handle] of dir.entries()) {
        if (handle.kind !== 'file') continue;
        const file = await handle.getFile();
        const head = new Uint8Array(await file.slice(0, 512).arrayBuffer());
        out.push({ name, path: new TextDecoder().decode(head.subarray(0, Math.max(0, head.indexOf(0)))), size: file.size });
      }
      return out.sort((a, b) => a.name.localeCompare(b.name));
    });
    const target = (await files()).find((f) => f.path === '/tallowind.db');
    assert.ok(target, way);
    await page.evaluate(async ([name, way]) => {
      const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle('expo-sqlite');
      const w = await (await dir.getFileHandle(name)).createWritable({ keepExistingData: true });
      if (way === 'forgotten') await w.write({ type: 'write', position: 0, data: new Uint8Array(4096) });
      else await w.truncate(4096);
      await w.close();
    }, [target.name, way]);
    // What holds the database's name: the pool clears files it holds no name for at its start.
    const named = async () => (await files()).filter((f) => f.path.startsWith('/tallowind.db'));
    const spoiled = await named();
    await page.goto(base + '/');
    await page.locator('[data-db-error="database-unreadable"]').waitFor({ timeout: 30000 });
    await page.screenshot({ path: path.join(shots, `web-db-${way}.png`) });
    await page.goto(base + '/robots.txt');
    assert.deepEqual(await named(), spoiled, `${way}: the open made or wrote a database file`);
    // Start fresh is the way on: a new, empty database, and the app opens.
    await page.goto(base + '/');
    await page.getByText('Start fresh', { exact: true }).first().click();
    const reopened = page.waitForEvent('worker', { timeout: 30000 });
    await page.locator(confirmStartFresh).click();
    await reopened;
    await waitForInterface(page);
    assert.equal(await page.locator('[data-db-error]').count(), 0, way);
    assert.deepEqual(await workerQuery(page, 'SELECT count(*) FROM sync_state WHERE key = ?', ['e2e-kept'], 'get'), [0]);
    await page.close();
  }
});

test('a damaged database file is set aside on request, not deleted', async () => {
  for (const p of context.pages()) await p.close();
  const page = await context.newPage();
  watch(page);
  // A page of the same origin that does not start the app: overwrite the database's first page.
  await page.goto(base + '/robots.txt');
  const damaged = await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const dir = await root.getDirectoryHandle('expo-sqlite');
    for await (const [, handle] of dir.entries()) {
      if (handle.kind !== 'file') continue;
      const head = new Uint8Array(await (await handle.getFile()).slice(0, 512).arrayBuffer());
      const end = head.indexOf(0);
      if (new TextDecoder().decode(head.subarray(0, end)) !== '/tallowind.db') continue;
      const w = await handle.createWritable({ keepExistingData: true });
      await w.write({ type: 'write', position: 4096, data: new Uint8Array(4096).fill(0x5a) });
      await w.close();
      return true;
    }
    return false;
  });
  assert.equal(damaged, true);
  await page.goto(base + '/');
  await page.locator('[data-db-error="database-unreadable"]').waitFor({ timeout: 30000 });
  await page.screenshot({ path: path.join(shots, 'web-unreadable.png') });
  await page.getByText('Start fresh', { exact: true }).first().click();
  await steady(page, '[role=dialog]', 5000);
  await page.screenshot({ path: path.join(shots, 'web-start-fresh-confirm.png') });
  const reopened = page.waitForEvent('worker', { timeout: 30000 });
  await page.locator(confirmStartFresh).click();
  await reopened.catch(async (e) => {
    await page.screenshot({ path: path.join(shots, 'web-start-fresh-failed.png') });
    throw e;
  });
  await waitForInterface(page);
  assert.equal(await page.locator('[data-db-error]').count(), 0);
  const backups = await page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const dir = await root.getDirectoryHandle('tallowind-backups');
    const names = [];
    for await (const [name, h] of dir.entries()) names.push([name, (await h.getFile()).size]);
    return names;
  });
  assert.ok(backups.some(([name, size]) => /-tallowind\.db$/.test(name) && size > 4096), JSON.stringify(backups));
  const probe = await workerQuery(page, 'SELECT count(*) FROM sync_state WHERE key = ?', ['e2e-probe'], 'get');
  assert.deepEqual(probe, [0]);
  await page.screenshot({ path: path.join(shots, 'web-fresh.png') });
  await page.close();
});

test('no content security policy violation or page error', () => {
  assert.deepEqual(problems, []);
});
