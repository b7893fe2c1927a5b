// The first run, help and about in chromium: a fresh install opens the welcome flow (language, name, life
// areas, reminders) and hands over to the interface, never again after; the public account-deletion page
// opens without it; the about screen names the makers; the licence list holds every package of the
// web export's bundle and every library the desktop host links, and the screen shows them. Screens at
// the three width tiers, axe over each page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { steady } from '../chromium.mjs';
import { base, open, shots } from '../shell-harness.mjs';
import { debianPackagesOf, mapSources, packagesOfPaths } from '../../../scripts/licenses.mjs';

const require = createRequire(import.meta.url);
const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const app = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../..');
const root = path.resolve(app, '../..');
const dist = process.env.TALLOWIND_DIST ?? path.join(app, 'dist');
const list = JSON.parse(fs.readFileSync(path.join(dist, 'licenses.json'), 'utf8'));

async function axe(page, where) {
  if (!(await page.evaluate(() => !!window.axe))) await page.evaluate(AXE);
  const { violations } = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${where}: ${v.id} ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(' | ')}`);
}
const shot = (page, name) => page.screenshot({ path: path.join(shots, `welcome-${name}.png`) });

/** A page of a fresh profile on which the welcome may open (automation starts without it otherwise). */
async function freshPage(width, height, url = '/') {
  const { context, page: first } = await open(width, height, '/about');
  // One tab at a time holds the database.
  await first.close();
  await context.addInitScript(() => localStorage.setItem('tallowind-automation-welcome', '1'));
  const page = await context.newPage();
  await page.goto(base + url);
  return { context, page };
}

test('the licence list holds every package the bundle is made of and every library the host links', () => {
  const web = new Set(list.web.map((e) => `${e.name}@${e.version}`));
  const maps = path.join(root, 'build/web-maps');
  const bundled = packagesOfPaths(mapSources(maps));
  assert.ok(bundled.size > 20, `the source maps name ${bundled.size} packages`);
  for (const [dir, name] of bundled) {
    const installed = JSON.parse(fs.readFileSync(path.join(app, dir, 'package.json'), 'utf8')).version;
    assert.ok(web.has(`${name}@${installed}`), `${name} is listed with its installed version`);
  }
  for (const e of [...list.fonts, ...list.web, ...list.host]) if (e.text) assert.ok(list.texts[e.text], `${e.name}: its text ${e.text} exists`);

  const binary = path.join(root, 'build/desktop/tallowind');
  assert.ok(fs.existsSync(binary), 'the desktop host is built');
  const needed = [...execFileSync('readelf', ['-d', binary], { encoding: 'utf8' }).matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map((m) => m[1]);
  const files = needed.map((soname) => {
    const line = execFileSync('ldconfig', ['-p'], { encoding: 'utf8' }).split('\n').find((l) => l.trim().startsWith(`${soname} `) && l.includes('x86-64'));
    return line.split('=> ')[1].trim();
  });
  const owners = debianPackagesOf(files);
  const host = new Set(list.host.map((e) => e.name));
  for (const f of files) assert.ok(host.has(owners.get(f)), `${f} (${owners.get(f)}) is listed`);
  assert.ok(host.has('SQLCipher') && host.has('SQLite'), 'the vendored SQLCipher and its SQLite are listed');
});

test('a fresh install walks the welcome flow once, in three widths', async () => {
  const problems = [];
  const { context, page } = await freshPage(1440, 900);
  await page.locator('[data-welcome="intro"]').waitFor({ timeout: 30000 });
  assert.equal(await page.locator('[data-tier]').count(), 0, 'the welcome replaces the interface');
  await page.getByText('Choose your language').waitFor();
  await steady(page, '[data-welcome="intro"]'); // the intro's rise
  // The language buttons fade in one after another, each on its own; axe reads a fading one as low contrast.
  await page.waitForFunction(() => [...document.querySelectorAll('[data-welcome="intro"] [role="button"], [data-welcome="intro"] button')].every((b) => {
    for (let e = b; e; e = e.parentElement) if (Number(getComputedStyle(e).opacity) < 0.99) return false;
    return true;
  }), null, { timeout: 10000 }).catch(() => {});
  problems.push(...(await axe(page, 'intro')));
  await shot(page, 'intro-1440');
  // The language buttons are reached by keyboard.
  await page.getByRole('button', { name: /English/ }).focus();
  await page.keyboard.press('Enter');
  await page.locator('[data-welcome="name"]').waitFor();
  const steps = await page.getByText(/^Step 1 of \d$/).textContent();
  // The page starts in its only field: a name typed at once is kept.
  await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Your name', null, { timeout: 5000 });
  await page.keyboard.type('  Ada  ');
  assert.equal(await page.getByLabel('Your name').inputValue(), '  Ada  ');
  await steady(page, '[data-welcome="name"]'); // the page's fade-in, which axe would read as low contrast
  problems.push(...(await axe(page, 'name')));
  await shot(page, 'name-1440');
  await page.getByRole('button', { name: 'Next', exact: true }).click();
  await page.locator('[data-welcome="spheres"]').waitFor();
  await steady(page, '[data-welcome="spheres"]');
  await shot(page, 'spheres-1440');
  problems.push(...(await axe(page, 'spheres')));
  await page.getByRole('button', { name: 'Next', exact: true }).click();
  if (steps.endsWith('3')) {
    await page.locator('[data-welcome="reminders"]').waitFor();
    await shot(page, 'reminders-1440');
    await page.getByRole('button', { name: 'Not now' }).click();
  }
  await page.locator('[data-tier]').waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('tallowind-onboarding-seen')), '1');
  await page.goto(base + '/profile');
  await page.locator('[data-tier]').waitFor();
  await page.getByText('Ada', { exact: true }).first().waitFor();
  assert.equal(await page.locator('[data-welcome]').count(), 0, 'a second start shows no welcome');
  await context.close();

  for (const [w, h] of [[1000, 800], [390, 844]]) {
    const fresh = await freshPage(w, h);
    await fresh.page.locator('[data-welcome="intro"]').waitFor({ timeout: 30000 });
    await steady(fresh.page, '[data-welcome="intro"]');
    await shot(fresh.page, `intro-${w}`);
    await fresh.page.getByRole('button', { name: /Deutsch/ }).click();
    await fresh.page.getByText(/^Schritt 1 von \d$/).waitFor();
    await shot(fresh.page, `name-${w}`);
    await fresh.page.getByRole('button', { name: 'Zurück' }).click();
    await fresh.page.getByText('Wähle deine Sprache').waitFor();
    await fresh.context.close();
  }
  assert.deepEqual(problems, []);
});

test('the public account-deletion page opens without the welcome in front of it', async () => {
  const { context, page } = await freshPage(1000, 800, '/delete-account');
  await page.locator('[data-tier]').waitFor({ timeout: 30000 });
  assert.equal(await page.locator('[data-welcome]').count(), 0);
  assert.equal(await page.evaluate(() => localStorage.getItem('tallowind-onboarding-seen')), null, 'the welcome still waits for the first real start');
  await context.close();
});

test('about names the makers; the licences screen lists fonts and packages and opens one text at a time', async () => {
  const problems = [];
  const { context, page } = await open(1440, 900, '/about');
  await page.getByRole('heading', { name: 'About tallowind' }).first().waitFor();
  const authors = fs.readFileSync(path.join(root, 'AUTHORS'), 'utf8').split('\n').filter((l) => l.trim() && !l.startsWith('#'));
  for (const a of authors) await page.getByText(a.replace(/\s*<.*$/, ''), { exact: true }).waitFor();
  await page.getByText(/^Version \d+\.\d+\.\d+$/).waitFor();
  problems.push(...(await axe(page, 'about')));
  await shot(page, 'about-1440');
  await page.getByRole('button', { name: /^Licenses/ }).click();
  await page.locator('[data-screen="licenses"]').waitFor();
  await page.locator('[data-license-row]').first().waitFor();
  assert.equal(await page.getByText('Fonts', { exact: true }).count(), 1);
  assert.equal(await page.getByText('Libraries of the desktop program').count(), 0, 'a browser has no host section');
  assert.equal(await page.getByText(String(list.web.length), { exact: true }).count() > 0, true, 'the web section counts every package');
  const row = page.locator('[data-license-row^="web:"]').first();
  const id = await row.getAttribute('data-license-row');
  const pkg = list.web.find((e) => `web:${e.name}@${e.version}` === id);
  assert.ok(pkg?.text, `${id} is an entry of the list with a text`);
  await row.scrollIntoViewIfNeeded();
  await row.getByRole('button').click();
  await row.getByText(list.texts[pkg.text].split('\n').find((l) => l.trim()).trim(), { exact: false }).first().waitFor();
  problems.push(...(await axe(page, 'licenses')));
  await shot(page, 'licenses-1440');
  const font = page.locator('[data-license-row]').first();
  await font.getByRole('button').click();
  // The list may unmount the first row once the font's text pushes it away: count what is open instead.
  await font.locator('xpath=.').and(page.locator('[data-expanded="true"]')).waitFor();
  assert.equal(await page.locator('[data-expanded="true"]').count(), 1, 'opening another row closes the first');
  await context.close();

  const phone = await open(390, 844, '/about');
  await phone.page.getByRole('heading', { name: 'About tallowind' }).first().waitFor();
  await shot(phone.page, 'about-390');
  await phone.context.close();
  assert.deepEqual(problems, []);
});
