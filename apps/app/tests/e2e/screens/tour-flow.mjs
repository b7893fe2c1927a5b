// The guided tour in chromium on a fixed clock: started from the first-steps card, it walks every step of the
// desktop shell in order, each with its target found and ringed (the ring on the target's box), making and
// changing things for real; the schedule, left in its month view, shows the week while its steps run. Escape
// and a reload pause the tour and the pill resumes it; Finish ends it. No step may be skipped for a missing target.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { open, settles, shots } from '../shell-harness.mjs';
import { DESKTOP_WALK, RING_CHECK, RING_STILL, STEP_LOG } from './tour-walk.mjs';

test('the tour walks every desktop step with its target ringed, pauses and resumes', async () => {
  const seen = () => {
    localStorage.setItem('tallowind-onboarding-seen', '1');
    localStorage.setItem('schedule-view-mode', 'month');
  };
  // Motion lands at once: the round checks where the ring and bubble come to rest, and every frame of the springs
  // and fades cost processor time for nothing it reads.
  const { context, page } = await open(1280, 900, '/today', { now: new Date(2026, 2, 10, 9, 0), init: [seen, STEP_LOG], reducedMotion: 'reduce' });
  // The tour warns of a step it skips; no tour runs before the first-steps card starts one.
  const warnings = [];
  page.on('console', (m) => m.type() === 'warning' && m.text().startsWith('[tour]') && warnings.push(m.text()));
  await page.locator('[data-screen="today"]').waitFor();
  // The step's bubble is up and its ring sits on the target's box (the spring settled), inside the window.
  const at = (id) => page.waitForFunction(RING_CHECK, id, { polling: 100, timeout: 15000 }).catch(async (e) => {
    const seen = await page.evaluate(() => [...document.querySelectorAll('[data-tour-bubble]')].map((b) => b.dataset.tourBubble));
    throw new Error(`step ${id} not ringed (bubbles: ${seen.join(', ') || 'none'}): ${e.message}`);
  });
  // Taken once the ring has stayed on its target between two reads (a grid may still scroll under it).
  const shot = async (name, id) => {
    await at(id);
    await page.waitForFunction(RING_STILL, null, { polling: 150, timeout: 5000 });
    await at(id);
    await page.screenshot({ path: path.join(shots, `tour-${name}.png`) });
  };
  const next = () => page.locator('[data-tour-primary]').click();
  const nexts = async (...ids) => {
    for (const id of ids) {
      await next();
      await at(id);
    }
  };
  const target = (id) => page.locator(`[data-tour-target="${id}"]`);

  // Today
  await page.locator('[data-show-me="taskDone"]').click();
  await at('today.add');
  await shot('today', 'today.add');
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill('Water the plants');
  await quick.press('Enter');
  await at('today.tick');
  await page.getByRole('checkbox', { name: 'Water the plants' }).click();
  const skipQuality = page.getByRole('button', { name: 'Skip', exact: true });
  await skipQuality.click({ timeout: 3000 }).catch(() => {});
  await at('today.quests');
  // A step to read takes the focus on its Next button; Escape pauses the tour and the pill offers to go on.
  await settles(() => page.evaluate(() => document.activeElement?.hasAttribute('data-tour-primary')), true);
  assert.equal(await page.getByRole('dialog', { name: 'Quests reset every day' }).count(), 1);
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Continue tour' }).click();
  await at('today.quests');
  await next();

  // Tasks: the header button, the form's fields, the new row, its deadline.
  await at('tasks.new');
  await page.getByRole('button', { name: 'New task' }).first().click();
  await at('tasks.form.title');
  await shot('tasks', 'tasks.form.title');
  await nexts('tasks.form.difficulty', 'tasks.form.sphere', 'tasks.form.link', 'tasks.form.save');
  await page.getByLabel('Title', { exact: true }).fill('Call the clinic');
  await page.getByRole('button', { name: 'Create task' }).click();
  await at('tasks.open');
  await page.locator('[data-screen="tasks"]').getByText('Call the clinic').click();
  await at('tasks.edit');
  await page.getByRole('button', { name: /^Deadline, / }).click();
  await page.getByLabel('Date, DD.MM.YYYY').fill('20.03.2026');
  // The typed date completes the step: the tour may move on to Goals (taking the dialog with its route)
  // before Done is pressed.
  await page.getByRole('button', { name: 'Done' }).click({ timeout: 3000 }).catch(() => {});

  // Goals: the form, the first step, the edit dialog, a stage.
  await at('goals.new');
  await page.getByRole('button', { name: 'New goal' }).first().click();
  await at('goals.form.title');
  await nexts('goals.form.deadline', 'goals.form.stages', 'goals.form.check', 'goals.form.save');
  await page.getByLabel('Name', { exact: true }).fill('Run 21 km by June');
  await page.getByRole('button', { name: 'Create goal' }).click();
  await at('goals.firstStep');
  await page.getByLabel('Title', { exact: true }).fill('Buy running shoes');
  await page.getByRole('button', { name: 'Create task' }).click();
  await at('goals.open');
  await page.locator('[data-screen="goals"]').getByRole('link', { name: 'Run 21 km by June' }).click();
  await at('goals.edit');
  await page.getByRole('button', { name: 'Edit goal' }).click();
  await at('goals.edit.title');
  await shot('goals', 'goals.edit.title');
  await nexts('goals.edit.save');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await at('goals.stage');

  // A reload in the middle keeps the run, paused at the same step, until Continue.
  await page.reload();
  await page.locator('[data-screen="goal-detail"]').waitFor();
  assert.equal(await page.locator('[data-tour-bubble]').count(), 0);
  await page.getByRole('button', { name: 'Continue tour' }).click();
  await at('goals.stage');
  await page.getByRole('button', { name: 'Stage', exact: true }).click();
  await at('goals.stage.save');
  await page.getByLabel('Name', { exact: true }).fill('Base block');
  await page.getByRole('button', { name: 'Add', exact: true }).click();

  // Habits: the form, a check-in, the detail and its edit dialog.
  await at('habits.new');
  await page.getByRole('button', { name: 'New habit' }).first().click();
  await at('habits.form.name');
  await shot('habits', 'habits.form.name');
  await nexts('habits.form.polarity', 'habits.form.cadence', 'habits.form.save');
  const habitForm = page.locator('[data-screen="habit-form"]');
  await habitForm.getByLabel('Name', { exact: true }).fill('Read 20 pages');
  await habitForm.getByRole('button', { name: 'Create', exact: true }).click();
  await at('habits.checkIn');
  await page.locator('[data-habit-row]').filter({ hasText: 'Read 20 pages' }).getByRole('checkbox').first().click();
  await at('habits.open');
  await target('habits.row').getByText('Read 20 pages').first().click();
  await at('habits.edit');
  await page.getByRole('button', { name: 'Edit habit' }).click();
  await at('habits.edit.name');
  await nexts('habits.edit.save');
  await page.locator('[data-screen="habit-edit"]').getByRole('button', { name: 'Save' }).click();

  // Schedule: left in the month view, it shows the week while its steps run; a block is made in a free slot
  // and then moved.
  await at('schedule.slot');
  await page.locator('[data-screen="schedule"][data-view="week"]').waitFor();
  await shot('schedule', 'schedule.slot');
  await target('schedule.slot').click();
  await at('schedule.form.type');
  const blockDialog = page.getByRole('dialog', { name: /^New block, / });
  assert.equal(await blockDialog.getByRole('tab', { name: 'Busy', selected: true }).count(), 1);
  await nexts('schedule.form.time', 'schedule.form.save');
  await blockDialog.getByRole('button', { name: 'Add', exact: true }).click();
  await at('schedule.block');
  await target('schedule.block').click();
  await at('schedule.edit.time');
  await shot('schedule-edit', 'schedule.edit.time');
  await nexts('schedule.edit.save');
  await page.getByRole('dialog').getByLabel('End', { exact: true }).fill('12:00');
  await page.getByRole('button', { name: 'Save', exact: true }).click();

  // Rewards
  await at('rewards.new');
  await page.getByRole('button', { name: 'New reward' }).first().click();
  await at('rewards.form.category');
  await shot('rewards', 'rewards.form.category');
  await nexts('rewards.form.save');
  const rewardForm = page.locator('[data-screen="reward-form"]');
  await rewardForm.getByLabel('Name', { exact: true }).fill('Movie night');
  await rewardForm.getByRole('button', { name: 'Create', exact: true }).click();
  await at('rewards.row');

  // Progress (the level card on Today, the statistics' period switch), the assistant's entry, the close.
  await nexts('progress.level');
  await shot('progress', 'progress.level');
  await nexts('progress.period', 'agent.entry');
  await shot('agent', 'agent.entry');
  await nexts('finish.done');
  await shot('finish', 'finish.done');
  // Left behind: kept hidden, out of the layout.
  assert.equal(await page.locator('[data-screen="schedule"]').isVisible(), false);
  await page.getByRole('button', { name: 'Finish' }).click();
  await page.locator('[data-tour-bubble]').waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => localStorage.getItem('tallowind-tour')), 'null');

  // Every step came in order, none skipped; the schedule kept its own view.
  assert.deepEqual(await page.evaluate(() => JSON.parse(sessionStorage.getItem('tour-steps'))), DESKTOP_WALK);
  assert.deepEqual(warnings, []);
  assert.equal(await page.evaluate(() => localStorage.getItem('schedule-view-mode')), 'month');
  await context.close();
});
