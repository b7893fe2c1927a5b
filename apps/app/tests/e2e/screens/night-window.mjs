// The night checks (night-checks.mjs) in the real desktop window: one program per zone, run with TZ set to it
// and the automation build's page clock, set again for each later night. Europe/Berlin on an ordinary night
// and on the spring-forward night, America/New_York on its spring-forward night, each at both clocks.
//   node night-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME per zone; never the user's data.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, removeHome, startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { NIGHTS, nightChecks, tagOf } from '../night-checks.mjs';
import { pageHelpers, windowRound } from '../window-round.mjs';

const { binary, artifacts, check, finish } = windowRound('night-window');
const ZONES = [
  ['Europe/Berlin', NIGHTS.filter((n) => n.zone === 'Europe/Berlin' && n.name !== 'fall-back')],
  ['America/New_York', NIGHTS.filter((n) => n.zone === 'America/New_York')],
];
const q = JSON.stringify;
const HELPERS = pageHelpers(`
    named(role, name, flags) {
      const test = flags === null ? (n) => n === name : ((re) => (n) => re.test(n))(new RegExp(name, flags));
      return [...document.querySelectorAll('[role="' + role + '"]')].find((e) => test((e.getAttribute('aria-label') || e.textContent).trim()));
    },
    within(selector, text) {
      return [...document.querySelectorAll(selector)].filter((e) => !text || e.textContent.includes(text));
    },
    leaf(selector, text) {
      const root = document.querySelector(selector);
      return root && [...root.querySelectorAll('*')].find((e) => e.childElementCount === 0 && e.textContent.trim() === text);
    },`);

/** The driver of the checks over WebDriver: page scripts for finding and pressing, WebDriver keys for keys. */
function driver(program) {
  const { exec, until, wd, s } = program;
  const found = (script, ms = 10000) => until(script, ms).then((v) => !!v);
  const keys = async (css, text) => {
    const el = css ? await wd('POST', s('/element'), { using: 'css selector', value: css }) : await wd('GET', s('/element/active'));
    await wd('POST', s(`/element/${Object.values(el)[0]}/value`), { text });
  };
  return {
    async goto(route, screen) {
      await wd('POST', s('/url'), { url: `${APP}${route}` }, 60000);
      const shown = await found(`return !!document.querySelector(${q(`[data-screen="${screen}"]`)})`, 30000);
      await exec(HELPERS);
      return shown;
    },
    fill: (label, text) => found(`return window.__g.type(${q(label)}, ${q(text)})`),
    enter: (label) => keys(`input[aria-label=${q(label)}]`, '\uE007'),
    key: (name) => keys(null, { Escape: '\uE00C', Enter: '\uE007' }[name]),
    click: (role, name) => found(`const el = window.__g.named(${q(role)}, ${q(typeof name === 'string' ? name : name.source)}, ${q(typeof name === 'string' ? null : name.flags)});
      if (el) el.click(); return !!el;`),
    clickText: (within, text) => found(`const el = window.__g.leaf(${q(within)}, ${q(text)}); if (el) el.click(); return !!el;`),
    present: (selector, text) => found(`return window.__g.within(${q(selector)}, ${q(text ?? '')}).length > 0`),
    gone: (selector) => found(`return !document.querySelector(${q(selector)})`),
    count: (selector, text) => exec(`return window.__g.within(${q(selector)}, ${q(text ?? '')}).length`),
    label: (role, prefix) => exec(`return [...document.querySelectorAll('[role="${role}"]')].map((e) => e.getAttribute('aria-label') || '').find((l) => l.startsWith(${q(prefix)})) ?? null`),
    attr: (selector, name) => exec(`return document.querySelector(${q(selector)})?.getAttribute(${q(name)}) ?? null`),
    // An artifact, not a check: a screenshot the loaded window answers late is left out.
    shot: (file) => program.screenshot(path.join(artifacts, file)).catch((e) => console.log(`no ${file}: ${e.message}`)),
    check,
  };
}

for (const [zone, nights] of ZONES) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-night-window-'));
  let program = null;
  try {
    const [first, ...later] = nights.flatMap((night) => night.clocks.map((clock) => [night, clock]));
    program = await startProgram({ binary, env: { ...testEnv(home), TZ: zone }, args: ['--page-clock', first[1]] });
    const d = driver(program);
    await d.goto('/today', 'today');
    const pageZone = await program.exec('return Intl.DateTimeFormat().resolvedOptions().timeZone');
    check(`${zone}: the page runs in the zone of the program's TZ`, pageZone === zone, pageZone);
    for (const [night, clock] of [first, ...later]) {
      try {
        if (clock !== first[1]) await program.exec(`return window.__tallowindSetPageClock(${q(clock)})`);
        await nightChecks(d, night, clock);
      } catch (e) {
        check(`${tagOf(night, clock)} run`, false, e.message);
      }
    }
  } catch (e) {
    check(`${zone} run`, false, e.message);
  } finally {
    if (program) await program.close();
    removeHome(home);
  }
}
finish();
