// The app shell in the real desktop window (automation build under Xvfb, WebKitWebDriver): boot to
// the start screen, then a screenshot per width tier.
//   node shell-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: shell-window.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
const APP = 'tallowind://localhost';
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-shell-window-'));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const freePort = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

const port = await freePort();
const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data'), XDG_CONFIG_HOME: path.join(home, 'config'),
  XDG_CACHE_HOME: path.join(home, 'cache'), GTK_USE_PORTAL: '0', GSETTINGS_BACKEND: 'memory' };
const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
const base = `http://127.0.0.1:${port}`;
const wd = async (method, url, body, timeoutMs = 20000) => {
  const res = await fetch(base + url, {
    method, headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(timeoutMs),
  });
  const json = await res.json();
  if (!res.ok) throw new Error(`${method} ${url}: ${JSON.stringify(json.value)}`);
  return json.value;
};

let session = null;
try {
  for (let i = 0; i < 100; i++) {
    try { await wd('GET', '/status', undefined, 500); break; } catch { await sleep(100); }
  }
  session = (await wd('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
  }, 30000)).sessionId;
  const s = (p) => `/session/${session}${p}`;
  const exec = (script, args = []) => wd('POST', s('/execute/sync'), { script, args });
  const until = async (script, ms = 30000) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const v = await exec(script).catch(() => null);
      if (v) return v;
      await sleep(200);
    }
    return null;
  };
  const shot = async (name) => {
    fs.mkdirSync(artifacts, { recursive: true });
    const file = path.join(artifacts, name);
    fs.writeFileSync(file, Buffer.from(await wd('GET', s('/screenshot')), 'base64'));
    return file;
  };

  const t0 = Date.now();
  await wd('POST', s('/url'), { url: `${APP}/` });
  const tier = await until('const el = document.querySelector("[data-tier]"); return el && !document.getElementById("boot") ? el.dataset.tier : null');
  check('boots to the chrome', tier === 'desktop', `${tier} after ${Date.now() - t0} ms`);
  const at = await exec('return { path: location.pathname, title: document.title, error: !!document.querySelector("[data-db-error]") }');
  check('opens the start screen', at.path === '/today' && at.title === 'Today · tallowind' && !at.error, JSON.stringify(at));
  check('the title bar is drawn', !!(await exec('return !!document.querySelector("[data-title-bar]")')));
  check('the start screen is drawn', !!(await until('const c = document.querySelector("[data-route-transition]"); return !!c && c.textContent.trim().length > 0', 10000)));
  await shot('shell-window-desktop.png');

  // The window keeps its minimum size (1100 px wide), so asking for a narrower one must leave the
  // tier that matches the width it really has.
  for (const [name, width, height] of [['tablet', 900, 760], ['mobile', 420, 820]]) {
    await wd('POST', s('/window/rect'), { width, height }).catch(() => {});
    await sleep(600);
    const got = await exec('return { w: innerWidth, tier: document.querySelector("[data-tier]")?.dataset.tier }');
    check(`window at ${width} px shows its tier`, got.tier === (got.w < 768 ? 'mobile' : got.w < 1024 ? 'tablet' : 'desktop'), JSON.stringify(got));
    await shot(`shell-window-${name}.png`);
  }
  // Through the page's own keys: the palette opens and takes the user to another screen.
  await wd('POST', s('/window/rect'), { width: 1280, height: 800 }).catch(() => {});
  await sleep(400);
  await exec('document.querySelector("[data-palette-opener]").click()');
  const palette = await until('return !!document.querySelector("[data-command-palette] input")', 5000);
  check('the search field opens the palette', !!palette);
  await exec(`const input = document.querySelector("[data-command-palette] input");
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    set.call(input, 'stats'); input.dispatchEvent(new Event('input', { bubbles: true }));`);
  await sleep(200);
  await exec('window.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }))');
  const moved = await until('return location.pathname === "/stats" ? "/stats" : null', 5000);
  check('the palette navigates', moved === '/stats');
} catch (e) {
  check('shell window run', false, e.message);
} finally {
  if (session) await wd('DELETE', `/session/${session}`, undefined, 5000).catch(() => {});
  const exited = new Promise((r) => driver.once('exit', r));
  driver.kill('SIGTERM');
  await Promise.race([exited, sleep(3000)]);
  fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
