// A goal from plan to completion in the real desktop window (automation build under Xvfb, WebKitWebDriver):
// escrow on, a goal with two stages, a task whose XP is held until its stage closes, closing plan and goal,
// then restore (its dialog's amount against the XP the ledger shows), archive, abandon and the archive's restore.
//   node goals-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import path from 'node:path';

import { APP, startProgram, testEnv } from '../../../desktop/tests/smoke/webdriver.mjs';
import { pageActions, pageHelpers, windowRound } from './window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('goals-window');

// Page-side helpers, defined once per document.
const HELPERS = pageHelpers();

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until, wd, s } = program;
  const shot = (name) => program.screenshot(path.join(artifacts, name));
  const { go, press, type, toast, helpers } = pageActions(program, HELPERS);
  const levelXp = async () => {
    await go('/today', '[data-level-xp]');
    return Number((await exec('return document.querySelector("[data-level-xp]").textContent')).split('/')[0].replace(/\D/g, ''));
  };

  // Escrow on through the settings screen; until that screen offers the switch the round runs without it.
  await wd('POST', s('/url'), { url: `${APP}/settings` });
  const escrowOn = !!(await until('const t = document.querySelector(\'[role=switch][aria-label="Hold XP until the stage closes"]\'); if (!t) return null; if (t.getAttribute("aria-checked") !== "true") t.click(); return true;', 10000));
  if (!escrowOn) console.log('# no escrow switch in this build: the round runs with escrow off');

  await go('/goals/new', '[data-screen="goal-form"]');
  await type('Name', 'Run 21 km under 2 h');
  await type('Bonus XP', '-5');
  check('a bonus with a minus sign holds nothing back', !!(await until('const b = [...document.querySelectorAll("[role=button]")].find((e) => e.getAttribute("aria-label") === "Create goal" || e.textContent === "Create goal"); return b && document.querySelector(\'input[aria-label="Bonus XP"]\').value === "-5" && b.getAttribute("aria-disabled") !== "true" && !document.querySelector("[role=alert]")', 3000)));
  await type('Bonus XP', '40');
  await type('Stage 1', 'Base block');
  await press('button', 'Stage', '[data-screen="goal-form"]');
  await type('Stage 2', 'Long run 15 km');
  await press('button', 'Create goal');
  const goalId = await until('const m = /firstFor=([^&]+)/.exec(location.search); return m ? decodeURIComponent(m[1]) : null', 8000);
  check('creating the goal hands over to its first step', !!goalId, goalId);
  await until('return !!document.querySelector(\'[data-screen="task-form"] input[aria-label="Title"]\')', 8000);
  await helpers();
  await type('Title', 'Easy 5 km');
  await press('button', 'Create task');
  await until('return !document.querySelector(\'[data-screen="task-form"]\')', 8000);

  await go(`/goals/${goalId}`, '[data-stage]');
  const [s1, s2] = await exec('return [...document.querySelectorAll("[data-stage]")].map((e) => e.dataset.stage)');
  await press('checkbox', 'Easy 5 km');
  await until('return !!(window.__g.find("button", "Skip") || window.__g.find("button", "Later"))', 5000);
  await exec('window.__g.press("button", "Skip"); return true');
  await press('button', 'Later');
  const held = escrowOn ? Number(await until(`const e = document.querySelector('[data-stage="${s1}"] [data-stage-held]'); return e ? e.dataset.stageHeld : null`, 5000)) : 0;
  if (escrowOn) check('the stage holds part of the task\'s XP', held > 0, `${held} XP`);
  await shot('goals-window-held.png');

  await press('button', 'Actions', `[data-stage="${s1}"]`);
  await press('menuitem', 'Close stage');
  check('closing the stage says what it released', !!(await toast(held ? `Stage closed · +${held} XP released` : 'Stage closed')));
  await press('button', 'Actions', `[data-stage="${s2}"]`);
  await press('menuitem', 'Close stage');
  await press('button', 'Close plan and goal');
  check('closing plan and goal pays the goal\'s bonus', !!(await toast('Goal completed! +40 XP')));
  await program.writesSettled(); // the level card is read after a reload
  const xpDone = await levelXp();

  await go(`/goals/${goalId}`, '[data-goal-banner]');
  await press('button', 'Restore', '[data-goal-banner]');
  const amount = Number(await until('const e = document.querySelector("[role=dialog] [data-amount], [aria-modal] [data-amount], [data-amount]"); return e ? e.dataset.amount : null', 5000));
  check('the restore dialog names the bonus it takes back', amount === 40, String(amount));
  await shot('goals-window-restore.png');
  await exec('const b = [...document.querySelectorAll("[role=button]")].filter((e) => e.textContent.trim() === "Restore").pop(); b.click(); return true');
  await toast('Goal restored');
  await program.writesSettled();
  const xpAfter = await levelXp();
  check('the ledger gives back exactly the amount the dialog named', xpAfter === xpDone - amount, `${xpDone} -> ${xpAfter}`);

  await go(`/goals/${goalId}`, '[data-goal-side]');
  await press('button', 'Archive', '[data-goal-side]');
  await exec('const b = [...document.querySelectorAll("[role=button]")].filter((e) => e.textContent.trim() === "Archive").pop(); b.click(); return true');
  await press('button', 'Back to active');
  check('an archived goal with nothing to take back comes back at once', !!(await toast('Goal is active again')));
  await press('button', 'Abandon', '[data-goal-side]');
  await exec('const b = [...document.querySelectorAll("[role=button]")].filter((e) => e.textContent.trim() === "Abandon").pop(); b.click(); return true');
  await toast('Goal abandoned');
  await program.writesSettled();
  await go('/archive', `[data-archive-row="${goalId}"]`);
  await shot('goals-window-archive.png');
  await press('button', 'Restore: Run 21 km under 2 h');
  check('the archive restores the abandoned goal', !!(await toast('Restored')));
  await go('/goals/nope', '[data-not-found], body');
  check('a deep link to a missing goal shows the not-found page', !!(await until('return document.body.innerText.includes("Goal not found")', 8000)));
  const violations = await exec('return window.__tallowindCspViolations');
  check('the goal screens broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('goals window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
