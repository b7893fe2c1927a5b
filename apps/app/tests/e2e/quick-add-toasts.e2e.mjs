// A new user's first minutes on Today with the mouse and keyboard: a press on the quick add's day chip leaves the
// typing in the field, shortcuts work from the chip itself, a return to Today drops the old toast and sets the chip
// back, each add is said through the page's live region, and one key reaches a toast's Undo, which stays while it
// holds focus.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open, waitPath } from './shell-harness.mjs';

const NOW = new Date(2026, 2, 10, 10, 0); // 10 March 2026, 10:00 local
const go = async (page, href) => {
  await page.locator(`[data-nav="${href}"]`).click();
  await waitPath(page, href);
  await page.locator(`[data-screen="${href.slice(1)}"]`).waitFor();
};
const toastText = (page) => page.evaluate(() => [...document.querySelectorAll('[role=status]')].map((e) => e.textContent.trim()).join(' | '));
const focused = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a ? { label: a.getAttribute('aria-label'), text: a.textContent.trim(), action: a.hasAttribute('data-toast-action') } : null;
});
// Resolves after the page's scheduler has run twice (React renders and runs effects from message events, which
// the paused clock does not hold).
const afterRender = () => new Promise((done) => {
  const c = new MessageChannel();
  let n = 0;
  c.port1.onmessage = () => (++n < 3 ? c.port2.postMessage(0) : done());
  c.port2.postMessage(0);
});
const formOpen = (page) => page.locator('[data-screen="task-form"]').count();

test('quick add: the day chip keeps the typing in the field; a return sets the chip back and drops the toast', async () => {
  const { context, page } = await open(1280, 860, '/today', { now: NOW });
  await page.locator('[data-screen="today"]').waitFor();
  const quick = page.getByLabel('New task', { exact: true });
  const chip = page.getByRole('button', { name: /^New tasks go to / });

  await chip.click();
  await page.getByRole('button', { name: 'New tasks go to Tomorrow. Tap to switch' }).waitFor();
  await page.keyboard.type('Plan the week ahead');
  assert.equal(await formOpen(page), 0, 'no single-key shortcut fired while typing after the chip');
  assert.equal(await quick.inputValue(), 'Plan the week ahead');
  await page.keyboard.press('Enter');
  await page.getByRole('status').getByText('Added to Tomorrow: Plan the week ahead').waitFor();
  assert.equal(await page.locator('[data-live-region]').textContent(), 'Added to Tomorrow: Plan the week ahead');

  // Reached by Tab, the chip is a button like any other: a sequence works from it.
  await quick.focus();
  await page.keyboard.press('Tab');
  assert.match((await focused(page)).label ?? '', /^New tasks go to /);
  await page.keyboard.press('g');
  await page.keyboard.press('h');
  await waitPath(page, '/habits');

  await go(page, '/today');
  await page.getByRole('button', { name: 'New tasks go to Today. Tap to switch' }).waitFor();
  assert.equal(await toastText(page), '', 'the toast came back with the screen');
  await context.close();
});

test("a completion's toast: gone after a return; Z reaches its Undo, which stays while focused", async () => {
  const { context, page } = await open(1280, 860, '/today');
  await page.clock.install({ time: NOW });
  await page.reload();
  await page.locator('[data-screen="today"]').waitFor();
  const quick = page.getByLabel('New task', { exact: true });
  // Each add is said through the live region that was there before it, though adding to today shows no toast.
  await page.evaluate(() => (document.querySelector('[data-live-region][aria-live="polite"]').dataset.seen = 'before'));
  for (const title of ['Water the plants', 'Call the clinic']) {
    await quick.fill(title);
    await quick.press('Enter');
    await page.getByRole('checkbox', { name: title }).waitFor();
    await page.waitForFunction((t) => {
      const r = document.querySelector('[data-live-region][aria-live="polite"]');
      return r?.dataset.seen === 'before' && r.textContent === `Added: ${t}`;
    }, title, { timeout: 5000 });
  }
  const complete = async (title) => {
    await page.getByRole('checkbox', { name: title }).click();
    await page.getByRole('button', { name: 'Skip' }).click();
    await page.getByRole('status').getByText('+25 XP').waitFor();
  };

  await complete('Water the plants');
  await go(page, '/tasks');
  await go(page, '/today');
  assert.equal(await toastText(page), '', 'the completion toast came back with the screen');

  await complete('Call the clinic');
  await page.keyboard.press('z');
  assert.deepEqual(await focused(page), { label: null, text: 'Undo', action: true });
  // Held while it has focus, past its five seconds (the clock stands still but for these moves).
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 50);
  await page.clock.runFor(8000);
  assert.match(await toastText(page), /\+25 XP/);
  // Let go, it has its full time again, then leaves.
  await page.getByRole('checkbox', { name: 'Water the plants' }).focus();
  await page.evaluate(afterRender);
  await page.clock.runFor(4000);
  assert.match(await toastText(page), /\+25 XP/);
  await page.clock.resume();
  await page.getByRole('status').filter({ hasText: '+25 XP' }).waitFor({ state: 'detached', timeout: 15000 });

  await page.getByRole('checkbox', { name: 'Water the plants' }).click();
  await page.getByRole('checkbox', { name: 'Water the plants', checked: false }).waitFor();
  await complete('Water the plants');
  const box = page.getByRole('checkbox', { name: 'Water the plants' });
  await box.focus();
  await page.keyboard.press('z');
  await page.keyboard.press('Enter');
  await page.getByRole('checkbox', { name: 'Water the plants', checked: false }).waitFor();
  assert.equal((await focused(page)).label, 'Water the plants', 'focus went back to the check box after Undo');
  await context.close();
});
