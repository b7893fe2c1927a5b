// Where the main thread's time goes in one interaction on the large profile (chromium, CPU profile mapped
// through the export's source maps), each run from its input event to the frame after its result shows.
//   node profile-interact.mjs ACTION [runs]   ACTION: easy, hop (FROM=habits TO=schedule), form, subtask, detail, add, route, week
// YEAR=1 adds a year of the schedule's blocks and series to the profile.
// TALLOWIND_DIST picks the export, MAPS the source maps (build/web-maps). TOP sets the list's length.
import { DEFAULT_MAPS, frameNamer, tallySamples } from './profile-names.mjs';
import { SCREENS, TODAY_PROBE, armInput, fillLargeProfile, fillYearOfBlocks, median, start, workerQuery } from '../shell-lib.mjs';

const nameOf = frameNamer(process.env.MAPS ?? DEFAULT_MAPS);
const ACTION = process.argv[2] ?? 'easy';
const RUNS = Number(process.argv[3] ?? 5);
const TOP = Number(process.env.TOP ?? 40);

const shownSrc = (to) => `() => [...document.querySelectorAll(${JSON.stringify(SCREENS[to])})].some((e) => e.offsetParent !== null)`;

// RENDERS=1: which components render in the interaction, through the hook React reports its commits to.
// A fiber rendered when it is new or did its work this commit; a subtree whose children are the same
// fibers as before was skipped whole.
const RENDER_HOOK = () => {
  const types = new Map();
  window.__renders = { on: false, types, hosts: 0, mounts: 0, commits: 0 };
  const typeOf = (f) => (f.tag === 11 ? f.type.render : f.tag === 14 ? f.type.type : f.type);
  // The components that rendered while their parent did not: where each commit's work started.
  let tops = null;
  const walk = (f, above) => {
    for (; f; f = f.sibling) {
      const old = f.alternate;
      const fresh = !old;
      let did = above;
      if ([0, 1, 11, 14, 15].includes(f.tag) && (fresh || (f.flags & 1))) {
        const t = typeOf(f);
        const e = types.get(t) ?? { n: 0, fresh: 0 };
        e.n++;
        if (fresh) e.fresh++;
        types.set(t, e);
        if (!above) tops.push(t);
        did = true;
      } else if (f.tag === 5 || f.tag === 6) {
        if (fresh) window.__renders.mounts++;
        else if (f.flags & 4) window.__renders.hosts++;
      }
      if (!old || f.child !== old.child) walk(f.child, did);
    }
  };
  window.__renders.log = [];
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true, isDisabled: false, renderers: new Map(),
    inject() { return 1; },
    onCommitFiberRoot(_id, root) {
      if (!window.__renders.on) return;
      window.__renders.commits++;
      tops = [];
      walk(root.current.child, false);
      window.__renders.log.push([performance.now() - (window.__t0 ?? performance.now()), tops, window.__probe ? String(window.__probe()) : '']);
    },
    onCommitFiberUnmount() {}, onPostCommitFiberRoot() {}, checkDCE() {},
  };
};
const RENDERS = !!process.env.RENDERS;

const { base, browser, stop } = await start();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  await context.addInitScript(TODAY_PROBE);
  if (RENDERS) await context.addInitScript(RENDER_HOOK);
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', String(e)));
  const boot = async () => {
    await page.goto(base + '/today');
    await page.waitForFunction(() => window.__today !== undefined, null, { timeout: 300000 });
  };
  await boot();
  await fillLargeProfile(page);
  if (process.env.YEAR) await fillYearOfBlocks(page);
  await workerQuery(page, "UPDATE tasks SET difficulty = 'easy', xp = 10 WHERE status = 'open' AND CAST(substr(id, 2) AS INTEGER) % 2 = 1");
  await boot();
  await page.locator(SCREENS.today).first().waitFor({ timeout: 180000 });
  const go = async (to) => {
    await page.locator(`[data-nav="/${to}"]`).first().click();
    await page.waitForFunction(new Function(`return (${shownSrc(to)})()`), null, { timeout: 120000 });
  };
  // COLD=1: the first interaction after start, with no screen visited and no run before it.
  const COLD = !!process.env.COLD;
  if (!COLD) for (const to of ['tasks', 'goals', 'habits', 'schedule', 'today']) await go(to);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  const arm = (type, doneSrc) => armInput(page, type, doneSrc);
  // Each answers [prepare, input, done source, event type].
  const actions = {
    easy: async () => {
      const label = await page.evaluate(() => [...document.querySelectorAll('[data-section="overdue"] [data-row-key]')].find((r) =>
        Number(r.getAttribute('data-row-key').slice(1)) % 2 === 1 && r.querySelector('[role="checkbox"][aria-checked="false"]'))
        .querySelector('[role="checkbox"]').getAttribute('aria-label'));
      const box = `[data-section="overdue"] [role="checkbox"][aria-label="${label}"]`;
      await page.evaluate((box) => { window.__probe = () => document.querySelector(box)?.getAttribute('aria-checked'); }, box);
      return ['click', `() => document.querySelector(${JSON.stringify(box)})?.getAttribute('aria-checked') === 'true'`, () => page.locator(box).click()];
    },
    hop: async () => {
      const from = process.env.FROM ?? 'habits';
      const to = process.env.TO ?? 'schedule';
      await go(from);
      await page.waitForTimeout(200);
      return ['click', shownSrc(to), () => page.locator(`[data-nav="/${to}"]`).first().click()];
    },
    form: async () => {
      if (await page.locator('[data-screen="task-form"]').count()) {
        await page.getByRole('button', { name: 'Cancel' }).first().click();
        await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });
      }
      if (!(await page.evaluate(new Function(`return (${shownSrc('tasks')})()`)))) await go('tasks');
      await page.waitForTimeout(200);
      return ['click', `() => !!document.querySelector('[data-screen="task-form"]')`, () => page.getByRole('button', { name: 'New task' }).first().click()];
    },
    // "Add subtask" on a task's page to its form drawn.
    subtask: async () => {
      if (await page.locator('[data-screen="task-form"]').count()) {
        await page.getByRole('button', { name: 'Cancel' }).first().click();
        await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });
      }
      if (!(await page.locator('[data-screen="task-detail"]').count())) {
        await go('tasks');
        await page.locator('[data-screen="tasks"] [data-row-key] [role="link"]').first().click();
        await page.locator('[data-screen="task-detail"]').waitFor();
      }
      await page.waitForTimeout(200);
      return ['click', `() => !!document.querySelector('[data-screen="task-form"] input[aria-label="Title"]')`, () => page.getByRole('button', { name: 'Add subtask' }).first().click()];
    },
    // A row of the task list to its page drawn.
    detail: async () => {
      if (!(await page.evaluate(new Function(`return (${shownSrc('tasks')})()`)))) await go('tasks');
      await page.waitForTimeout(200);
      return ['click', `() => !!document.querySelector('[data-screen="task-detail"] [aria-label="Title"]')`, () => page.locator('[data-screen="tasks"] [data-row-key] [role="link"]').first().click()];
    },
    add: async (i) => {
      if (!(await page.evaluate(new Function(`return (${shownSrc('today')})()`)))) await go('today');
      const quick = page.getByLabel('New task', { exact: true });
      await quick.fill(`profiled ${i}`);
      return ['keydown', `() => document.querySelector('input[aria-label="New task"]').value === ''`, () => quick.press('Enter')];
    },
    // The schedule's "Next week": done when the shown week's first column is the next Monday.
    week: async () => {
      if (!(await page.evaluate(new Function(`return (${shownSrc('schedule')})()`)))) await go('schedule');
      await page.waitForTimeout(200);
      const next = await page.evaluate(() => {
        const col = [...document.querySelectorAll('[data-day-col]')].find((c) => c.offsetParent !== null).dataset.dayCol;
        const d = new Date(`${col}T12:00:00Z`);
        d.setUTCDate(d.getUTCDate() + 7);
        return d.toISOString().slice(0, 10);
      });
      return ['click', `() => [...document.querySelectorAll('[data-day-col="${next}"]')].some((c) => c.offsetParent !== null)`,
        () => page.getByRole('button', { name: 'Next week' }).first().click()];
    },
    route: async (i) => {
      const to = i % 2 ? 'today' : 'tasks';
      await page.waitForTimeout(200);
      return ['click', `() => !!document.querySelector('[data-screen="${to}"]')`, () => page.locator(`[data-nav="/${to}"]`).first().click()];
    },
  };
  // TRACE=1: the main thread's own events in the interaction instead (script, style, layout, paint), by name.
  const TRACE = !!process.env.TRACE;
  const traced = new Map();
  const traceRun = async (input) => {
    const events = [];
    cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
    const complete = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
    await cdp.send('Tracing.start', { categories: 'devtools.timeline,blink.user_timing,v8.execute' + (process.env.FORCED ? ',disabled-by-default-devtools.timeline.stack' : ''), transferMode: 'ReportEvents' });
    await input();
    await page.waitForFunction(() => window.__t1 !== undefined, null, { timeout: 60000, polling: 10 });
    // AFTER=ms: the trace runs on past the paint, and the long tasks after it are listed.
    if (process.env.AFTER) await page.waitForTimeout(Number(process.env.AFTER));
    await cdp.send('Tracing.end');
    await complete;
    cdp.removeAllListeners('Tracing.dataCollected');
    const mark = (n) => events.find((e) => e.name === n);
    const a = mark('interact-start');
    const b = mark('interact-end');
    if (!a || !b) return;
    if (process.env.FORCED) {
      // Layouts and style recalcs forced from script, with the script's frames that asked for them.
      for (const e of events.filter((x) => x.pid === a.pid && x.tid === a.tid && (x.name === 'Layout' || x.name === 'UpdateLayoutTree') && x.ts >= a.ts && x.ts <= b.ts)) {
        const st = e.args?.beginData?.stackTrace ?? e.args?.data?.stackTrace;
        if (!st?.length) continue;
        const where = st.slice(0, 4).map((f) => nameOf({ url: f.url, lineNumber: f.lineNumber - 1, columnNumber: f.columnNumber - 1, functionName: f.functionName }).replace(/ ~\/|src\//g, ' ')).join(' < ');
        console.log(`  forced ${e.name} +${((e.ts - a.ts) / 1000).toFixed(1)} ${(e.dur / 1000).toFixed(1)} ms: ${where}`);
      }
    }
    if (process.env.AFTER) {
      const late = events.filter((e) => e.pid === a.pid && e.tid === a.tid && e.ph === 'X' && e.ts > b.ts && e.dur > 15000);
      console.log(`  after the paint: ${late.map((e) => `+${((e.ts - a.ts) / 1000).toFixed(0)} ${e.name} ${(e.dur / 1000).toFixed(0)} ms`).join(', ') || 'no task over 15 ms'}`);
    }
    const main = events.filter((e) => e.pid === a.pid && e.tid === a.tid && e.ph === 'X' && e.ts + (e.dur ?? 0) >= a.ts && e.ts <= b.ts);
    // Own time of each event: its length less its children's (nested events on one thread are contained).
    main.sort((x, y) => x.ts - y.ts || y.dur - x.dur);
    const stack = [];
    for (const e of main) {
      while (stack.length && stack[stack.length - 1].ts + stack[stack.length - 1].dur <= e.ts) stack.pop();
      if (stack.length) stack[stack.length - 1].kids = (stack[stack.length - 1].kids ?? 0) + e.dur;
      stack.push(e);
    }
    if (process.env.TIMELINE) {
      // The thread's outermost events in order, from the input on.
      let end = 0;
      const lines = [];
      for (const e of main) {
        if (e.ts < end) continue;
        end = e.ts + e.dur;
        if (e.dur < 300) continue;
        const inner = main.filter((x) => x !== e && x.ts >= e.ts && x.ts + x.dur <= end && x.dur > (process.env.INNER_US ? Number(process.env.INNER_US) : 1000) && x.name !== 'RunTask')
          .map((x) => `${x.name}${x.args?.data?.type ? ':' + x.args.data.type : ''} ${(x.dur / 1000).toFixed(1)}`).slice(0, Number(process.env.INNER ?? 6));
        lines.push(`    +${((e.ts - a.ts) / 1000).toFixed(1).padStart(6)} ${(e.dur / 1000).toFixed(1).padStart(5)} ms ${e.name} ${e.args?.data?.type ?? e.args?.data?.functionName ?? ''} ${inner.join(', ')}`);
      }
      const d = mark('interact-done');
      console.log(`  run: ${((b.ts - a.ts) / 1000).toFixed(1)} ms, done seen at +${d ? ((d.ts - a.ts) / 1000).toFixed(1) : '?'}\n${lines.join('\n')}`);
    }
    for (const e of main) {
      const own = (e.dur - (e.kids ?? 0)) / 1000;
      traced.set(e.name, (traced.get(e.name) ?? 0) + own);
    }
    traced.set('(interaction, marks)', (traced.get('(interaction, marks)') ?? 0) + (b.ts - a.ts) / 1000);
  };
  const tally = { self: new Map(), incl: new Map(), total: 0 };
  // Each sample's time under the component whose render (or effect) it is in, or React's own work.
  const byComponent = new Map();
  const figures = [];
  // One run unprofiled first: the route's code loads and the screens are visited, as in use.
  const scripts = new Map();
  if (RENDERS) {
    cdp.on('Debugger.scriptParsed', (e) => scripts.set(e.scriptId, e.url));
    await cdp.send('Debugger.enable');
  }
  for (let run = COLD ? 0 : -1; run < RUNS; run++) {
    const [type, doneSrc, input] = await actions[ACTION](run);
    await arm(type, doneSrc);
    if (RENDERS && run >= 0) {
      // Counted from the input to the frame after its result shows.
      await page.evaluate(() => {
        window.__renders.log = [];
        addEventListener('click', () => { window.__renders.on = true; }, { capture: true, once: true });
        addEventListener('keydown', () => { window.__renders.on = true; }, { capture: true, once: true });
      });
      await input();
      await page.waitForFunction(() => window.__t1 !== undefined, null, { timeout: 60000, polling: 10 });
      await page.evaluate(() => { window.__renders.on = false; });
      figures.push(await page.evaluate(() => window.__t1 - window.__t0));
      continue;
    }
    if (TRACE && run >= 0) {
      await traceRun(input);
      figures.push(await page.evaluate(() => window.__t1 - window.__t0));
      continue;
    }
    // The marks come through a trace, on the profile's clock: only the samples between them count.
    const marks = [];
    let complete;
    if (run >= 0) {
      cdp.on('Tracing.dataCollected', ({ value }) => marks.push(...value.filter((e) => e.name.startsWith('interact-'))));
      complete = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
      await cdp.send('Tracing.start', { categories: 'blink.user_timing', transferMode: 'ReportEvents' });
      await cdp.send('Profiler.start');
    }
    await input();
    await page.waitForFunction(() => window.__t1 !== undefined, null, { timeout: 60000, polling: 10 });
    const profile = run >= 0 ? (await cdp.send('Profiler.stop')).profile : null;
    const ms = await page.evaluate(() => window.__t1 - window.__t0);
    if (run < 0) continue;
    await cdp.send('Tracing.end');
    await complete;
    cdp.removeAllListeners('Tracing.dataCollected');
    const from = marks.find((e) => e.name === 'interact-start')?.ts ?? -Infinity;
    const to = marks.find((e) => e.name === 'interact-end')?.ts ?? Infinity;
    figures.push(ms);
    tallySamples(profile, nameOf, tally, (t) => t >= from && t <= to, (n, dt, byNode, parent) => {
      let owner = null;
      let prev = null;
      let phase = '';
      for (let id = n.id; id !== undefined; id = parent.get(id)) {
        const nm = nameOf(byNode.get(id).callFrame);
        const fn = nm.split(' ')[0];
        if (!phase && /^(renderRootSync|renderRootConcurrent)$/.test(fn)) phase = 'render';
        if (!phase && /^(commitRoot|flushPassiveEffects|flushSpawnedWork|flushLayoutEffects|flushMutationEffects)/.test(fn)) phase = 'commit';
        if (!owner && /^(renderWithHooks|updateClassComponent|commitHookEffectListMount|commitHookEffectListUnmount|callCallback|commitLayoutEffectOnFiber)$/.test(fn) && prev) owner = prev;
        prev = nm;
      }
      const k2 = `${phase || 'other'}: ${owner ?? (phase ? (process.env.LEAF ? nameOf(n.callFrame) : '(react itself, DOM)') : nameOf(n.callFrame))}`;
      byComponent.set(k2, (byComponent.get(k2) ?? 0) + dt);
    });
  }
  if (process.env.EVAL) console.log('EVAL:', JSON.stringify(await page.evaluate(process.env.EVAL)));
  if (RENDERS) {
    const { result } = await cdp.send('Runtime.evaluate', { expression: '[...window.__renders.types].map(([t, e]) => [t, e.n, e.fresh])', returnByValue: false });
    const { result: sums } = await cdp.send('Runtime.evaluate', { expression: '({ hosts: window.__renders.hosts, mounts: window.__renders.mounts, commits: window.__renders.commits })', returnByValue: true });
    const { result: n } = await cdp.send('Runtime.evaluate', { expression: 'window.__renders.types.size', returnByValue: true });
    const rows = [];
    for (let i = 0; i < n.value; i++) {
      const get = async (expr) => (await cdp.send('Runtime.callFunctionOn', { objectId: result.objectId, functionDeclaration: `function () { return ${expr}; }`, returnByValue: false })).result;
      const fn = await get(`this[${i}][0]`);
      const counts = (await cdp.send('Runtime.callFunctionOn', { objectId: result.objectId, functionDeclaration: `function () { return [this[${i}][1], this[${i}][2]]; }`, returnByValue: true })).result.value;
      let where = fn.description?.slice(0, 40) ?? '?';
      if (fn.objectId) {
        const props = await cdp.send('Runtime.getProperties', { objectId: fn.objectId, ownProperties: true });
        const loc = props.internalProperties?.find((p) => p.name === '[[FunctionLocation]]')?.value?.value;
        if (loc) where = nameOf({ url: scripts.get(loc.scriptId) ?? '', lineNumber: loc.lineNumber, columnNumber: loc.columnNumber, functionName: '' });
      }
      rows.push([where, counts[0], counts[1], i]);
    }
    rows.sort((a, b) => b[1] - a[1]);
    // The last run's commits: when, what started each, and the probe's reading after it.
    const { result: log } = await cdp.send('Runtime.evaluate', { expression: 'window.__renders.log.map(([t, tops, p]) => [t, tops.map((f) => [...window.__renders.types.keys()].indexOf(f)), p])', returnByValue: true });
    const whereOf = new Map();
    for (let i = 0; i < n.value; i++) whereOf.set(i, rows.find((r) => r[3] === i)?.[0]);
    console.log(`last run's commits (ms after the input: what rendered first, probe):`);
    for (const [t, tops, p] of log.value) console.log(`  +${t.toFixed(1).padStart(6)}  ${[...new Set(tops.map((i) => whereOf.get(i)))].slice(0, 8).join(' | ')}  ${p}`);
    console.log(`${ACTION}: input to the frame after, median ${median(figures).toFixed(1)} ms; per run: ${(sums.value.commits / RUNS).toFixed(1)} commits, ${(sums.value.hosts / RUNS).toFixed(0)} host nodes updated, ${(sums.value.mounts / RUNS).toFixed(0)} mounted, ${(rows.reduce((k, r) => k + r[1], 0) / RUNS).toFixed(0)} components rendered; by component (new):`);
    for (const [w, c, f] of rows.slice(0, TOP)) console.log(`  ${(c / RUNS).toFixed(1).padStart(7)} (${(f / RUNS).toFixed(1)})  ${w}`);
    process.exit(0);
  }
  if (TRACE) {
    console.log(`${ACTION}: input to the frame after, median ${median(figures).toFixed(1)} ms of ${figures.map((x) => x.toFixed(0)).join(' ')}; main thread's own time by event, per run:`);
    for (const [k, v] of [...traced].sort((x, y) => y[1] - x[1]).slice(0, TOP)) console.log(`  ${(v / RUNS).toFixed(1).padStart(6)} ms  ${k}`);
    process.exit(0);
  }
  const top = (m, k) => [...m].sort((a, b) => b[1] - a[1]).slice(0, k).map(([name, v]) => `  ${(v / RUNS).toFixed(1).padStart(6)} ms  ${name}`).join('\n');
  const ours = new Map([...tally.incl].filter(([k]) => k.includes(' src/')));
  console.log(`${ACTION}: input to the frame after, median ${median(figures).toFixed(1)} ms of ${figures.map((x) => x.toFixed(0)).join(' ')}; sampled ${(tally.total / RUNS).toFixed(0)} ms of script per run`);
  console.log(`by component (render or effect) or phase:\n${top(byComponent, TOP)}`);
  console.log(`own time:\n${top(tally.self, TOP)}\ninside:\n${top(tally.incl, TOP)}\ninside, the app's own code:\n${top(ours, TOP + 10)}`);
} finally {
  await stop();
}
