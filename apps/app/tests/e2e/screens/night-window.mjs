// The night checks (night-checks.mjs) in the real desktop window: one program per zone, run with TZ set to it
// and the automation build's page clock, set again for each later clock. Kept to four clocks, each about half
// a minute of the stage: Europe/Berlin on an ordinary night and on the spring-forward night before and after its
// gap, America/New_York on its spring-forward night before the gap.
//   node night-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME per zone; never the user's data.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, removeHome, startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { NIGHTS, nightChecks, tagOf } from '../night-checks.mjs';
import { navigateInPage } from '../page-state.mjs';
import { pageHelpers, windowRound } from '../window-round.mjs';

const { binary, artifacts, check, finish } = windowRound('night-window');
const nightOf = (zone, name) => NIGHTS.find((n) => n.zone === zone && n.name === name);
const ordinary = nightOf('Europe/Berlin', 'ordinary');
const spring = nightOf('Europe/Berlin', 'spring-forward');
const newYork = nightOf('America/New_York', 'spring-forward');
const ZONES = [
  ['Europe/Berlin', [[ordinary, ordinary.clocks[0]], [spring, spring.clocks[0]], [spring, spring.clocks[1]]]],
  ['America/New_York', [[newYork, newYork.clocks[0]]]],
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
  // The page loads after a start or a clock change; the other moves go as a link in the page does, since a
  // load of the app costs the loaded window seconds.
  let load = true;
  return {
    reload() {
      load = true;
    },
    async goto(route, screen) {
      if (load) await wd('POST', s('/url'), { url: `${APP}${route}` }, 60000);
      else await exec(`(${navigateInPage})(${q(route)})`);
      load = false;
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

for (const [zone, runs] of ZONES) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'tallowind-night-window-'));
  let program = null;
  try {
    program = await startProgram({ binary, env: { ...testEnv(home), TZ: zone }, args: ['--page-clock', runs[0][1]] });
    const d = driver(program);
    await d.goto('/today', 'today');
    const pageZone = await program.exec('return Intl.DateTimeFormat().resolvedOptions().timeZone');
    check(`${zone}: the page runs in the zone of the program's TZ`, pageZone === zone, pageZone);
    for (const [night, clock] of runs) {
      try {
        if (clock !== runs[0][1]) {
          await program.exec(`return window.__tallowindSetPageClock(${q(clock)})`);
          d.reload();
        }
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
