// What every desktop-window round shares: its arguments and throw-away HOME, the ok/FAIL lines, and the
// page-side helpers that find, press and type by accessible name and look for a toast.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { APP, removeHome, sleep } from '../../../desktop/tests/smoke/webdriver.mjs';

// The centre of the element that `arguments[0]` selects, in the window's coordinates, scrolled into view; null
// while it is not laid out.
export const CENTRE = `const t = document.querySelector(arguments[0]);
  if (!t || !t.getClientRects().length) return null;
  t.scrollIntoView({ block: 'nearest' });
  const r = t.getBoundingClientRect();
  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];`;

/** Reads `<tallowind-automation> <artifacts dir>` and makes the artifacts dir and a throw-away HOME. */
export function windowRound(name) {
  const [binary, artifacts] = process.argv.slice(2);
  if (!binary || !artifacts) {
    console.error(`usage: ${name}.mjs <tallowind-automation> <artifacts dir>`);
    process.exit(2);
  }
  fs.mkdirSync(artifacts, { recursive: true });
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `tallowind-${name}-`));
  let failures = 0;
  return {
    binary,
    artifacts,
    home,
    check(label, ok, detail = '') {
      if (!ok) failures++;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${label}${detail ? ` (${detail})` : ''}`);
    },
    finish() {
      removeHome(home);
      console.log(failures ? `${failures} failed` : 'all passed');
      process.exit(failures ? 1 : 0);
    },
  };
}

/**
 * Clicks a sidebar entry once it is drawn. Under load a screen can be in the document while the chrome is still
 * laid out at its first width, without the sidebar.
 */
export async function clickNav({ exec, until }, href, ms = 10000) {
  const sel = JSON.stringify(`[data-nav="${href}"]`);
  await until(`return !!document.querySelector(${sel})`, ms);
  return exec(`document.querySelector(${sel}).click(); return true`);
}

/**
 * The program's `until` with the polling done inside the page: the same script body (its `return` value, a
 * promise awaited), read every 50 ms, one WebDriver command per wait instead of one per 200 ms poll, each of
 * which costs the driver, the host and the web process a round trip. Truthy answer, or null after ms. A load
 * that drops the waiting script (a new document) is waited through by asking again. For reads only: a press made
 * from it did not act as one from the driver's own script does (the calendar's Connect opened no browser, the
 * tour's and the assistant's steps stalled), so presses and typing stay with the program's `until`.
 */
export function pageUntil(program) {
  const { execAsync, wd, s } = program;
  let scriptMs = 30000; // WebDriver's own default bound for a script
  return async (body, ms = 30000) => {
    if (ms + 5000 > scriptMs) {
      scriptMs = Math.max(ms + 5000, 120000);
      await wd('POST', s('/timeouts'), { script: scriptMs }).catch(() => {});
    }
    const end = Date.now() + ms;
    const script = `const done = arguments[arguments.length - 1];
      const test = async () => { ${body} };
      const poll = (end) => test().catch(() => null).then((v) => { if (v || Date.now() >= end) done(v || null); else setTimeout(() => poll(end), 50); });
      poll(Date.now() + arguments[0]);`;
    for (;;) {
      const left = end - Date.now();
      const v = await execAsync(script, [Math.max(left, 0)], left + 10000).catch(() => null);
      if (v || Date.now() >= end) return v ?? null;
      await sleep(100);
    }
  };
}

// Defined once per document; `extra` adds a round's own helpers to window.__g.
export const pageHelpers = (extra = '') => `
  window.__g = {
    find(role, name, within) {
      const root = within ? document.querySelector(within) : document;
      // Of a screen kept hidden behind the shown one, nothing is found.
      return root && [...root.querySelectorAll('[role="' + role + '"]')].find((e) => (e.getAttribute('aria-label') || e.textContent.trim()) === name && e.getClientRects().length > 0);
    },
    press(role, name, within) {
      const el = window.__g.find(role, name, within);
      if (el) el.click();
      return !!el;
    },
    type(label, text) {
      const el = document.querySelector('input[aria-label="' + label + '"], textarea[aria-label="' + label + '"]');
      if (!el) return false;
      el.focus();
      const proto = el.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, 'value').set.call(el, text);
      el.dispatchEvent(new Event('input', { bubbles: true }));
      return true;
    },
    toast(text) {
      return [...document.querySelectorAll('[role=status]')].some((e) => e.textContent.includes(text));
    },
    ${extra}
  };
  return true;`;

/** Route changes and the by-name actions of a started program; `helpers` is the page-side script. */
export function pageActions(program, helpers = pageHelpers(), routeMs = 15000) {
  const { exec, until, wd, s } = program;
  const q = JSON.stringify;
  return {
    helpers: () => exec(helpers),
    async go(route, marker) {
      await wd('POST', s('/url'), { url: `${APP}${route}` });
      await until(`return !!document.querySelector(${q(marker)})`, routeMs);
      await exec(helpers);
    },
    press: (role, name, within) => until(`return window.__g.press(${q(role)}, ${q(name)}, ${q(within ?? null)})`, 5000),
    type: (label, text) => until(`return window.__g.type(${q(label)}, ${q(text)})`, 5000),
    toast: (text) => until(`return window.__g.toast(${q(text)})`, 5000),
  };
}
