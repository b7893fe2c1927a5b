// The schedule in chromium on a fixed clock: a block made by a slot press and one by dragging a range on the
// grid, a repeating block, one occurrence and then the whole series edited, a block moved by the keyboard and
// by the mouse, a day template made and applied, all kept after a reload; every view at the three width tiers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { steady } from '../chromium.mjs';
import { navigate, open, shots } from '../shell-harness.mjs';

const AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const NOW = new Date(2026, 2, 10, 10, 0); // Tuesday 10 March 2026, 10:00 local
const col = (page, day) => page.locator(`[data-day-col="${day}"]`);
const chip = (page, day, title) => col(page, day).locator(`[data-item-key][aria-label^="${title}, "]`);
const toast = (page, text) => page.getByRole('status').getByText(text, { exact: true }).waitFor();

async function openSchedule(width, height, query = '') {
  const { context, page } = await open(width, height, `/schedule${query}`, { now: NOW });
  await page.locator('[data-screen="schedule"]').waitFor();
  return { context, page };
}
async function slot(page, day, label) {
  const s = col(page, day).getByRole('button', { name: label, exact: true });
  await s.scrollIntoViewIfNeeded();
  return s;
}
async function fillTimes(page, from, to) {
  await page.getByRole('dialog').getByLabel('Start', { exact: true }).fill(from);
  if (to) await page.getByRole('dialog').getByLabel('End', { exact: true }).fill(to);
}

test('blocks by the grid, a series edited once and as a whole, moves by keyboard and mouse, a template', async () => {
  const { context, page } = await openSchedule(1440, 900, '?view=week');
  await page.locator('[data-screen="schedule"][data-view="week"][data-anchor="2026-03-10"]').waitFor();
  await page.locator('[data-schedule-empty]').waitFor();

  // A slot press opens the dialog on that day and hour; a busy block with a name.
  await (await slot(page, '2026-03-11', 'New event, Wed 14:00')).click();
  await page.getByRole('dialog', { name: 'New block, 11 March' }).waitFor();
  assert.equal(await page.getByLabel('Start', { exact: true }).inputValue(), '14:00');
  assert.equal(await page.getByLabel('End', { exact: true }).inputValue(), '15:00');
  await page.getByRole('dialog').getByRole('tab', { name: 'Busy' }).click();
  await page.getByRole('dialog').getByLabel('Name', { exact: true }).fill('Deep work');
  // Equal times are no block: the button refuses.
  await fillTimes(page, '14:00', '14:00');
  assert.equal(await page.getByRole('button', { name: 'Add', exact: true }).getAttribute('aria-disabled'), 'true');
  await fillTimes(page, '14:00', '15:00');
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  await toast(page, 'Added');
  await chip(page, '2026-03-11', 'Deep work').waitFor();
  assert.equal(await page.locator('[data-schedule-empty]').count(), 0);

  // Dragging over empty space selects a range, snapped to quarter hours: a rest block from 13:00 to 15:00.
  const from = await (await slot(page, '2026-03-12', 'New event, Thu 13:00')).boundingBox();
  const ten = await col(page, '2026-03-12').getByRole('button', { name: 'New event, Thu 14:00', exact: true }).boundingBox();
  await page.mouse.move(from.x + 20, from.y + 3);
  await page.mouse.down();
  await page.mouse.move(from.x + 22, from.y + 20, { steps: 3 });
  await page.mouse.move(ten.x + 20, ten.y + ten.height * (50 / 60), { steps: 5 });
  await page.locator('[data-ghost="540-660"]').waitFor();
  await page.mouse.up();
  await page.getByRole('dialog', { name: 'New block, 12 March' }).waitFor();
  assert.equal(await page.getByLabel('Start', { exact: true }).inputValue(), '13:00');
  assert.equal(await page.getByLabel('End', { exact: true }).inputValue(), '15:00');
  await page.getByRole('dialog').getByRole('tab', { name: 'Rest' }).click();
  await page.getByText(/^Free · no penalty · \+8 XP/).waitFor();
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  await chip(page, '2026-03-12', 'Rest').waitFor();

  // A block over the rest block says so and asks before it is added.
  await (await slot(page, '2026-03-12', 'New event, Thu 15:00')).click();
  await page.getByRole('dialog').getByRole('tab', { name: 'Busy' }).click();
  assert.equal(await page.getByText('Overlaps a rest block').count(), 0);
  await fillTimes(page, '14:30', '15:30');
  await page.getByText('Overlaps a rest block').waitFor();
  await page.getByRole('button', { name: 'Add anyway' }).waitFor();
  await page.getByRole('button', { name: 'Cancel' }).click();

  // A repeating block: every day at 08:00.
  await (await slot(page, '2026-03-09', 'New event, Mon 08:00')).click();
  await page.getByRole('dialog').getByRole('tab', { name: 'Busy' }).click();
  await page.getByRole('dialog').getByLabel('Name', { exact: true }).fill('Standup');
  await fillTimes(page, '08:00', '08:15');
  await page.getByRole('radio', { name: 'Every day' }).click();
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  for (const d of ['2026-03-09', '2026-03-12', '2026-03-15']) await chip(page, d, 'Standup').waitFor();
  assert.equal(await page.locator('[data-item-key][aria-label^="Standup, 08:00-08:15"]').count(), 7);

  // One occurrence moved: only Wednesday changes.
  await chip(page, '2026-03-11', 'Standup').click();
  await page.getByRole('dialog', { name: 'Busy' }).waitFor();
  await fillTimes(page, '08:30', '08:45');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByRole('dialog', { name: 'Edit recurring event' }).waitFor();
  await page.getByRole('radio', { name: 'This event' }).click();
  await page.getByRole('button', { name: 'OK', exact: true }).click();
  await toast(page, 'Saved');
  await col(page, '2026-03-11').locator('[aria-label="Standup, 08:30-08:45"]').waitFor();
  assert.equal(await page.locator('[data-item-key][aria-label="Standup, 08:00-08:15"]').count(), 6);

  // The whole series moved from Friday's occurrence: every other day follows.
  await chip(page, '2026-03-13', 'Standup').click();
  await fillTimes(page, '07:00', '07:15');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByRole('radio', { name: 'All events' }).click();
  await page.getByRole('button', { name: 'OK', exact: true }).click();
  for (const d of ['2026-03-09', '2026-03-13', '2026-03-15']) await col(page, d).locator('[aria-label="Standup, 07:00-07:15"]').waitFor();

  // Alt+ArrowDown nudges a focused block a quarter later and keeps the focus; Alt+ArrowLeft moves it a day back;
  // onto Thursday's rest block it asks first.
  await chip(page, '2026-03-11', 'Deep work').focus();
  await page.keyboard.press('Alt+ArrowDown');
  await col(page, '2026-03-11').locator('[aria-label="Deep work, 14:15-15:15"]').waitFor();
  await page.keyboard.press('Alt+ArrowLeft');
  await col(page, '2026-03-10').locator('[aria-label="Deep work, 14:15-15:15"]').waitFor();
  await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Deep work, 14:15-15:15');
  await page.keyboard.press('Alt+ArrowRight');
  // The chip is drawn anew in the other day's column; the next key waits for the focus to land on it.
  await col(page, '2026-03-11').locator('[aria-label="Deep work, 14:15-15:15"]').waitFor();
  await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Deep work, 14:15-15:15');
  await page.keyboard.press('Alt+ArrowRight');
  await page.getByRole('dialog', { name: 'Overlaps a rest block' }).waitFor();
  await page.getByRole('button', { name: 'Cancel' }).click();
  await col(page, '2026-03-11').locator('[aria-label="Deep work, 14:15-15:15"]').waitFor();

  // A mouse drag moves it to Saturday at the same time, keeping its length.
  const box = await chip(page, '2026-03-11', 'Deep work').boundingBox();
  const sat = await col(page, '2026-03-14').boundingBox();
  await page.mouse.move(box.x + 10, box.y + 8);
  await page.mouse.down();
  await page.mouse.move(box.x + 30, box.y + 8, { steps: 3 });
  await page.mouse.move(sat.x + 20, box.y + 8, { steps: 6 });
  await page.mouse.up();
  await col(page, '2026-03-14').locator('[aria-label="Deep work, 14:15-15:15"]').waitFor();
  await page.screenshot({ path: path.join(shots, 'schedule-week-1440.png') });

  // A day template, made in its dialog and applied to the anchor day.
  await page.getByRole('button', { name: 'New template' }).click();
  await page.getByRole('dialog', { name: 'New day template' }).waitFor();
  assert.equal(await page.getByRole('button', { name: 'Create template' }).getAttribute('aria-disabled'), 'true');
  await page.getByLabel('Name', { exact: true }).fill('Workday');
  await page.getByRole('button', { name: 'Create template' }).click();
  await toast(page, 'Template "Workday" created');
  await page.getByRole('button', { name: 'Apply Workday' }).click();
  await toast(page, '"Workday" applied for 10 March');
  await col(page, '2026-03-10').locator('[aria-label="Work, 09:00-18:00"]').waitFor();

  // Everything is still there after a reload.
  await page.reload();
  await page.locator('[data-screen="schedule"][data-view="week"]').waitFor();
  await col(page, '2026-03-14').locator('[aria-label="Deep work, 14:15-15:15"]').waitFor();
  await col(page, '2026-03-11').locator('[aria-label="Standup, 08:30-08:45"]').waitFor();
  assert.equal(await page.locator('[data-day-templates="1"]').count(), 1);

  // A trackpad pinch as chromium sends it (Ctrl + wheel, through the browser's own input) zooms the hours around
  // the pointer and is stored; WebKit's gesture events zoom by their scale, the wheel waiting while one runs.
  const cols = page.locator('[data-grid-cols]');
  const hourPx = async () => (await cols.boundingBox()).height / 24;
  const minuteAt = async (y) => { const b = await cols.boundingBox(); return ((y - b.y) / b.height) * 1440; };
  const view = await col(page, '2026-03-12').boundingBox();
  const px = view.x + view.width / 2;
  const py = 500;
  const before = await hourPx();
  const under = await minuteAt(py);
  const cdp = await context.newCDPSession(page);
  const pinch = async (deltaY) => {
    await cdp.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: px, y: py, deltaX: 0, deltaY, modifiers: 2 });
    await page.waitForTimeout(50); // pacing of the synthetic pinch
  };
  for (let i = 0; i < 3; i++) await pinch(-100);
  await page.waitForFunction((h) => Number(localStorage.getItem('schedule-hour-height')) > h * 1.8, before);
  assert.ok((await hourPx()) > before * 1.8, 'the hours grow');
  assert.ok(Math.abs((await minuteAt(py)) - under) < 15, 'the time under the pointer stays');
  const gesture = (type, scale) => page.evaluate(([type, scale, x, y]) => {
    const el = document.elementFromPoint(x, y);
    el.dispatchEvent(Object.assign(new Event(type, { bubbles: true, cancelable: true }), { scale, clientX: x, clientY: y }));
  }, [type, scale, px, py]);
  const zoomed = await hourPx();
  const near = (h) => page.waitForFunction((h) => Math.abs(document.querySelector('[data-grid-cols]').getBoundingClientRect().height / 24 - h) < 1.5, h);
  await gesture('gesturestart', 1);
  await gesture('gesturechange', 0.5);
  await near(zoomed * 0.5);
  await pinch(-100);
  await page.waitForTimeout(200); // the wheel must change nothing during the gesture: a bounded look
  await near(zoomed * 0.5);
  await gesture('gestureend', 0.5);
  await pinch(-100);
  await page.waitForFunction((h) => document.querySelector('[data-grid-cols]').getBoundingClientRect().height / 24 > h + 5, zoomed * 0.5);
  // Back to the default height for the screenshots.
  const now = await hourPx();
  await gesture('gesturestart', 1);
  await gesture('gesturechange', before / now);
  await gesture('gestureend', before / now);
  await page.waitForFunction((h) => Number(localStorage.getItem('schedule-hour-height')) === h, Math.round(before));
  await cdp.detach();

  // Every view by its switch, with a screenshot at each width tier.
  for (const [w, h, tier] of [[1440, 900, 'desktop'], [1000, 800, 'tablet'], [390, 844, 'mobile']]) {
    await page.setViewportSize({ width: w, height: h });
    await page.locator(`[data-tier="${tier}"]`).waitFor();
    for (const [v, label] of [['day', 'Day'], ['3day', '3 days'], ['4day', '4 days'], ['week', 'Week'], ['month', 'Month'], ['year', 'Year']]) {
      if (tier === 'mobile') {
        // The phone's header has a menu of the views instead, named by the one shown, with a check on it.
        await page.locator('[data-schedule-header]').getByRole('button', { name: /^View, / }).click();
        await page.getByRole('menu').getByRole('menuitemradio', { name: label, exact: true }).click();
        await page.locator('[data-schedule-header]').getByRole('button', { name: `View, ${label}` }).waitFor();
      } else {
        // A narrow header shows an abbreviation, which its name reads first ("3d, 3 days").
        await page.locator('[data-schedule-header]').getByRole('tab', { name: new RegExp(`^(\\w+, )?${label}$`) }).click();
      }
      await page.locator(`[data-screen="schedule"][data-view="${v}"]`).waitFor();
      await steady(page, `[data-screen="schedule"][data-view="${v}"]`);
      await page.screenshot({ path: path.join(shots, `schedule-${v}-${w}.png`) });
    }
  }
  await context.close();
});

test('the route opens a month without storing it, and add=block opens the dialog once', async () => {
  const { context, page } = await openSchedule(1280, 860, '?view=month&day=2025-02-10');
  await page.locator('[data-screen="schedule"][data-view="month"][data-anchor="2025-02-10"]').waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('schedule-view-mode')), null);
  await page.goto(page.url().split('/schedule')[0] + '/schedule?add=block');
  await page.getByRole('dialog', { name: /^New block, / }).waitFor();
  assert.equal(await page.getByRole('dialog').getByRole('tab', { name: 'Busy' }).getAttribute('aria-selected'), 'true');
  assert.equal(await page.getByLabel('Start', { exact: true }).inputValue(), '11:00');
  await page.waitForURL((u) => !u.search.includes('add='));
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  await context.close();
});

test('touch on the phone: a long press drags a range, two fingers zoom, a swipe turns the day', async () => {
  const { context, page } = await open(390, 844, '/schedule?view=day&day=2026-03-10', { hasTouch: true, isMobile: true, now: NOW });
  const day = page.locator('[data-screen="schedule"][data-view="day"]');
  await day.and(page.locator('[data-anchor="2026-03-10"]')).waitFor();
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  const glide = async (from, to, steps = 6) => {
    for (let i = 1; i <= steps; i++) await touch('touchMove', from.map(([x, y], k) => [x + ((to[k][0] - x) * i) / steps, y + ((to[k][1] - y) * i) / steps]));
  };

  // Held past the long-press delay, then dragged: a range from 11:00 to 12:45 (quarter-hour slots).
  const eleven = await (await slot(page, '2026-03-10', 'New event, Tue 11:00')).boundingBox();
  const noon = await col(page, '2026-03-10').getByRole('button', { name: 'New event, Tue 12:00', exact: true }).boundingBox();
  const x = eleven.x + eleven.width / 2;
  await touch('touchStart', [[x, eleven.y + 3]]);
  await page.waitForTimeout(600); // a long press: the gesture is its length
  await glide([[x, eleven.y + 3]], [[x, noon.y + noon.height * 0.6]]);
  await page.locator('[data-ghost="420-525"]').waitFor();
  await touch('touchEnd', []);
  await page.getByRole('dialog', { name: 'New block, 10 March' }).waitFor();
  assert.equal(await page.getByLabel('Start', { exact: true }).inputValue(), '11:00');
  assert.equal(await page.getByLabel('End', { exact: true }).inputValue(), '12:45');
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').waitFor({ state: 'detached' });

  // Two fingers moving apart make the hours taller around the point between them; the height is kept.
  const before = (await slot(page, '2026-03-10', 'New event, Tue 11:00').then((s) => s.boundingBox())).height;
  const minuteAt = async (y) => { const b = await page.locator('[data-grid-cols]').boundingBox(); return ((y - b.y) / b.height) * 1440; };
  const between = await minuteAt(420);
  await touch('touchStart', [[150, 400], [150, 440]]);
  await glide([[150, 400], [150, 440]], [[150, 340], [150, 500]]);
  await touch('touchEnd', []);
  await page.waitForFunction((h) => Number(localStorage.getItem('schedule-hour-height')) > h * 1.5, before);
  assert.ok(Math.abs((await minuteAt(420)) - between) < 15, 'the time between the fingers stays');

  // A horizontal swipe turns to the next day and back; a short one snaps back. Its events are sent together, not each
  // after the last one's answer: on a loaded machine those round trips held the finger still past the long press's
  // delay, which makes a range selection of what was meant as a swipe.
  const swipe = (x0, x1) =>
    Promise.all([
      touch('touchStart', [[x0, 500]]),
      ...Array.from({ length: 6 }, (_, i) => touch('touchMove', [[x0 + ((x1 - x0) * (i + 1)) / 6, 500 + (5 * (i + 1)) / 6]])),
      touch('touchEnd', []),
    ]);
  await swipe(300, 100);
  await page.locator('[data-screen="schedule"][data-anchor="2026-03-11"]').waitFor();
  // Back while the page is still busy (as after turning the day on a slow machine): still a swipe.
  await page.evaluate(() => setTimeout(() => { for (const end = performance.now() + 700; performance.now() < end; ); }, 0));
  await swipe(100, 300);
  await page.locator('[data-screen="schedule"][data-anchor="2026-03-10"]').waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0, 'the swipe selected no range');
  await swipe(200, 160);
  await page.waitForTimeout(200); // a short swipe must not move the day: a bounded look
  assert.equal(await page.locator('[data-screen="schedule"]').getAttribute('data-anchor'), '2026-03-10');
  await page.screenshot({ path: path.join(shots, 'schedule-touch-390.png') });
  await context.close();
});

test('the phone schedules a task from its sheet, by keyboard and screen reader', async () => {
  const { context, page } = await open(1280, 860, '/today', { now: NOW });
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill('Write the report');
  await quick.press('Enter');
  await page.getByRole('checkbox', { name: 'Write the report' }).waitFor();
  await page.setViewportSize({ width: 390, height: 844 });
  await navigate(page, '/schedule?view=day&day=2026-03-10');
  await page.locator('[data-screen="schedule"][data-view="day"][data-anchor="2026-03-10"]').waitFor();

  // The button opens a dialog that takes the focus; Escape closes it and the focus goes back.
  const fab = page.getByRole('button', { name: 'Schedule a task', exact: true });
  await page.screenshot({ path: path.join(shots, 'schedule-fab-390.png') });
  await fab.focus();
  await page.keyboard.press('Enter');
  const sheet = page.getByRole('dialog', { name: 'Schedule a task' });
  await sheet.waitFor();
  await page.waitForFunction(() => !!document.activeElement?.closest('[aria-modal="true"]'));
  await page.keyboard.press('Escape');
  await sheet.waitFor({ state: 'detached' });
  await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Schedule a task');

  // A task without estimate takes an hour, from the next full hour of today; a step starts it a quarter later.
  await fab.click();
  await sheet.getByRole('button', { name: /^Write the report, 1h · \+\d+ XP$/ }).click();
  await sheet.getByText('Tuesday, 10 March, 11:00 - 12:00').waitFor();
  assert.equal(await sheet.getByLabel('From', { exact: true }).inputValue(), '11:00');
  await sheet.getByRole('button', { name: 'Start 15 minutes later' }).click();
  assert.equal(await sheet.getByLabel('From', { exact: true }).inputValue(), '11:15');
  await sheet.getByText("1h, from the task's estimate").waitFor();
  await steady(page, sheet); // the sheet's fade-in, which axe would read as low contrast
  await page.evaluate(AXE);
  const { violations } = await page.evaluate(() => window.axe.run({ include: ['[aria-modal="true"]'] }, { resultTypes: ['violations'] }));
  assert.deepEqual(violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => `${v.id} ${v.nodes[0]?.target}`), []);
  await page.screenshot({ path: path.join(shots, 'schedule-sheet-390.png') });

  await sheet.getByRole('button', { name: 'Schedule', exact: true }).click();
  await toast(page, 'Added');
  // A chip as wide as the phone's day also shows its length, which its name reads after the title.
  await col(page, '2026-03-10').locator('[aria-label^="Write the report, "][aria-label*=", 11:15-12:15"]').waitFor();
  assert.equal(await fab.count(), 0);
  await context.close();
});
