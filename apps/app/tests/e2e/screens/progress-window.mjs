// Rewards, statistics and profile in the real desktop window (automation build under Xvfb, WebKitWebDriver):
// a ledger written into the host's database, rewards made in the form, a double press that charges once, a
// bonus the balance cannot pay, a recovery reward's rest XP, then the statistics and profile totals against
// sums taken from the host's ledger table.
//   node progress-window.mjs <tallowind-automation> <artifacts dir>
// Needs DISPLAY (run under xvfb-run). Uses a throw-away HOME; never the user's data.
import path from 'node:path';

import { sleep, startProgram, testEnv } from '../../../../desktop/tests/smoke/webdriver.mjs';
import { pageActions, pageHelpers, windowRound } from '../window-round.mjs';

const { binary, artifacts, home, check, finish } = windowRound('progress-window');

const HELPERS = pageHelpers(`row(title) {
      return [...document.querySelectorAll('[data-reward-row]')].find((e) => e.textContent.includes(title));
    },`);

let program = null;
let step = 'start';
try {
  program = await startProgram({ binary, env: testEnv(home) });
  const { exec, until, call, settles } = program;
  const shot = (name) => program.screenshot(path.join(artifacts, name));
  const { go, press, type, toast, helpers } = pageActions(program, HELPERS, 20000);
  const one = async (sql) => {
    const r = await call('db_query', { sql, params: [] });
    if (!r.ok) throw new Error(`${sql}: ${JSON.stringify(r.error)}`);
    return Number(r.value?.[0]?.[0]) || 0;
  };
  const settled = async (sql, want) => {
    let got;
    for (let i = 0; i < 30; i++) {
      got = await one(sql);
      if (got === want) break;
      await sleep(100);
    }
    return got;
  };
  const COINS = "SELECT COALESCE(SUM(coin_delta), 0) FROM ledger WHERE status = 'paid' AND deleted_at IS NULL";
  const balance = async () => Number(await exec('return document.querySelector("[data-coin-balance]")?.dataset.coinBalance'));

  step = 'seed';
  await go('/rewards', '[data-screen="rewards"]');
  const spheres = (await call('db_query', { sql: 'SELECT id, color_key FROM spheres ORDER BY sort_order', params: [] })).value;
  const [s1, s2] = spheres.map((r) => r[0]);
  const rest = spheres.find((r) => r[1] === 'rest')?.[0];
  const rows = [
    ['2026-01-10T09:00:00.000Z', 30, 6, 'paid', s1], ['2026-01-11T12:00:00.000Z', 25, 5, 'paid', s2], ['2026-01-12T03:00:00.000Z', 50, 10, 'paid', s2],
    ['2026-01-13T12:00:00.000Z', 20, 0, 'held', s1], ['2026-01-14T12:00:00.000Z', -10, -2, 'paid', s2],
  ];
  for (const [i, [ts, xp, coins, status, sphere]] of rows.entries()) {
    const r = await call('db_execute', {
      sql: `INSERT INTO ledger (id, occurred_at, source_type, source_id, xp_delta, coin_delta, status, sphere_id, updated_at, dirty) VALUES (?, ?, 'task', ?, ?, ?, ?, ?, ?, 0)`,
      params: [`seed${i}`, ts, `t${i}`, xp, coins, status, sphere, ts],
    });
    if (!r.ok) throw new Error(`seeding the ledger: ${JSON.stringify(r.error)}`);
  }
  await go('/rewards', '[data-screen="rewards"] [data-coin-balance]');
  check('the balance chip shows the ledger\'s coins', (await balance()) === (await one(COINS)) && (await balance()) === 19, String(await balance()));

  const newReward = async (title, cost, once) => {
    await go('/rewards/new', '[data-screen="reward-form"] input[aria-label="Name"]');
    await type('Name', title);
    if (cost !== undefined) {
      await press('radio', 'Bonus', '[data-screen="reward-form"]');
      await type('Cost, coins', cost);
    }
    if (once) {
      await press('radio', 'No', '[data-screen="reward-form"]');
      await until('return window.__g.find("radio", "No", \'[data-screen="reward-form"]\')?.getAttribute("aria-checked") === "true"', 3000);
    }
    await press('button', 'Create', '[data-screen="reward-form"]');
    await until('return !document.querySelector(\'[data-screen="reward-form"]\')', 8000);
    await go('/rewards', '[data-screen="rewards"] [data-reward-row]');
  };

  step = 'rewards';
  await newReward('Movie night', '12');
  await exec('const b = window.__g.find("button", "Buy for 12"); b.click(); b.click(); return true');
  check('a double press says what it charged', !!(await toast('-12 coins, Movie night')));
  check('a double press makes one redemption', (await settled('SELECT COUNT(*) FROM redemptions WHERE deleted_at IS NULL', 1)) === 1);
  check('and one charge', (await settled(COINS, 7)) === 7 && (await balance()) === 7, String(await balance()));

  await newReward('New headphones', '120');
  const short = await until('const r = window.__g.row("New headphones"); return r && r.textContent.includes("Need 113 more") && r.querySelector(\'[aria-label="Buy for 120"]\')?.getAttribute("aria-disabled") === "true"', 5000);
  check('a bonus the balance cannot pay is shown short and disabled', !!short);
  await exec('window.__g.find("button", "Buy for 120").click(); return true');
  await program.writesSettled(); // a charge would be a write started by the click
  check('pressing it anyway charges nothing', (await one(COINS)) === 7);

  await newReward('Long walk', undefined, true);
  await press('button', 'Check off');
  check('a recovery reward credits 8 XP', !!(await toast('Credited, +8 XP')));
  check('to the rest sphere', (await settled(`SELECT COUNT(*) FROM ledger WHERE source_type = 'reward' AND xp_delta = 8 AND sphere_id = '${rest}'`, 1)) === 1);
  check('and is used up after one redemption', !!(await until('return window.__g.row("Long walk")?.textContent.includes("Used")', 3000)));
  await shot('rewards-window.png');

  const totalXp = await one("SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'paid' AND deleted_at IS NULL");
  const heldXp = await one("SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'held' AND deleted_at IS NULL");
  const coins = await one(COINS);
  step = 'stats';
  await go('/stats', '[data-screen="stats"] [data-stat-totals]');
  // The figures follow the ledger as it comes in after the screen's first paint.
  const totals = await settles('return document.querySelector("[data-stat-totals]").dataset.statTotals', `${totalXp}/${coins}/${heldXp}`);
  check('statistics totals equal the ledger table', totals === `${totalXp}/${coins}/${heldXp}`, `${totals} vs ${totalXp}/${coins}/${heldXp}`);
  check('the XP chart is drawn with a spoken equivalent', !!(await until('const c = document.querySelector(\'[data-chart="xp-day"]\'); return c && c.querySelector("svg rect") && /^XP per day\\./.test(c.getAttribute("aria-label"))', 5000)));
  await shot('stats-window.png');

  step = 'profile';
  await go('/profile', '[data-screen="profile"] [data-profile-card]');
  const shown = await settles('return [document.querySelector("[data-profile-card]").dataset.totalXp, document.querySelector(\'[data-counter="coins"]\')?.dataset.value]', [String(totalXp), String(coins)]);
  check('profile totals equal the ledger table', Number(shown[0]) === totalXp && Number(shown[1]) === coins, JSON.stringify(shown));
  for (const sid of [s1, s2]) {
    const want = await one(`SELECT COALESCE(SUM(xp_delta), 0) FROM ledger WHERE status = 'paid' AND sphere_id = '${sid}'`);
    const got = Number(await settles(`return document.querySelector('[data-sphere-xp="${sid}"]')?.dataset.xp ?? '0'`, String(want)));
    check(`XP of a sphere equals its ledger rows`, got === want, `${got} vs ${want}`);
  }
  await shot('profile-window.png');
  const violations = await exec('return window.__tallowindCspViolations');
  check('the screens broke no rule of the host\'s content security policy', Array.isArray(violations) && violations.length === 0, JSON.stringify(violations));
} catch (e) {
  check('progress window run', false, `${step}: ${e.message}`);
} finally {
  if (program) await program.close();
}
finish();
