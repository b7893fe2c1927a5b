// Starts the stand-in with a captcha verifier and a calendar token endpoint of the test's own.
'use strict';
const http = require('node:http');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');

const root = path.resolve(__dirname, '../../../..');
const { createClient } = require(path.join(root, 'apps/app/node_modules/@supabase/supabase-js'));

// Node 20 has no WebSocket; realtime is never used here, it only needs a constructor.
class NoWebSocket {
  constructor() { throw new Error('realtime is not used by these tests'); }
}

function listen(handler) {
  return new Promise((resolve) => {
    const server = http.createServer(handler);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function readBody(req) {
  return new Promise((resolve) => {
    let data = '';
    req.on('data', (c) => (data += c));
    req.on('end', () => resolve(data));
  });
}

// Single-use captcha tokens: "ok-<anything>" passes once, everything else fails.
async function startCaptcha() {
  const used = new Set();
  const calls = [];
  const server = await listen(async (req, res) => {
    const form = new URLSearchParams(await readBody(req));
    const token = form.get('response') || '';
    calls.push({ secret: form.get('secret'), token });
    const success = token.startsWith('ok-') && !used.has(token) && form.get('secret') === 'captcha-secret';
    used.add(token);
    res.setHeader('content-type', 'application/json');
    res.end(JSON.stringify({ success }));
  });
  let n = 0;
  return { server, calls, url: `http://127.0.0.1:${server.address().port}/siteverify`, token: () => `ok-${++n}` };
}

function idToken(email) {
  const b = (o) => Buffer.from(JSON.stringify(o)).toString('base64url');
  return `${b({ alg: 'RS256' })}.${b({ email, sub: '123' })}.sig`;
}

async function startCalendar() {
  const requests = [];
  const server = await listen(async (req, res) => {
    const form = Object.fromEntries(new URLSearchParams(await readBody(req)));
    requests.push(form);
    res.setHeader('content-type', 'application/json');
    const ok = form.client_id === 'desktop-id' && form.client_secret === 'desktop-secret';
    if (ok && form.grant_type === 'authorization_code' && form.code === 'good-code' && form.code_verifier) {
      res.end(JSON.stringify({ access_token: 'at-1', refresh_token: 'rt-live', expires_in: 3599,
        id_token: idToken('cal@example.com') }));
    } else if (ok && form.grant_type === 'refresh_token' && form.refresh_token === 'rt-live') {
      res.end(JSON.stringify({ access_token: 'at-2', expires_in: 3599 }));
    } else {
      res.statusCode = 400;
      res.end(JSON.stringify({ error: 'invalid_grant', error_description: 'Token has been expired or revoked.' }));
    }
  });
  return { server, requests, url: `http://127.0.0.1:${server.address().port}/token` };
}

async function startBackend(extraArgs = []) {
  const captcha = await startCaptcha();
  const calendar = await startCalendar();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-backend-js-'));
  const info = path.join(dir, 'info.json');
  const bin = process.env.TALLOWIND_BACKEND_BIN || path.join(root, 'build/backend/tallowind-backend');
  const jwtSecret = crypto.randomBytes(32).toString('base64url');
  const child = spawn(bin, ['--sql-dir', path.join(root, 'services/backend/sql'), '--info-file', info,
    '--captcha-verify-url', captcha.url, '--exit-with-parent', '--max-body', String(1 << 20), '--google-token-url', calendar.url, ...extraArgs], {
    env: { ...process.env, TALLOWIND_JWT_SECRET: jwtSecret, TALLOWIND_CAPTCHA_SECRET: 'captcha-secret',
      TALLOWIND_GOOGLE_CLIENTS: JSON.stringify({ desktop: { id: 'desktop-id', secret: 'desktop-secret' } }) },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  let out = '';
  const cleanUp = () => {
    child.kill('SIGTERM');
    captcha.server.close();
    calendar.server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  };
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('backend did not start: ' + out)), 90000);
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('ready')) { clearTimeout(timer); resolve(); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`backend exited ${code}: ${out}`)); });
    child.on('error', (e) => { clearTimeout(timer); reject(e); });
  }).catch((e) => { cleanUp(); throw e; });
  const cfg = JSON.parse(fs.readFileSync(info, 'utf8'));
  const admin = async (method, sub, body) => {
    const res = await fetch(`${cfg.url}/admin/v1/${sub}`, {
      method, headers: { authorization: `Bearer ${cfg.service_key}`, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return res.status === 204 ? null : res.json();
  };
  let n = 0;
  const client = () => createClient(cfg.url, cfg.anon_key, {
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false, storageKey: `t-${++n}` },
    realtime: { transport: NoWebSocket },
  });
  const stop = async () => {
    const exited = new Promise((r) => child.once('exit', r));
    child.kill('SIGTERM');
    await exited;
    captcha.server.close();
    calendar.server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  };
  const createRawClient = (url, key, options = {}) => createClient(url, key, { ...options, realtime: { transport: NoWebSocket } });
  return { cfg, captcha, calendar, admin, client, stop, jwtSecret, createClient: createRawClient };
}

async function lastCode(b, email) {
  const { messages } = await b.admin('GET', `mail?email=${encodeURIComponent(email)}`);
  if (!messages.length) throw new Error('no mail for ' + email);
  return messages[messages.length - 1];
}

module.exports = { startBackend, lastCode };
