// The guided tour in chromium on a fixed clock: started from the first-steps card, it walks the today,
// tasks, goals, habits and rewards sections with each step's target found and ringed, is paused by
// Escape and by a reload and resumed from the pill, skips the sections it is told to, and ends at the finish.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { open, shots } from '../shell-harness.mjs';

test('the tour walks its sections, pauses and resumes', async () => {
  const { context, page } = await open(1280, 900, '/today');
  await context.addInitScript(() => localStorage.setItem('tallowind-onboarding-seen', '1'));
  await page.clock.setSystemTime(new Date(2026, 2, 10, 9, 0));
  await page.reload();
  await page.locator('[data-screen="today"]').waitFor();
  const shot = (name) => page.screenshot({ path: path.join(shots, `tour-${name}.png`) });
  const at = async (id, { ring = true } = {}) => {
    await page.locator(`[data-tour-bubble="${id}"]`).waitFor({ timeout: 8000 });
    if (ring) await page.locator(`[data-tour-ring="${id}"]`).waitFor({ timeout: 4000 });
  };
  const next = () => page.locator('[data-tour-primary]').click();
  const nexts = async (...ids) => {
    for (const id of ids) {
      await next();
      await at(id);
    }
  };

  // Today
  await page.locator('[data-show-me="taskDone"]').click();
  await at('today.add');
  await shot('today');
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill('Water the plants');
  await quick.press('Enter');
  await at('today.tick');
  await page.getByRole('checkbox', { name: 'Water the plants' }).click();
  const skipQuality = page.getByRole('button', { name: 'Skip', exact: true });
  await skipQuality.click({ timeout: 3000 }).catch(() => {});
  await at('today.quests');
  // A step to read takes the focus on its Next button; Escape pauses the tour and the pill offers to go on.
  assert.equal(await page.evaluate(() => document.activeElement?.hasAttribute('data-tour-primary')), true);
  assert.equal(await page.getByRole('dialog', { name: 'Quests reset every day' }).count(), 1);
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Continue tour' }).waitFor();
  await page.getByRole('button', { name: 'Continue tour' }).click();
  await at('today.quests');
  await next();

  // Tasks: the header button, the form's fields, the new row, its deadline.
  await at('tasks.new');
  await page.getByRole('button', { name: 'New task' }).first().click();
  await at('tasks.form.title');
  await shot('tasks');
  await nexts('tasks.form.difficulty', 'tasks.form.sphere', 'tasks.form.link', 'tasks.form.save');
  await page.getByLabel('Title', { exact: true }).fill('Call the clinic');
  await page.getByRole('button', { name: 'Create task' }).click();
  await at('tasks.open');
  await page.locator('[data-screen="tasks"]').getByText('Call the clinic').click();
  await at('tasks.edit');
  await page.getByRole('button', { name: /^Deadline, / }).click();
  await page.getByLabel('Date, DD.MM.YYYY').fill('20.03.2026');
  await page.getByRole('button', { name: 'Done' }).click();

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
  await shot('goals');
  await next();
  await at('goals.edit.save');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await at('goals.stage');

  // A reload in the middle keeps the run, paused at the same step, until Continue.
  await page.reload();
  await page.locator('[data-screen="goal-detail"]').waitFor();
  assert.equal(await page.locator('[data-tour-bubble]').count(), 0);
  await page.getByRole('button', { name: 'Continue tour' }).waitFor();
  await page.getByRole('button', { name: 'Continue tour' }).click();
  await at('goals.stage');
  await page.getByRole('button', { name: 'Stage', exact: true }).click();
  await at('goals.stage.save');
  await page.getByLabel('Name', { exact: true }).fill('Base block');
  await page.getByRole('button', { name: 'Add', exact: true }).click();

  // Habits
  await at('habits.new');
  await page.getByRole('button', { name: 'New habit' }).first().click();
  await at('habits.form.name');
  await shot('habits');
  await nexts('habits.form.polarity', 'habits.form.cadence', 'habits.form.save');
  await page.locator('[data-screen="habit-form"]').getByLabel('Name', { exact: true }).fill('Read 20 pages');
  await page.locator('[data-screen="habit-form"]').getByRole('button', { name: 'Create', exact: true }).click();
  await at('habits.checkIn');
  await page.locator('[data-habit-row]').filter({ hasText: 'Read 20 pages' }).getByRole('checkbox').first().click();
  await at('habits.open');

  // The rest of habits is skipped from the options row; the schedule's slot is ringed, then skipped too.
  await page.getByRole('button', { name: 'More options' }).click();
  await page.getByRole('button', { name: 'Skip section' }).click();
  await at('schedule.slot');
  await shot('schedule');
  await page.getByRole('button', { name: 'More options' }).click();
  await page.getByRole('button', { name: 'Skip section' }).click();

  // Rewards
  await at('rewards.new');
  await page.getByRole('button', { name: 'New reward' }).first().click();
  await at('rewards.form.category');
  await shot('rewards');
  await next();
  await at('rewards.form.save');
  await page.locator('[data-screen="reward-form"]').getByLabel('Name', { exact: true }).fill('Movie night');
  await page.locator('[data-screen="reward-form"]').getByRole('button', { name: 'Create', exact: true }).click();
  await at('rewards.row');
  await next();

  // Progress: the level card on Today, then the statistics' period switch.
  await at('progress.level');
  await shot('progress');
  await next();
  await at('progress.period');
  await next();

  // The assistant's entry, then the closing step without a target: Finish ends the run.
  await page.locator('[data-tour-bubble="agent.entry"], [data-tour-bubble="finish.done"]').first().waitFor({ timeout: 8000 });
  if (await page.locator('[data-tour-bubble="agent.entry"]').count()) await next();
  await at('finish.done', { ring: false });
  await shot('finish');
  await page.getByRole('button', { name: 'Finish' }).click();
  await page.locator('[data-tour-bubble]').waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => localStorage.getItem('tallowind-tour')), 'null');
  await context.close();
});
