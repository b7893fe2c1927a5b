// A day planned by keyboard alone in chromium: the skip link, quick add, completing through the dialog,
// the task form opened and closed, and every sidebar entry reached and opened with Tab and Enter.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { navigate, open, pathOf, settles, shots } from './shell-harness.mjs';
import { seedProfile } from './seed-profile.mjs';

const focused = (page) =>
  page.evaluate(() => {
    const a = document.activeElement;
    return {
      nav: a?.getAttribute('data-nav') ?? null,
      label: a?.getAttribute('aria-label') ?? null,
      role: a?.getAttribute('role') ?? a?.tagName.toLowerCase() ?? null,
      text: (a?.textContent ?? '').trim().slice(0, 60),
      skip: a?.hasAttribute('data-skip-link') ?? false,
      inDialog: !!a?.closest('[aria-modal="true"]'),
      dialog: a?.closest('[aria-modal="true"]')?.getAttribute('aria-label') ?? null,
      levelOne: a?.tagName === 'H1' || (a?.getAttribute('role') === 'heading' && a?.getAttribute('aria-level') === '1'),
      inContent: !!a?.closest('#content'),
    };
  });

/** Presses Tab until the focused element passes the check; fails after max presses. */
async function tabTo(page, check, what, max = 80) {
  for (let i = 0; i < max; i++) {
    await page.keyboard.press('Tab');
    const f = await focused(page);
    if (check(f)) return f;
  }
  assert.fail(`Tab never reached ${what}`);
}

test('plan a day by keyboard alone', async () => {
  const { context, page } = await open(1280, 860, '/today', { reducedMotion: 'reduce' });
  await page.locator('[data-screen="today"]').waitFor();

  // The first stop is the skip link; it takes focus to the screen's title in the content.
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).skip, true);
  await page.screenshot({ path: path.join(shots, 'keyboard-skip-link.png') });
  await page.keyboard.press('Enter');
  assert.deepEqual(await focused(page).then((f) => [f.levelOne, f.inContent, f.text.startsWith('Good ')]), [true, true, true]);

  // Quick add is reached from the content in a few stops.
  await tabTo(page, (f) => f.label === 'New task', 'the quick-add field', 10);
  await page.keyboard.type('Water the plants');
  await page.keyboard.press('Enter');
  await page.locator('[data-section="today"]').getByText('Water the plants').waitFor();

  // Space on the row's box asks how it went, in a dialog that holds focus.
  await tabTo(page, (f) => f.role === 'checkbox' && f.label === 'Water the plants', "the new row's check box");
  await page.keyboard.press('Space');
  const dialog = page.getByRole('dialog', { name: 'How did it go?' });
  await dialog.waitFor();
  await settles(() => focused(page).then((f) => f.dialog), 'How did it go?');
  for (let i = 0; i < 8; i++) {
    await page.keyboard.press(i % 3 ? 'Tab' : 'Shift+Tab');
    assert.equal((await focused(page)).dialog, 'How did it go?', `Tab ${i} left the dialog`);
  }
  await page.screenshot({ path: path.join(shots, 'keyboard-completion-dialog.png') });
  // Enter on a quality completes the task, and focus is back on its box.
  await tabTo(page, (f) => f.text === 'Great', 'the Great button', 8);
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  await page.getByRole('status').getByText('XP').first().waitFor();
  const box = page.getByRole('checkbox', { name: 'Water the plants' });
  assert.equal(await box.isChecked(), true);
  await settles(() => focused(page).then((f) => [f.role, f.label]), ['checkbox', 'Water the plants']);
  // Space reopens it; Space again asks again, and Escape is Skip: the task is completed without a quality,
  // with focus back on the box.
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.activeElement?.getAttribute('aria-checked') === 'false');
  await page.keyboard.press('Space');
  await dialog.waitFor();
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await box.isChecked(), true);
  await settles(() => focused(page).then((f) => [f.role, f.label]), ['checkbox', 'Water the plants']);

  // The task form: N opens it with focus in the title, Tab stays inside, Escape closes it.
  await page.keyboard.press('n');
  await page.locator('[data-screen="task-form"]').waitFor();
  await settles(() => focused(page).then((f) => f.label), 'Title');
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).inDialog, true, `Tab ${i} left the form`);
  }
  // Its drop-downs hold Tab like every layer; Escape closes the drop-down only, focus back on its field.
  for (const field of ['No link', 'From goal']) {
    await tabTo(page, (f) => f.text === field && f.role === 'button', `the ${field} field`, 40);
    await page.keyboard.press('Enter');
    const menu = page.locator('[data-task-dropdown]:not([role])').first();
    await menu.waitFor();
    await page.waitForFunction(() => document.activeElement?.getAttribute('role') === 'menuitem');
    for (let i = 0; i < 8; i++) {
      await page.keyboard.press(i % 3 ? 'Tab' : 'Shift+Tab');
      assert.equal((await focused(page)).role, 'menuitem', `Tab ${i} left the ${field} menu`);
    }
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
    await page.locator('[data-screen="task-form"]').waitFor();
    await settles(() => focused(page).then((f) => f.text), field);
  }
  await page.keyboard.press('Escape');
  await page.locator('[data-screen="task-form"]').waitFor({ state: 'detached' });
  // The address follows the router's step back a moment after the form is gone.
  await page.waitForFunction(() => location.pathname !== '/tasks/new', null, { timeout: 10000 }).catch(() => {});
  assert.notEqual(await page.evaluate(() => location.pathname), '/tasks/new');

  // The title bar's Create menu: the arrow keys, Home and End move through its items and wrap at the ends;
  // it holds Tab too and gives focus back to its button.
  await page.getByRole('button', { name: 'Create', exact: true }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('menu').waitFor();
  const items = await page.getByRole('menu').getByRole('menuitem').evaluateAll((els) => els.map((e) => e.textContent.trim()));
  assert.ok(items.length >= 3, JSON.stringify(items));
  await settles(() => focused(page).then((f) => f.text), items[0]);
  for (const [key, want] of [
    ['ArrowDown', items[1]], ['ArrowDown', items[2]], ['ArrowUp', items[1]], ['End', items.at(-1)], ['ArrowDown', items[0]],
    ['ArrowUp', items.at(-1)], ['Home', items[0]],
  ]) {
    await page.keyboard.press(key);
    assert.deepEqual(await focused(page).then((f) => [f.role, f.text]), ['menuitem', want], `after ${key}`);
  }
  for (let i = 0; i < 12; i++) {
    await page.keyboard.press(i % 4 ? 'Tab' : 'Shift+Tab');
    assert.equal((await focused(page)).role, 'menuitem', `Tab ${i} left the Create menu`);
  }
  await page.keyboard.press('Escape');
  await page.getByRole('menu').waitFor({ state: 'detached' });
  await settles(() => focused(page).then((f) => f.label), 'Create');

  // Every sidebar entry is a Tab stop and opens its screen on Enter.
  const entries = await page.locator('[data-sidebar] [data-nav]').evaluateAll((els) => els.map((e) => e.getAttribute('data-nav')));
  assert.ok(entries.length >= 11, JSON.stringify(entries));
  await page.locator('[data-skip-link]').focus();
  for (const href of entries) {
    await tabTo(page, (f) => f.nav === href, `the sidebar entry ${href}`, 20);
    await page.keyboard.press('Enter');
    // Progress opens the first of its pages.
    await page.waitForURL((u) => (href === '/progress' ? u.pathname !== '/today' : u.pathname.startsWith(href)), { timeout: 5000 });
  }
  await context.close();
});

test("the phone's account menu holds Tab, closes on Escape and gives focus back", async () => {
  const { context, page } = await open(390, 844, '/today', { reducedMotion: 'reduce' });
  const account = page.getByRole('button', { name: 'Account menu' });
  await account.focus();
  await page.keyboard.press('Enter');
  await page.getByRole('menu').waitFor();
  await page.waitForFunction(() => document.activeElement?.getAttribute('role') === 'menuitem');
  for (let i = 0; i < 8; i++) {
    await page.keyboard.press(i % 3 ? 'Tab' : 'Shift+Tab');
    assert.equal((await focused(page)).role, 'menuitem', `Tab ${i} left the menu`);
  }
  await page.keyboard.press('Escape');
  await page.getByRole('menu').waitFor({ state: 'detached' });
  await settles(() => focused(page).then((f) => f.label), 'Account menu');
  await context.close();
});

test("the phone schedule's view menu: named by the view, arrow keys between views, a check on the current one", async () => {
  const { context, page } = await open(390, 844, '/schedule', { reducedMotion: 'reduce' });
  await page.locator('[data-screen="schedule"][data-view="day"]').waitFor();
  const button = page.locator('[data-schedule-header]').getByRole('button', { name: 'View, Day' });
  await button.focus();
  await page.keyboard.press('Enter');
  const menu = page.getByRole('menu', { name: 'View, Day' });
  await menu.waitFor();
  assert.deepEqual(await menu.getByRole('menuitemradio', { checked: true }).allTextContents(), ['Day']);
  await settles(() => focused(page).then((f) => f.text), 'Day');
  for (const [key, want] of [['ArrowDown', '3 days'], ['ArrowDown', '4 days'], ['ArrowUp', '3 days'], ['End', 'Year'], ['ArrowDown', 'Day'], ['ArrowUp', 'Year']]) {
    await page.keyboard.press(key);
    assert.deepEqual(await focused(page).then((f) => [f.role, f.text]), ['menuitemradio', want], `after ${key}`);
  }
  await page.keyboard.press('Escape');
  await menu.waitFor({ state: 'detached' });
  await settles(() => focused(page).then((f) => f.label), 'View, Day');
  // Enter on an item switches the view and renames the button.
  await page.keyboard.press('Enter');
  await menu.waitFor();
  await settles(() => focused(page).then((f) => f.text), 'Day');
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  await page.locator('[data-screen="schedule"][data-view="month"]').waitFor();
  await page.locator('[data-schedule-header]').getByRole('button', { name: 'View, Month' }).waitFor();
  await context.close();
});

test("the schedule's week grid is one Tab stop, and the arrow keys move between its slots and blocks", async () => {
  const now = new Date(2026, 2, 10, 10, 0); // Tuesday 10 March, 10:00
  const { context, page } = await open(1440, 900, '/today', { now, reducedMotion: 'reduce' });
  await seedProfile(page, now);
  await page.goto(new URL('/schedule?view=week', page.url()).href);
  await page.locator('[data-screen="schedule"][data-view="week"]').waitFor();
  const grid = page.locator('[data-grid-cols]');
  await grid.locator('[data-item-key="b-b0"]').waitFor();
  assert.equal(await grid.locator('[tabindex="0"]').count(), 1, 'one Tab stop in the grid');
  const stop = () => page.evaluate(() => {
    const a = document.activeElement;
    return a?.closest('[data-grid-cols]') ? `${a.closest('[data-day-col]')?.getAttribute('data-day-col')} ${a.getAttribute('aria-label')}` : null;
  });

  // From the header's last control Tab reaches the grid, whose stop is today's current hour.
  await page.getByRole('tab', { name: 'Year' }).focus();
  let presses = 0;
  while (!(await stop()) && presses < 60) {
    await page.keyboard.press('Tab');
    presses++;
  }
  assert.equal(await stop(), '2026-03-10 New event, Tue 10:00', `reached after ${presses} Tab presses`);
  // The day heads and the all-day row are a stop each, not one per day and chip.
  assert.equal(presses, 3, 'Tab presses to the grid');
  const row = () => page.evaluate(() => document.activeElement?.getAttribute('data-day-head') ?? document.activeElement?.getAttribute('data-rove')?.split('|')[0] ?? null);
  await page.keyboard.press('Shift+Tab');
  assert.ok((await page.evaluate(() => document.activeElement?.hasAttribute('data-all-day-key'))), 'the all-day row comes before the grid');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await row(), '2026-03-10', "today's head is the heads' stop");
  for (const [key, want] of [['ArrowRight', '2026-03-11'], ['End', '2026-03-15'], ['ArrowRight', '2026-03-15'], ['Home', '2026-03-09'], ['ArrowLeft', '2026-03-09']]) {
    await page.keyboard.press(key);
    assert.equal(await row(), want, `after ${key}`);
  }
  // Tab goes on from the head last reached, through the all-day row, into the grid.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await stop(), '2026-03-10 New event, Tue 10:00');

  // Up reaches the 09:00 block before its hour's slot; Right goes to the next day at the block's hour.
  for (const [key, want] of [
    ['ArrowUp', '2026-03-10 Task 1, 09:00-10:00'],
    ['ArrowUp', '2026-03-10 New event, Tue 09:00'],
    ['ArrowDown', '2026-03-10 Task 1, 09:00-10:00'],
    ['ArrowRight', '2026-03-11 New event, Wed 09:00'],
    ['ArrowLeft', '2026-03-10 New event, Tue 09:00'],
    ['ArrowDown', '2026-03-10 Task 1, 09:00-10:00'],
  ]) {
    await page.keyboard.press(key);
    await settles(stop, want);
  }
  assert.equal(await grid.locator('[tabindex="0"]').count(), 1, 'still one Tab stop');

  // Enter opens the block; Escape closes it with focus back on the block.
  await page.keyboard.press('Enter');
  await page.getByRole('dialog').first().waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('dialog').first().waitFor({ state: 'detached' });
  await settles(stop, '2026-03-10 Task 1, 09:00-10:00');

  // Tab leaves the grid at once; Shift+Tab comes back to the stop last reached.
  await page.keyboard.press('Tab');
  assert.equal(await stop(), null, 'Tab left the grid');
  await page.keyboard.press('Shift+Tab');
  await settles(stop, '2026-03-10 Task 1, 09:00-10:00');
  // Enter on a slot opens a new block at its hour.
  await page.keyboard.press('ArrowRight');
  await settles(stop, '2026-03-11 New event, Wed 09:00');
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: 'New block, 11 March' }).waitFor();
  assert.equal(await page.getByLabel('Start', { exact: true }).inputValue(), '09:00');
  await context.close();
});

test('the menus that open from a button take focus, move by the arrow keys, close on Escape and give focus back', async () => {
  const { context, page } = await open(1280, 860, '/today', { now: new Date(2026, 2, 10, 10, 0), reducedMotion: 'reduce' });
  await seedProfile(page);
  const menus = [
    ['/tasks', "the task list's sphere filter", '[data-filter-pill=""]'],
    ['/tasks/t1', "the task's difficulty", '[data-chip-menu="difficulty"] [aria-expanded]'],
    ['/tasks/t1', "the task's priority", '[data-chip-menu="priority"] [aria-expanded]'],
    ['/goals/g1', "a stage's actions", '[data-stage-menu="s3"] [aria-expanded]'],
    ['/settings', 'the language picker', '[data-testid="settings-language"]'],
  ];
  const failed = [];
  // The first load reads the seeded profile; the other screens are reached in the page.
  await page.goto(new URL(menus[0][0], page.url()).href);
  for (const [route, what, opener] of menus) {
    try {
      if (pathOf(page) !== route) await navigate(page, route);
      const button = page.locator(opener).first();
      await button.focus({ timeout: 30000 });
      await page.keyboard.press('Enter');
      const menu = page.getByRole('menu');
      await menu.waitFor();
      const items = await menu.getByRole('menuitem').evaluateAll((els) => els.map((e) => e.textContent.trim()));
      assert.ok(items.length >= 3, JSON.stringify(items));
      await settles(() => focused(page).then((f) => f.text), items[0]);
      for (const [key, want] of [['ArrowDown', items[1]], ['End', items.at(-1)], ['ArrowDown', items[0]], ['ArrowUp', items.at(-1)], ['Home', items[0]]]) {
        await page.keyboard.press(key);
        assert.deepEqual(await focused(page).then((f) => [f.role, f.text]), ['menuitem', want], `after ${key}`);
      }
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
      await settles(() => button.evaluate((el) => el === document.activeElement), true, 5000, 'focus back on the opener');
    } catch (e) {
      failed.push(`${what}: ${e.message.split('\n')[0]}`);
    }
  }
  await context.close();
  assert.deepEqual(failed, []);
});

test("a key or a press that leaves the screen, or takes the focused control away, puts focus on the shown screen's heading", async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const seen = () => localStorage.setItem('tallowind-onboarding-seen', '1');
  const { context, page } = await open(1280, 860, '/today', { now, init: [seen], reducedMotion: 'reduce' });
  await seedProfile(page, now);
  await page.reload();
  await page.locator('[data-screen="today"]').waitFor();
  const heading = () =>
    page.evaluate(() => {
      const a = document.activeElement;
      const level1 = a && (a.tagName === 'H1' || (a.getAttribute('role') === 'heading' && a.getAttribute('aria-level') === '1'));
      return level1 && a.getClientRects().length > 0 ? a.textContent.trim() : `${a?.tagName} ${a?.getAttribute('aria-label') ?? ''}`;
    });

  // Enter on a goal row opens its page, whose title is then read.
  await navigate(page, '/goals');
  await page.locator('[data-screen="goals"] [data-goal-row="g3"]').waitFor();
  await page.locator('[data-screen="goals"] [data-goal-row="g3"]').focus();
  await page.keyboard.press('Enter');
  await page.locator('[data-screen="goal-detail"]').waitFor();
  await settles(heading, 'Goal 3');

  // The screen shortcuts, from the heading or from nowhere.
  for (const [keys, title] of [[['g', 'h'], 'Habits'], [['g', 'g'], 'Goals']]) {
    for (const k of keys) await page.keyboard.press(k);
    await settles(heading, title);
  }
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('g');
  await page.keyboard.press('k');
  await settles(heading, 'Tasks');

  // Undo takes its own button away: focus goes to the screen's heading, not to the page.
  await navigate(page, '/today');
  const greeting = page.locator('[data-screen="today"] [role="heading"][aria-level="1"]');
  await greeting.waitFor();
  const box = page.getByRole('checkbox', { name: 'Task 13', exact: true });
  await box.click();
  await page.getByRole('dialog', { name: 'How did it go?' }).waitFor();
  await page.keyboard.press('Escape');
  const undo = page.getByRole('status').getByRole('button', { name: 'Undo' });
  await undo.focus();
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('[role="checkbox"][aria-label="Task 13"]')?.getAttribute('aria-checked') === 'false');
  await settles(heading, (await greeting.textContent()).trim());

  // Ending the tour from its bubble takes the bubble away.
  await navigate(page, '/settings');
  await page.getByRole('button', { name: /Take the tour/ }).first().click();
  await page.locator('[data-tour-start]').getByRole('button', { name: 'Start', exact: true }).click();
  await page.locator('[data-tour-bubble]').waitFor();
  await page.getByRole('button', { name: 'More options' }).click();
  const end = page.getByRole('button', { name: 'End tour' });
  await end.focus();
  await page.keyboard.press('Enter');
  await page.locator('[data-tour-bubble]').waitFor({ state: 'detached' });
  await settles(heading, (await greeting.textContent()).trim());
  await context.close();
});

test("at phone width the arrow keys in the week grid bring each slot and block they reach into view, clear of the floating button", async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(390, 844, '/today', { now, reducedMotion: 'reduce' });
  await seedProfile(page, now);
  await page.goto(new URL('/schedule?view=week', page.url()).href);
  const grid = page.locator('[data-grid-cols]');
  await grid.locator('[data-item-key="b-b0"]').first().waitFor();
  await grid.locator('[tabindex="0"]').first().focus();
  // Whether the focused stop is wholly inside the grid's scroller and nothing is drawn over its middle and ends.
  const inView = () =>
    page.evaluate(() => {
      const a = document.activeElement;
      let s = a.parentElement;
      while (s && !['auto', 'scroll'].includes(getComputedStyle(s).overflowY)) s = s.parentElement;
      const r = a.getBoundingClientRect();
      const b = s.getBoundingClientRect();
      const x = r.left + r.width / 2;
      // A block over a slot is the grid's own drawing; anything else over it (the floating button, a bar) hides it.
      const covered = [r.top + 2, r.top + r.height / 2, r.bottom - 2].some((y) => { const hit = document.elementFromPoint(x, y); return !hit || (!a.contains(hit) && !hit.closest('[data-grid-cols]')); });
      return r.top >= b.top - 1 && r.bottom <= b.bottom + 1 && !covered ? 'in view' : `${a.getAttribute('aria-label')}: ${Math.round(r.top)}-${Math.round(r.bottom)} in ${Math.round(b.top)}-${Math.round(b.bottom)}${covered ? ', covered' : ''}`;
    });
  const keys = ['ArrowRight', 'ArrowRight', ...Array(12).fill('ArrowDown'), 'ArrowLeft', 'ArrowLeft', ...Array(14).fill('ArrowUp')];
  const missed = [];
  for (const key of keys) {
    await page.keyboard.press(key);
    const v = await inView();
    if (v !== 'in view') missed.push(`${key} ${v}`);
  }
  assert.deepEqual(missed, []);
  await context.close();
});

test("a move by keys leaves focus on the new screen's own title, at desktop and phone width", async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1440, 900, '/today', { now, reducedMotion: 'reduce' });
  await seedProfile(page, now);
  // Screens with section labels, the first of which took focus before ("Profile", "Today"), each reached from the
  // last at once, the last one back where the first began.
  for (const [width, height] of [[1440, 900], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.goto(new URL('/today', page.url()).href);
    await page.locator('[data-screen="today"]').waitFor();
    // On Today the desktop's title is the greeting; a phone's is the top bar's "Today".
    for (const [keys, title] of [['g,', 'Settings'], ['gk', 'Tasks'], ['gt', width > 390 ? 'Good morning, friend' : 'Today']]) {
      await page.evaluate(() => document.activeElement?.blur());
      for (const k of keys) await page.keyboard.press(k);
      await settles(() => focused(page).then((f) => [f.levelOne, f.text]), [true, title], 10000, `${keys} at ${width}`);
    }
  }
  await context.close();
});

/** In the page: how far every scroller and the page are scrolled, summed. */
const scrolled = (page) => page.evaluate(() => [...document.querySelectorAll('*')].reduce((sum, e) => sum + e.scrollTop, window.scrollY));
const checked = (page) => page.evaluate(() => document.activeElement?.getAttribute('aria-checked') ?? null);

test('Space and Enter flip a switch and a check box without scrolling; a radio group and a tab list are one Tab stop each, moved by the arrows', async () => {
  const now = new Date(2026, 2, 10, 10, 0);
  const { context, page } = await open(1280, 860, '/today', { now, reducedMotion: 'reduce' });
  await seedProfile(page, now);

  // A switch in Settings, the page long enough to scroll: Space flips it and the page stays put, Enter flips it back.
  await navigate(page, '/settings');
  await page.getByRole('heading', { name: 'Gamification' }).waitFor();
  // (Reminders asks the browser's permission first, which a headless one refuses.)
  await tabTo(page, (f) => f.role === 'switch' && f.label !== 'Reminders', 'a switch in Settings');
  const label = (await focused(page)).label;
  const was = await checked(page);
  const at = await scrolled(page);
  await page.keyboard.press('Space');
  await settles(() => checked(page), String(was !== 'true'), 5000, `Space flips "${label}"`);
  assert.equal(await scrolled(page), at, 'Space scrolled the page');
  await page.keyboard.press('Enter');
  await settles(() => checked(page), was, 5000, `Enter flips "${label}" back`);

  // The tour's start dialog: each section is a switch that Space turns off and on.
  await tabTo(page, (f) => f.text.startsWith('Take the tour'), 'the tour row');
  await page.keyboard.press('Enter');
  await page.locator('[data-tour-start]').waitFor();
  await tabTo(page, (f) => f.role === 'switch' && f.inDialog, "the start dialog's first switch", 10);
  assert.equal(await checked(page), 'true');
  await page.keyboard.press('Space');
  await settles(() => checked(page), 'false', 5000, 'Space turns the section off');
  await page.keyboard.press('Space');
  await settles(() => checked(page), 'true', 5000, 'and on again');
  await page.keyboard.press('Escape');
  await page.locator('[data-tour-start]').waitFor({ state: 'detached' });

  // The task form: each group of options is passed by one Tab stop, its chosen option, whose arrows move the choice.
  await navigate(page, '/tasks/new');
  await page.locator('[data-screen="task-form"]').waitFor();
  const group = () => page.evaluate(() => {
    const g = document.activeElement?.closest('[role="radiogroup"], [role="tablist"]');
    return g ? `${g.getAttribute('role')} ${g.getAttribute('aria-label') ?? ''}: ${document.activeElement.textContent.trim()}` : null;
  });
  const groups = [];
  for (let i = 0; i < 40 && !(await focused(page)).text.startsWith('Create task'); i++) {
    await page.keyboard.press('Tab');
    const g = await group();
    if (g) groups.push(g);
  }
  assert.deepEqual(groups.filter((g) => g.startsWith('radiogroup Difficulty')), ['radiogroup Difficulty: Medium'], groups.join('\n'));
  assert.equal(new Set(groups.map((g) => g.split(':')[0])).size, groups.length, `a group took more than one stop:\n${groups.join('\n')}`);
  await tabTo(page, (f) => f.role === 'radio' && f.text === 'Medium', 'the chosen difficulty', 40);
  for (const [key, want] of [['ArrowRight', 'Hard'], ['ArrowRight', 'Epic'], ['ArrowRight', 'Trivial'], ['ArrowLeft', 'Epic'], ['Home', 'Trivial'], ['End', 'Epic'], ['Space', 'Epic']]) {
    await page.keyboard.press(key);
    await settles(() => page.evaluate(() => [document.activeElement?.textContent.trim(), document.activeElement?.getAttribute('aria-checked')]), [want, 'true'], 5000, `after ${key}`);
  }
  assert.equal(await page.locator('[role="radiogroup"][aria-label="Difficulty"] [aria-checked="true"]').count(), 1);
  // The form's own check list: Space ticks an item and leaves the form's scroll where it was.
  await tabTo(page, (f) => f.role === 'checkbox' && f.inDialog, "an item of the form's check list", 40);
  const box = await checked(page);
  const boxAt = await scrolled(page);
  await page.keyboard.press('Space');
  await settles(() => checked(page), String(box !== 'true'), 5000, 'Space ticks the item');
  assert.equal(await scrolled(page), boxAt, 'Space scrolled the form');

  // The block dialog: its type is a tab list of one stop; Start comes a few stops after it.
  await page.keyboard.press('Escape');
  await page.goto(new URL('/schedule?view=week', page.url()).href);
  await page.locator('[data-screen="schedule"][data-view="week"]').waitFor();
  await page.locator('[data-grid-cols] [data-item-key="b-b0"]').waitFor();
  await page.getByRole('tab', { name: 'Year' }).focus();
  await tabTo(page, (f) => (f.label ?? '').startsWith('New event'), 'a slot of the grid', 10);
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: /^New block/ }).waitFor();
  await settles(() => focused(page).then((f) => f.inDialog), true);
  const stops = [(await group()) ?? (await focused(page)).label];
  for (let i = 0; i < 20 && (await focused(page)).label !== 'Start'; i++) {
    await page.keyboard.press('Tab');
    stops.push((await group()) ?? (await focused(page)).label);
  }
  assert.equal((await focused(page)).label, 'Start', stops.join(', '));
  assert.equal(stops.filter((s) => s?.startsWith('tablist')).length, 1, stops.join(', '));
  for (let i = 0; i < 20 && !(await group())?.startsWith('tablist'); i++) await page.keyboard.press('Shift+Tab');
  const type = await group();
  await page.keyboard.press('ArrowRight');
  await settles(async () => (await group()) !== type && (await page.evaluate(() => document.activeElement?.getAttribute('aria-selected'))), 'true', 5000, 'ArrowRight chooses the next type');
  await context.close();
});
