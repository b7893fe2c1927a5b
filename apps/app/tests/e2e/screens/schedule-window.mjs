// The schedule in the real desktop window (automation build under Xvfb, WebKitWebDriver), on a week fixed by
// the address: a block made by a slot press, a block dragged to another day with the mouse, a repeating block,
// one occurrence and then the whole series edited, a keyboard nudge, a day template made and applied, all kept
// across a restart; the views at each width the window takes.
//   node schedule-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, sleep, startProgram, testEnv, removeHome } from '../../../../desktop/tests/smoke/webdriver.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: schedule-window.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
fs.mkdirSync(artifacts, { recursive: true });
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-schedule-window-'));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};

const WEEK = '/schedule?view=week&day=2026-03-10';
// Page-side helpers, defined once per document.
const HELPERS = `
  window.__s = {
    press(role, name, within) {
      const root = within ? document.querySelector(within) : document;
      const el = root && [...root.querySelectorAll('[role="' + role + '"]')].find((e) => (e.getAttribute('aria-label') || e.textContent.trim()) === name);
      if (el) el.click();
      return !!el;
    },
    click(selector) {
      const el = document.querySelector(selector);
      if (el) { el.scrollIntoView({ block: 'center' }); el.click(); }
      return !!el;
    },
    type(label, text) {
      const el = document.querySelector('[role=dialog] input[aria-label="' + label + '"]');
      if (!el) return false;
      el.focus();
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, text);
      el.dispatchEvent(new Event('input', { bubbles: true }));
      return true;
    },
    count(selector) { return document.querySelectorAll(selector).length; },
    toast(text) { return [...document.querySelectorAll('[role=status]')].some((e) => e.textContent.includes(text)); },
  };
  return true;`;
const chipSel = (day, label) => `[data-day-col="${day}"] [data-item-key][aria-label="${label}"]`;
const slotSel = (day, label) => `[data-day-col="${day}"] [aria-label="${label}"]`;

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  let { exec, until, wd, s } = program;
  const shot = (name) => program.screenshot(path.join(artifacts, name));
  const go = async (route) => {
    await wd('POST', s('/url'), { url: `${APP}${route}` }, 90000);
    await until('return !!document.querySelector(\'[data-screen="schedule"]\')', 20000);
    await exec(HELPERS);
  };
  const press = (role, name, within) => until(`return window.__s.press(${JSON.stringify(role)}, ${JSON.stringify(name)}, ${JSON.stringify(within ?? null)})`, 5000);
  const click = (sel) => until(`return window.__s.click(${JSON.stringify(sel)})`, 5000);
  const type = (label, text) => until(`return window.__s.type(${JSON.stringify(label)}, ${JSON.stringify(text)})`, 5000);
  const has = (sel, ms = 5000) => until(`return window.__s.count(${JSON.stringify(sel)}) > 0`, ms);
  const count = (sel) => exec(`return window.__s.count(${JSON.stringify(sel)})`);

  await go(WEEK);
  const weekShown = !!(await has('[data-screen="schedule"][data-view="week"][data-anchor="2026-03-10"]', 15000));
  check('the week of the address is shown', weekShown, weekShown ? '' : JSON.stringify(await exec('const e = document.querySelector(\'[data-screen="schedule"]\'); return [location.href, e && e.dataset.view, e && e.dataset.anchor]')));

  // A slot press opens the dialog at that hour; a named busy block.
  await click(slotSel('2026-03-11', 'New event, Wed 14:00'));
  await until('return !!document.querySelector(\'[data-screen="block-form"]\')', 5000);
  await press('tab', 'Busy', '[role=dialog]');
  await type('Name', 'Deep work');
  await press('button', 'Add');
  check('a slot press makes a block at its hour', !!(await has(chipSel('2026-03-11', 'Deep work, 14:00-15:00'))));

  // A mouse drag (pointer events in the page: the driver's pointer actions do not reach the page's pointer
  // listeners here) moves it to Friday at the same time.
  const ev = (target, type, x, y, buttons) => `${target}.dispatchEvent(new PointerEvent('${type}', { clientX: ${x}, clientY: ${y}, button: 0, buttons: ${buttons}, pointerType: 'mouse', bubbles: true })); return true;`;
  const rect = await exec(`const c = document.querySelector(${JSON.stringify(chipSel('2026-03-11', 'Deep work, 14:00-15:00'))}).getBoundingClientRect();
    const f = document.querySelector('[data-day-col="2026-03-13"]').getBoundingClientRect();
    return { x: Math.round(c.left + 10), y: Math.round(c.top + 8), fx: Math.round(f.left + 20) };`);
  await exec(`window.__chip = document.querySelector(${JSON.stringify(chipSel('2026-03-11', 'Deep work, 14:00-15:00'))}); ` + ev('window.__chip', 'pointerdown', rect.x, rect.y, 1));
  // Pacing of the synthetic drag: the gesture reads the pointer's speed between moves.
  await exec(ev('window', 'pointermove', rect.x + 20, rect.y, 1));
  await sleep(200);
  await exec(ev('window', 'pointermove', rect.fx, rect.y, 1));
  await sleep(400);
  await exec(ev('window', 'pointerup', rect.fx, rect.y, 0));
  const moved = !!(await has(chipSel('2026-03-13', 'Deep work, 14:00-15:00')));
  check('a mouse drag moves the block to another day at the same time', moved,
    moved ? '' : JSON.stringify(await exec('return [...document.querySelectorAll("[data-item-key]")].map((e) => [e.closest("[data-day-col]")?.dataset.dayCol, e.getAttribute("aria-label")]).concat([[String(!!document.querySelector("[role=dialog]"))]])')));
  if (!moved) throw new Error('drag');

  // Alt+ArrowDown on the focused block nudges it a quarter later.
  await exec(`document.querySelector(${JSON.stringify(chipSel('2026-03-13', 'Deep work, 14:00-15:00'))}).focus();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', altKey: true, bubbles: true })); return true;`);
  check('Alt+ArrowDown nudges the focused block by 15 minutes', !!(await has(chipSel('2026-03-13', 'Deep work, 14:15-15:15'))));

  // A block repeating every day, then one occurrence and the whole series changed.
  await click(slotSel('2026-03-09', 'New event, Mon 08:00'));
  await press('tab', 'Busy', '[role=dialog]');
  await type('Name', 'Standup');
  await type('End', '08:15');
  await press('radio', 'Every day');
  await press('button', 'Add');
  await has('[aria-label="Standup, 08:00-08:15"]');
  check('a daily block shows on every day of the week', (await count('[data-item-key][aria-label="Standup, 08:00-08:15"]')) === 7);
  await click(chipSel('2026-03-11', 'Standup, 08:00-08:15'));
  await type('Start', '08:30');
  await type('End', '08:45');
  await press('button', 'Save');
  await press('radio', 'This event');
  await press('button', 'OK');
  check('editing one occurrence moves only that day', !!(await has(chipSel('2026-03-11', 'Standup, 08:30-08:45'))) && (await count('[data-item-key][aria-label="Standup, 08:00-08:15"]')) === 6);
  await click(chipSel('2026-03-13', 'Standup, 08:00-08:15'));
  await type('Start', '07:00');
  await type('End', '07:15');
  await press('button', 'Save');
  await press('radio', 'All events');
  await press('button', 'OK');
  check('editing all events moves the series', !!(await has(chipSel('2026-03-09', 'Standup, 07:00-07:15'))) && !!(await has(chipSel('2026-03-15', 'Standup, 07:00-07:15'))));

  // A day template, made and applied to the anchor day.
  await press('button', 'New template');
  await until('return !!document.querySelector(\'[data-screen="routine-form"]\')', 5000);
  await type('Name', 'Workday');
  await press('button', 'Create template');
  await until('return window.__s.toast(\'Template "Workday" created\')', 5000);
  await press('button', 'Apply Workday');
  check('applying the template adds its blocks to the day', !!(await has(chipSel('2026-03-10', 'Work, 09:00-18:00'))));
  await shot('schedule-window-week.png');

  // Kept across a restart of the program on the same data folder.
  await program.close();
  program = await startProgram({ binary, env: testEnv(home) });
  ({ exec, until, wd, s } = program);
  await go(WEEK);
  check('the blocks, the edited occurrence and the template survive a restart',
    !!(await has(chipSel('2026-03-13', 'Deep work, 14:15-15:15'), 10000)) && !!(await has(chipSel('2026-03-11', 'Standup, 08:30-08:45')))
      && !!(await has('[data-day-templates="1"]')));

  for (const [name, width, height] of [['desktop', 1440, 900], ['tablet', 1000, 800], ['mobile', 420, 820]]) {
    const rect = await wd('POST', s('/window/rect'), { width, height }).catch(() => null);
    // The page has taken the window's new width (the window keeps its own minimum).
    await until(`return ${rect?.width ?? 0} === 0 || Math.abs(innerWidth - ${rect?.width ?? 0}) <= 2`, 5000);
    for (const [view, label] of [['day', 'Day'], ['week', 'Week'], ['month', 'Month'], ['year', 'Year']]) {
      await exec(HELPERS);
      await until(`return window.__s.press('tab', ${JSON.stringify(label)}, '[data-schedule-header]') || window.__s.press('tab', ${JSON.stringify(label[0])}, '[data-schedule-header]')`, 5000);
      const shown = await has(`[data-screen="schedule"][data-view="${view}"]`);
      if (!shown) check(`the ${view} view opens at ${width} px`, false);
      await program.steady(`[data-screen="schedule"][data-view="${view}"]`);
      await shot(`schedule-window-${view}-${name}.png`);
    }
  }
  const violations = await exec('return window.__tallowindCspViolations');
  check('the schedule broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('schedule window run', false, e.message);
} finally {
  if (program) await program.close();
  removeHome(home);
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
