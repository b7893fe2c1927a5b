import { test } from 'node:test';
import { open } from '../shell-harness.mjs';
import { RING_CHECK } from './tour-walk.mjs';
const W = Number(process.env.W ?? 1280), H = Number(process.env.H ?? 900);
test('probe', async () => {
  const { context, page } = await open(W, H, '/today', { now: new Date(2026,2,10,9,0), init: [() => localStorage.setItem('tallowind-onboarding-seen','1')], reducedMotion: 'reduce' });
  const at = (id) => page.waitForFunction(RING_CHECK, id, { polling: 100, timeout: 15000 });
  const shot = async (n) => { await page.waitForTimeout(800); await page.screenshot({ path: `/tmp/shots/${W}-${n}.png` }); };
  await page.locator('[data-show-me="taskDone"]').click();
  await at('today.add'); await shot('today-add');
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill('Water the plants'); await quick.press('Enter');
  await at('today.tick'); await shot('today-tick');
  await page.getByRole('checkbox', { name: 'Water the plants' }).click();
  await page.getByRole('button', { name: 'Skip', exact: true }).click({ timeout: 3000 }).catch(() => {});
  await at('today.quests'); await shot('today-quests');
  await page.locator('[data-tour-primary]').click();
  await at('tasks.new'); await shot('tasks-new');
  await page.getByRole('button', { name: 'New task' }).first().click();
  await at('tasks.form.title');
  for (const id of ['tasks.form.difficulty', 'tasks.form.sphere', 'tasks.form.link', 'tasks.form.save']) { await page.locator('[data-tour-primary]').click(); await at(id); }
  await page.getByLabel('Title', { exact: true }).fill('Call the clinic');
  await page.getByRole('button', { name: 'Create task' }).click();
  await at('tasks.open'); await shot('tasks-open');
  await page.evaluate(() => { const r = JSON.parse(localStorage.getItem('tallowind-tour')); });
  await page.locator('[data-tour-primary]').count();
  // skip to goals
  await page.getByRole('button', { name: 'Skip step' }).click();
  await at('tasks.edit').catch(() => {});
  await page.getByRole('button', { name: 'Skip step' }).click();
  await at('goals.new'); await shot('goals-new');
  await page.getByRole('button', { name: 'New goal' }).first().click();
  await at('goals.form.title');
  for (const id of ['goals.form.deadline', 'goals.form.stages', 'goals.form.check', 'goals.form.save']) { await page.locator('[data-tour-primary]').click(); await at(id); }
  await page.getByLabel('Name', { exact: true }).fill('Run 21 km by June');
  await page.getByRole('button', { name: 'Create goal' }).click();
  await at('goals.firstStep');
  await page.getByLabel('Title', { exact: true }).fill('Buy running shoes');
  await page.getByRole('button', { name: 'Create task' }).click();
  await at('goals.open'); await shot('goals-open');
  await page.goto(page.url().replace(/\/[^/]*$/, '/guide'));
  await page.locator('[data-guide-show-me="schedule"]').click();
  await at('schedule.slot'); await shot('schedule-slot');
  await context.close();
});
