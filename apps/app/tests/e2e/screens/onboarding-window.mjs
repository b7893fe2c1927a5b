// The first run in the real desktop window (automation build under Xvfb, WebKitWebDriver): a fresh start
// opens the welcome in place of the interface and walks it to the end, which offers the tour; the tour starts
// with its first target ringed and ends from its options (tour-window.mjs walks the whole tour); about and the
// licences screen show the host's own libraries.
//   node onboarding-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import path from 'node:path';

import { startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { pageActions, pageHelpers, windowRound } from '../window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('onboarding-window');

// `ringed(id, sel)`: the step's bubble is up and its ring sits on screen around the element (the target may
// be a wider box holding it, as the quick-add card holds its field).
const HELPERS = pageHelpers(`
  ringed(id, sel) {
    const ring = document.querySelector('[data-tour-ring="' + id + '"]');
    const el = sel && document.querySelector(sel);
    if (!document.querySelector('[data-tour-bubble="' + id + '"]') || !ring || (sel && !el)) return false;
    const r = ring.getBoundingClientRect();
    if (r.width < 8 || r.height < 8 || r.right > innerWidth + 1 || r.bottom > innerHeight + 1) return false;
    if (!el) return true;
    const e = el.getBoundingClientRect();
    return r.left <= e.left + 1 && r.top <= e.top + 1 && r.right >= e.right - 1 && r.bottom >= e.bottom - 1 && r.width < innerWidth * 0.9;
  },
  welcomePage() {
    const w = document.querySelector('[data-welcome]');
    return w ? w.dataset.welcome : document.querySelector('[data-tier]') ? 'done' : null;
  },`);

let program = null;
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until } = program;
  const shot = (name) => program.screenshot(path.join(artifacts, name));
  const { go, press, type, helpers } = pageActions(program, HELPERS);
  const ringed = (id, sel = null) => until(`return window.__g.ringed(${JSON.stringify(id)}, ${JSON.stringify(sel)})`, 8000);
  const stored = (key) => exec(`return localStorage.getItem(${JSON.stringify(key)})`);

  // Automation starts without the welcome unless the page asks for it.
  await go('/today', '[data-tier]');
  await exec('localStorage.setItem("tallowind-automation-welcome", "1"); return true');
  await go('/', '[data-welcome="intro"]');
  check('a fresh start shows the welcome in place of the interface', (await exec('return document.querySelectorAll("[data-tier]").length')) === 0);
  await program.steady('[data-welcome="intro"]'); // the intro's rise
  await shot('onboarding-window-welcome.png');

  await until('const b = document.querySelector(\'[data-welcome="intro"] [role=button][lang="en"]\'); if (b) b.click(); return !!b', 5000);
  const seen = [];
  for (let i = 0; i < 6; i++) {
    const page = await until(`const p = window.__g.welcomePage(); return p && p !== ${JSON.stringify(seen.at(-1) ?? 'intro')} ? p : null`, 8000);
    if (!page || page === 'done') break;
    seen.push(page);
    await program.steady('[data-welcome]'); // the page's slide-in
    if (page === 'name') {
      check('the name page starts in its field', !!(await until('return document.activeElement?.getAttribute("aria-label") === "Your name"', 5000)));
      await type('Your name', '  Ada  ');
      await shot('onboarding-window-name.png');
      await press('button', 'Next', '[data-welcome]');
    } else if (page === 'reminders') await press('button', 'Not now', '[data-welcome]');
    else await press('button', 'Next', '[data-welcome]');
  }
  check('the welcome walks its steps after the language', seen.includes('name') && seen.includes('spheres'), seen.join(' > '));
  check('the last step hands over to the interface', !!(await until('return !document.querySelector("[data-welcome]") && !!document.querySelector("[data-tier]")', 8000)));
  check('the name given there greets in the interface', !!(await until('return document.querySelector("[data-tier]").innerText.includes("Ada")', 5000)));
  check('the welcome is marked seen', (await stored('tallowind-onboarding-seen')) === '1');
  check('the tour start dialog follows the welcome', !!(await until('return !!document.querySelector("[data-tour-start]") && document.body.innerText.includes("A quick tour")', 8000)));

  await press('button', 'Start', '[data-tour-start]');
  check('the tour rings the quick-add field', !!(await ringed('today.add', 'input[aria-label="New task"]')));
  await program.steady('[data-tour-ring="today.add"]'); // the spring
  await shot('onboarding-window-tour.png');
  await press('button', 'More options');
  await press('button', 'End tour');
  check('End tour clears the run', !!(await until('return !document.querySelector("[data-tour-bubble]") && localStorage.getItem("tallowind-tour") === "null"', 5000)));

  await go('/about', '[data-screen="about"]');
  check('about names the program and its version', !!(await until('return /Version \\d+\\.\\d+\\.\\d+/.test(document.body.innerText) && document.body.innerText.includes("About tallowind")', 5000)));
  await until('const b = [...document.querySelectorAll("[data-screen=about] [role=button]")].find((e) => e.textContent.trim().startsWith("Licenses")); if (b) b.click(); return !!b', 5000);
  check('the licences list loads in the window', !!(await until('return !!document.querySelector("[data-screen=licenses] [data-license-row]")', 10000)));
  await helpers();
  // The list is windowed: the host's section comes into being once scrolled to.
  const hostRow = await until(`const s = document.querySelector('[data-screen="licenses"]'); s.scrollTop = s.scrollHeight;
    const r = document.querySelector('[data-license-row^="host:"]'); return r && document.body.innerText.includes('Libraries of the desktop program') ? r.dataset.licenseRow : null`, 8000);
  check('the desktop program lists the libraries it links', !!hostRow, String(hostRow));
  if (hostRow) {
    const row = `document.querySelector('[data-license-row=${JSON.stringify(hostRow)}]')`;
    await exec(`${row}.querySelector("[role=button]").click(); return true`);
    check('a library\'s row opens its licence text', !!(await until(`return ${row}?.dataset.expanded === "true" && ${row}.innerText.split("\\n").length > 3`, 5000)));
    await exec(`${row}.scrollIntoView({ block: 'start' }); return true`);
    await program.steady(`[data-license-row=${JSON.stringify(hostRow)}]`);
    await shot('onboarding-window-licenses.png');
  }
  const violations = await exec('return window.__tallowindCspViolations');
  check('the first run broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('onboarding window run', false, e.message);
} finally {
  if (program) await program.close();
}
finish();
