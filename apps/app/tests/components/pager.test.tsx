// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';

vi.mock('react-native-svg', () => import('./svgStub'));
import { claimsSwipe, isProgressHosted, progressSections, progressStartHref, swipeStep } from '@/components/pager';

describe('progress pager', () => {
  it('hosts the sections that are not tabs of their own', () => {
    expect(progressSections(['today', 'tasks', 'goals', 'habits', 'progress'])).toEqual(['rewards', 'stats']);
    const one = progressSections(['goals', 'rewards', 'today', 'tasks', 'progress']);
    expect(one).toEqual(['stats']);
    expect(isProgressHosted(true, 'progress', one)).toBe(false);
    expect(isProgressHosted(true, 'progress', ['rewards', 'stats'])).toBe(true);
    expect(isProgressHosted(false, 'progress', ['rewards', 'stats'])).toBe(false);
  });

  it.each([
    [['today', 'tasks', 'habits', 'schedule', 'progress'], 'rewards', '/rewards'],
    [['today', 'tasks', 'stats', 'habits', 'progress'], 'stats', '/goals'],
    [['today', 'goals', 'stats', 'habits', 'progress'], null, '/rewards'],
    [['goals', 'rewards', 'stats', 'today', 'tasks'], 'stats', '/goals'],
    [['today', 'tasks', 'habits', 'schedule', 'progress'], 'bogus', '/goals'],
  ])('start href for %j with %s stored is %s', (tabs, stored, href) => expect(progressStartHref(tabs, stored)).toBe(href));

  it('claims only clearly sideways drags and steps past 60 px', () => {
    expect(claimsSwipe(13, 6)).toBe(true);
    expect(claimsSwipe(13, 7)).toBe(false);
    expect(claimsSwipe(12, 0)).toBe(false);
    expect([-50, -70, 70, 60].map(swipeStep)).toEqual([null, 'next', 'prev', null]);
  });
});
