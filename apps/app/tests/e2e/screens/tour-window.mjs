// The whole guided tour in the real desktop window (automation build under Xvfb, WebKitWebDriver), on a
// clock fixed in the page: started from the first-steps card, it walks every step of the desktop shell in
// order with each target found and ringed, making and changing things for real; the schedule, left in its
// month view, shows the week while its steps run. Most steps are driven by the page's own events; the quick
// add, the new-task form's Next buttons, the pauses, the pill reached by Tab from inside the form and the schedule
// slot take real X input (xdotool).
//   node tour-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run) and xdotool. Uses a throw-away HOME; never the user's data.
import { execFileSync } from 'node:child_process';
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { clickNav, pageActions, pageHelpers, windowRound } from '../window-round.mjs';
import { DESKTOP_WALK, RING_CHECK, RING_STILL, STEP_LOG } from './tour-walk.mjs';

const { binary, artifacts, home, check, finish } = windowRound('tour-window');

// Page side, once per document: the clock at 09:00 on 10 March 2026 (running on from there), the step log,
// the tour's console warnings kept, and helpers that press by visible text or by a label's beginning.
const HELPERS = `
  if (!window.__realDate) {
    const Real = window.__realDate = Date;
    const offset = new Real(2026, 2, 10, 9, 0).getTime() - Real.now();
    window.Date = class Fixed extends Real {
      constructor(...a) { if (a.length) super(...a); else super(Real.now() + offset); }
      static now() { return Real.now() + offset; }
    };
    (${STEP_LOG})();
    window.__tourWarnings = [];
    const warn = console.warn;
    console.warn = (...a) => { if (String(a[0]).startsWith('[tour]')) window.__tourWarnings.push(String(a[0])); warn.apply(console, a); };
  }
  window.__ringed = ${RING_CHECK};
  window.__ringStill = ${RING_STILL};
` + pageHelpers(`
  clickText(within, text) {
    const root = document.querySelector(within);
    const el = root && [...root.querySelectorAll('*')].find((e) => e.childElementCount === 0 && e.textContent.trim() === text);
    if (el) el.click();
    return !!el;
  },
  pressStart(prefix) {
    const el = [...document.querySelectorAll('[role=button]')].find((e) => (e.getAttribute('aria-label') || '').startsWith(prefix));
    if (el) el.click();
    return !!el;
  },
  click(sel) {
    const el = document.querySelector(sel);
    if (el) el.click();
    return !!el;
  },
  tap(target) {
    const t = document.querySelector('[data-tour-target="' + target + '"]');
    const el = t && (t.matches('[role=button],[role=link],[role=checkbox]') ? t : t.querySelector('[role=button],[role=link],[role=checkbox]'));
    if (el) el.click();
    return !!el;
  },`);

const xdo = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until } = program;
  // Taken once the ring has stayed on its target between two polls (a grid may still scroll under it).
  const shot = async (name, id) => {
    await until(`return window.__ringed(${JSON.stringify(id)}) && window.__ringStill() && window.__ringed(${JSON.stringify(id)})`, 5000);
    await program.screenshot(path.join(artifacts, `tour-window-${name}.png`));
  };
  const { go, press, type } = pageActions(program, HELPERS);
  const q = JSON.stringify;
  const walked = new Set();
  const at = async (id) => {
    const ok = !!(await until(`return window.__ringed(${q(id)})`, 20000));
    if (ok) walked.add(id);
    else {
      const seen = await exec(`const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height].map(Math.round).join(' '); };
        const ring = document.querySelector('[data-tour-ring]');
        return [[...document.querySelectorAll('[data-tour-bubble]')].map((b) => b.dataset.tourBubble).join(',') || 'no bubble',
          ring ? 'ring ' + ring.dataset.tourFor + ' ' + box(ring) : 'no ring',
          ...[...document.querySelectorAll('[data-tour-target]')].map((e) => e.dataset.tourTarget + ' ' + box(e))].join('; ')`);
      const stored = await exec('return JSON.parse(localStorage.getItem("tallowind-tour") ?? "null")?.stepId ?? "no run"');
      check(`step ${id} is ringed on its target`, false, `run at ${stored}; ${seen}`);
    }
    return ok;
  };
  const next = () => until('const b = document.querySelector("[data-tour-primary]"); if (b) b.click(); return !!b', 5000);
  const nexts = async (...ids) => {
    for (const id of ids) if (!(await next()) || !(await at(id))) return false;
    return true;
  };
  const click = (sel) => until(`return window.__g.click(${q(sel)})`, 5000);
  const clickText = (within, text) => until(`return window.__g.clickText(${q(within)}, ${q(text)})`, 5000);
  const tap = (target) => until(`return window.__g.tap(${q(target)})`, 5000);
  const key = (...keys) => xdo('key', '--clearmodifiers', ...keys);

  await go('/settings', '[data-screen="settings"]');
  await exec('localStorage.setItem("schedule-view-mode", "month"); return true');
  await clickNav({ exec, until }, '/today');
  await until('return !!document.querySelector(\'[data-show-me="taskDone"]\')', 10000);
  const win = xdo('search', '--onlyvisible', '--name', 'tallowind').split('\n').filter(Boolean).pop();
  xdo('windowfocus', '--sync', win);

  // Today: the quick add typed and confirmed from the X keyboard.
  await click('[data-show-me="taskDone"]');
  await at('today.add');
  await shot('today', 'today.add');
  await exec('document.querySelector(\'input[aria-label="New task"]\').focus(); return true');
  xdo('type', '--delay', '20', 'Water the plants');
  key('Return');
  await at('today.tick');
  await click('[role=checkbox][aria-label="Water the plants"]');
  await until('return window.__g.press("button", "Skip")', 3000);
  await at('today.quests');
  key('Escape');
  check('Escape in the bubble pauses the tour behind the pill', !!(await until('return !document.querySelector("[data-tour-bubble]") && !!window.__g.find("button", "Continue tour")', 5000)));
  check('the pill takes the focus', !!(await until('return document.activeElement?.closest("[data-tour-pill]") && document.activeElement.textContent === "Continue tour"', 5000)));
  key('Return');
  await at('today.quests');
  await next();

  // Tasks: the form's Next buttons pressed by the Return key (a step to read has the focus on Next).
  await at('tasks.new');
  await tap('tasks.new');
  await at('tasks.form.title');
  await shot('tasks', 'tasks.form.title');
  for (const id of ['tasks.form.difficulty', 'tasks.form.sphere', 'tasks.form.link', 'tasks.form.save']) {
    await until('return document.activeElement?.hasAttribute("data-tour-primary")', 3000);
    key('Return');
    if (!(await at(id))) break;
    if (id !== 'tasks.form.difficulty') continue;
    // Paused by Escape inside the form, which stays open: Tab from the form reaches the pill, and Return on it goes on.
    key('Escape');
    check('Escape in the form\'s bubble pauses the tour with the form open', !!(await until('return !!window.__g.find("button", "Continue tour") && !!document.querySelector(\'[data-screen="task-form"]\')', 5000)));
    const ON_RESUME = 'document.activeElement?.closest("[data-tour-pill]") && document.activeElement.textContent === "Continue tour"';
    check('the pause puts focus on the pill', !!(await until(`return ${ON_RESUME}`, 5000)));
    await exec('document.querySelector(\'[data-screen="task-form"] input[aria-label="Title"]\').focus(); return true');
    let reached = false;
    for (let i = 0; i < 40 && !reached; i++) {
      key('Tab');
      reached = !!(await until(`return ${ON_RESUME} ? true : null`, 300));
    }
    check('Tab from inside the form reaches the pill', reached);
    key('Return');
    await at(id);
  }
  await type('Title', 'Call the clinic');
  await press('button', 'Create task');
  await at('tasks.open');
  await clickText('[data-screen="tasks"]', 'Call the clinic');
  await at('tasks.edit');
  await until('return window.__g.pressStart("Deadline, ")', 5000);
  await type('Date, DD.MM.YYYY', '20.03.2026');
  await press('button', 'Done');

  // Goals
  await at('goals.new');
  await tap('goals.new');
  await at('goals.form.title');
  await nexts('goals.form.deadline', 'goals.form.stages', 'goals.form.check', 'goals.form.save');
  await type('Name', 'Run 21 km by June');
  await press('button', 'Create goal');
  await at('goals.firstStep');
  await type('Title', 'Buy running shoes');
  await press('button', 'Create task');
  await at('goals.open');
  await clickText('[data-screen="goals"]', 'Run 21 km by June');
  await at('goals.edit');
  await tap('goal.edit');
  await at('goals.edit.title');
  await shot('goals', 'goals.edit.title');
  await nexts('goals.edit.save');
  await press('button', 'Save');
  await at('goals.stage');
  await tap('goal.addStage');
  await at('goals.stage.save');
  await type('Name', 'Base block');
  await press('button', 'Add');

  // Habits
  await at('habits.new');
  await tap('habits.new');
  await at('habits.form.name');
  await nexts('habits.form.polarity', 'habits.form.cadence', 'habits.form.save');
  await type('Name', 'Read 20 pages');
  await press('button', 'Create', '[data-screen="habit-form"]');
  await at('habits.checkIn');
  await tap('habits.checkIn');
  await at('habits.open');
  await clickText('[data-tour-target="habits.row"]', 'Read 20 pages');
  await at('habits.edit');
  await tap('habit.edit');
  await at('habits.edit.name');
  await shot('habits', 'habits.edit.name');
  await nexts('habits.edit.save');
  await press('button', 'Save', '[data-screen="habit-edit"]');

  // Schedule: the week instead of the stored month; the free slot clicked by the X pointer.
  await at('schedule.slot');
  check('the schedule shows the week while its steps run', !!(await until('return !!document.querySelector(\'[data-screen="schedule"][data-view="week"]\')', 3000)));
  await shot('schedule', 'schedule.slot');
  const [x, y] = await exec('const r = document.querySelector(\'[data-tour-target="schedule.slot"]\').getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]');
  xdo('mousemove', '--window', win, String(x), String(y));
  xdo('click', '1');
  await at('schedule.form.type');
  check('a slot pressed during the tour offers a busy block', !!(await until('return !!document.querySelector(\'[role=dialog] [role=tab][aria-selected="true"]\')?.textContent.includes("Busy")', 5000)));
  await nexts('schedule.form.time', 'schedule.form.save');
  await press('button', 'Add', '[role=dialog]');
  await at('schedule.block');
  await tap('schedule.block');
  await at('schedule.edit.time');
  await nexts('schedule.edit.save');
  await type('End', '12:00');
  await press('button', 'Save', '[role=dialog]');

  // Rewards, progress, the assistant, the close.
  await at('rewards.new');
  await tap('rewards.new');
  await at('rewards.form.category');
  await shot('rewards', 'rewards.form.category');
  await nexts('rewards.form.save');
  await type('Name', 'Movie night');
  await press('button', 'Create', '[data-screen="reward-form"]');
  await at('rewards.row');
  await nexts('progress.level');
  await shot('progress', 'progress.level');
  await nexts('progress.period', 'agent.entry');
  await shot('agent', 'agent.entry');
  await nexts('finish.done');
  await press('button', 'Finish');
  check('Finish ends the tour', !!(await until('return !document.querySelector("[data-tour-bubble]") && localStorage.getItem("tallowind-tour") === "null"', 5000)));

  check('every step of the desktop tour was ringed on its target', walked.size === DESKTOP_WALK.length, `${walked.size}/${DESKTOP_WALK.length}`);
  const log = await exec('return JSON.parse(sessionStorage.getItem("tour-steps"))');
  check('the run went through every step in order, none skipped', JSON.stringify(log) === JSON.stringify(DESKTOP_WALK), (log ?? []).join(' > '));
  const warnings = await exec('return window.__tourWarnings');
  check('no target went missing', Array.isArray(warnings) && warnings.length === 0, JSON.stringify(warnings));
  check('the schedule keeps its own view', (await exec('return localStorage.getItem("schedule-view-mode")')) === 'month');
  const violations = await exec('return window.__tallowindCspViolations');
  check('the tour broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('tour window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
