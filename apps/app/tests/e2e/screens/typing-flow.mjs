// Keys typed into a field and a click on the next control at once, with the page's main thread held busy
// (a script that spins for most of every few milliseconds): every key lands in the field it was typed in,
// in order, and the saved task and goal hold the text whole. The window's round with X input is
// typing-window.mjs.
import { test } from 'node:test';
import { navigate, open, settles } from '../shell-harness.mjs';

// Spins 50 ms of every 55 ms until stopped: each event waits behind a busy task, as on a loaded machine.
const BUSY = () => {
  window.__busy = setInterval(() => {
    const end = performance.now() + 50;
    while (performance.now() < end);
  }, 5);
};
const idle = () => clearInterval(window.__busy);
// Read after the first field's click: a click on a control still moving in (the form opens with a short
// scale) is retried by the driver after scrolling it into view, which moves everything below it.
const centre = async (loc) => {
  const b = await loc.boundingBox();
  return [b.x + b.width / 2, b.y + b.height / 2];
};

test('typed keys land whole and in order in a busy page, then a click at once', async () => {
  const { context, page } = await open(1280, 900, '/tasks/new', { now: new Date(2026, 2, 10, 9, 0) });
  await page.getByLabel('Title', { exact: true }).fill('Busy estimate');
  await page.getByRole('button', { name: 'Advanced' }).click();
  const estimate = page.getByLabel('Time estimate', { exact: true });
  const high = page.getByText('High', { exact: true });
  await high.scrollIntoViewIfNeeded();
  await estimate.click();
  const at = await centre(high);
  await page.evaluate(BUSY);
  await page.keyboard.type('90');
  await page.mouse.click(...at);
  await page.evaluate(idle);
  await settles(() => estimate.inputValue(), '90');
  await page.getByRole('button', { name: 'Create task' }).click();
  await page.getByText('Busy estimate', { exact: true }).first().click();
  await settles(() => page.getByLabel('Time estimate', { exact: true }).inputValue(), '90');
  await page.locator('[data-screen="task-detail"]').getByText('High', { exact: true }).waitFor();

  await navigate(page, '/goals/new');
  const name = page.getByLabel('Name', { exact: true });
  const description = page.getByLabel('Description', { exact: true });
  await description.waitFor();
  await name.click();
  const there = await centre(description);
  await page.evaluate(BUSY);
  await page.keyboard.type('Run 21 km by June');
  await page.mouse.click(...there);
  await page.keyboard.type('Twice a week');
  await page.evaluate(idle);
  await settles(() => name.inputValue(), 'Run 21 km by June');
  await settles(() => description.inputValue(), 'Twice a week');
  await context.close();
});
