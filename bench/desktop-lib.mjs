// Shared driver of the desktop benchmarks (bench/desktop-*). Needs DISPLAY (run under xvfb-run).
//   node desktop-lib.mjs start|bridge|memory <build dir>
// The host runs as tallowind-automation (the same sources with the benchmark switches compiled
// in); the baseline is a bare WebKitGTK window (tallowind-bare-window) loading the same page
// from a file, with a raw script-message echo.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [mode, build] = process.argv.slice(2);
const host = path.join(build, 'tallowind-automation');
const bare = path.join(build, 'tallowind-bare-window');
const cache = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
const webDir = /^TALLOWIND_WEB_DIR:[A-Z]+=(.*)$/m.exec(cache)[1];
const page = path.join(webDir, 'index.html');
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-'));
// No accessibility bus for either program: it would be started on demand by the session bus.
const env = { ...process.env, NO_AT_BRIDGE: '1', HOME: home, XDG_DATA_HOME: path.join(home, 'data'), XDG_CACHE_HOME: path.join(home, 'cache') };

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const fmt = (x, d = 1) => x.toFixed(d);

// Resident memory of a process and all its descendants (the web and network processes), in KiB.
function treeRss(root) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) for (const [pid, pp] of parent) if (pp === tree[i]) tree.push(pid);
  let kib = 0;
  for (const pid of tree) {
    try { kib += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0); } catch { /* gone */ }
  }
  return { kib, processes: tree.length };
}

// Starts a program, waits for its "painted" line, measures, then ends its whole process group.
function paintRun(cmd, args, settleMs = 0) {
  return new Promise((resolve, reject) => {
    const t0 = process.hrtime.bigint();
    const child = spawn(cmd, args, { env, detached: true, stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    const timer = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch {} reject(new Error(`${cmd} did not paint`)); }, 30000);
    child.stdout.on('data', async (d) => {
      out += d;
      if (!out.includes('painted')) return;
      out = '';
      const ms = Number(process.hrtime.bigint() - t0) / 1e6;
      if (settleMs) await new Promise((r) => setTimeout(r, settleMs));
      const rss = treeRss(child.pid);
      clearTimeout(timer);
      try { process.kill(-child.pid, 'SIGKILL'); } catch {}
      child.on('exit', () => resolve({ ms, rss }));
    });
  });
}

function runJson(cmd, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, args, { env, detached: true, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const timer = setTimeout(() => { try { process.kill(-child.pid, 'SIGKILL'); } catch {} reject(new Error(`${cmd} timed out`)); }, 120000);
    child.stdout.on('data', (d) => { out += d; });
    child.on('exit', () => {
      clearTimeout(timer);
      try { process.kill(-child.pid, 'SIGKILL'); } catch {}
      try { resolve(JSON.parse(out.trim().split('\n').pop())); } catch (e) { reject(new Error(`${cmd}: ${out}`)); }
    });
  });
}

async function main() {
  if (mode === 'start') {
    const runs = 7;
    const a = [], b = [];
    await paintRun(host, ['--bench-paint']);  // warm-up of both: file caches, fontconfig
    await paintRun(bare, ['--bench-paint', page]);
    for (let i = 0; i < runs; i++) {  // interleaved, so drift hits both alike
      a.push((await paintRun(host, ['--bench-paint'])).ms);
      b.push((await paintRun(bare, ['--bench-paint', page])).ms);
    }
    const ratios = a.map((x, i) => x / b[i]);
    console.log(`cold start to first paint, ${runs} runs each (median; min-max)`);
    console.log(`  tallowind     ${fmt(median(a))} ms  (${fmt(Math.min(...a))}-${fmt(Math.max(...a))})`);
    console.log(`  bare WebKitGTK window, same page from a file  ${fmt(median(b))} ms  (${fmt(Math.min(...b))}-${fmt(Math.max(...b))})`);
    console.log(`  ratio tallowind / bare: ${fmt(median(ratios), 2)} (median of pairs; goal at most 1.2)`);
  } else if (mode === 'bridge') {
    const n = 10000;
    // Both on an idle page of the export (the app's own page would be busy starting up).
    const idle = ['robots.txt', 'about.html'].find((f) => fs.existsSync(path.join(webDir, f)));
    const ours = await runJson(host, ['--bench-bridge', String(n), '--bench-page', `/${idle}`]);
    const raw = await runJson(bare, ['--bench-echo', String(n), path.join(webDir, idle)]);
    console.log(`bridge round trip over ${n} calls on /${idle} (median and p99 of the mean per call in blocks of ${ours.block}: the page's clock has 1 ms steps)`);
    console.log(`  invoke('seat_traffic_lights')  median ${fmt(ours.median * 1000, 0)} us, p99 ${fmt(ours.p99 * 1000, 0)} us`);
    console.log(`  raw message-handler echo       median ${fmt(raw.median * 1000, 0)} us, p99 ${fmt(raw.p99 * 1000, 0)} us`);
    console.log(`  ratio median ${fmt(ours.median / raw.median, 2)}, p99 ${fmt(ours.p99 / raw.p99, 2)} (goal at most 1.3)`);
  } else if (mode === 'memory') {
    const runs = 3;
    const a = [], b = [];
    for (let i = 0; i < runs; i++) {
      a.push((await paintRun(host, ['--bench-paint'], 1000)).rss.kib);
      b.push((await paintRun(bare, ['--bench-paint', page], 1000)).rss.kib);
    }
    console.log(`resident memory 1 s after first paint, all processes of the program, median of ${runs}`);
    console.log(`  tallowind  ${fmt(median(a) / 1024)} MiB`);
    console.log(`  bare WebKitGTK window  ${fmt(median(b) / 1024)} MiB`);
    console.log(`  ratio ${fmt(median(a) / median(b), 2)}`);
  } else {
    throw new Error(`unknown mode ${mode}`);
  }
}

main().then(() => fs.rmSync(home, { recursive: true, force: true }), (e) => {
  console.error(e.message);
  fs.rmSync(home, { recursive: true, force: true });
  process.exit(1);
});
