// Interactions of the built screens on the large profile, each from its input event to the next paint,
// in the real desktop window (tallowind-automation, the host's database) and in a bare WebKitGTK window
// serving the same page without the host (tallowind-bare-window, the page's own database in memory).
// Both are driven by WebKitWebDriver and timed by the same script inside the page, both running at once
// (each on an X server of its own) and taking turns at every step, so that load hits them alike. Every
// timed input is the X server's own (xdotool's pointer and keys), timed from the event's time stamp (a
// click's from its press) to the frame after its result is drawn.
//   node window-interact.mjs <tallowind-automation> <tallowind-bare-window>
// ONLY=host|bare runs one of the two. INTERACTIONS=checkEasy,hops,... runs only those interactions (the keys of `groups`). WEB_DIRS=A,B (exports of the page) runs the host once on each
// through --web-dir instead, to compare two versions of the page in one run, the same way.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, removeHome, sleep, startProgram, testEnv } from '../../apps/desktop/tests/smoke/webdriver.mjs';
import { ownDisplay } from './own-display.mjs';
import { LARGE_PROFILE } from '../../apps/app/tests/e2e/large-profile.mjs';
import { REVEAL_ARM } from './reveal-probe.mjs';

const [hostBin, bareBin] = process.argv.slice(2);
const N = Number(process.env.N ?? 9);
const GOAL_MS = 100;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// In the page: `watch(test, end)` calls `end` once: with {ok: true} when `test()` holds, {error} when it throws,
// or {ok: false} after 120 s. `test` is checked at each change of the document as well as on timers: a timer can
// run only after the frame that draws the change (as a window that paints on the page's thread orders them), and
// the clock would then wait for the frame after it. Answers its `check` (to look now) and `stop`.
const WATCH = `const watch = (test, end) => {
    const until = performance.now() + 120000;
    let met = false, polled = false;
    const mo = new MutationObserver(() => check());
    const stop = (r) => { if (met) return; met = true; mo.disconnect(); end(r); };
    const check = () => {
      if (met) return;
      let ok;
      try { ok = test(); } catch (error) { stop({ error }); return; }
      if (ok) stop({ ok: true });
      else if (performance.now() > until) stop({ ok: false });
      else if (!polled) { polled = true; setTimeout(() => { polled = false; check(); }, 0); }
    };
    mo.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    return { check, stop };
  };`;

// Runs `act` in the page, then waits until `done` holds and the frame after it has been drawn.
// Answers the milliseconds from just before `act` to then (the page's clock has 1 ms steps here).
// Both are written into the script's text: the page's policy allows no eval of strings.
const TIMED = (act, done) => `const finish = arguments[arguments.length - 1];
  ${WATCH}
  const act = () => { ${act} };
  const t0 = performance.now();
  const { check, stop } = watch(() => !!(${done}), (r) => {
    if (r.error !== undefined) finish({ error: String(r.error) });
    else if (r.ok) requestAnimationFrame(() => setTimeout(() => finish({ ms: performance.now() - t0 }), 0));
    else finish({ error: 'not done: ' + ${JSON.stringify(JSON.stringify(done))} });
  });
  try { act(); } catch (error) { stop({ error }); return; }
  check();`;

// For input from outside the page (WebDriver's pointer and keys, through the engine's own input path):
// the first such event of `type` starts the clock, the frame after `done` holds stops it. A `done` that
// throws is not yet done.
const ARM = (type, done) => `window.__t0 = undefined; window.__t1 = undefined; window.__late = false;
  ${WATCH}
  addEventListener(${JSON.stringify(type)}, (e) => {
    window.__t0 ??= e.timeStamp > 0 && e.timeStamp <= performance.now() ? e.timeStamp : performance.now();
    const { check } = watch(() => { try { return !!(${done}); } catch { return false; } }, (r) => {
      window.__late = !r.ok;
      requestAnimationFrame(() => setTimeout(() => { window.__t1 = performance.now(); window.__wall1 = Date.now(); }, 0));
    });
    setTimeout(check, 0);
  }, { capture: true, once: true });`;

const BUTTON = (text) => `[...document.querySelectorAll('[role=button]')].find((e) => e.textContent.trim() === ${JSON.stringify(text)})`;
// The first overdue row of a difficulty that is still open (the profile makes the odd-numbered tasks Easy).
const OPEN_ROW = (difficulty) => `[...document.querySelectorAll('[data-section=overdue] [data-row-key]')].find((r) =>
  Number(r.getAttribute('data-row-key').slice(1)) % 2 === ${difficulty === 'easy' ? 1 : 0} && r.querySelector('[role=checkbox][aria-checked=false]')).querySelector('[role=checkbox]')`;
const ESCAPE = `document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
  document.dispatchEvent(new KeyboardEvent('keyup', { key: 'Escape', bubbles: true }));`;

// The bare window's page database lives in its worker's memory and is gone with the document, so the
// window runs the large profile right after the page opens it (--bench-fill), before the page's first
// read. A first start of the page would have seeded the six life areas the profile points at: here
// they go in first, as the store would write them, so that the store finds them and seeds none.
const SPHERES = [['career', 'Career', 'briefcase'], ['health', 'Health', 'heart'], ['finance', 'Finance', 'coins'],
  ['relations', 'Relationships', 'users'], ['growth', 'Growth', 'book'], ['rest', 'Rest', 'leaf']];
// Half the open tasks are Easy: a click completes one at once, with no question first.
const EASY = { sql: "UPDATE tasks SET difficulty = 'easy', xp = 10 WHERE status = 'open' AND CAST(substr(id, 2) AS INTEGER) % 2 = 1", params: [] };
const BARE_PROFILE = [
  { sql: `INSERT INTO spheres (id, name, color_key, icon, is_archived, sort_order, created_at, updated_at, dirty) VALUES ${SPHERES.map(() => '(?, ?, ?, ?, 0, ?, ?, ?, 0)').join(', ')}`,
    params: SPHERES.flatMap(([key, name, icon], i) => [`s-${key}`, name, key, icon, i, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z']) },
  ...LARGE_PROFILE,
  EASY,
];

// Each tab screen's content on the large profile, shown (a screen kept while hidden is out of the layout).
const CONTENT = {
  today: '[data-section=overdue] [role=checkbox]',
  tasks: '[data-screen=tasks] [role=checkbox]',
  goals: '[data-screen=goals] [data-goal-row]',
  habits: '[data-screen=habits] [data-habit-row]',
  // The week grid, the screen's main content (its side list comes first).
  schedule: '[data-screen=schedule] [data-day-col]',
};
const SHOWN = (to) => `[...document.querySelectorAll(${JSON.stringify(CONTENT[to])})].some((e) => e.offsetParent !== null)`;
const HOPS = [['tasks', 'goals'], ['habits', 'schedule'], ['schedule', 'today']];

// Starts a program on the large profile, on Today. Answers its steps: each interaction group has a
// `prepare` (once) and a `step(i)` that answers milliseconds.
async function session(name, binary, args, fill, display) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-interact-'));
  const env = { ...testEnv(home), ...(display ? { DISPLAY: display } : {}) };
  const program = await startProgram({ binary, env, args });
  const { wd, s, exec, execAsync, until } = program;
  const close = async () => {
    await program.close();
    removeHome(home);
  };
  // Arms the page, gives the input from outside, and answers the clock's figure.
  const armed = async (type, done, input) => {
    await exec(ARM(type, done));
    await input();
    if (!(await until('return window.__t1 !== undefined', 130000))) throw new Error(`${name}: no ${type} reached the page`);
    const r = await exec('return { ms: window.__t1 - window.__t0, late: window.__late }');
    if (r.late) throw new Error(`${name}: not done after a ${type}: ${done}`);
    return r.ms;
  };
  // The X server's pointer and keys on this program's window.
  const xdisplay = display ?? process.env.DISPLAY;
  const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', env: { ...process.env, DISPLAY: xdisplay } }).trim();
  let win = null;
  const windowId = () => {
    if (win) return win;
    win = xdo('search', '--onlyvisible', '--name', '.').split('\n').filter(Boolean).pop();
    xdo('windowfocus', '--sync', win);
    return win;
  };
  // Moves the pointer onto the element's centre (its own hover is not timed), then presses and releases it.
  const pointAt = async (css) => {
    const at = await exec(`const el = [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => e.getClientRects().length > 0);
      if (!el) return null;
      el.scrollIntoView({ block: 'nearest' });
      const r = el.getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`);
    if (!at) throw new Error(`${name}: nothing shown at ${css}`);
    xdo('mousemove', '--window', windowId(), String(at[0]), String(at[1]));
    await sleep(50);
  };
  const xclick = () => xdo('click', '1');
  // A real click on the element, timed from its press to the frame after `done` holds.
  const clicked = async (css, done) => {
    await pointAt(css);
    return armed('pointerdown', done, async () => xclick());
  };
  const xkeys = (...names) => {
    windowId();
    xdo('key', '--delay', '30', ...names);
  };
  const timed = async (act, done) => {
    const r = await execAsync(TIMED(act, done), [], 130000);
    if (r.error) throw new Error(`${name}: ${r.error}`);
    return r.ms;
  };
  const open = async (p, ready, ms = 300000) => {
    await wd('POST', s('/url'), { url: `${APP}${p}` }, 300000);
    if (!(await until(`return !!(${ready})`, ms))) throw new Error(`${name}: ${p} did not show`);
  };
  // Inside the page, as its router would on a link: a load would start the page again (and the bare
  // window's database with it).
  const go = async (p, ready, ms = 120000) => {
    await exec(`history.pushState(null, '', ${JSON.stringify(p)}); dispatchEvent(new PopStateEvent('popstate', { state: null }));`);
    if (!(await until(`return !!(${ready})`, ms))) throw new Error(`${name}: ${p} did not show`);
  };
  // By the sidebar's link, as the user moves: an address the router did not push starts its navigator
  // again, and with it every kept tab screen (the next hop would then time a screen's first mount).
  const nav = async (to, ms = 120000) => {
    await exec(`document.querySelector('[data-nav="/${to}"]').click()`);
    if (!(await until(`return !!(${SHOWN(to)})`, ms))) throw new Error(`${name}: /${to} did not show`);
  };
  try {
    await wd('POST', s('/timeouts'), { script: 600000, pageLoad: 300000 });
    let t = Date.now();
    if (fill) {
      await open('/today', 'document.querySelector("[data-screen=today] [data-level-xp]")');
      t = Date.now();
      await fill(program);
      const fillMs = Date.now() - t;
      t = Date.now();
      await open('/today', 'document.querySelector("[data-section=overdue] [role=checkbox]")');
      console.log(`  ${name}: large profile written in ${fillMs} ms; /today with it shown after ${Date.now() - t} ms (WebDriver's clock)`);
    } else {
      // The profile went in at the page's open (see BARE_PROFILE): one load, never a reload.
      await open('/today', 'document.querySelector("[data-section=overdue] [role=checkbox]") || (window.__benchFill && window.__benchFill.errors.length)');
      const filled = await exec('return window.__benchFill');
      if (!filled || filled.errors.length) throw new Error(`${name}: filling the large profile: ${JSON.stringify(filled)}`);
      console.log(`  ${name}: /today with the large profile (${filled.done} statements run at the page's open) shown after ${Date.now() - t} ms (WebDriver's clock)`);
    }
  } catch (e) {
    await close();
    throw e;
  }
  const firstGaps = [];
  const hopTimes = Object.fromEntries(HOPS.map(([a, b]) => [`${a}-${b}`, []]));
  // The title is a multi-line field (a textarea) that keeps to one line.
  const title = '[data-screen=task-detail] [aria-label="Title"]';
  const groups = {
    checkBox: {
      // A Medium row: its question paints first.
      step: async () => {
        const label = await exec(`return ${OPEN_ROW('medium')}.getAttribute('aria-label')`);
        const ms = await clicked(`[data-section=overdue] [role=checkbox][aria-label=${JSON.stringify(label)}]`, `document.querySelector('[role=dialog]')`);
        await exec(ESCAPE);
        if (!(await until('return !document.querySelector("[role=dialog]")', 10000))) throw new Error('the dialog stayed');
        return ms;
      },
    },
    checkEasy: {
      // An Easy row completes at once: a pointer click to the paint of its box checked. A done row goes
      // to the end of its list, which is out of the window, and stays drawn only as the focused row: a
      // click from the page's script would not focus it, the pointer's does (as the user's would).
      step: async () => {
        const label = await exec(`return ${OPEN_ROW('easy')}.getAttribute('aria-label')`);
        const box = `[data-section=overdue] [role=checkbox][aria-label=${JSON.stringify(label)}]`;
        const ms = await clicked(box, `document.querySelector(${JSON.stringify(box)})?.getAttribute('aria-checked') === 'true'`);
        await sleep(200);
        return ms;
      },
    },
    quickAdd: {
      // Typed through the keyboard, then Return to the paint of the field cleared (the same render adds the row).
      step: async (i) => {
        const field = 'input[aria-label="New task"]';
        await exec(`document.querySelector('${field}').focus()`);
        windowId();
        xdo('type', '--delay', '30', `quick ${i}`);
        if (!(await until(`return document.querySelector('${field}').value === 'quick ${i}'`, 10000))) throw new Error(`${name}: the typed title did not land`);
        return armed('keydown', `document.querySelector('${field}').value === ''`, async () => xkeys('Return'));
      },
    },
    route: {
      // An even number of hops, so that it ends on Today.
      steps: N + (N % 2),
      step: async (i) => {
        const to = i % 2 ? 'today' : 'tasks';
        const ms = await clicked(`[data-nav="/${to}"]`, SHOWN(to === 'today' ? 'today' : 'tasks'));
        await sleep(200);
        return ms;
      },
    },
    keyThenClick: {
      // A key the page leaves to the window (Escape with nothing open), then a click on the sidebar: timed
      // from the click as made, by the machine's clock, since a click the window held back is late already
      // at its press.
      steps: N + (N % 2),
      step: async (i) => {
        const to = i % 2 ? 'today' : 'tasks';
        xkeys('Escape');
        await sleep(300);
        let made = 0;
        await pointAt(`[data-nav="/${to}"]`);
        await armed('pointerdown', SHOWN(to), async () => {
          made = Date.now();
          xclick();
        });
        const ms = (await exec('return window.__wall1')) - made;
        await sleep(200);
        return ms;
      },
    },
    hops: {
      // The sidebar's hops with a year of data between kept screens, each to the new screen's content shown:
      // Tasks -> Goals, Habits -> Schedule, Schedule -> Today. Each step makes the three hops, timed apart, and answers their sum;
      // the figures of each are printed on their own.
      prepare: async () => {
        for (const to of ['tasks', 'goals', 'habits', 'schedule', 'today']) await nav(to);
      },
      step: async () => {
        let sum = 0;
        for (const [from, to] of HOPS) {
          await nav(from);
          await sleep(200);
          const ms = await clicked(`[data-nav="/${to}"]`, SHOWN(to));
          hopTimes[`${from}-${to}`].push(ms);
          sum += ms;
        }
        return sum;
      },
    },
    firstSchedule: {
      // Habits -> Schedule when the schedule is not kept yet (its first visit after a start): an address the
      // router did not push starts the navigator again, so the schedule mounts anew at the hop.
      step: async () => {
        await go('/habits', SHOWN('habits'));
        await sleep(200);
        return clicked('[data-nav="/schedule"]', SHOWN('schedule'));
      },
    },
    taskForm: {
      prepare: () => nav('tasks'),
      step: async () => {
        await exec(`${BUTTON('New task')}.setAttribute('data-bench-new', '')`);
        const ms = await clicked('[data-bench-new]', `document.querySelector('[data-screen=task-form] input[aria-label="Title"]')`);
        await exec(`${BUTTON('Cancel')}.click()`);
        if (!(await until('return !document.querySelector("[data-screen=task-form]")', 10000))) throw new Error('the form stayed');
        return ms;
      },
    },
    detail: {
      // A pointer click on a task's row in the list to the paint of its detail, then back to the list.
      prepare: () => nav('tasks'),
      step: async () => {
        const row = '[data-screen=tasks] [data-row-key] [role=link]';
        const ms = await clicked(row, `document.querySelector('[data-screen=task-detail] [aria-label="Title"]')`);
        await nav('tasks');
        if (!(await until('return !document.querySelector("[data-screen=task-detail]")', 10000))) throw new Error('the detail stayed');
        await sleep(200);
        return ms;
      },
    },
    key: {
      // A key typed into the detail's title field, through the keyboard, to the paint that shows it.
      prepare: async () => {
        await go('/tasks/t1', `document.querySelector('${title}')`);
        await exec(`const t = document.querySelector('${title}'); t.focus(); t.setSelectionRange(t.value.length, t.value.length);`);
      },
      step: async (i) => {
        const ms = await armed('keydown', `document.querySelector('${title}').value.endsWith('${'x'.repeat(i + 1)}')`, async () => xkeys('x'));
        await sleep(100);
        return ms;
      },
    },
    firstEasy: {
      // The first click after a start: the page opened again, an Easy row clicked as soon as Today shows
      // it (the ledger may still be being read). The bare window writes its profile at its one load, so
      // it has no second start.
      steps: Math.min(N, 3),
      prepare: async () => {
        if (!fill) throw new Error('no second start in the bare window');
      },
      step: async () => {
        await open('/today', 'document.querySelector("[data-section=overdue] [role=checkbox]")');
        // The frames of the two seconds from just before the click: the longest gap between two.
        await exec(`window.__gaps = { max: 0, done: false }; const end = performance.now() + 2000; let last = performance.now();
          const tick = (now) => { window.__gaps.max = Math.max(window.__gaps.max, now - last); last = now; if (now < end) requestAnimationFrame(tick); else window.__gaps.done = true; };
          requestAnimationFrame(tick);`);
        const ms = await groups.checkEasy.step();
        if (!(await until('return window.__gaps.done', 30000))) throw new Error(`${name}: the frames after the click did not end`);
        firstGaps.push(await exec('return window.__gaps.max'));
        return ms;
      },
    },
  };
  // A dialog's or a drop-down's reveal, from a pointer click to the first frame of its final state.
  const revealed = async (find, opener, gone) => {
    await pointAt(opener);
    await exec(REVEAL_ARM('pointerdown', find));
    xclick();
    if (!(await until('return window.__reveal !== undefined', 70000))) throw new Error(`${name}: no reveal after the click on ${opener}`);
    const r = await exec('return window.__reveal');
    if (r.error) throw new Error(`${name}: ${r.error}`);
    await exec(ESCAPE);
    if (!(await until(`return ${gone}`, 10000))) throw new Error(`${name}: it stayed open`);
    await sleep(200);
    return r.ms;
  };
  const noDialog = '!document.querySelector("[role=dialog]")';
  // The task list (All) under a real wheel from its top: WHEEL_NOTCHES notches through the X server, and
  // every frame the page draws meanwhile. Each step answers its frames over 50 ms; the worst frames are kept.
  const wheelWorst = [];
  const wheelNotches = [];
  Object.assign(groups, {
    wheel: {
      steps: Math.min(N, 2),
      prepare: async () => {
        await nav('tasks');
        await exec(`[...document.querySelectorAll('[data-screen=tasks] [role=tab]')].find((e) => e.textContent.trim() === 'All').click()`);
        await sleep(500);
      },
      step: async () => {
        const at = await exec(`const el = [...document.querySelectorAll('[data-screen=tasks], [data-screen=tasks] *')].find((e) => e.scrollHeight > e.clientHeight + 100 && getComputedStyle(e).overflowY !== 'visible');
          el.scrollTop = 0;
          const b = el.getBoundingClientRect();
          return { x: Math.round(window.screenX + b.left + b.width / 2), y: Math.round(window.screenY + b.top + b.height / 2) };`);
        await sleep(500);
        await exec(`window.__frames = []; window.__framesOn = true; let last = performance.now();
          const tick = (now) => { window.__frames.push(now - last); last = now; if (window.__framesOn) requestAnimationFrame(tick); };
          requestAnimationFrame((now) => { last = now; requestAnimationFrame(tick); });`);
        // The whole list: bursts of notches until its end shows (WHEEL_NOTCHES sets one burst instead).
        const burst = Number(process.env.WHEEL_NOTCHES ?? 200);
        const end = Date.now() + 600000;
        let notches = 0;
        // Not --sync, which can wait minutes when the pointer already stands there.
        execFileSync('xdotool', ['mousemove', String(at.x), String(at.y)], { env: { ...process.env, DISPLAY: xdisplay } });
        await sleep(100);
        for (;;) {
          execFileSync('xdotool', ['click', '--repeat', String(burst), '--delay', '16', '5'], { env: { ...process.env, DISPLAY: xdisplay } });
          notches += burst;
          if (process.env.WHEEL_NOTCHES || Date.now() > end) break;
          const atEnd = await exec(`const el = [...document.querySelectorAll('[data-screen=tasks], [data-screen=tasks] *')].find((e) => e.scrollHeight > e.clientHeight + 100 && getComputedStyle(e).overflowY !== 'visible');
            return el.scrollTop + el.clientHeight >= el.scrollHeight - 2`);
          if (atEnd) break;
        }
        wheelNotches.push(notches);
        await sleep(300);
        const f = await exec('window.__framesOn = false; return window.__frames');
        if (!f.length) throw new Error(`${name}: no frames under the wheel`);
        wheelWorst.push(Math.max(...f));
        return f.filter((x) => x > 50).length;
      },
    },
    question: {
      prepare: () => nav('today'),
      step: async () => {
        const label = await exec(`return ${OPEN_ROW('medium')}.getAttribute('aria-label')`);
        return revealed('document.querySelector("[role=dialog]")', `[data-section=overdue] [role=checkbox][aria-label=${JSON.stringify(label)}]`, noDialog);
      },
    },
    createMenu: {
      step: () => revealed('document.querySelector("[data-shortcuts-block]")?.previousElementSibling', '[role=button][aria-label="Create"]',
        '!document.querySelector("[data-shortcuts-block]")'),
    },
    datePicker: {
      prepare: () => go('/tasks/t1', `document.querySelector('[data-screen=task-detail] [role=button][aria-expanded][aria-label^=Deadline]')`),
      step: () => revealed('document.querySelector("[role=dialog]")', '[data-screen=task-detail] [role=button][aria-expanded][aria-label^=Deadline]', noDialog),
    },
  });
  return { name, groups, close, hopTimes, firstGaps, wheelWorst, wheelNotches };
}

// Runs every interaction in all the sessions, alternating between them at each step, so that the
// machine's load drifts over all alike. An interaction that fails in one is reported there, and the
// rest still run.
async function measure(sessions) {
  const out = sessions.map(() => ({}));
  const picked = process.env.INTERACTIONS ? process.env.INTERACTIONS.split(',') : null;
  for (const k of Object.keys(sessions[0].groups).filter((g) => !picked || picked.includes(g))) {
    const live = [];
    for (const [j, ses] of sessions.entries()) {
      out[j][k] = [];
      try {
        await ses.groups[k].prepare?.();
        live.push(j);
      } catch (e) {
        console.log(`  ${ses.name}: ${k} stopped: ${e.message.split('\n')[0]}`);
      }
    }
    const steps = sessions[0].groups[k].steps ?? N;
    for (let i = 0; i < steps; i++) {
      for (const j of [...live]) {
        try {
          out[j][k].push(await sessions[j].groups[k].step(i));
        } catch (e) {
          console.log(`  ${sessions[j].name}: ${k} stopped: ${e.message.split('\n')[0]}`);
          live.splice(live.indexOf(j), 1);
        }
      }
    }
  }
  sessions.forEach((ses, j) => { out[j].hopDetail = ses.hopTimes; out[j].firstGaps = ses.firstGaps; out[j].wheelWorst = ses.wheelWorst; out[j].wheelNotches = ses.wheelNotches; });
  return out;
}

// Starts the programs, the second (and any further) on an X server of its own, measures, ends them.
async function run(specs) {
  const displays = [];
  const sessions = [];
  try {
    for (const [i, sp] of specs.entries()) {
      let display = null;
      if (i > 0) {
        const d = await ownDisplay();
        displays.push(d);
        display = d.display;
      }
      sessions.push(await session(sp.name, sp.binary, sp.args, sp.fill, display));
    }
    return await measure(sessions);
  } finally {
    for (const ses of sessions) await ses.close();
    for (const d of displays) d.stop();
  }
}

const fillHost = async ({ call }) => {
  for (const { sql, params } of [...LARGE_PROFILE, EASY]) {
    const r = await call('db_execute', { sql, params });
    if (!r.ok) throw new Error(`host: filling the large profile: ${JSON.stringify(r)}`);
  }
};

const names = { question: 'reveal: the quality question (180 ms)', createMenu: 'reveal: the Create drop-down (120 ms)', datePicker: 'reveal: the date picker (180 ms)', checkBox: 'check box on Today (Medium)', checkEasy: 'complete an Easy task on Today', hops: 'hops (the three below, summed)', firstSchedule: 'habits -> schedule, not yet kept', quickAdd: 'quick add', route: 'switch route Today <-> Tasks', keyThenClick: 'Escape, then a click on Today <-> Tasks', taskForm: 'open the task form', detail: 'open a task detail from the list (a click)', key: "a typed key in the task detail's title", firstEasy: 'the same, first click after a start' };
const wheelLine = (r) => `median ${median(r.wheel).toFixed(0)} frames over 50 ms from top to end (${median(r.wheelNotches)} notches), worst frame ${Math.max(...r.wheelWorst).toFixed(0)} ms`;
const fmt = (xs) => (xs.length ? `${median(xs).toFixed(0)} ms (${Math.min(...xs).toFixed(0)}-${Math.max(...xs).toFixed(0)})` : 'not measured');
if (process.env.WEB_DIRS) {
  const dirs = process.env.WEB_DIRS.split(',');
  const runs = await run(dirs.map((d) => ({ name: `tallowind on ${path.basename(d)}`, binary: hostBin, args: ['--web-dir', d], fill: fillHost })));
  console.log(`interactions to their next paint in the desktop window, large profile, median of ${N} (min-max), the page exports run at once, alternating`);
  for (const [k, label] of Object.entries(names)) {
    if (!runs[0][k]) continue;
    const parts = runs.map((r, i) => `${path.basename(dirs[i])} ${fmt(r[k])}`);
    console.log(`  ${label.padEnd(34)} ${parts.join('   ')}   ratio ${(median(runs[1][k]) / median(runs[0][k])).toFixed(2)}`);
  }
  for (const [from, to] of HOPS) {
    const k = `${from}-${to}`;
    if (!runs[0].hopDetail[k].length) continue;
    const parts = runs.map((r, i) => `${path.basename(dirs[i])} ${fmt(r.hopDetail[k])}`);
    console.log(`  ${`route ${from} -> ${to}`.padEnd(34)} ${parts.join('   ')}   ratio ${(median(runs[1].hopDetail[k]) / median(runs[0].hopDetail[k])).toFixed(2)}`);
  }
  if (runs[0].wheelWorst.length) console.log(`  ${'wheel on the task list (All)'.padEnd(34)} ${runs.map((r, i) => `${path.basename(dirs[i])} ${wheelLine(r)}`).join('   ')}`);
  if (runs[0].firstGaps.length) console.log(`  ${'longest frame gap, 2 s from a first click'.padEnd(34)} ${runs.map((r, i) => `${path.basename(dirs[i])} ${fmt(r.firstGaps)}`).join('   ')}`);
  process.exit(0);
}
const only = process.env.ONLY;
const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-bench-fill-')), 'profile.json');
fs.writeFileSync(file, JSON.stringify(BARE_PROFILE));
const specs = [];
if (only !== 'bare') specs.push({ key: 'host', name: 'tallowind', binary: hostBin, args: [], fill: fillHost });
if (only !== 'host') specs.push({ key: 'bare', name: 'bare window', binary: bareBin, args: ['--bench-fill', file], fill: null });
let got;
try {
  got = await run(specs);
} finally {
  fs.rmSync(path.dirname(file), { recursive: true, force: true });
}
const host = specs.findIndex((sp) => sp.key === 'host') >= 0 ? got[specs.findIndex((sp) => sp.key === 'host')] : null;
const bare = specs.findIndex((sp) => sp.key === 'bare') >= 0 ? got[specs.findIndex((sp) => sp.key === 'bare')] : null;
console.log(`interactions to their next paint, large profile, median of ${N} (min-max), both windows at once, alternating; goal: at most 1.3x the bare window and at most ${GOAL_MS} ms`);
for (const [k, label] of Object.entries(names)) {
  if (!(host ?? bare)[k]) continue;
  const parts = [];
  if (host) parts.push(`tallowind ${fmt(host[k])}`);
  if (bare) parts.push(`bare window ${fmt(bare[k])}`);
  if (host && bare && host[k].length && bare[k].length) parts.push(`ratio ${(median(host[k]) / median(bare[k])).toFixed(2)}`);
  if (host && host[k].length) parts.push(`ratio to ${GOAL_MS} ms ${(median(host[k]) / GOAL_MS).toFixed(2)}`);
  console.log(`  ${label.padEnd(34)} ${parts.join('   ')}`);
}
for (const [from, to] of HOPS) {
  const k = `${from}-${to}`;
  if (!(host ?? bare).hopDetail[k].length) continue;
  const parts = [];
  if (host) parts.push(`tallowind ${fmt(host.hopDetail[k])}`);
  if (bare) parts.push(`bare window ${fmt(bare.hopDetail[k])}`);
  if (host && bare && host.hopDetail[k].length && bare.hopDetail[k].length) parts.push(`ratio ${(median(host.hopDetail[k]) / median(bare.hopDetail[k])).toFixed(2)}`);
  if (host && host.hopDetail[k].length) parts.push(`ratio to ${GOAL_MS} ms ${(median(host.hopDetail[k]) / GOAL_MS).toFixed(2)}`);
  console.log(`  ${`route ${from} -> ${to}`.padEnd(34)} ${parts.join('   ')}`);
}
if ((host ?? bare).wheelWorst.length) {
  console.log(`  ${'wheel on the task list (All)'.padEnd(34)} ${[host && `tallowind ${wheelLine(host)}`, bare && `bare window ${wheelLine(bare)}`].filter(Boolean).join('   ')}`);
}
if (host?.firstGaps.length) console.log(`  ${'longest frame gap, 2 s from a first click'.padEnd(34)} tallowind ${fmt(host.firstGaps)}`);
