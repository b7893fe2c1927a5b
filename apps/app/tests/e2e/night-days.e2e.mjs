// The app's day at night in Europe/Berlin, on a fixed page clock: at 02:30 and 03:30 (the day start is 04:00,
// so the logical day is still the date before) on an ordinary night and on the nights the clocks change.
// Quick add, the task form's Tomorrow chip and its date field's today mark, a weekly block from the schedule
// dialog, a day template applied, and Today's sections each give the day their rule names.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { open, settles, shots } from './shell-harness.mjs';

const ZONE = 'Europe/Berlin';
// The spring night has no 02:30: its first clock is 01:30, an hour before the gap. The autumn 02:30 is the second one.
const NIGHTS = [
  { name: 'ordinary', clocks: ['2026-03-11T01:30:00Z', '2026-03-11T02:30:00Z'], day: '2026-03-10', weekday: 'Tue', next: '2026-03-17',
    date: '10 Mar 2026', tomorrow: '12 Mar 2026', calendar: '2026-03-11', template: 'Work, 02:30-03:30' },
  { name: 'spring-forward', clocks: ['2026-03-29T00:30:00Z', '2026-03-29T01:30:00Z'], day: '2026-03-28', weekday: 'Sat', next: '2026-04-04',
    date: '28 Mar 2026', tomorrow: '30 Mar 2026', calendar: '2026-03-29', template: 'Work, 03:00-04:00' },
  { name: 'fall-back', clocks: ['2026-10-25T01:30:00Z', '2026-10-25T02:30:00Z'], day: '2026-10-24', weekday: 'Sat', next: '2026-10-31',
    date: '24 Oct 2026', tomorrow: '26 Oct 2026', calendar: '2026-10-25', template: 'Work, 02:30-03:30' },
];

const label = (loc) => loc.getAttribute('aria-label');
const field = (page, name) => page.getByRole('button', { name: new RegExp(`^${name}, `) });
const localHm = (iso) => new Intl.DateTimeFormat('en-GB', { timeZone: ZONE, hour: '2-digit', minute: '2-digit' }).format(new Date(iso));

async function goto(page, url, screen) {
  await page.goto(new URL(url, page.url()).href);
  await page.locator(`[data-screen="${screen}"]`).first().waitFor({ timeout: 30000 });
}

for (const night of NIGHTS) {
  for (const clock of night.clocks) {
    test(`${night.name} night at ${localHm(clock)} ${ZONE}`, async () => {
      const { context, page } = await open(1440, 900, '/today', { now: new Date(clock), timezoneId: ZONE });
      const tag = `${night.name}-${localHm(clock).replace(':', '')}`;

      // Quick add: due at the end of the logical day (03:59 of the next date, which the detail shows as that day
      // without a time), listed under Today, not overdue.
      await page.locator('[data-screen="today"]').waitFor();
      const input = page.getByLabel('New task', { exact: true });
      await input.fill('Night task');
      await input.press('Enter');
      await page.locator('[data-section="today"]').getByText('Night task').waitFor();
      assert.equal(await page.locator('[data-section="overdue"]').getByText('Night task').count(), 0);
      await page.screenshot({ path: path.join(shots, `night-today-${tag}.png`) });
      await page.locator('[data-section="today"]').getByText('Night task').click();
      await page.locator('[data-screen="task-detail"]').waitFor();
      await settles(() => label(field(page, 'Deadline')), `Deadline, ${night.date}`);

      // The task form: "Tomorrow 12:00" is the next calendar date; the date field marks the calendar date as today.
      await goto(page, '/tasks', 'tasks');
      await page.getByRole('button', { name: 'New task' }).first().click();
      await page.locator('[data-screen="task-form"]').waitFor();
      await page.getByRole('button', { name: 'Tomorrow 12:00' }).click();
      await settles(() => label(field(page, 'Deadline')), `Deadline, ${night.tomorrow}, 12:00`);
      await field(page, 'Deadline').click();
      await settles(() => page.locator('[aria-current="date"]').getAttribute('aria-label'), night.calendar);
      await page.keyboard.press('Escape');
      await page.locator('[aria-current="date"]').waitFor({ state: 'detached' });

      // A weekly busy block from the schedule dialog: titled, labelled and repeating on the logical day.
      await goto(page, `/schedule?view=week&add=block`, 'block-form');
      const dialog = page.locator('[data-screen="block-form"]');
      await page.getByRole('tab', { name: 'Busy', exact: true }).click();
      await page.getByRole('radio', { name: `Every week on ${night.weekday}` }).click();
      await dialog.screenshot({ path: path.join(shots, `night-block-${tag}.png`) });
      await page.getByRole('button', { name: /^Add( anyway)?$/ }).click();
      await dialog.waitFor({ state: 'detached' });
      await goto(page, `/schedule?view=week&day=${night.next}`, 'schedule');
      await page.locator(`[data-day-col="${night.next}"] [aria-label^="Busy, "]`).first().waitFor();

      // A template row 02:30-03:30 on the logical day keeps its hour, moved past the gap on the spring night.
      await goto(page, `/schedule?view=day&day=${night.day}`, 'schedule');
      await page.getByRole('button', { name: 'New template' }).click();
      await page.getByLabel('Name', { exact: true }).fill('Night');
      await page.getByLabel('From 1', { exact: true }).fill('02:30');
      await page.getByLabel('To 1', { exact: true }).fill('03:30');
      await page.getByRole('button', { name: 'Create template' }).click();
      await page.getByRole('button', { name: 'Apply Night' }).click();
      await page.locator(`[data-day-col="${night.day}"] [aria-label="${night.template}"]`).first().waitFor();
      await page.screenshot({ path: path.join(shots, `night-schedule-${tag}.png`) });
      await context.close();
    });
  }
}
