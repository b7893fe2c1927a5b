// Self-update in the real desktop window against the update host stand-in (services/update):
// an automation build made for this round takes a key generated here, the stand-in's address and
// version 0.1.6; the release it is offered is the same build as version 0.1.7, signed here.
// Check, download with its progress (percent and bytes), a release signed with another key
// refused with the program untouched, the well-signed one installed by rename, the restart into
// the new file, which then reports 0.1.7; a malformed manifest is a failed check.
//   node update-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME and folder; never the user's data.
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { APP, sleep, startProgram, testEnv, removeHome } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { makeKey, sign } from '../minisign.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: update-window.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../../..');
const buildDir = path.dirname(binary);
fs.mkdirSync(artifacts, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-update-window-'));
const home = path.join(work, 'home');
const site = path.join(work, 'site');
const installed = path.join(work, 'app', 'tallowind');
fs.mkdirSync(home);
fs.mkdirSync(site);
fs.mkdirSync(path.dirname(installed));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};
const sha = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// The stand-in host.
const server = spawn(process.execPath, [path.join(root, 'services/update/server.mjs'), '--root', site], { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (d) => {
    out += d;
    const m = /listening (\d+)/.exec(out);
    if (m) resolve(Number(m[1]));
  });
  server.once('exit', (code) => reject(new Error(`update host stand-in ended (${code})`)));
});
const host = `http://127.0.0.1:${port}`;

// The program under test and its release, built with this round's key, host and version.
const key = makeKey();
const otherKey = makeKey();
const settingsFile = path.join(buildDir, 'update-test', 'settings.h');
function buildAs(version, dest) {
  fs.mkdirSync(path.dirname(settingsFile), { recursive: true });
  const text = [
    `#define TALLOWIND_UPDATE_HOST "${host}"`,
    `#define TALLOWIND_UPDATER_PUBKEY "${key.publicKeyLine}"`,
    `#define TALLOWIND_VERSION "${version}"`,
    '',
  ].join('\n');
  if (!fs.existsSync(settingsFile) || fs.readFileSync(settingsFile, 'utf8') !== text) fs.writeFileSync(settingsFile, text);
  execFileSync('ninja', ['-C', buildDir, 'tallowind-automation-update-test'], { stdio: ['ignore', 'ignore', 'inherit'] });
  fs.copyFileSync(path.join(buildDir, 'tallowind-automation-update-test'), dest);
  fs.chmodSync(dest, 0o755);
}
const started = Date.now();
buildAs('0.1.6', installed);
const release = path.join(site, 'tallowind-0.1.7');
buildAs('0.1.7', release);
console.log(`# built both versions in ${((Date.now() - started) / 1000).toFixed(1)} s`);
const releaseBytes = fs.readFileSync(release);
const offer = (signer) => fs.writeFileSync(path.join(site, 'latest.json'), JSON.stringify({
  version: '0.1.7',
  notes: 'test release',
  pub_date: '2026-12-01T09:00:00Z',
  platforms: { 'linux-x86_64': { url: `${host}/desktop/tallowind-0.1.7`, signature: Buffer.from(sign(signer, releaseBytes)).toString('base64') } },
}));

const byRole = (role, name) => `[...document.querySelectorAll('[role=${role}]')].find((e) => (e.getAttribute('aria-label') ?? e.textContent.trim()) === ${JSON.stringify(name)})`;
const press = (role, name) => `const b = ${byRole(role, name)}; if (!b || b.getAttribute('aria-disabled') === 'true') return false; b.click(); return true;`;
const bodyHas = (text) => `return document.body.textContent.includes(${JSON.stringify(text)})`;

async function openSettings(program) {
  const { wd, s, until } = program;
  // A loaded machine can take half a minute to load the page.
  await wd('POST', s('/url'), { url: `${APP}/settings` }, 90000);
  return !!(await until('return [...document.querySelectorAll("[role=heading]")].some((h) => h.textContent === "Updates")', 30000));
}

// The pid of the program started from the installed file, and the file its image comes from.
function programProcess() {
  for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const argv0 = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0];
      if (argv0 === installed) return { pid: Number(pid), exe: fs.readlinkSync(`/proc/${pid}/exe`) };
    } catch {
      /* gone meanwhile */
    }
  }
  return null;
}

let program = null;
try {
  offer(otherKey);
  const before = sha(installed);
  program = await startProgram({ binary: installed, env: testEnv(home) });
  const { exec, until } = program;
  const shot = async (file) => {
    await exec('[...document.querySelectorAll("[role=heading]")].find((h) => h.textContent === "Updates")?.scrollIntoView({ block: "center" }); return true;');
    return program.screenshot(path.join(artifacts, file));
  };
  check('the settings show the Updates section', await openSettings(program));
  check('the row names the running version', !!(await until(bodyHas('v0.1.6'), 5000)));

  await until(press('button', 'Check for updates'), 5000);
  check('a check finds the newer release', !!(await until(bodyHas('Version 0.1.7 is available'), 15000)));
  await shot('update-found.png');

  // Download with its progress, then the install that refuses a signature by another key.
  await exec(`window.__seen = []; new MutationObserver(() => {
    const el = [...document.querySelectorAll('div')].find((e) => e.childElementCount === 0 && e.textContent.startsWith('Downloading...'));
    const t = el && el.textContent;
    if (t && window.__seen[window.__seen.length - 1] !== t) window.__seen.push(t);
  }).observe(document.body, { subtree: true, childList: true, characterData: true }); return true;`);
  await until(press('button', 'Update'), 5000);
  check('a release signed with another key is refused', !!(await until(bodyHas('Installation failed'), 60000)));
  const seen = (await exec('return window.__seen')) ?? [];
  check('the download shows its percent and bytes as it goes', seen.some((t) => /\d+%.*MB \/ [\d.]+ MB/.test(t)) && seen.length >= 2, `${seen.length} figures, last ${JSON.stringify(seen[seen.length - 1] ?? null)}`);
  check('the installed program is untouched', sha(installed) === before);
  await shot('update-refused.png');

  check('the failure offers another try', !!(await until(`return !!${byRole('button', 'Try again')}`, 5000)));
  // The host now offers the well-signed release: a manual check takes it and clears the failure.
  offer(key);
  await until(press('button', 'Check for updates'), 5000);
  check('a manual check offers the release again', !!(await until(`return document.body.textContent.includes('Version 0.1.7 is available') && !!${byRole('button', 'Update')}`, 15000)));
  await until(press('button', 'Update'), 5000);
  check('the well-signed release installs', !!(await until(`return !!${byRole('button', 'Restart to apply')}`, 60000)));
  check('the program file is now the new release, swapped in whole', sha(installed) === sha(release));
  const leftovers = fs.readdirSync(path.dirname(installed)).filter((f) => f !== 'tallowind');
  check('no temporary file is left beside it', leftovers.length === 0, leftovers.join(', '));
  await shot('update-ready.png');
  const old = programProcess();
  check('until the restart the old image runs', !!old && old.exe.endsWith('(deleted)'), old?.exe);

  await exec(`setTimeout(() => { ${press('button', 'Restart to apply')} }, 0); return true;`).catch(() => {});
  let now = null;
  for (let i = 0; i < 50 && !(now && !now.exe.endsWith('(deleted)')); i++) {
    await sleep(200);
    now = programProcess();
  }
  check('the restart starts the new file in the same process', !!old?.exe.endsWith('(deleted)') && !!now && now.pid === old.pid && now.exe === installed, now ? `${now.pid} ${now.exe}` : 'no process');
  await program.close();
  if (now) try { process.kill(now.pid, 'SIGKILL'); } catch { /* ended with the driver */ }
  program = null;

  // Started again from the installed file, it is the new version; a malformed manifest fails the check.
  program = await startProgram({ binary: installed, env: testEnv(home) });
  check('the settings open after the update', await openSettings(program));
  check('the program reports the new version', !!(await program.until(bodyHas('v0.1.7'), 5000)));
  await program.until(press('button', 'Check for updates'), 5000);
  check('a release of the same version is no update', !!(await program.until(bodyHas('You have the latest version'), 15000)));
  fs.writeFileSync(path.join(site, 'latest.json'), '{"version": "0.1.8", "platforms": ');
  await program.until(press('button', 'Check for updates'), 5000);
  check('a malformed manifest is a failed check', !!(await program.until(bodyHas('Could not check for updates'), 15000)));
  await program.exec('[...document.querySelectorAll("[role=heading]")].find((h) => h.textContent === "Updates")?.scrollIntoView({ block: "center" }); return true;');
  await program.screenshot(path.join(artifacts, 'update-new-version.png'));
} catch (e) {
  check('update round', false, e.message);
} finally {
  if (program) await program.close();
  server.kill('SIGTERM');
  removeHome(home);
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : 'all update window checks passed');
process.exit(failures ? 1 : 0);
