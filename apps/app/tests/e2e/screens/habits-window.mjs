// Habits and life areas in the real desktop window (automation build under Xvfb, WebKitWebDriver), on a clock
// fixed in the page and moved day by day: the form refuses a negative XP, a daily habit checked in Monday,
// Tuesday and Thursday keeps its streak through Wednesday by the month's freeze, today's check-in is undone, a
// slip charges what the balance holds and its undo gives it back, a missing habit's deep link shows the not-found
// page, and the life areas screen refuses a duplicate name.
//   node habits-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { clickNav, pageActions, pageHelpers, windowRound } from '../window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('habits-window');

// Page-side helpers, defined once per document; `day(d)` sets the page's clock to 10:00 on d March 2026.
const HELPERS = `
  if (!window.__realDate) {
    const Real = window.__realDate = Date;
    let offset = 0;
    class Fixed extends Real {
      constructor(...a) { if (a.length) super(...a); else super(Real.now() + offset); }
      static now() { return Real.now() + offset; }
    }
    window.Date = Fixed;
    window.__setDay = (d) => { offset = new Real(2026, 2, d, 10, 0).getTime() - Real.now(); };
  }
` + pageHelpers();

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until } = program;
  const shot = (name) => program.screenshot(path.join(artifacts, name));
  const { go, press, type, toast, helpers } = pageActions(program, HELPERS);
  const value = (sel, key) => exec(`const e = document.querySelector(${JSON.stringify(sel)}); return e ? e.dataset.${key} : null`);
  // In-app hops (no reload, so the page's clock stays set) that draw the list anew on the new day.
  const toDay = async (d) => {
    await exec(`window.__setDay(${d}); return true`);
    await clickNav(program, '/today');
    await until('return !!document.querySelector(\'[data-screen="today"]\')', 8000);
    await clickNav(program, '/habits');
    await until('return !!document.querySelector(\'[data-screen="habits"]\')', 8000);
  };

  await go('/settings', '[role=switch][aria-label="Penalties"]');
  await exec('const t = document.querySelector(\'[role=switch][aria-label="Penalties"]\'); if (t.getAttribute("aria-checked") !== "true") t.click(); return true');
  await go('/habits', '[data-screen="habits"]');
  await exec('window.__setDay(9); return true');

  await press('button', 'New habit');
  await until('return !!document.querySelector(\'[data-screen="habit-form"]\')', 8000);
  await type('Name', 'Read 20 minutes');
  await type('XP per check-in', '-3');
  check('a negative XP per check-in is refused with its reason', !!(await until('return [...document.querySelectorAll("[role=alert]")].some((e) => e.textContent.includes("digits only"))', 3000)));
  await press('button', 'Create', '[data-screen="habit-form"]');
  check('nothing is created while the form names a problem', !!(await until('const b = window.__g.find("button", "Create", \'[data-screen="habit-form"]\'); return b?.getAttribute("aria-disabled") === "true"', 3000))
    && await exec('return location.pathname') === '/habits/new');
  await type('XP per check-in', '10');
  // The form has taken the mended figure: Create is offered again.
  await until('const b = window.__g.find("button", "Create", \'[data-screen="habit-form"]\'); return !!b && b.getAttribute("aria-disabled") !== "true"', 3000);
  await press('button', 'Create', '[data-screen="habit-form"]');
  await until('return !document.querySelector(\'[data-screen="habit-form"]\')', 8000);
  await press('button', 'New habit');
  await until('return !!document.querySelector(\'[data-screen="habit-form"]\')', 8000);
  await type('Name', 'Late snacks');
  await press('radio', 'Negative', '[data-screen="habit-form"]');
  await type('Penalty, coins', '7');
  await until('const b = window.__g.find("button", "Create", \'[data-screen="habit-form"]\'); return !!b && b.getAttribute("aria-disabled") !== "true"', 3000);
  await press('button', 'Create', '[data-screen="habit-form"]');
  await until('return !document.querySelector(\'[data-screen="habit-form"]\')', 8000);

  await press('checkbox', 'Read 20 minutes');
  check('Monday: checked in', !!(await toast('+10 XP, streak 1')));
  await toDay(10);
  await press('checkbox', 'Read 20 minutes');
  check('Tuesday: the streak grows', !!(await toast('+10 XP, streak 2')));
  await toDay(12);
  check('Thursday: the month\'s freeze carried the streak over Wednesday', (await value('[data-habit-row] [data-streak]', 'streak')) === '2');
  await press('checkbox', 'Read 20 minutes');
  check('Thursday: checked in on the bridged streak', !!(await toast('+10 XP, streak 3')));
  await shot('habits-window-list.png');
  await press('checkbox', 'Read 20 minutes');
  check('today\'s check-in is undone', !!(await toast('Check-in undone')));

  await press('button', 'Mark a slip');
  check('a slip takes what the balance holds (two paid check-ins, 2 coins each)', !!(await toast('-4 coins')));
  await press('button', 'Undo');
  check('the slip\'s undo returns the coins', !!(await toast('Slip undone, coins returned')));

  await exec('document.querySelector(\'[data-habit-row] [role="link"]\').click(); return true');
  await until('return !!document.querySelector(\'[data-screen="habit-detail"]\')', 8000);
  check('the page shows the last 30 days\' figure', (await value('[data-completion]', 'completion')) === '2/4');
  await shot('habits-window-detail.png');

  await go('/habits/nope', 'body');
  check('a deep link to a missing habit shows the not-found page', !!(await until('return document.body.innerText.includes("Habit not found")', 8000)));

  await go('/spheres', '[data-screen="spheres"]');
  await press('button', 'Add sphere');
  await type('Name', 'Garden');
  await press('radio', 'Orange');
  await until('return window.__g.find("radio", "Orange")?.getAttribute("aria-checked") === "true"', 3000);
  await press('button', 'Save');
  await until('return document.querySelector(\'[data-screen="spheres"]\').innerText.includes("Garden")', 5000);
  await press('button', 'Add sphere');
  await type('Name', ' GARDEN ');
  await press('radio', 'Orange');
  check('a name that differs only in case is taken', !!(await until('return document.body.innerText.includes("A sphere with this name and color already exists.")', 3000)));
  await program.steady('[role=dialog]'); // the dialog's fade-in
  await shot('habits-window-spheres.png');
  const violations = await exec('return window.__tallowindCspViolations');
  check('the habit screens broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('habits window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
