// The real exported app in headless chromium, with its own worker database: start to Today painted with
// an empty and with the large profile, then, on the large profile, each interaction from its input event
// to the next paint, and the task list scrolled to its end, then under a real wheel.
//   node run-app.mjs [start] [complete] [interact] [routes] [goal] [stats] [reveal] [scroll]   (all of them without arguments)
// goal: a goal of 50 stages and 2,000 tasks opened from the Goals list to its stages painted; stats: the
// statistics opened from the sidebar to its totals painted; both in the real app (router, shell, database).
// reveal: a dialog's and a drop-down's reveal from the click to the first frame of its final state.
// ISOLATED_MS, when set, is the same figure of the isolated page (bench/today-*): printed as a ratio.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { REVEAL_ARM } from '../lib/reveal-probe.mjs';
import { SCREENS, TODAY_PROBE, armInput as arm, fillLargeProfile, inputSettled as settled, median, persistentContext, start, workerQuery } from '../shell-lib.mjs';

const RUNS = Number(process.env.RUNS ?? 3);
const GOAL_MS = 100;
const ISOLATED_MS = process.env.ISOLATED_MS ? Number(process.env.ISOLATED_MS) : null;
const toIsolated = (ms) => (ISOLATED_MS ? `; ratio to the isolated page's ${ISOLATED_MS.toFixed(1)} ms ${(ms / ISOLATED_MS).toFixed(2)}` : '');
const want = new Set(process.argv.slice(2).length ? process.argv.slice(2) : ['start', 'complete', 'interact', 'routes', 'goal', 'stats', 'reveal', 'scroll']);
const T0 = '2024-01-01T00:00:00.000Z';
const range = (n) => `WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ${n - 1})`;
// Goal g1 of the large profile gets a plan of 50 stages of 40 tasks each, the first stage with one task open.
const GOAL_STAGES = [
  `INSERT INTO plans (id, title, goal_id, bonus_xp, status, created_at, updated_at, dirty) VALUES ('bench-plan', 'plan', 'g1', 0, 'active', '${T0}', '${T0}', 0)`,
  `INSERT INTO stages (id, title, plan_id, sort_order, bonus_xp, status, gating, created_at, updated_at, dirty)
    ${range(50)} SELECT 'bs' || i, 'Stage ' || (i + 1), 'bench-plan', i, 20, CASE WHEN i = 0 THEN 'active' ELSE 'pending' END,
    CASE WHEN i % 2 = 1 THEN 'sequential' ELSE 'parallel' END, '${T0}', '${T0}', 0 FROM c`,
  `INSERT INTO tasks (id, title, kind, difficulty, xp, status, goal_id, stage_id, completed_at, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    ${range(2000)} SELECT 'bst' || i, 'Task ' || (i % 40 + 1) || ' of stage ' || (i / 40 + 1), 'single', 'easy', 15,
    CASE WHEN (i < 40 AND i > 0) OR (i >= 40 AND i % 3 = 0) THEN 'done' ELSE 'open' END, 'g1', 'bs' || (i / 40),
    CASE WHEN (i < 40 AND i > 0) OR (i >= 40 AND i % 3 = 0) THEN '${T0}' END, '[]', 0, '[]', '${T0}', '${T0}', 0 FROM c`,
];
// Each screen's main content on the large profile; the schedule's is its week grid (its side list comes first).
const CONTENT = { ...SCREENS, schedule: '[data-screen="schedule"] [data-day-col]' };
const HOPS = [['today', 'tasks'], ['tasks', 'today'], ['tasks', 'goals'], ['habits', 'schedule'], ['schedule', 'today']];

const fmt = (xs, goal = GOAL_MS) => `median ${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)}), ratio to ${goal} ms ${(median(xs) / goal).toFixed(2)}`;
// A completion's goal, and a route change's.
const FAST_MS = 50;

const { base, browser, stop } = await start();
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
  await context.addInitScript(TODAY_PROBE);
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', String(e)));
  const boot = async () => {
    await page.goto(base + '/today');
    await page.waitForFunction(() => window.__today !== undefined, null, { timeout: 180000 });
    return page.evaluate(() => window.__today);
  };
  const boots = async () => {
    const out = [];
    for (let i = 0; i < RUNS; i++) out.push(await boot());
    return out;
  };
  // The main thread's own counts (layouts, style passes, script and task time) over a span of clicks or
  // frames: less shaken by the machine's load than the wall clock.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const counters = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const work = (a, b, n, per) => `per ${per}: ${((b.LayoutCount - a.LayoutCount) / n).toFixed(2)} layouts (${((1000 * (b.LayoutDuration - a.LayoutDuration)) / n).toFixed(2)} ms), `
    + `${((b.RecalcStyleCount - a.RecalcStyleCount) / n).toFixed(2)} style passes (${((1000 * (b.RecalcStyleDuration - a.RecalcStyleDuration)) / n).toFixed(2)} ms), `
    + `script ${((1000 * (b.ScriptDuration - a.ScriptDuration)) / n).toFixed(2)} ms, tasks ${((1000 * (b.TaskDuration - a.TaskDuration)) / n).toFixed(2)} ms`;
  await boot(); // opens and migrates the fresh database: not counted
  const empty = want.has('start') ? await boots() : [];
  await fillLargeProfile(page);
  const large = want.has('start') ? await boots() : [await boot()];
  if (want.has('start')) {
    // The same starts in a profile kept on disk, as a user's is; the figures above are of an
    // off-the-record context, whose origin-private files read some 30x slower.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-profile-'));
    const kept = await persistentContext(dir, { viewport: { width: 1280, height: 860 } });
    try {
      await kept.addInitScript(TODAY_PROBE);
      const p = kept.pages()[0] ?? (await kept.newPage());
      const bootKept = async () => {
        await p.goto(base + '/today');
        await p.waitForFunction(() => window.__today !== undefined, null, { timeout: 180000 });
        return p.evaluate(() => window.__today);
      };
      await bootKept();
      const e = [];
      for (let i = 0; i < RUNS; i++) e.push(await bootKept());
      await fillLargeProfile(p);
      await bootKept();
      const l = [];
      for (let i = 0; i < RUNS; i++) l.push(await bootKept());
      console.log(`web-app start to Today painted in a profile kept on disk, median of ${RUNS}: empty ${median(e).toFixed(0)} ms, large ${median(l).toFixed(0)} ms; `
        + `ratio large / empty ${(median(l) / median(e)).toFixed(2)} (goal at most 1.3)`);
    } finally {
      await kept.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
    const rowsShown = await page.evaluate(() => document.querySelectorAll('[data-screen="today"] [role="checkbox"]').length);
    console.log(`web-app start to Today painted, median of ${RUNS}: empty profile ${median(empty).toFixed(0)} ms, large profile ${median(large).toFixed(0)} ms `
      + `(${rowsShown} check boxes in the document); ratio large / empty ${(median(large) / median(empty)).toFixed(2)} (goal at most 1.3)`);
  }

  const N = 9;
  if (want.has('complete')) {
    // Half the open tasks are Easy (they complete at once), the rest Medium (with the quality prompt
    // on, their "how did it go" question paints first). Each click's figure runs to the paint that
    // shows its answer: the question, or the row's box checked.
    await workerQuery(page, "UPDATE tasks SET difficulty = 'easy', xp = 10 WHERE status = 'open' AND CAST(substr(id, 2) AS INTEGER) % 2 = 1");
    const prompt = (on) => workerQuery(page, 'UPDATE settings SET quality_prompt_enabled = ?', [on ? 1 : 0]);
    // The n-th overdue row of a difficulty that is still open, by its box's label (its title).
    const pick = (difficulty, n) => page.evaluate(([difficulty, n]) => {
      const rows = [...document.querySelectorAll('[data-section="overdue"] [data-row-key]')];
      const open = rows.filter((r) => r.querySelector('[role="checkbox"][aria-checked="false"]')
        && Number(r.getAttribute('data-row-key').slice(1)) % 2 === (difficulty === 'easy' ? 1 : 0));
      return open[n]?.querySelector('[role="checkbox"]').getAttribute('aria-label');
    }, [difficulty, n]);
    const click = async (difficulty, asks) => {
      const label = await pick(difficulty, 0);
      if (!label) throw new Error(`no open ${difficulty} row on Today`);
      const box = page.locator(`[data-section="overdue"] [role="checkbox"][aria-label="${label}"]`);
      await arm(page, 'click', asks ? `() => !!document.querySelector('[role="dialog"]')`
        : `() => document.querySelector('[data-section="overdue"] [role="checkbox"][aria-label="${label}"]')?.getAttribute('aria-checked') === 'true'`);
      await box.click({ timeout: 120000 });
      const ms = await settled(page);
      if (asks) {
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.querySelector('[role="dialog"]'));
      }
      return ms;
    };
    const mounted = () => page.evaluate(() => document.querySelectorAll('[data-section="overdue"] [role="checkbox"]').length);
    for (const on of [true, false]) {
      await prompt(on);
      await page.goto(base + '/today');
      await page.locator('[data-section="overdue"] [role="checkbox"]').first().waitFor({ timeout: 180000 });
      const rounds = { easy: [], medium: [] };
      const first = await click('easy', false);
      const before = await counters();
      for (let i = 0; i < N; i++) for (const d of ['easy', 'medium']) rounds[d].push(await click(d, on && d === 'medium'));
      const after = await counters();
      const boxes = await mounted();
      const what = (d) => (on && d === 'medium' ? 'to its question' : 'to the checked box');
      console.log(`web-app completion on Today, quality prompt ${on ? 'on' : 'off'}, large profile: first click after start (Easy) ${first.toFixed(1)} ms; `
        + `${boxes} overdue check boxes in the document after ${2 * N + 1} clicks`);
      for (const d of ['easy', 'medium']) console.log(`  ${d === 'easy' ? 'Easy  ' : 'Medium'} ${what(d).padEnd(18)} ${fmt(rounds[d], FAST_MS)}${toIsolated(median(rounds[d]))}`);
      console.log(`  main thread ${work(before, after, 2 * N, 'click')}`);
    }
    await prompt(true);
  }

  if (want.has('interact')) {
    await page.locator('input[aria-label="New task"]').waitFor({ timeout: 120000 });

    const quick = page.getByLabel('New task', { exact: true });
    const adds = [];
    for (let i = 0; i < N; i++) {
      const title = `quick ${i} ${Date.now()}`;
      await quick.fill(title);
      // Today's section sits below thousands of overdue rows, off screen: the paint that shows the add is
      // the one with the field cleared, which the same render as the new row brings.
      await arm(page, 'keydown', `() => document.querySelector('input[aria-label="New task"]').value === '' && !!document.querySelector('[data-section="today"]')`);
      await quick.press('Enter');
      adds.push(await settled(page));
    }
    console.log(`web-app quick add to its paint, large profile: ${fmt(adds)}`);

    const routes = [];
    for (let i = 0; i < N; i++) {
      const to = i % 2 ? 'today' : 'tasks';
      // Shown: a screen kept while hidden stays in the document, out of the layout.
      await arm(page, 'click', `() => [...document.querySelectorAll(${JSON.stringify(CONTENT[to])})].some((e) => e.offsetParent !== null)`);
      await page.locator(`a[href="/${to}"]`).first().click();
      routes.push(await settled(page));
    }
    console.log(`web-app switch route Today <-> Tasks to next paint, large profile: ${fmt(routes, FAST_MS)}`);

    await page.goto(base + '/tasks');
    await page.locator('[data-screen="tasks"]').waitFor({ timeout: 120000 });
    const forms = [];
    for (let i = 0; i < N; i++) {
      await arm(page, 'click', `() => !!document.querySelector('[data-screen="task-form"]')`);
      await page.getByRole('button', { name: 'New task' }).first().click();
      forms.push(await settled(page));
      await page.getByRole('button', { name: 'Cancel' }).first().click();
      await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });
    }
    console.log(`web-app open the task form to next paint, large profile: ${fmt(forms)}`);

    await page.goto(base + '/tasks/t1');
    const title = page.getByLabel('Title', { exact: true });
    await title.waitFor({ timeout: 120000 });
    await title.click();
    await page.keyboard.press('End');
    const keys = [];
    for (let i = 0; i < N; i++) {
      const before = await title.inputValue();
      await arm(page, 'keydown', `() => document.activeElement && document.activeElement.value === ${JSON.stringify(before + 'x')}`);
      await page.keyboard.press('x');
      keys.push(await settled(page));
    }
    console.log(`web-app a key in the task detail's title to next paint, large profile: ${fmt(keys)}`);

    // Typing at a person's pace: bursts of 200 characters at 71 ms a key, each key timed from its keydown's time
    // stamp to the frame after the one that runs its handlers. A stall is a key that waits over 50 ms.
    const original = await title.inputValue();
    const typed = [];
    for (let b = 0; b < 3; b++) {
      await page.evaluate(() => {
        const out = (window.__typed = []);
        window.__typing = new AbortController();
        addEventListener('keydown', (e) => {
          if (!e.isTrusted) return;
          const t0 = e.timeStamp > 0 && e.timeStamp <= performance.now() ? e.timeStamp : performance.now();
          requestAnimationFrame(() => setTimeout(() => out.push(performance.now() - t0), 0));
        }, { capture: true, signal: window.__typing.signal });
      });
      await page.keyboard.type('the quick brown fox jumps over the lazy dog '.repeat(5).slice(0, 200), { delay: 71 });
      await page.waitForTimeout(300);
      typed.push(...(await page.evaluate(() => { window.__typing.abort(); return window.__typed; })));
    }
    await title.fill(original);
    const over = typed.filter((ms) => ms > FAST_MS).length;
    console.log(`web-app typing 200 characters at 71 ms a key in the task detail's title, 3 bursts, large profile: each key to its paint `
      + `median ${median(typed).toFixed(1)} ms, worst ${Math.max(...typed).toFixed(1)} ms, ${over} of ${typed.length} keys over ${FAST_MS} ms `
      + `(ratio worst to ${FAST_MS} ms ${(Math.max(...typed) / FAST_MS).toFixed(2)})`);
  }

  if (want.has('routes')) {
    // A sidebar click to the frame after the new screen shows its content. Each hop starts on its first
    // screen, reached through the sidebar too, so that the route's code is loaded and the screen it
    // leaves has been visited, as in use.
    const go = async (to) => {
      await page.locator(`[data-nav="/${to}"]`).first().click();
      await page.waitForFunction((sel) => [...document.querySelectorAll(sel)].some((e) => e.offsetParent !== null), CONTENT[to], { timeout: 120000 });
    };
    await page.goto(base + '/today');
    await page.locator(SCREENS.today).first().waitFor({ timeout: 180000 });
    for (const to of ['tasks', 'goals', 'habits', 'schedule', 'today']) await go(to);
    const times = Object.fromEntries(HOPS.map(([a, b]) => [`${a}-${b}`, []]));
    for (let i = 0; i < N; i++) {
      for (const [from, to] of HOPS) {
        if (!(await page.evaluate((sel) => [...document.querySelectorAll(sel)].some((e) => e.offsetParent !== null), CONTENT[from]))) await go(from);
        await page.waitForTimeout(200);
        // Shown: a screen kept while hidden stays in the document, out of the layout.
        await arm(page, 'click', `() => [...document.querySelectorAll(${JSON.stringify(CONTENT[to])})].some((e) => e.offsetParent !== null)`);
        await page.locator(`[data-nav="/${to}"]`).first().click();
        times[`${from}-${to}`].push(await settled(page));
      }
    }
    for (const [from, to] of HOPS) console.log(`web-app route ${from} -> ${to} to its content painted, large profile: ${fmt(times[`${from}-${to}`], FAST_MS)}`);
  }

  // Opens a screen by a click and times it to the frame after its content shows; `back` leaves it again.
  const opened = async (rounds, setup, clickSel, shownSel) => {
    const out = [];
    for (let i = 0; i < rounds; i++) {
      await setup();
      await page.waitForTimeout(200);
      await arm(page, 'click', `() => [...document.querySelectorAll(${JSON.stringify(shownSel)})].some((e) => e.offsetParent !== null)`);
      await page.locator(clickSel).first().click();
      out.push(await settled(page));
    }
    return out;
  };
  const visible = (sel) => page.waitForFunction((sel) => [...document.querySelectorAll(sel)].some((e) => e.offsetParent !== null), sel, { timeout: 120000 });
  if (want.has('goal')) {
    for (const sql of GOAL_STAGES) await workerQuery(page, sql);
    await page.goto(base + '/goals');
    await visible(SCREENS.goals);
    const times = await opened(N, async () => {
      if (!(await page.evaluate(() => location.pathname === '/goals'))) {
        await page.locator('[data-nav="/goals"]').first().click();
        await visible('[data-goal-row="g1"]');
      }
    }, '[data-goal-row="g1"]', '[data-screen="goal-detail"] [data-stage]');
    const stages = await page.evaluate(() => document.querySelectorAll('[data-screen="goal-detail"] [data-stage]').length);
    console.log(`web-app goal page (50 stages, 2,000 tasks) from the Goals list to its stages painted, large profile: ${fmt(times)}; ${stages} of 50 stage cards drawn`);
  }
  if (want.has('stats')) {
    await page.goto(base + '/today');
    await visible(SCREENS.today);
    const times = await opened(N + 1, async () => {
      await page.locator('[data-nav="/today"]').first().click();
      await visible(SCREENS.today);
    }, '[data-nav="/stats"]', '[data-screen="stats"] [data-stat-totals]');
    // The first opening mounts the screen; later ones show the kept screen again.
    console.log(`web-app statistics from Today to its totals painted, large profile: first ${times[0].toFixed(1)} ms, then ${fmt(times.slice(1))}`);
  }

  if (want.has('reveal')) {
    // Each from the press (a real click) to the first frame of the final state, against the duration
    // its reveal is given: dialogs 180 ms, drop-downs 120 ms.
    const reveal = async (find, click, close) => {
      await page.evaluate(`(() => { ${REVEAL_ARM('click', find)} })()`);
      await click();
      await page.waitForFunction(() => window.__reveal !== undefined, null, { timeout: 70000, polling: 20 });
      const r = await page.evaluate(() => window.__reveal);
      if (r.error) throw new Error(r.error);
      await close();
      return r.ms;
    };
    const escape = (gone) => async () => {
      await page.keyboard.press('Escape');
      await page.waitForFunction(gone, null, { timeout: 10000 });
      await page.waitForTimeout(150);
    };
    const noDialog = () => !document.querySelector('[role="dialog"]');
    const cases = {
      push: ([what, xs, part]) => console.log(`web-app reveal of ${what}, press to its last frame, large profile: median ${median(xs).toFixed(0)} ms `
        + `(min ${Math.min(...xs).toFixed(0)}, max ${Math.max(...xs).toFixed(0)}); ratio to its ${part} ms reveal ${(median(xs) / part).toFixed(2)} (goal: within 50 ms of it)`),
    };
    await workerQuery(page, "UPDATE tasks SET difficulty = 'medium', xp = 20 WHERE status = 'open' AND CAST(substr(id, 2) AS INTEGER) % 2 = 0");
    await workerQuery(page, 'UPDATE settings SET quality_prompt_enabled = 1');
    await page.goto(base + '/today');
    await page.locator('[data-section="overdue"] [role="checkbox"]').first().waitFor({ timeout: 180000 });
    const medium = async () => {
      const label = await page.evaluate(() => [...document.querySelectorAll('[data-section="overdue"] [data-row-key]')]
        .find((r) => Number(r.getAttribute('data-row-key').slice(1)) % 2 === 0 && r.querySelector('[role="checkbox"][aria-checked="false"]'))
        ?.querySelector('[role="checkbox"]').getAttribute('aria-label'));
      await page.locator(`[data-section="overdue"] [role="checkbox"][aria-label="${label}"]`).click();
    };
    const question = [];
    for (let i = 0; i < N; i++) question.push(await reveal(`document.querySelector('[role="dialog"]')`, medium, escape(noDialog)));
    cases.push(['the quality question (a dialog) on Today', question, 180]);

    const create = [];
    const panel = `document.querySelector('[data-shortcuts-block]')?.previousElementSibling`;
    for (let i = 0; i < N; i++) {
      create.push(await reveal(panel, () => page.getByRole('button', { name: 'Create', exact: true }).first().click(),
        escape(() => !document.querySelector('[data-shortcuts-block]'))));
    }
    cases.push(["the title bar's Create drop-down", create, 120]);

    await page.goto(base + '/tasks/t1');
    const opener = page.locator('[data-screen="task-detail"] [role="button"][aria-expanded][aria-label^="Deadline"]').first();
    await opener.waitFor({ timeout: 120000 });
    const picker = [];
    for (let i = 0; i < N; i++) picker.push(await reveal(`document.querySelector('[role="dialog"]')`, () => opener.click(), escape(noDialog)));
    cases.push(["the date picker (a dialog) of a task's deadline", picker, 180]);

  }

  if (want.has('scroll')) {
    await page.goto(base + '/tasks');
    await page.locator('[data-screen="tasks"] [role="checkbox"]').first().waitFor({ timeout: 120000 });
    await page.getByRole('tab', { name: 'All' }).click();
    await page.waitForTimeout(300);
    const step = Number(process.env.SCROLL_STEP ?? 300);
    const r = await page.evaluate(async (step) => {
      const el = [...document.querySelectorAll('[data-screen="tasks"], [data-screen="tasks"] *')].find((e) => e.scrollHeight > e.clientHeight + 100 && getComputedStyle(e).overflowY !== 'visible');
      const frames = [];
      let last = performance.now();
      const end = performance.now() + 120000;
      // Until the end stays the end: a windowed list may grow its height as rows are measured.
      let still = 0;
      while (performance.now() < end && still < 3) {
        const atEnd = el.scrollTop + el.clientHeight >= el.scrollHeight - 2;
        still = atEnd ? still + 1 : 0;
        el.scrollTop += step;
        await new Promise((res) => requestAnimationFrame(res));
        const now = performance.now();
        frames.push(now - last);
        last = now;
      }
      return { frames, top: el.scrollTop + el.clientHeight, height: el.scrollHeight, rendered: document.querySelectorAll('[data-screen="tasks"] [role="checkbox"]').length };
    }, step);
    const over = r.frames.filter((f) => f > 50).length;
    const reached = r.top >= r.height - 2 ? 'to its end' : `to ${((100 * r.top) / r.height).toFixed(0)}% of its height (stopped at the time limit)`;
    console.log(`web-app task list (All) on the large profile scrolled ${reached}: ${Math.round(r.top)} of ${Math.round(r.height)} px in ${r.frames.length} frames at ${step} px a frame, ${r.rendered} check boxes in the document at the end`);
    console.log(`web-app scroll: frames over 50 ms ${over}, median frame ${median(r.frames).toFixed(1)} ms, worst ${Math.max(...r.frames).toFixed(1)} ms, ratio worst to 50 ms ${(Math.max(...r.frames) / 50).toFixed(2)}${toIsolated(Math.max(...r.frames))}`);

    // The same list under a real wheel (the browser's own input, its scrolling and its scroll events),
    // from the top: every frame the page draws meanwhile is counted, not only those after a step.
    // Enough notches to reach the list's end, unless WHEEL_NOTCHES says otherwise.
    const wheelPx = Number(process.env.WHEEL_PX ?? 300);
    const box = await page.evaluate(() => {
      const el = [...document.querySelectorAll('[data-screen="tasks"], [data-screen="tasks"] *')].find((e) => e.scrollHeight > e.clientHeight + 100 && getComputedStyle(e).overflowY !== 'visible');
      el.scrollTop = 0;
      el.setAttribute('data-bench-scroller', '');
      const b = el.getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2, height: el.scrollHeight - el.clientHeight };
    });
    const notches = Number(process.env.WHEEL_NOTCHES ?? Math.ceil(box.height / wheelPx) + 5);
    await page.waitForTimeout(500);
    await page.mouse.move(box.x, box.y);
    await page.evaluate(() => {
      window.__frames = [];
      window.__framesOn = true;
      let last = performance.now();
      const tick = (now) => {
        window.__frames.push(now - last);
        last = now;
        if (window.__framesOn) requestAnimationFrame(tick);
      };
      requestAnimationFrame((now) => { last = now; requestAnimationFrame(tick); });
    });
    const wheelFrom = await counters();
    for (let i = 0; i < notches; i++) {
      await page.mouse.wheel(0, wheelPx);
      await page.evaluate(() => new Promise((res) => requestAnimationFrame(() => res())));
    }
    await page.waitForTimeout(300);
    const w = await page.evaluate(() => {
      window.__framesOn = false;
      const el = document.querySelector('[data-bench-scroller]');
      return { frames: window.__frames, top: el.scrollTop, end: el.scrollTop + el.clientHeight >= el.scrollHeight - 2, rendered: document.querySelectorAll('[data-screen="tasks"] [role="checkbox"]').length };
    });
    const wheelTo = await counters();
    const wOver = w.frames.filter((f) => f > 50).length;
    console.log(`web-app task list (All) on the large profile under the wheel, ${notches} notches of ${wheelPx} px: scrolled ${Math.round(w.top)} of ${Math.round(box.height)} px (${w.end ? 'to the end' : 'NOT to the end'}) in ${w.frames.length} frames, ${w.rendered} check boxes in the document at the end`);
    console.log(`web-app wheel scroll: frames over 50 ms ${wOver}, median frame ${median(w.frames).toFixed(1)} ms, worst ${Math.max(...w.frames).toFixed(1)} ms, ratio worst to 50 ms ${(Math.max(...w.frames) / 50).toFixed(2)}`);
    console.log(`web-app wheel scroll, main thread ${work(wheelFrom, wheelTo, notches, 'notch')}`);
  }
} finally {
  await stop();
}
