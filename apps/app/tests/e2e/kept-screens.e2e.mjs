// A visited tab screen stays in the document while another shows: coming back shows the same elements at
// the same scroll offset, and while hidden it takes no keys of its own. The schedule is drawn so before its
// first visit, which then only shows it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open, settles, waitPath } from './shell-harness.mjs';
import { workerQuery } from './worker-query.mjs';

// A morning, and 02:30 of Berlin's spring-forward night (before the day start: the schedule opens on its late hours).
const CLOCKS = [
  ['a morning in UTC', new Date('2026-03-10T10:00:00Z'), 'UTC'],
  ['02:30 on the night Berlin moves its clocks', new Date('2026-03-29T00:30:00Z'), 'Europe/Berlin'],
];
const shown = (page, screen) => page.evaluate((s) => {
  const el = document.querySelector(`[data-screen="${s}"]`);
  return el ? el.offsetParent !== null : null;
}, screen);
const go = async (page, href) => {
  await page.locator(`[data-nav="${href}"]`).click();
  await waitPath(page, href);
};
// The schedule's hour grid (the scroller of its day columns): its offset, or with `to` set, moved by `to` (up when
// its first hour leaves no room below, as at night) once it has gone to that hour (or, at an hour whose first row
// is the top, a second of frames on), answering the offset it is at once its scroll event has come.
const gridTop = (to) => {
  let el = document.querySelector('[data-screen="schedule"] [data-day-col]');
  while (el && !(el.scrollHeight > el.clientHeight + 50 && getComputedStyle(el).overflowY !== 'visible')) el = el.parentElement;
  if (!el || to === undefined) return el ? el.scrollTop : null;
  return new Promise((done) => {
    let frames = 0;
    const move = () => {
      if (el.scrollTop <= 0 && ++frames < 60) return requestAnimationFrame(move);
      el.addEventListener('scroll', () => setTimeout(() => done(el.scrollTop)), { once: true });
      const room = el.scrollHeight - el.clientHeight - el.scrollTop;
      el.scrollTop += room >= to ? to : -to;
    };
    move();
  });
};
// The task list's scroller's offset, or with `to` set, the offset it is scrolled to once the list has heard the
// scroll (its event comes with the next frame: a move away before then leaves a list that was never scrolled).
const listTop = (to) => {
  const el = [...document.querySelectorAll('[data-screen="tasks"] *')].find((e) => e.scrollHeight > e.clientHeight + 50 && getComputedStyle(e).overflowY !== 'visible');
  if (!el || to === undefined) return el ? el.scrollTop : null;
  return new Promise((done) => {
    el.addEventListener('scroll', () => setTimeout(() => done(el.scrollTop)), { once: true });
    el.scrollTop = to;
  });
};

for (const [when, now, timezoneId] of CLOCKS) test(`tab screens: kept while hidden, shown again as they were, ${when}`, async () => {
  const { context, page } = await open(1280, 800, '/today', { now, timezoneId });
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
  await workerQuery(page, `INSERT INTO tasks (id, title, kind, difficulty, xp, status, subtasks, current_count, check_ins, created_at, updated_at, dirty)
    WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 199)
    SELECT 'k' || i, 'kept ' || i, 'single', 'easy', 10, 'open', '[]', 0, '[]', '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z', 0 FROM c`);
  await page.reload();
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });

  await go(page, '/tasks');
  await page.getByRole('tab', { name: 'All' }).click();
  await page.getByText('kept 0', { exact: true }).waitFor();
  await page.evaluate(() => void (document.querySelector('[data-screen="tasks"]').__mark = 1));
  assert.equal(await page.evaluate(listTop, 1200), 1200);

  await go(page, '/schedule');
  await page.locator('[data-screen="schedule"]').waitFor();
  const view = () => page.evaluate(() => document.querySelector('[data-screen="schedule"] [role="tab"][aria-selected="true"]')?.textContent);
  await page.waitForFunction(() => !!document.querySelector('[data-screen="schedule"] [role="tab"][aria-selected="true"]')?.textContent);
  const before = await view();
  const gridAt = await page.evaluate(gridTop, 300);
  await go(page, '/today');
  // Hidden, not gone: the lists stay in the document, out of the layout.
  await settles(async () => [await shown(page, 'tasks'), await shown(page, 'schedule'), await shown(page, 'today')], [false, false, true]);
  // The title follows once the page is idle.
  await page.waitForFunction(() => document.title === 'Today · tallowind', null, { timeout: 10000 });
  // The schedule's view keys are the schedule's only while it shows.
  await page.keyboard.press('d');
  await page.keyboard.press('m');

  await go(page, '/tasks');
  assert.equal(await page.evaluate(() => document.querySelector('[data-screen="tasks"]').__mark), 1, 'the same elements, not a new mount');
  await settles(() => page.evaluate(listTop), 1200);
  await settles(() => shown(page, 'today'), false);
  // Scrolling the list shown moves it, and the offset is the list's own.
  await page.mouse.move(700, 500);
  await page.mouse.wheel(0, -400);
  await settles(async () => (await page.evaluate(listTop)) < 1200, true);

  await go(page, '/schedule');
  await settles(view, before);
  // The hour grid is where it was left, not back at its first hour.
  await settles(() => page.evaluate(gridTop), gridAt);
  // Shown again, its keys work.
  await page.keyboard.press('d');
  await page.waitForFunction((b) => document.querySelector('[data-screen="schedule"] [role="tab"][aria-selected="true"]')?.textContent !== b, before);

  // A change made elsewhere shows on a kept screen once it is back.
  await go(page, '/today');
  await page.getByLabel('New task', { exact: true }).fill('made on today');
  await page.keyboard.press('Enter');
  await page.getByText('made on today', { exact: true }).first().waitFor();
  await go(page, '/tasks');
  await page.locator('[data-screen="tasks"]').getByText('made on today', { exact: true }).waitFor({ timeout: 5000 });

  // A toast belongs to its screen: one still up on the list when the user moves on is not left over the next
  // screen (the hidden list's timers are stopped, so it would stay there for good).
  await page.locator('[data-screen="tasks"]').getByRole('checkbox', { name: 'kept 1', exact: true }).click();
  const toast = page.locator('[role="status"]').filter({ hasText: 'XP' });
  await toast.waitFor({ timeout: 5000 });
  await go(page, '/today');
  await settles(() => toast.count(), 0, 1500, 'the list\'s toast is not drawn over Today');
  await context.close();
});

test('a kept screen opened again starts where its first opening does: the task list on Open, the stats on 30 days', async () => {
  const { context, page } = await open(1280, 800, '/tasks', { now: CLOCKS[0][1], timezoneId: 'UTC' });
  const selected = (screen) => page.evaluate((s) => [...document.querySelectorAll(`[data-screen="${s}"] [role="tab"][aria-selected="true"]`)].map((e) => e.textContent.trim()).join(), screen);
  await page.locator('[data-screen="tasks"]').waitFor({ timeout: 30000 });
  await page.getByRole('tab', { name: 'Done' }).click();
  await settles(() => selected('tasks'), 'Done');
  await go(page, '/stats');
  await page.locator('[data-screen="stats"]').getByRole('tab', { name: '7 days' }).click();
  await settles(() => selected('stats'), '7 days');
  await go(page, '/today');
  await go(page, '/tasks');
  assert.equal(await selected('tasks'), 'Open');
  await go(page, '/stats');
  assert.equal(await selected('stats'), '30 days');
  await context.close();
});

// Waits for the schedule drawn hidden, with its grid, as the page draws it once idle.
const drawnAhead = (page) => page.waitForFunction(() => {
  const el = document.querySelector('[data-screen="schedule"]');
  return !!el && el.offsetParent === null && !!el.querySelector('[data-day-col] [data-now-line]');
}, null, { timeout: 30000 });

// Drawn hidden while the page is idle, as its first visit finds it: the same elements, the time of the visit (not of
// the drawing) on its now line, and the day a link asks for.
// The night's step stays before its clock change and its day start, so the line stays in the same day's column.
const AHEAD_STEPS = [[CLOCKS[0], 90], [CLOCKS[1], 20]];
for (const [[when, now, timezoneId], minutes] of AHEAD_STEPS) test(`the schedule drawn ahead of its first visit, ${when}`, async () => {
  const { context, page } = await open(1280, 800, '/today', { now, timezoneId });
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
  await workerQuery(page, `INSERT INTO tasks (id, title, kind, difficulty, xp, status, subtasks, current_count, check_ins, scheduled_start, created_at, updated_at, dirty)
    VALUES ('planned', 'planned task', 'single', 'easy', 10, 'open', '[]', 0, '[]', '2026-03-20T09:00:00.000Z', '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z', 0)`);
  // The now line's offset in the day, in hours.
  const lineAt = () => page.evaluate(() => {
    const sched = document.querySelector('[data-screen="schedule"]');
    const slot = sched.querySelector('[data-day-col] [data-grid-stop^="s:"]');
    return parseFloat(sched.querySelector('[data-day-col] [data-now-line]').style.top) / parseFloat(slot.style.height || getComputedStyle(slot).height);
  });

  await page.reload();
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
  await drawnAhead(page);
  await page.evaluate(() => void (document.querySelector('[data-screen="schedule"]').__mark = 1));
  const drawnAt = await lineAt();
  await page.clock.setSystemTime(new Date(now.getTime() + minutes * 60_000));
  await go(page, '/schedule');
  assert.equal(await page.evaluate(() => document.querySelector('[data-screen="schedule"]').__mark), 1, 'the screen drawn ahead, not a new mount');
  const moved = (await lineAt()) - drawnAt;
  assert.ok(Math.abs(moved - minutes / 60) < 0.05, `the now line stands at the time of the visit, ${minutes} minutes on (it moved ${(moved * 60).toFixed(0)})`);

  // A link with a day, as the task's "Scheduled" line is, opens that day's week.
  await page.goto(`${new URL(page.url()).origin}/tasks/planned`);
  await page.getByText('Scheduled', { exact: true }).waitFor({ timeout: 30000 });
  await drawnAhead(page);
  await page.getByText('Scheduled', { exact: true }).click();
  await page.locator('[data-screen="schedule"][data-anchor="2026-03-20"]').waitFor({ timeout: 10000 });
  await context.close();
});

// Its first visit only shows it, yet opened again it starts afresh as any kept screen does: a toast still up as the
// user left is gone when they come back.
test('the schedule drawn ahead, opened again: its toast is not brought back', async () => {
  const { context, page } = await open(1280, 800, '/today', { now: CLOCKS[0][1], timezoneId: 'UTC' });
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
  await drawnAhead(page);
  await go(page, '/schedule');
  await page.locator('[data-screen="schedule"] [data-slot]').nth(14).click();
  await page.getByRole('tab', { name: 'Busy', exact: true }).click();
  await page.getByRole('button', { name: 'Add', exact: true }).click();
  const toast = page.locator('[role="status"]').filter({ hasText: 'Added' });
  await toast.waitFor({ timeout: 5000 });
  await go(page, '/today');
  await go(page, '/schedule');
  await settles(() => toast.count(), 0, 1500, 'the toast left up on the schedule is gone when it is opened again');
  await context.close();
});

// Left open overnight: the schedule drawn ahead, and the one kept from a visit, open on the new day once the day
// start has passed, its week and its now line in the first frame.
const NIGHTS = [
  // Sunday night to Monday morning, a new week.
  ['from a Sunday night in UTC', new Date('2026-03-15T23:50:00Z'), 'UTC', ['2026-03-16', '2026-03-17']],
  // 02:30 of Berlin's spring-forward night belongs to the Saturday until the day start.
  ['from 02:30 on the night Berlin moves its clocks', new Date('2026-03-29T00:30:00Z'), 'Europe/Berlin', ['2026-03-29', '2026-03-30']],
];
for (const [when, now, timezoneId, days] of NIGHTS) test(`the schedule opens on the new day after the night, ${when}`, async () => {
  const { context, page } = await open(1280, 800, '/today', { now, timezoneId });
  await page.locator('[data-screen="today"]').waitFor({ timeout: 30000 });
  await drawnAhead(page);
  // The day shown and the column of the now line, in the first frame after the click.
  const visit = async () => {
    await page.evaluate(() => {
      window.__first = null;
      document.querySelector('[data-nav="/schedule"]').addEventListener('click', () => requestAnimationFrame(() => {
        const el = document.querySelector('[data-screen="schedule"]');
        window.__first = [el.dataset.anchor, el.querySelector('[data-now-line]')?.closest('[data-day-col]')?.dataset.dayCol ?? null];
      }), { once: true, capture: true });
    });
    await go(page, '/schedule');
    await page.waitForFunction(() => window.__first !== null);
    return page.evaluate(() => window.__first);
  };
  // Five hours on: past the day start (04:00) of the next day.
  await page.clock.setSystemTime(new Date(now.getTime() + 5 * 3600_000));
  assert.deepEqual(await visit(), [days[0], days[0]], 'the first visit, drawn the night before');
  await go(page, '/today');
  await page.clock.setSystemTime(new Date(now.getTime() + 29 * 3600_000));
  assert.deepEqual(await visit(), [days[1], days[1]], 'kept from the day before');
  await context.close();
});
