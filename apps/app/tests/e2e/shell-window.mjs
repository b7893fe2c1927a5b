// The app shell in the real desktop window (automation build under Xvfb, WebKitWebDriver): boot to
// the start screen, then a screenshot per width tier.
//   node shell-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, startProgram, testEnv, removeHome } from '../../../desktop/tests/smoke/webdriver.mjs';

const [binary, artifacts] = process.argv.slice(2);
if (!binary || !artifacts) {
  console.error('usage: shell-window.mjs <tallowind-automation> <artifacts dir>');
  process.exit(2);
}
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-shell-window-'));
let failures = 0;
const check = (name, ok, detail = '') => {
  if (!ok) failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
};

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { wd, s, exec, until } = program;
  const shot = (name) => program.screenshot(path.join(artifacts, name));

  const t0 = Date.now();
  await wd('POST', s('/url'), { url: `${APP}/` });
  const tier = await until('const el = document.querySelector("[data-tier]"); return el && !document.getElementById("boot") ? el.dataset.tier : null');
  check('boots to the chrome', tier === 'desktop', `${tier} after ${Date.now() - t0} ms`);
  // The title follows the screen a task or a frame after the chrome appears: wait for it, then read what is there.
  await until('return location.pathname === "/today" && document.title === "Today · tallowind"', 10000);
  const at = await exec('return { path: location.pathname, title: document.title, error: !!document.querySelector("[data-db-error]") }');
  check('opens the start screen', at.path === '/today' && at.title === 'Today · tallowind' && !at.error, JSON.stringify(at));
  check('the title bar is drawn', !!(await exec('return !!document.querySelector("[data-title-bar]")')));
  check('the start screen is drawn', !!(await until('const c = document.querySelector("[data-route-transition]"); return !!c && c.textContent.trim().length > 0', 10000)));
  await shot('shell-window-desktop.png');

  // The window keeps its minimum size (1100 px wide), so asking for a narrower one must leave the
  // tier that matches the width it really has.
  for (const [name, width, height] of [['tablet', 900, 760], ['mobile', 420, 820]]) {
    const rect = await wd('POST', s('/window/rect'), { width, height }).catch(() => null);
    // The page has taken the window's new width and drawn the tier that fits it.
    const fits = `const w = innerWidth, tier = document.querySelector("[data-tier]")?.dataset.tier;
      return tier === (w < 768 ? 'mobile' : w < 1024 ? 'tablet' : 'desktop') && (${rect?.width ?? 0} === 0 || Math.abs(w - ${rect?.width ?? 0}) <= 2)`;
    await until(fits, 5000);
    const got = await exec('return { w: innerWidth, tier: document.querySelector("[data-tier]")?.dataset.tier }');
    check(`window at ${width} px shows its tier`, got.tier === (got.w < 768 ? 'mobile' : got.w < 1024 ? 'tablet' : 'desktop'), JSON.stringify(got));
    await shot(`shell-window-${name}.png`);
  }
  // Through the page's own keys: the palette opens and takes the user to another screen.
  await wd('POST', s('/window/rect'), { width: 1280, height: 800 }).catch(() => {});
  await until('return document.querySelector("[data-tier]")?.dataset.tier === "desktop"', 5000);
  await exec('document.querySelector("[data-palette-opener]").click()');
  const palette = await until('return !!document.querySelector("[data-command-palette] input")', 5000);
  check('the search field opens the palette', !!palette);
  await exec(`const input = document.querySelector("[data-command-palette] input");
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    set.call(input, 'stats'); input.dispatchEvent(new Event('input', { bubbles: true }));`);
  await until('return document.querySelector("[data-command-palette] [role=option][aria-selected=true]")?.textContent.includes("Stats")', 5000);
  await exec('window.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }))');
  const moved = await until('return location.pathname === "/stats" ? "/stats" : null', 5000);
  check('the palette navigates', moved === '/stats');
  const violations = await exec('return window.__tallowindCspViolations');
  check('the app broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('shell window run', false, e.message);
} finally {
  if (program) await program.close();
  removeHome(home);
}
console.log(failures ? `${failures} failed` : 'all passed');
process.exit(failures ? 1 : 0);
