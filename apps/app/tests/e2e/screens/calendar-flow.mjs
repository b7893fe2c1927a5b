// The calendar link in a plain browser tab: a browser never links a calendar (the grant is used only
// inside the desktop shell), so the settings show neither calendar section and nothing asks the
// calendar service for anything.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { open } from '../shell-harness.mjs';

test('a plain web page has no calendar sections and makes no calendar requests', async () => {
  const { context, page } = await open(1440, 900, '/settings');
  const asked = [];
  page.on('request', (r) => {
    if (/oauth2|calendar\/v3|googleapis/.test(r.url())) asked.push(r.url());
  });
  try {
    await page.getByRole('heading', { name: 'Sync' }).waitFor();
    assert.equal(await page.getByRole('heading', { name: 'Google Calendar' }).count(), 0);
    assert.equal(await page.getByRole('heading', { name: 'Calendars' }).count(), 0);
    await page.goto(page.url().replace('/settings', '/schedule'));
    await page.locator('[data-tier]').waitFor();
    assert.deepEqual(asked, []);
  } finally {
    await context.close();
  }
});
