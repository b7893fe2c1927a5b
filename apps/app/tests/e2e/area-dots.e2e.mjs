// The life-area lists of the forms show each area with its colour dot: the task form's drop-down and its field
// draw the same dots as the goal form's picker.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { navigate, open } from './shell-harness.mjs';

// Each option's name and the colour of the small round mark in it (null without one).
const dotsOf = (options) => options.map((o) => {
  const dot = [...o.querySelectorAll('*')].find((e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.width <= 12 && Math.abs(r.width - r.height) < 1 && getComputedStyle(e).backgroundColor !== 'rgba(0, 0, 0, 0)';
  });
  return [o.textContent.trim(), dot ? getComputedStyle(dot).backgroundColor : null];
});

test("the task form's life areas carry the goal form's colour dots", async () => {
  const { context, page } = await open(1280, 900, '/goals/new', { now: new Date(2026, 2, 10, 10, 0) });
  await page.locator('[data-screen="goal-form"]').waitFor({ timeout: 30000 });
  await page.getByRole('button', { name: /^Sphere/ }).first().click();
  const goal = await page.getByRole('listbox').getByRole('option').evaluateAll(dotsOf);
  assert.ok(goal.length >= 3 && goal.every(([, c]) => c), JSON.stringify(goal));

  await navigate(page, '/tasks/new');
  await page.locator('[data-screen="task-form"]').waitFor();
  await page.getByRole('button', { name: 'From goal' }).click();
  const items = page.locator('[data-task-dropdown="sphere"] [role=menuitem]');
  const task = await items.evaluateAll(dotsOf);
  assert.deepEqual(task, [['From goal', null], ...goal]);

  const [name, colour] = goal[1];
  await items.filter({ hasText: name }).click();
  const field = await page.getByRole('button', { name, exact: true }).evaluateAll(dotsOf);
  assert.deepEqual(field, [[name, colour]]);
  await context.close();
});
