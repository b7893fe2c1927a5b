// Driving the real window: WebKitWebDriver starting the automation build, over plain WebDriver HTTP.
// Shared by the desktop tests that need the window (import it rather than copying it).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { asAsyncScript, steadyInPage, writesSettledInPage } from '../../../app/tests/e2e/page-state.mjs';

export const APP = 'tallowind://localhost';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const freePort = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});

// The environment of a program run under a throw-away home: never the user's data.
export const testEnv = (home) => ({
  ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data'), XDG_CONFIG_HOME: path.join(home, 'config'),
  XDG_CACHE_HOME: path.join(home, 'cache'), GTK_USE_PORTAL: '0', GSETTINGS_BACKEND: 'memory', NO_AT_BRIDGE: '1',
});

// Removes a throw-away home. The program's web process may still be writing its caches for a moment
// after the session ends, so a failed removal is retried and then left to the system's temp cleanup.
export function removeHome(home) {
  try {
    fs.rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    console.warn(`left ${home} behind: ${e.code ?? e.message}`);
  }
}

// Whether the process holds the socket listening on 127.0.0.1:port: another run on the machine may have taken the
// same free port a moment later, and its driver would answer for ours (and start its own program).
function listensOn(pid, port) {
  let table;
  try { table = fs.readFileSync('/proc/net/tcp', 'utf8'); } catch { return false; }
  const local = `0100007F:${port.toString(16).toUpperCase().padStart(4, '0')}`;
  const inodes = new Set(table.split('\n').map((l) => l.trim().split(/\s+/))
    .filter((f) => f[1] === local && f[3] === '0A').map((f) => `socket:[${f[9]}]`));
  if (!inodes.size) return false;
  let fds;
  try { fds = fs.readdirSync(`/proc/${pid}/fd`); } catch { return false; }
  return fds.some((fd) => { try { return inodes.has(fs.readlinkSync(`/proc/${pid}/fd/${fd}`)); } catch { return false; } });
}

// A driver of our own on a free port, listening: a port another run took first makes it exit, so it is tried
// again on another.
async function startDriver(env) {
  for (let attempt = 0; ; attempt++) {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    const out = { log: '' };
    driver.stdout.on('data', (d) => { out.log += d; });
    driver.stderr.on('data', (d) => { out.log += d; });
    const exited = new Promise((r) => driver.once('exit', r));
    for (let i = 0; i < 300 && driver.exitCode === null && driver.signalCode === null; i++) {
      if (listensOn(driver.pid, port)) return { port, driver, out, exited };
      await sleep(50);
    }
    driver.kill('SIGKILL');
    if (attempt >= 4) throw new Error(`WebKitWebDriver did not listen: ${out.log}`);
  }
}

const NO_DISPLAY = /cannot open a display/;

// The X server's sockets for a display, as the kernel lists them: whether the server was still listening.
function displaySockets(display) {
  const n = /^:(\d+)/.exec(display ?? '')?.[1];
  if (n === undefined) return 'no display set';
  const names = fs.readFileSync('/proc/net/unix', 'utf8').split('\n').map((l) => l.trim().split(/\s+/).pop());
  const found = [`@/tmp/.X11-unix/X${n}`, `/tmp/.X11-unix/X${n}`].filter((p) => names.includes(p));
  return found.length ? `listening on ${found.join(', ')}` : 'no socket listening';
}

// Starts a driver and a session on the program; the program's output is collected in log().
// args go to the program after --automation (e.g. --web-dir DIR).
export async function startProgram({ binary, env, args = [] }, retried = false) {
  const { port, driver, out, exited } = await startDriver(env);
  const base = `http://127.0.0.1:${port}`;
  // A bound for a hung driver, not a wait: a script run while a cold page still loads waits for its load, which on
  // a loaded machine passed 20 s for the stage's first program start.
  const wd = async (method, url, body, timeoutMs = 60000, signal = null) => {
    const bound = AbortSignal.timeout(timeoutMs);
    const res = await fetch(base + url, {
      method, headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body), signal: signal ? AbortSignal.any([bound, signal]) : bound,
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${url}: ${JSON.stringify(json.value)}`);
    return json.value;
  };
  const close = async (session) => {
    if (session) await wd('DELETE', `/session/${session}`, undefined, 5000).catch(() => {});
    driver.kill('SIGTERM');
    await Promise.race([exited, sleep(3000)]);
  };
  let session = null;
  // A program that could not open the display has ended, but the driver would wait out the whole bound for it.
  const noDisplay = new AbortController();
  const watch = setInterval(() => { if (NO_DISPLAY.test(out.log)) noDisplay.abort(new Error('the program could not open the display')); }, 100);
  try {
    for (let i = 0; i < 100; i++) {
      try { await wd('GET', '/status', undefined, 500); break; } catch { await sleep(100); }
    }
    // A missing display or flag makes session start hang rather than fail: bound it.
    session = (await wd('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } } },
    }, 90000, noDisplay.signal)).sessionId;
  } catch (e) {
    await close(session);
    // Under heavy load the test's X server has once refused a program's first connection, with the server up
    // and the next start fine: started once more, and said so, rather than failing the round on the machine.
    if (!retried && NO_DISPLAY.test(out.log)) {
      console.log(`# the program could not open display ${env.DISPLAY} (${displaySockets(env.DISPLAY)}); starting it once more`);
      return startProgram({ binary, env, args }, true);
    }
    throw new Error(`${e.message}\n${out.log}`);
  } finally {
    clearInterval(watch);
  }
  const s = (p) => `/session/${session}${p}`;
  const exec = (script, args = []) => wd('POST', s('/execute/sync'), { script, args });
  const execAsync = (script, args = [], timeoutMs) => wd('POST', s('/execute/async'), { script, args }, timeoutMs);
  // Polls a page script until it answers something truthy (that answer), or null after ms.
  const until = async (script, ms = 30000) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const v = await exec(script).catch(() => null);
      if (v) return v;
      await sleep(200);
    }
    return null;
  };
  // Polls a page read (a script that returns a value) until it equals want: the last value read, for the check
  // and its message. A value the page sets a task or a frame after the state a round waited for is read here.
  const settles = async (script, want, ms = 10000) => {
    const end = Date.now() + ms;
    let v;
    for (;;) {
      v = await exec(script).catch(() => undefined);
      if (JSON.stringify(v) === JSON.stringify(want) || Date.now() >= end) return v;
      await sleep(100);
    }
  };
  const writesSettled = async (ms = 30000) => {
    const left = await execAsync(asAsyncScript(writesSettledInPage), [null], ms);
    if (left !== 0) throw new Error(`the app's writes did not settle: ${JSON.stringify(left)}`);
  };
  return {
    wd, s, exec, execAsync, until, settles,
    /** Every background write of the app has landed in the host's database (before a restart or reload). */
    writesSettled,
    /** The element (a selector, or the body) is opaque and has stopped moving (before a screenshot). */
    steady: (selector = null, ms = 10000) => execAsync(asAsyncScript(steadyInPage), [{ selector, timeoutMs: ms }], ms + 5000),
    log: () => out.log,
    // One bridge call from the top frame: {ok, value} or {ok: false, error}.
    call: (cmd, args) => execAsync(`const done = arguments[arguments.length - 1];
      window.__TALLOWIND_DESKTOP__.invoke(arguments[0], arguments[1]).then(
        (v) => done({ ok: true, value: v }), (e) => done({ ok: false, error: e }));`, [cmd, args]),
    screenshot: async (file) => {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      // A window drawn without accelerated compositing (no GPU) takes the picture at its next paint, which a
      // page at rest never makes: one pixel in a corner, all but transparent, is repainted each frame meanwhile.
      await exec(`if (!window.__shotPaint) {
        window.__shotPaint = true;
        const d = document.createElement('div');
        d.setAttribute('aria-hidden', 'true');
        d.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647';
        document.documentElement.appendChild(d);
        let n = 0;
        const tick = () => {
          if (!window.__shotPaint) return d.remove();
          d.style.background = n++ % 2 ? 'rgba(0,0,0,0.004)' : 'rgba(0,0,0,0.008)';
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }`);
      try {
        fs.writeFileSync(file, Buffer.from(await wd('GET', s('/screenshot')), 'base64'));
      } finally {
        await exec('window.__shotPaint = false').catch(() => {});
      }
      return file;
    },
    close: () => close(session),
  };
}
