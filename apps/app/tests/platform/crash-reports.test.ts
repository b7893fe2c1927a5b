// The crash-report privacy filter: what of an event and its breadcrumbs may leave the device.
import { expect, test } from 'vitest';
import { crashReportingAvailable, scrubBreadcrumb, scrubEvent, stripUrl } from '@/platform/crash-reports';

test('no destination in this build', () => {
  expect(crashReportingAvailable).toBe(false);
});

test('addresses lose their query and fragment', () => {
  expect(stripUrl('/goals/42?tab=plans#top')).toBe('/goals/42');
  expect(stripUrl('/today')).toBe('/today');
});

test('events keep no identity, extras, query strings or unknown breadcrumbs', () => {
  const event = scrubEvent({
    message: 'boom',
    user: { email: 'a@b.c' },
    extra: { goal: 'secret' },
    request: { url: 'https://x.app/tasks?q=doctor', headers: { cookie: 'c' } },
    breadcrumbs: [
      { category: 'navigation', type: 'nav', level: 'info', timestamp: 1, data: { from: '/a?x=1', to: '/b#c' }, message: 'm' },
      { category: 'fetch', data: { url: 'https://api.example.com:8443/rows?id=1', method: 'GET', status_code: 200, body: 'x' } },
      { category: 'xhr', data: { url: '/relative', method: 'GET' } },
      { category: 'console', data: { arguments: ['task title'] } },
      { category: 'ui.click', message: 'button' },
    ],
  });
  expect(event).toEqual({
    message: 'boom',
    request: { url: 'https://x.app/tasks' },
    breadcrumbs: [
      { category: 'navigation', type: 'nav', level: 'info', timestamp: 1, data: { from: '/a', to: '/b' } },
      { category: 'fetch', type: undefined, level: undefined, timestamp: undefined, data: { url: 'https://api.example.com:8443', method: 'GET', status_code: 200 } },
    ],
  });
  expect(scrubEvent({ request: { method: 'GET' } })).toEqual({});
  expect(scrubBreadcrumb({ category: 'fetch', data: {} })).toBeNull();
});
