// Reminders in chromium on a fixed clock: the settings switch asks for the permission first (refused, the
// switch stays off and the page says notifications are blocked; granted, it turns on), then a task's
// deadline reminder is shown at its time through the browser, once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open } from '../shell-harness.mjs';

const NOW = new Date(2026, 2, 10, 10, 0); // 10 March 2026, 10:00 local

test('reminders in the browser: permission first, then one reminder at its time', async () => {
  const { context, page } = await open(1280, 860, '/settings', { reducedMotion: 'reduce' });
  // Every reminder the page shows, through the service worker's registration or a page notification.
  await page.addInitScript(() => {
    const shown = (window.__shown = []);
    const reg = ServiceWorkerRegistration.prototype.showNotification;
    ServiceWorkerRegistration.prototype.showNotification = function (title, options) {
      shown.push({ title, tag: options?.tag, url: options?.data?.url });
      return reg.call(this, title, options);
    };
    const Page = window.Notification;
    window.Notification = class extends Page {
      constructor(title, options) {
        super(title, options);
        shown.push({ title, tag: options?.tag });
      }
    };
  });
  await page.clock.install({ time: NOW });
  await page.reload();
  const reminders = page.getByRole('switch', { name: 'Reminders' });
  await reminders.waitFor();

  // Refused: the switch stays off.
  await reminders.click();
  await page.getByText('Notifications are blocked for tallowind').waitFor();
  assert.equal(await reminders.getAttribute('aria-checked'), 'false');
  // Granted: it turns on.
  await context.grantPermissions(['notifications']);
  await reminders.click();
  await page.waitForFunction(() => document.querySelector('[role=switch][aria-label="Reminders"]')?.getAttribute('aria-checked') === 'true');

  // Deadline reminders only, at 10:30.
  await page.evaluate(() => {
    const prefs = JSON.parse(localStorage.getItem('tallowind-notification-prefs'));
    const off = { enabled: false, time: '10:00' };
    Object.assign(prefs, { task: { before: false, beforeMinutes: 10, atStart: false }, deadline: { enabled: true, time: '10:30' }, streak: off, dailyPlan: off, dailyReview: off, finishLine: off, comeback: { enabled: false } });
    localStorage.setItem('tallowind-notification-prefs', JSON.stringify(prefs));
  });
  await page.goto(new URL('/today', page.url()).href);
  const quick = page.getByLabel('New task', { exact: true });
  await quick.fill('Pay the rent');
  await quick.press('Enter');
  await page.getByRole('checkbox', { name: 'Pay the rent' }).waitFor();
  await page.clock.runFor(2000);
  assert.deepEqual(await page.evaluate(() => window.__shown), []);

  await page.clock.fastForward('30:00');
  await page.waitForFunction(() => window.__shown.length > 0);
  const [first] = await page.evaluate(() => window.__shown);
  assert.equal(first.title, 'Due today: Pay the rent');
  assert.match(first.tag, /^deadline:task:/);
  await page.clock.fastForward('02:00:00');
  assert.equal(await page.evaluate(() => window.__shown.length), 1);
  await context.close();
});
