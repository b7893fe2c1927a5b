// Starts the stand-ins the account flows talk to (backend, captcha, DNS over HTTPS) and an export
// of the web app built against them, served on 127.0.0.1.
import { spawn, execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
export const appDir = path.resolve(here, '../..');
export const root = path.resolve(appDir, '../..');

function startProcess(cmd, args, env, prefix) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => reject(new Error(`${cmd} did not start: ${out}`)), 60000);
    child.stdout.on('data', (d) => {
      out += d;
      if (/^ready$/m.test(out)) {
        clearTimeout(timer);
        const m = new RegExp(`^${prefix}=(\\S+)`, 'm').exec(out);
        resolve({ child, value: m?.[1] });
      }
    });
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${cmd} exited ${code}: ${out}`));
    });
  });
}

/** calendar: also the calendar service stand-in, behind the backend's token function and in the export. */
export async function startStandIns({ calendar = false } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-account-e2e-'));
  const secret = crypto.randomBytes(16).toString('hex');
  // The captcha stand-in also plays the web host the desktop window frames the captcha page from.
  const captcha = await startProcess(
    'node',
    [path.join(root, 'services/captcha/server.mjs'), '--secret', secret, '--page-dir', path.join(appDir, 'public')],
    {},
    'TALLOWIND_CAPTCHA_URL',
  );
  const doh = await startProcess('node', [path.join(root, 'services/doh/server.mjs')], {}, 'TALLOWIND_DOH_URL');
  const cal = calendar
    ? await startProcess(process.env.TALLOWIND_CALENDAR_BIN || path.join(root, 'build/calendar/tallowind-calendar'),
      ['--client', 'desktop-id:desktop-secret', '--exit-with-parent'], {}, 'TALLOWIND_CALENDAR_URL')
    : null;
  const info = path.join(dir, 'backend.json');
  const bin = process.env.TALLOWIND_BACKEND_BIN || path.join(root, 'build/backend/tallowind-backend');
  const backend = await startProcess(
    bin,
    ['--sql-dir', path.join(root, 'services/backend/sql'), '--info-file', info, '--exit-with-parent', '--captcha-verify-url', `${captcha.value}/siteverify`,
      ...(cal ? ['--google-token-url', `${cal.value}/token`] : [])],
    { TALLOWIND_CAPTCHA_SECRET: secret, ...(cal ? { TALLOWIND_GOOGLE_CLIENTS: JSON.stringify({ desktop: { id: 'desktop-id', secret: 'desktop-secret' } }) } : {}) },
    'TALLOWIND_BACKEND_URL',
  );
  const cfg = JSON.parse(fs.readFileSync(info, 'utf8'));
  const admin = async (method, sub, body) => {
    const res = await fetch(`${cfg.url}/admin/v1/${sub}`, {
      method,
      headers: { authorization: `Bearer ${cfg.service_key}`, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return res.status === 204 ? null : res.json();
  };
  const captchaAdmin = (patch) => fetch(`${captcha.value}/admin`, { method: 'POST', body: JSON.stringify(patch) }).then((r) => r.json());
  const lastCode = async (email) => {
    for (let i = 0; i < 50; i++) {
      const { messages } = await admin('GET', `mail?email=${encodeURIComponent(email.toLowerCase())}`);
      if (messages.length) return messages[messages.length - 1].code;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`no mail for ${email}`);
  };

  // The export is built against these addresses (they are build settings), in its own folder and
  // with a transform cache of its own: Metro's cache keys do not cover the inlined settings, so a
  // shared cache would keep an earlier run's ports (and the official build is left alone).
  const dist = path.join(dir, 'dist');
  const tmp = path.join(dir, 'tmp');
  fs.mkdirSync(tmp, { recursive: true });
  execFileSync('npx', ['expo', 'export', '--platform', 'web', '--output-dir', dist], {
    cwd: appDir,
    stdio: ['ignore', 'ignore', 'inherit'],
    env: {
      ...process.env,
      TMPDIR: tmp,
      EXPO_OFFLINE: '1',
      EXPO_NO_TELEMETRY: '1',
      CI: '1',
      EXPO_PUBLIC_TALLOWIND_BACKEND_URL: cfg.url,
      EXPO_PUBLIC_TALLOWIND_BACKEND_KEY: cfg.anon_key,
      EXPO_PUBLIC_TALLOWIND_CAPTCHA_SITE_KEY: 'stand-in-site-key',
      EXPO_PUBLIC_TALLOWIND_CAPTCHA_SCRIPT: `${captcha.value}/turnstile/v0/api.js`,
      EXPO_PUBLIC_TALLOWIND_DOH_URL: doh.value,
      EXPO_PUBLIC_TALLOWIND_WEB_HOST: captcha.value,
      ...(cal
        ? { EXPO_PUBLIC_TALLOWIND_GOOGLE_CLIENT_ID: 'desktop-id', EXPO_PUBLIC_TALLOWIND_GOOGLE_AUTH_HOST: cal.value,
          EXPO_PUBLIC_TALLOWIND_GOOGLE_TOKEN_HOST: cal.value, EXPO_PUBLIC_TALLOWIND_GOOGLE_API_HOST: cal.value }
        : {}),
    },
  });
  const { createServer } = await import(path.join(appDir, 'scripts/serve.mjs'));
  const server = createServer(dist);
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const base = `http://127.0.0.1:${server.address().port}`;
  const stop = () => {
    server.close();
    for (const p of [backend, captcha, doh, cal]) p?.child.kill('SIGTERM');
    fs.rmSync(dir, { recursive: true, force: true });
  };
  return { base, cfg, admin, captchaAdmin, lastCode, stop, dist, captchaUrl: captcha.value, calendarUrl: cal?.value ?? null };
}
