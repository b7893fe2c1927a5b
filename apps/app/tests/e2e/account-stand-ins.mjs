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

// The stand-ins' addresses are build settings, inlined as string literals. One export per checkout is built
// with these marks in their place, and each run copies it and writes its own addresses over the marks:
// an export takes about a minute, a copy a fraction of a second.
const MARK = {
  backendUrl: 'http://backend.tallowind-mark.invalid',
  backendKey: 'backend-key.tallowind-mark.invalid',
  captcha: 'http://captcha.tallowind-mark.invalid',
  doh: 'http://doh.tallowind-mark.invalid/dns-query',
  googleClient: 'google-client.tallowind-mark.invalid',
  google: 'http://google.tallowind-mark.invalid',
  crash: 'http://crash-key@crash.tallowind-mark.invalid/1',
};

// The settings the shared export is built with, each a mark or holding one.
const SETTINGS = {
  EXPO_PUBLIC_TALLOWIND_BACKEND_URL: MARK.backendUrl,
  EXPO_PUBLIC_TALLOWIND_BACKEND_KEY: MARK.backendKey,
  EXPO_PUBLIC_TALLOWIND_CAPTCHA_SITE_KEY: 'stand-in-site-key',
  EXPO_PUBLIC_TALLOWIND_CAPTCHA_SCRIPT: `${MARK.captcha}/turnstile/v0/api.js`,
  EXPO_PUBLIC_TALLOWIND_DOH_URL: MARK.doh,
  EXPO_PUBLIC_TALLOWIND_WEB_HOST: MARK.captcha,
  EXPO_PUBLIC_TALLOWIND_GOOGLE_CLIENT_ID: MARK.googleClient,
  EXPO_PUBLIC_TALLOWIND_GOOGLE_AUTH_HOST: MARK.google,
  EXPO_PUBLIC_TALLOWIND_GOOGLE_TOKEN_HOST: MARK.google,
  EXPO_PUBLIC_TALLOWIND_GOOGLE_API_HOST: MARK.google,
  EXPO_PUBLIC_TALLOWIND_CRASH_DSN: MARK.crash,
};

function sharedExport() {
  const out = path.join(root, 'build/stand-in-export');
  // The official export's bundle names carry content hashes: when they change, so did the source.
  const web = path.join(appDir, 'dist/_expo/static/js/web');
  const stamp = fs.existsSync(web)
    ? crypto.createHash('sha256').update(fs.readdirSync(web).sort().join('\n')).update(JSON.stringify(MARK)).digest('hex')
    : `none-${Date.now()}`;
  fs.mkdirSync(out, { recursive: true });
  const env = { ...process.env, EXPO_OFFLINE: '1', EXPO_NO_TELEMETRY: '1', CI: '1', ...SETTINGS };
  // A transform cache of these settings alone, as Metro's cache keys do not cover the inlined settings; shared by
  // the checkouts on the machine (its keys cover the sources), so only the first to build it transforms every file.
  const inlined = Object.entries(env).filter(([k]) => k.startsWith('EXPO_PUBLIC_')).sort();
  const cache = path.join(os.tmpdir(), `tallowind-metro-stand-ins-${crypto.createHash('sha256').update(JSON.stringify(inlined)).digest('hex').slice(0, 16)}`);
  // The lock keeps two stages running side by side from building it twice.
  execFileSync('flock', [path.join(out, '.lock'), 'bash', '-c',
    '[ "$(cat "$OUT/stamp" 2>/dev/null)" = "$STAMP" ] && [ -f "$OUT/dist/index.html" ] && exit 0; rm -rf "$OUT/dist" "$OUT/stamp"; mkdir -p "$TMPDIR"; npx expo export --platform web --output-dir "$OUT/dist" >/dev/null && echo "$STAMP" > "$OUT/stamp"'], {
    cwd: appDir,
    stdio: ['ignore', 'ignore', 'inherit'],
    env: { ...env, OUT: out, STAMP: stamp, TMPDIR: cache },
  });
  return path.join(out, 'dist');
}

/**
 * Copies the shared export to dist with each mark replaced by its value ('' leaves a setting unset), and writes its
 * header rules as the web build does for those settings: the page is served under the policy a real build of them has.
 */
async function placeExport(dist, values) {
  fs.cpSync(sharedExport(), dist, { recursive: true });
  values = { ...Object.fromEntries(Object.values(MARK).map((m) => [m, ''])), ...values };
  const marks = Object.keys(values).sort((a, b) => b.length - a.length);
  const placed = (text) => marks.reduce((t, m) => t.split(m).join(values[m]), text);
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (/\.(js|html|json)$/.test(e.name)) {
        const text = fs.readFileSync(p, 'utf8');
        const next = placed(text);
        if (next !== text) fs.writeFileSync(p, next);
      }
    }
  };
  walk(dist);
  // A setting left unset by its mark is unset for the policy too, as it is for the page.
  const settings = Object.fromEntries(Object.entries(SETTINGS).map(([k, v]) => [k, Object.values(MARK).some((m) => v.includes(m) && !values[m]) ? '' : placed(v)]));
  const { writeHeaderRules } = await import(path.join(appDir, 'scripts/web-headers.mjs'));
  writeHeaderRules(dist, settings);
}

/**
 * The system browser of a throw-away home: GIO hands http addresses to this entry, which opens them in
 * headless chromium the way a user's browser would (it runs the listener page's script). Returns the log
 * of the addresses it opened.
 */
export function installSystemBrowser(home) {
  const apps = path.join(home, 'data', 'applications');
  fs.mkdirSync(apps, { recursive: true });
  fs.mkdirSync(path.join(home, 'config'), { recursive: true });
  const opened = path.join(home, 'opened.log');
  const script = path.join(here, 'system-browser.mjs');
  fs.writeFileSync(path.join(apps, 'tallowind-test-browser.desktop'), [
    '[Desktop Entry]', 'Type=Application', 'Name=Test browser', 'NoDisplay=true',
    `Exec=${process.execPath} ${script} ${opened} %u`, 'MimeType=x-scheme-handler/http;x-scheme-handler/https;', '',
  ].join('\n'));
  fs.writeFileSync(path.join(home, 'config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=tallowind-test-browser.desktop\nx-scheme-handler/https=tallowind-test-browser.desktop\n');
  return opened;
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

  const dist = path.join(dir, 'dist');
  await placeExport(dist, {
    [MARK.backendUrl]: cfg.url,
    [MARK.backendKey]: cfg.anon_key,
    [MARK.captcha]: captcha.value,
    [MARK.doh]: doh.value,
    [MARK.googleClient]: cal ? 'desktop-id' : '',
    [MARK.google]: cal ? cal.value : '',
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

/** An export with only a crash-report destination (or none, for ''), in a folder of its own. */
export async function crashReportExport(destination) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-crash-e2e-'));
  await placeExport(path.join(dir, 'dist'), { [MARK.crash]: destination });
  return { dist: path.join(dir, 'dist'), remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}
