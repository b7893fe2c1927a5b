// Where the large profile's start goes in chromium: the page's performance marks, if any, and, from a CPU profile
// of one start, the functions with the most own time between a mark (FROM, the reads by default) and Today's paint.
//   [FROM=tallowind:db-open] node profile-start.mjs [empty]
import { TODAY_PROBE, fillLargeProfile, start } from '../shell-lib.mjs';


const { base, browser, stop } = await start();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  await context.addInitScript(TODAY_PROBE);
  const page = await context.newPage();
  const boot = async () => {
    await page.goto(base + '/today');
    await page.waitForFunction(() => window.__today !== undefined, null, { timeout: 180000 });
    return page.evaluate(() => ({ today: window.__today, marks: performance.getEntriesByType('mark').map((m) => [m.name, Math.round(m.startTime)]) }));
  };
  await boot();
  if (process.argv[2] !== 'empty') await fillLargeProfile(page);
  await boot();
  console.log(JSON.stringify(await boot()));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  const figures = await boot();
  const { profile } = await cdp.send('Profiler.stop');
  console.log(JSON.stringify(figures));
  const fromMark = process.env.FROM ?? 'tallowind:reads';
  const from = (figures.marks.find(([n]) => n === fromMark)?.[1] ?? 0);
  // Sample times are in microseconds of the profiler's clock; map them onto the page's by the end.
  const times = [];
  let t = profile.startTime;
  for (const d of profile.timeDeltas) times.push((t += d));
  const endUs = profile.endTime;
  const byNode = new Map(profile.nodes.map((n) => [n.id, n]));
  const self = new Map();
  let total = 0;
  for (let i = 0; i < profile.samples.length; i++) {
    const pageMs = figures.today - (endUs - times[i]) / 1000;
    if (pageMs < from || pageMs > figures.today) continue;
    const n = byNode.get(profile.samples[i]);
    const f = n.callFrame;
    const key = `${f.functionName || '(anon)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
    const dt = (times[i + 1] ?? endUs) - times[i];
    self.set(key, (self.get(key) ?? 0) + dt / 1000);
    total += dt / 1000;
  }
  console.log(`self time between ${fromMark} (${from} ms) and Today (${Math.round(figures.today)} ms), total sampled ${total.toFixed(0)} ms:`);
  for (const [k, v] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 30)) console.log(`  ${v.toFixed(0).padStart(6)} ms  ${k}`);
} finally {
  await stop();
}
