// Habits and life areas in chromium, on a fixed clock moved day by day: the form refuses bad input with its
// reason, a daily habit checked in Monday, Tuesday and Thursday keeps its streak through Wednesday by the month's
// freeze, today's check-in is undone, a slip charges what the balance holds and its undo gives it back, a deep link
// to a missing habit shows the not-found page, and the life areas screen refuses a duplicate name. Screens at the
// three width tiers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { paletteApplied, steady } from '../chromium.mjs';
import { base, navigate, open, shots } from '../shell-harness.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const status = (page) => page.getByRole('status');
// Serious and critical findings of axe in the page or in one layer of it (the route list audits these screens
// only empty).
async function axe(page, where, within = null) {
  if (!(await page.evaluate(() => !!window.axe))) await page.evaluate(AXE);
  const { violations } = await page.evaluate((c) => window.axe.run(c ? { include: [c] } : document, { resultTypes: ['violations'] }), within);
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${where}: ${v.id} ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(' | ')}`);
}
const nav = (page, href) => page.locator(`[data-nav="${href}"]`).first().click();
const day = (d) => new Date(2026, 2, d, 10, 0); // March 2026: the 9th is a Monday
const attr = (loc, name) => loc.first().getAttribute(name);

async function toDay(page, d) {
  await page.clock.setSystemTime(day(d));
  // The screen reads the day again when it is drawn anew.
  await nav(page, '/today');
  await page.locator('[data-screen="today"]').waitFor();
  await nav(page, '/habits');
  await page.locator('[data-screen="habits"]').waitFor();
}

test('habits over a week on a fixed clock, slips and their undo, life areas', async () => {
  const { context, page } = await open(1280, 900, '/settings');
  await page.clock.install({ time: day(9) });
  await page.reload();
  const penalties = page.getByRole('switch', { name: 'Penalties', exact: true });
  await penalties.waitFor();
  if ((await penalties.getAttribute('aria-checked')) !== 'true') await penalties.click();

  await nav(page, '/habits');
  await page.getByText('No habits yet').waitFor();
  await page.getByRole('button', { name: 'New habit' }).first().click();
  const form = page.locator('[data-screen="habit-form"]');
  await form.waitFor();
  const create = form.getByRole('button', { name: 'Create', exact: true });
  const refused = async (reason) => {
    await form.getByRole('alert').getByText(reason).waitFor();
    assert.equal(await create.getAttribute('aria-disabled'), 'true');
    await create.click({ force: true });
    await page.waitForTimeout(200); // a refused press changes nothing to wait for: a bounded look
    assert.equal(new URL(page.url()).pathname, '/habits/new');
  };
  await form.getByLabel('Name', { exact: true }).fill('Read 20 minutes');
  const xp = form.getByLabel('XP per check-in', { exact: true });
  await xp.fill('-3');
  await refused('A whole number of 0 or more, digits only');
  await xp.fill(String(10 ** 9));
  await refused('At most 1,000,000');
  await xp.fill('10');
  await form.getByRole('radio', { name: 'Custom days', exact: true }).click();
  for (const d of ['Mon', 'Tue', 'Wed', 'Thu', 'Fri']) await form.getByRole('checkbox', { name: d }).click();
  await refused('Choose at least one day');
  await form.getByRole('radio', { name: 'Every day', exact: true }).click();
  await page.screenshot({ path: path.join(shots, 'habit-form-filled.png') });
  await create.click();
  await page.locator('[data-screen="habits"]').waitFor();

  await page.getByRole('button', { name: 'New habit' }).first().click();
  await form.waitFor();
  await form.getByLabel('Name', { exact: true }).fill('Late snacks');
  // Escape asks before dropping what was typed, and a second Escape keeps editing.
  await page.keyboard.press('Escape');
  await page.getByRole('alertdialog', { name: 'Discard this habit?' }).waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('alertdialog').waitFor({ state: 'detached' });
  assert.equal(await form.getByLabel('Name', { exact: true }).inputValue(), 'Late snacks');
  await form.getByRole('radio', { name: 'Negative', exact: true }).click();
  await form.getByLabel('Penalty, coins', { exact: true }).fill('7');
  await create.click();
  await page.locator('[data-screen="habits"]').waitFor();

  const read = page.locator('[data-habit-row]').filter({ hasText: 'Read 20 minutes' });
  const box = page.getByRole('checkbox', { name: 'Read 20 minutes' });
  // Monday and Tuesday: checked in, the streak grows.
  await box.click();
  await status(page).getByText('+10 XP, streak 1').waitFor();
  await page.locator('[data-habit-summary="1/1"]').waitFor();
  await toDay(page, 10);
  await page.locator('[data-habit-summary="0/1"]').waitFor();
  await read.getByText('Streak saver ready').waitFor();
  await box.click();
  await status(page).getByText('+10 XP, streak 2').waitFor();
  // Wednesday missed: on Thursday the month's freeze has carried the streak.
  await toDay(page, 12);
  assert.equal(await attr(read.locator('[data-streak]'), 'data-streak'), '2');
  assert.equal(await read.getByText('Streak saver ready').count(), 0);
  await box.click();
  await status(page).getByText('+10 XP, streak 3').waitFor();
  assert.equal(await attr(read.locator('[data-day-strip]'), 'data-day-strip'), '3');

  // The habit page: the figures, then today's check-in undone there.
  await read.getByRole('link', { name: 'Read 20 minutes' }).click();
  const detail = page.locator('[data-screen="habit-detail"]');
  await detail.waitFor();
  assert.equal(await attr(detail.locator('[data-streak]'), 'data-streak'), '3');
  assert.equal(await attr(detail.locator('[data-freezes]'), 'data-freezes'), '0');
  assert.equal(await attr(detail.locator('[data-completion]'), 'data-completion'), '3/4');
  await detail.getByText('Done today · tap to undo').click();
  await status(page).getByText('Check-in undone').waitFor();
  assert.equal(await attr(detail.locator('[data-streak]'), 'data-streak'), '2');
  assert.equal(await attr(detail.locator('[data-completion]'), 'data-completion'), '2/4');
  await detail.getByText('Check in', { exact: true }).waitFor();

  // Editing from the page keeps the history.
  await page.getByRole('button', { name: 'Edit habit' }).click();
  const edit = page.locator('[data-screen="habit-edit"]');
  await edit.getByLabel('Name', { exact: true }).fill('Read 30 minutes');
  await edit.getByRole('button', { name: 'Save' }).click();
  await detail.getByRole('heading', { name: 'Read 30 minutes' }).waitFor();
  assert.equal(await attr(detail.locator('[data-completion]'), 'data-completion'), '2/4');

  // Two check-ins stay paid, 2 coins each: a slip of 7 takes the 4 there are, and its undo gives them back.
  await nav(page, '/habits');
  const slip = page.locator('[data-habit-row]').filter({ hasText: 'Late snacks' }).getByRole('button', { name: 'Mark a slip' });
  await slip.click();
  await status(page).getByText('-4 coins').waitFor();
  await status(page).getByRole('button', { name: 'Undo' }).click();
  await status(page).getByText('Slip undone, coins returned').waitFor();
  await slip.click();
  await status(page).getByText('-4 coins').waitFor();
  await slip.click();
  await status(page).getByText("Nothing charged: the balance is at zero or today's penalty limit is used up").waitFor();

  // Penalties off: the button is disabled and says so; a press charges nothing.
  await nav(page, '/settings');
  await penalties.click();
  await nav(page, '/habits');
  const row = page.locator('[data-habit-row]').filter({ hasText: 'Late snacks' });
  await row.getByText('Penalties off').waitFor();
  assert.equal(await row.getByRole('button', { name: 'Mark a slip' }).getAttribute('aria-disabled'), 'true');
  await page.screenshot({ path: path.join(shots, 'habits-list-week.png') });
  const findings = await axe(page, 'list with rows');
  await page.emulateMedia({ colorScheme: 'dark' });
  await paletteApplied(page, 'dark');
  findings.push(...(await axe(page, 'list with rows, dark')));
  await page.locator('[data-habit-row]').filter({ hasText: 'Read 30 minutes' }).getByRole('link').click();
  await page.locator('[data-screen="habit-detail"]').waitFor();
  await steady(page, '[data-screen="habit-detail"]');
  findings.push(...(await axe(page, 'page of a habit to build, dark')));
  await page.emulateMedia({ colorScheme: 'light' });
  await nav(page, '/habits');
  await row.getByRole('link').click();
  await page.locator('[data-screen="habit-detail"]').waitFor();
  await paletteApplied(page, 'light'); // the route's fade-in and the palette change, which axe would read as low contrast
  findings.push(...(await axe(page, 'page of a habit to break')));
  await page.getByRole('button', { name: 'Edit habit' }).click();
  await page.locator('[data-screen="habit-edit"]').waitFor();
  await steady(page, '[aria-modal="true"]'); // the dialog's fade-in, which axe would read as low contrast
  findings.push(...(await axe(page, 'edit dialog', '[aria-modal="true"]')));
  await page.keyboard.press('Escape');
  await page.locator('[data-screen="habit-edit"]').waitFor({ state: 'detached' });

  await page.goto(`${base}/habits/nope`);
  await page.getByText('Habit not found').waitFor();

  // Life areas: a new one, a duplicate refused whatever its case, one hidden.
  await navigate(page, '/spheres');
  const spheres = page.locator('[data-screen="spheres"]');
  await spheres.waitFor();
  assert.equal(await spheres.locator('[data-sphere-color="rest"]').getByRole('switch').count(), 0);
  await spheres.getByRole('button', { name: 'Add sphere' }).click();
  const dlg = page.locator('[data-screen="sphere-dialog"]');
  await dlg.getByLabel('Name', { exact: true }).fill('Garden');
  await dlg.getByRole('radio', { name: 'Orange' }).click();
  await dlg.getByRole('button', { name: 'Save' }).click();
  await spheres.getByText('Garden', { exact: true }).waitFor();
  await spheres.getByRole('button', { name: 'Add sphere' }).click();
  await dlg.getByLabel('Name', { exact: true }).fill('  GARDEN ');
  await dlg.getByRole('radio', { name: 'Orange' }).click();
  await dlg.getByText('A sphere with this name and color already exists.').waitFor();
  assert.equal(await dlg.getByRole('button', { name: 'Save' }).getAttribute('aria-disabled'), 'true');
  await page.screenshot({ path: path.join(shots, 'spheres-taken.png') });
  await page.keyboard.press('Escape');
  await dlg.waitFor({ state: 'detached' });
  assert.equal(await spheres.getByText('Garden', { exact: true }).count(), 1);
  await spheres.getByRole('switch', { name: 'Shown: Garden' }).click();
  await spheres.getByText('Hidden: not offered for new goals, tasks and habits.').waitFor();
  findings.push(...(await axe(page, 'life areas')));
  assert.deepEqual(findings, []);

  // Every width on the one page, moved between routes in-page; the page and the form are reached from the list as a user would.
  for (const [name, w, h] of [['wide', 1440, 900], ['narrow', 1000, 800], ['mobile', 390, 844]]) {
    await page.setViewportSize({ width: w, height: h });
    const snap = async (screen, marker) => {
      await page.locator(`[data-screen="${marker}"]`).waitFor({ timeout: 30000 });
      await steady(page, `[data-screen="${marker}"]`);
      await page.screenshot({ path: path.join(shots, `habits-${screen}-${name}.png`) });
    };
    await navigate(page, '/habits');
    await snap('list', 'habits');
    await page.locator('[data-habit-row]').first().getByRole('link').click();
    await snap('detail', 'habit-detail');
    await page.goBack();
    // The phone shell has no header action: its top bar's create button stands in for it.
    if (name === 'mobile') await navigate(page, '/habits/new');
    else await page.locator('[data-screen="habits"]').getByRole('button', { name: 'New habit' }).first().click();
    await snap('form', 'habit-form');
    await navigate(page, '/spheres');
    await snap('spheres', 'spheres');
  }
  await context.close();
});
