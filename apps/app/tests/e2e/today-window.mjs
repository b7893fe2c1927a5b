// Planning a day in the real desktop window (automation build under Xvfb, WebKitWebDriver): quick add,
// complete, reopen inside the reversal window, complete again, then a restart of the program on the same
// data folder shows what was paid.
//   node today-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, startProgram, testEnv, removeHome } from '../../../desktop/tests/smoke/webdriver.mjs';
import { LARGE_PROFILE } from './large-profile.mjs';
import { clickNav } from './window-round.mjs';
import { coloursIn, readPng } from './png.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: today-window.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-today-window-'));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};

async function run(steps, ready = 'return !!document.querySelector("[data-screen=today] [data-level-xp]")', ms = 30000) {
  let program = null;
  try {
    program = await startProgram({ binary, env: testEnv(home) });
    const { exec, until, wd, s } = program;
    const shot = (name) => program.screenshot(path.join(artifacts, name));
    await wd('POST', s('/url'), { url: `${APP}/today` });
    if (!(await until(ready, ms))) throw new Error('Today did not show');
    await steps({ exec, until, shot, call: program.call, settled: program.writesSettled, steady: program.steady });
  } catch (e) {
    check('today window run', false, e.message);
  } finally {
    if (program) await program.close();
  }
}

const LEVEL_XP = 'return document.querySelector("[data-level-xp]")?.textContent.trim()';
const BOX = 'document.querySelector(\'[role=checkbox][aria-label="Stretch for ten minutes"]\')';
const clickButton = (text) => `const b = [...document.querySelectorAll('[role=button]')].find((e) => e.textContent.trim() === ${JSON.stringify(text)}); if (b) b.click(); return !!b;`;
let paid = null;

await run(async ({ exec, until, shot, settled }) => {
  const xp0 = await exec(LEVEL_XP);
  await exec(`const input = document.querySelector('input[aria-label="New task"]');
    input.focus();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Stretch for ten minutes');
    input.dispatchEvent(new Event('input', { bubbles: true }));`);
  await exec(`document.querySelector('input[aria-label="New task"]').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }))`);
  check('quick add lists the task under Today', !!(await until(`return !!${BOX}`, 5000)));
  await exec(`${BOX}.click()`);
  await until(clickButton('Skip'), 5000);
  const xp1 = await until(`const v = document.querySelector("[data-level-xp]")?.textContent.trim(); return v !== ${JSON.stringify(xp0)} ? v : null`, 5000);
  check('completing pays XP and moves the level card', !!xp1, `${xp0} -> ${xp1}`);
  check('the toast names the payout', !!(await until('return [...document.querySelectorAll("[role=status]")].some((e) => e.textContent.includes("+25 XP"))', 3000)));
  const SEEN = `const el = document.querySelector('[data-screen=today]'); const r = el.getBoundingClientRect();
    let o = 1; for (let e = el; e; e = e.parentElement) o *= Number(getComputedStyle(e).opacity);
    const seen = { w: Math.round(r.width), h: Math.round(r.height), x: Math.round(r.x), y: Math.round(r.y), opacity: o };`;
  const drawn = await until(`${SEEN} return seen.w > 300 && seen.h > 100 && seen.opacity > 0.9 ? seen : null`, 5000);
  check('the Today screen is drawn in the window', !!drawn, JSON.stringify(drawn ?? (await exec(`${SEEN} return seen`))));
  await shot('today-window-completed.png');
  await exec(`${BOX}.click()`);
  const back = await until(`const v = document.querySelector("[data-level-xp]")?.textContent.trim(); return v === ${JSON.stringify(xp0)} ? v : null`, 5000);
  check('reopening inside the window reverses the payout', !!back);
  await exec(`${BOX}.click()`);
  await until(clickButton('Skip'), 5000);
  paid = await until(`const v = document.querySelector("[data-level-xp]")?.textContent.trim(); return v !== ${JSON.stringify(xp0)} ? v : null`, 5000);
  await settled(); // the write queue reaches the host's database
});

// The task form in the window: Escape closes it, the deadline is picked in the date dialog by a click
// on a day and a typed time, and the detail shows it.
await run(async ({ exec, until, shot, steady }) => {
  await clickNav({ exec, until }, '/tasks');
  await until('return !!document.querySelector("[data-screen=tasks]")', 5000);
  const newTask = `const b = [...document.querySelectorAll('[role=button]')].find((e) => e.textContent.trim() === 'New task'); b.click();`;
  await exec(newTask);
  check('the form opens over the task list', !!(await until('return !!document.querySelector("[data-screen=task-form]")', 5000)));
  await exec(`document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    document.dispatchEvent(new KeyboardEvent('keyup', { key: 'Escape', bubbles: true }));`);
  check('Escape closes the untouched form', !!(await until('return !document.querySelector("[data-screen=task-form]")', 5000)));
  await exec(newTask);
  await until('return !!document.querySelector("[data-screen=task-form]")', 5000);
  await exec(`const input = document.querySelector('input[aria-label="Title"]');
    input.focus();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Call the clinic');
    input.dispatchEvent(new Event('input', { bubbles: true }));`);
  await exec(`document.querySelector('[role=button][aria-label^="Deadline, "]').click()`);
  const day = await until(`const cells = [...document.querySelectorAll('[data-pick-day]')];
    const c = cells.find((e) => /^\\d{4}-\\d{2}-15$/.test(e.getAttribute('data-pick-day'))); if (c) { c.click(); return c.getAttribute('data-pick-day'); } return null;`, 5000);
  await until(`return document.querySelector('[data-pick-day=${JSON.stringify(day)}]')?.getAttribute('aria-pressed') === 'true'`, 5000);
  await exec(`const input = document.querySelector('input[aria-label="Time"]');
    input.focus();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '0930');
    input.dispatchEvent(new Event('input', { bubbles: true }));`);
  await until(`return document.querySelector('input[aria-label="Time"]')?.value.replace(/\\D/g, '') === '0930'`, 3000);
  await steady('[role=dialog]');
  await shot('today-window-date-picker.png');
  await until(clickButton('Done'), 3000);
  const shown = await until(`const b = document.querySelector('[role=button][aria-label^="Deadline, "]'); const l = b?.getAttribute('aria-label'); return l && /09:30$/.test(l) ? l : null`, 3000);
  check('the picked day and typed time show in the field', !!shown && !!day && shown.includes(String(Number(day.slice(8)))), `${day} -> ${shown}`);
  await until(clickButton('Create task'), 3000);
  check('creating closes the form', !!(await until('return !document.querySelector("[data-screen=task-form]")', 5000)));
  await exec(`[...document.querySelectorAll('[data-screen=tasks] *')].find((e) => e.childElementCount === 0 && e.textContent === 'Call the clinic').click()`);
  const detail = await until(`const b = document.querySelector('[data-screen=task-detail] [role=button][aria-label^="Deadline, "]'); return b?.getAttribute('aria-label') ?? null`, 5000);
  check('the detail shows the picked deadline', detail === shown, `${detail}`);
});

await run(async ({ exec, until, shot, call }) => {
  const xp = await until(`const v = document.querySelector("[data-level-xp]")?.textContent.trim(); return v === ${JSON.stringify(paid)} ? v : null`, 10000);
  check('after a restart the payout is still there', !!xp, `${paid} vs ${await exec(LEVEL_XP)}`);
  await shot('today-window-restarted.png');
  for (const { sql, params } of LARGE_PROFILE) {
    const r = await call('db_execute', { sql, params });
    if (!r.ok) throw new Error(`filling the large profile: ${JSON.stringify(r)}`);
  }
});

// The large profile: Today mounts only the rows near the view, and every row on screen is drawn, a just
// completed one too (lazily painted rows stayed blank bands in this engine until clicked).
await run(async ({ exec, until, shot, steady }) => {
  // The rows mount after the level card; wait for them, then read how many there are.
  const COUNT = `return { boxes: document.querySelectorAll('[data-screen=today] [role=checkbox]').length }`;
  await until(`const c = (() => { ${COUNT} })(); return c.boxes > 10`, 15000);
  const count = await exec(COUNT);
  check('the overdue section of the large profile is windowed', count.boxes > 10 && count.boxes < 200, JSON.stringify(count));
  await exec(`document.querySelector('[data-section=overdue] [role=checkbox]').click()`);
  await until(clickButton('Skip'), 5000);
  await until('return [...document.querySelectorAll("[role=status]")].some((e) => e.textContent.includes("+25 XP"))', 5000);
  const bands = async (name) => {
    await steady('[data-section=overdue]'); // the scroll and the completed row's move have ended
    const rows = await exec(`return [...document.querySelectorAll('[data-section=overdue] [data-row-key]')].map((e) => e.getBoundingClientRect())
      .filter((r) => r.top >= 0 && r.bottom <= innerHeight).map((r) => [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)])`);
    const img = readPng(fs.readFileSync(await shot(name)));
    const blank = rows.filter(([x, y, w, h]) => coloursIn(img, x + 1, y + 1, w - 2, h - 2) < 4);
    check(`every row on screen is drawn (${name})`, rows.length >= 5 && blank.length === 0, `${rows.length} rows, blank: ${JSON.stringify(blank)}`);
  };
  await bands('today-window-large-top.png');
  await exec(`let el = document.querySelector('[data-screen=today]');
    while (el && !(el.scrollHeight > el.clientHeight + 1000 && getComputedStyle(el).overflowY !== 'visible')) el = el.parentElement;
    el.scrollTop = el.scrollHeight / 3;`);
  await bands('today-window-large-scrolled.png');
}, 'return !!document.querySelector("[data-section=overdue] [role=checkbox]")', 180000);

removeHome(home);
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
