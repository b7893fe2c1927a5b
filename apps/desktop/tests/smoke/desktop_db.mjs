// The encrypted database through the real window: db_init from the page, a write, a restart of
// the program, and the row is still there; the file on disk is encrypted.
//   node desktop_db.mjs <tallowind-automation> [artifacts dir]
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const [binary, artifacts] = process.argv.slice(2);
if (!binary) {
  console.error('usage: desktop_db.mjs <tallowind-automation>');
  process.exit(2);
}
const APP = 'tallowind://localhost';
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-db-e2e-'));
const appData = path.join(home, 'data', 'com.holbrecken.tallowind');
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};
const freePort = () => new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function withProgram(body) {
  const port = await freePort();
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data'),
                XDG_CONFIG_HOME: path.join(home, 'config'), XDG_CACHE_HOME: path.join(home, 'cache'),
                GTK_USE_PORTAL: '0', GSETTINGS_BACKEND: 'memory' };
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const wd = async (method, url, bodyJson, timeoutMs = 20000) => {
    const res = await fetch(base + url, {
      method, headers: { 'Content-Type': 'application/json' },
      body: bodyJson === undefined ? undefined : JSON.stringify(bodyJson), signal: AbortSignal.timeout(timeoutMs),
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
    // A missing display or flag makes session start hang rather than fail: bound it.
    session = (await wd('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
    }, 30000)).sessionId;
    await wd('POST', `/session/${session}/url`, { url: `${APP}/index.html` });
    const call = async (cmd, args) => wd('POST', `/session/${session}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        window.__TALLOWIND_DESKTOP__.invoke(arguments[0], arguments[1]).then(
          (v) => done({ ok: true, value: v }), (e) => done({ ok: false, error: String(e) }));`,
      args: [cmd, args],
    });
    const screenshot = async (name) => {
      if (!artifacts) return;
      fs.mkdirSync(artifacts, { recursive: true });
      fs.writeFileSync(path.join(artifacts, name), Buffer.from(await wd('GET', `/session/${session}/screenshot`), 'base64'));
    };
    await body(call, screenshot);
  } finally {
    if (session) await wd('DELETE', `/session/${session}`).catch(() => {});
    const exited = new Promise((r) => driver.once('exit', r));
    driver.kill();
    await Promise.race([exited, sleep(5000)]);
  }
}

async function main() {
  await withProgram(async (call) => {
    const init = await call('db_init', { customDir: null });
    check('db_init from the page opens the default data folder', init.ok && init.value === null, JSON.stringify(init));
    const write = await call('db_execute', { sql: 'INSERT INTO sync_state (key, value) VALUES (?1, ?2)',
                                             params: ['e2e', 'kept across restarts'] });
    check('a write through db_execute', write.ok, JSON.stringify(write));
    const refused = await call('db_execute', { sql: 'SELECT 1', params: [] });
    check('db_execute refuses a statement with results', !refused.ok && refused.error.includes('did you mean to call query'),
      JSON.stringify(refused));
  });

  const dbFile = path.join(appData, 'tallowind', 'tallowind.db');
  const keyFile = path.join(appData, '.dbkey');
  check('the database file exists', fs.existsSync(dbFile), dbFile);
  if (fs.existsSync(dbFile)) {
    const head = fs.readFileSync(dbFile).subarray(0, 16).toString('latin1');
    check('the file on disk has no plain SQLite header', head !== 'SQLite format 3\0');
  }
  check('the key file is owner-only', fs.existsSync(keyFile) && (fs.statSync(keyFile).mode & 0o777) === 0o600);

  await withProgram(async (call, screenshot) => {
    const init = await call('db_init', {});
    check('db_init after the restart', init.ok, JSON.stringify(init));
    const rows = await call('db_query', { sql: 'SELECT value FROM sync_state WHERE key = ?1', params: ['e2e'] });
    check('the row written before the restart is there', rows.ok && JSON.stringify(rows.value) === '[["kept across restarts"]]',
      JSON.stringify(rows));
    await sleep(1000);  // the page's own start-up opens the same database
    await screenshot('desktop-db.png');
  });
}

main().then(
  () => {
    fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    console.log(failures ? `0 passed, ${failures} failed` : 'desktop database round trip passed');
    process.exit(failures ? 1 : 0);
  },
  (e) => {
    console.error(e);
    fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    process.exit(1);
  });
