// Where the main thread's time goes on the large profile between the store's last start-up read and Today
// painted (chromium, CPU profile mapped through the export's source maps): own time by function and the
// time spent inside each function (counted once per sample), top entries.
// With ACTION=add: the same for quick adds on Today, each from its Enter to the frame after the field clears.
//   node profile-today.mjs [maps dir] [runs]   (TALLOWIND_DIST picks the export, maps default build/web-maps)
import { DEFAULT_MAPS, frameNamer, tallySamples } from './profile-names.mjs';
import { TODAY_PROBE, fillLargeProfile, start } from '../shell-lib.mjs';

const nameOf = frameNamer(process.argv[2] ?? DEFAULT_MAPS);
const RUNS = Number(process.argv[3] ?? 2);

const WORKER_PROBE = () => {
  window.__msgs = [];
  const W = window.Worker;
  window.Worker = function (...args) {
    const w = new W(...args);
    w.addEventListener('message', () => window.__msgs.push(performance.now()));
    return w;
  };
  window.Worker.prototype = W.prototype;
};

const { base, browser, stop } = await start();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  await context.addInitScript(TODAY_PROBE);
  await context.addInitScript(WORKER_PROBE);
  const page = await context.newPage();
  const boot = async () => {
    await page.goto(base + '/today');
    await page.waitForFunction(() => window.__today !== undefined, null, { timeout: 300000 });
    return page.evaluate(() => ({ today: window.__today, msgs: window.__msgs }));
  };
  await boot();
  if (process.env.PROFILE !== 'empty') await fillLargeProfile(page);
  await boot();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  const tally = { self: new Map(), incl: new Map(), total: 0 };
  const ACTION = process.env.ACTION;
  if (ACTION) await boot();
  // One action timed from its input event to the frame after its result shows: [from, to] on the page's clock.
  const act = async (run) => {
    const timed = (type, doneSrc) => page.evaluate(([type, doneSrc]) => {
      const done = new Function(`return (${doneSrc})()`);
      window.__t0 = window.__t1 = undefined;
      addEventListener(type, () => {
        window.__t0 ??= performance.now();
        const check = () => (done() ? requestAnimationFrame(() => setTimeout(() => { window.__t1 = performance.now(); }, 0)) : setTimeout(check, 0));
        setTimeout(check, 0);
      }, { capture: true, once: true });
    }, [type, doneSrc]);
    const quick = page.getByLabel('New task', { exact: true });
    await quick.fill(`profiled ${run}`);
    await timed('keydown', `() => document.querySelector('input[aria-label="New task"]').value === ''`);
    await cdp.send('Profiler.start');
    await quick.press('Enter');
    await page.waitForFunction(() => window.__t1 !== undefined, null, { timeout: 60000, polling: 10 });
    const { profile } = await cdp.send('Profiler.stop');
    const [t0, t1] = await page.evaluate(() => [window.__t0, window.__t1]);
    console.log(`run ${run}: ${ACTION} ${(t1 - t0).toFixed(0)} ms`);
    return { profile, from: t0, to: t1 };
  };
  for (let run = 0; run < RUNS; run++) {
    let profile;
    let from;
    let figures;
    if (ACTION) {
      ({ profile, from } = await act(run));
      figures = { today: (await page.evaluate(() => window.__t1)) };
    } else {
      await cdp.send('Profiler.start');
      figures = await boot();
      ({ profile } = await cdp.send('Profiler.stop'));
      const before = figures.msgs.filter((t) => t < figures.today);
      from = before[before.length - 1] ?? 0;
      console.log(`run ${run}: last worker message ${from.toFixed(0)} ms, Today ${figures.today.toFixed(0)} ms: ${(figures.today - from).toFixed(0)} ms after (${before.length} messages)`);
    }
    // An action's profile runs from just before its input to just after its frame: all of it counts.
    tallySamples(profile, nameOf, tally, (t) => {
      const pageMs = figures.today - (profile.endTime - t) / 1000;
      return !!ACTION || (pageMs >= from && pageMs <= figures.today);
    });
  }
  const top = (m, k) => [...m].sort((a, b) => b[1] - a[1]).slice(0, k).map(([name, v]) => `  ${(v / RUNS).toFixed(0).padStart(6)} ms  ${name}`).join('\n');
  const ours = new Map([...tally.incl].filter(([k]) => k.includes(' src/')));
  console.log(`sampled ${(tally.total / RUNS).toFixed(0)} ms per run ${ACTION ? 'from the input to the frame after' : 'between the last read and Today painted'}\nown time:\n${top(tally.self, 40)}\ninside:\n${top(tally.incl, 40)}\ninside, the app's own code:\n${top(ours, 50)}`);
} finally {
  await stop();
}
