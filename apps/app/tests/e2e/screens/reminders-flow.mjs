// Reminders in chromium: on a fixed clock the settings switch asks for the permission first (refused, the
// switch stays off and the page says notifications are blocked; granted, it turns on), then a task's
// deadline reminder is shown at its time through the browser, once; and the service worker answers a
// synthetic push (delivered through the browser's devtools protocol) from the page's copy of its plan.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open, useFullBrowser } from '../shell-harness.mjs';

// The headless shell shows no notifications.
useFullBrowser();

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

test('the service worker answers a synthetic push with the reminder due, and a push payload is never read', async () => {
  const { context, page } = await open(1000, 700, '/today');
  await context.grantPermissions(['notifications']);
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The page's copy of its plan, as the web-push mirror writes it: one reminder in 5 s, one in an hour.
  const soon = new Date(Date.now() + 5000).toISOString();
  await page.evaluate(
    (plan) =>
      new Promise((done, fail) => {
        const open = indexedDB.open('tallowind-push', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('reminders');
        open.onerror = () => fail(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('reminders', 'readwrite');
          tx.objectStore('reminders').put(plan, 'planned');
          tx.oncomplete = () => (open.result.close(), done());
        };
      }),
    [
      { id: 'deadline:task:t1:soon', at: soon, title: 'Due today: Pay the rent', body: 'Task deadline', url: '/tasks/t1' },
      { id: 'later', at: new Date(Date.now() + 3_600_000).toISOString(), title: 'Later', body: '', url: '/' },
    ],
  );
  const cdp = await context.newCDPSession(page);
  const registrations = [];
  cdp.on('ServiceWorker.workerRegistrationUpdated', (e) => registrations.push(...e.registrations));
  await cdp.send('ServiceWorker.enable');
  for (let i = 0; i < 50 && !registrations.some((r) => !r.isDeleted); i++) await new Promise((r) => setTimeout(r, 100));
  const reg = registrations.find((r) => !r.isDeleted);
  assert.ok(reg, 'the service worker is registered');
  const origin = new URL(page.url()).origin;
  const shownTitles = () => page.evaluate(async () => (await (await navigator.serviceWorker.ready).getNotifications()).map((n) => [n.title, n.tag, n.data?.url]));
  const until = async (test, tries = 100) => {
    for (let i = 0; i < tries; i++) {
      const list = await shownTitles();
      if (test(list)) return list;
      await new Promise((r) => setTimeout(r, 100));
    }
    return shownTitles();
  };

  // A push delivered while the worker is starting or stopping can be dropped by the browser: deliver it again
  // then (a second push shows the same reminder under its own tag).
  const push = async (data, test) => {
    let list = [];
    for (let attempt = 0; attempt < 3 && !test(list); attempt++) {
      await cdp.send('ServiceWorker.deliverPushMessage', { origin, registrationId: reg.registrationId, data });
      list = await until(test, 50);
    }
    return list;
  };
  const shown = await push('{not json', (l) => l.length > 0);
  assert.deepEqual(shown, [['Due today: Pay the rent', 'deadline:task:t1:soon', '/tasks/t1']]);
  // With the worker's database gone, a push still shows something: the English fallback.
  await page.evaluate(() => new Promise((done) => (indexedDB.deleteDatabase('tallowind-push').onsuccess = done)));
  const after = await push('', (l) => l.some((n) => n[1] === 'tallowind-reminder'));
  assert.deepEqual(after.find((n) => n[1] === 'tallowind-reminder'), ['tallowind', 'tallowind-reminder', undefined]);
  await context.close();
});
