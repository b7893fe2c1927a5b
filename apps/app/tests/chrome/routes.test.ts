import fs from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  archiveItem, bottomItems, createMenuOrder, createSteps, isNavActive, isOverlayRoute, navItems, resolveNavStep, screenTitle, splitHref,
} from '@/chrome/nav';
import * as LABELS from '@/chrome/texts';
import { breakpointFor } from '@/chrome/breakpoint';
import { breadcrumbs, reportedBarHeight, routeAnimates, storedSidebarWidth, titleBarInset } from '@/chrome/chrome';
import { scrollKey } from '@/chrome/nav';
import type { TabId } from '@/rules/tab-bar';
import { isRoute, parentRoute, ROUTES } from '@/routes';

const appDir = path.resolve(__dirname, '../../app');
// The files the route declaration stands for, and the two that serve no path of their own.
const FILES = [...ROUTES.map((r) => (r === '/' ? 'index' : r.slice(1))), '_layout', '+not-found'];

describe('route table', () => {
  it('has exactly one file per route', () => {
    const found: string[] = [];
    const walk = (dir: string) => {
      for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, e.name);
        if (e.isDirectory()) walk(p);
        else found.push(path.relative(appDir, p).replace(/\.tsx$/, ''));
      }
    };
    walk(appDir);
    expect(found.sort()).toEqual(FILES.sort());
  });

  it.each([
    ['/', true], ['/goals/g1/stages/s1?x=1', true], ['/tasks/t1#top', true], ['/schedule?day=2026-01-02', true],
    ['', false], ['/goals/g1/stages', false], ['/goals/', false], ['/tasks/a/b', false], ['/today/', false], ['/todayx', false],
  ])('isRoute(%s) = %s', (p, want) => expect(isRoute(p)).toBe(want));

  it.each([
    ['/tasks/t1', '/tasks'], ['/goals/g1/stages/s1', '/goals/g1'], ['/goals/new?x=1', '/goals'], ['/habits/h1/', '/habits'], ['/nope/deeper', '/'],
  ])('parentRoute(%s) = %s', (p, want) => expect(parentRoute(p)).toBe(want));

  it.each([
    ['tasks/new', true], ['/goals/new', true], ['/habits/new?x=1', true], ['rewards/new', true],
    ['/tasks', false], ['/tasks/abc', false], ['/mytasks/new', false], ['/schedule', false],
  ])('isOverlayRoute(%s) = %s', (p, want) => expect(isOverlayRoute(p)).toBe(want));

  it('titles', () => {
    const cases: [string, string][] = [
      ['/', 'tallowind'], ['/tasks', 'Tasks · tallowind'], ['/goals/new', 'New goal · tallowind'],
      ['/goals/g1/stages/s1', 'Stage · tallowind'], ['/habits/h1', 'Habit · tallowind'], ['/about', 'tallowind'],
      ['/licenses', 'tallowind'], ['/settings', 'Settings · tallowind'], ['/delete-account', 'Delete account · tallowind'],
      ['/nope/deeper', 'tallowind'],
    ];
    for (const [p, want] of cases) expect(screenTitle(p, 'en'), p).toBe(want);
    expect(screenTitle('/tasks', 'de')).toBe('Aufgaben · tallowind');
  });

  it.each<[string, unknown, unknown]>([
    ['NAV_LABELS', navItems('en').map((i) => i.label), ['Today', 'Tasks', 'Schedule', 'Habits', 'Goals', 'Rewards', 'Stats', 'Agent']],
    ['BOTTOM_LABELS', bottomItems('en').map((i) => i.label), ['Settings', 'Profile']],
    ['ARCHIVE_LABEL', archiveItem('de').label, 'Archiv'],
    ['ITEM_LABEL', LABELS.ITEM_LABEL.en, { goals: 'Goal', tasks: 'Task', habits: 'Habit', rewards: 'Reward' }],
    ['NEW_ITEM_LABEL', LABELS.NEW_ITEM_LABEL.en, { goals: 'New goal', tasks: 'New task', habits: 'New habit', rewards: 'New reward' }],
    ['single labels', [LABELS.PROGRESS_LABEL, LABELS.ACCOUNT_LABEL, LABELS.GUIDE_LABEL, LABELS.SPHERES_LABEL, LABELS.ABOUT_LABEL, LABELS.LICENSES_LABEL,
      LABELS.DELETE_ACCOUNT_LABEL, LABELS.NEW_LABEL, LABELS.STAGE_LABEL].map((x) => x?.en),
    ['Progress', 'Account', 'Guide', 'Spheres', 'About tallowind', 'Licenses', 'Delete account', 'New', 'Stage']],
    ['BRAND_LABEL', LABELS.BRAND_LABEL, 'tallowind Beta'],
  ])('the entries and titles read %s', (_n, got, want) => expect(got).toEqual(want));

  it('active entry', () => {
    expect(isNavActive('/goals', '/goals/abc/stages/xyz')).toBe(true);
    expect(isNavActive('/settings', '/guide')).toBe(true);
    expect(isNavActive('/settings', '/licenses')).toBe(true);
    expect(isNavActive('/today', '/')).toBe(true);
    expect(isNavActive('/tasks', '/today')).toBe(false);
    expect(isNavActive('/goals', '/goalsx')).toBe(false);
  });
});

describe('create menu', () => {
  it('puts the current section first', () => {
    expect(createMenuOrder('/goals/abc')[0]).toBe('goal');
    expect(createMenuOrder('/schedule')[0]).toBe('block');
    expect(createMenuOrder('/today')).toEqual(['task', 'goal', 'habit', 'reward', 'block', 'template']);
  });
  it('pushes the list below the creation route only when needed', () => {
    expect(createSteps('goal', '/goals')).toEqual({ push: ['/goals/new'] });
    expect(createSteps('goal', '/today')).toEqual({ push: ['/goals', '/goals/new'] });
    expect(createSteps('block', '/schedule')).toEqual({ params: { add: 'block' } });
    expect(createSteps('block', '/today')).toEqual({ push: ['/schedule?add=block'] });
  });
  it('splits an address', () => {
    expect(splitHref('/a?x=1&&y&z=%20b')).toEqual({ path: '/a', params: { x: '1', y: '', z: ' b' } });
    expect(splitHref('/a?bad=%E0')).toEqual({ path: '/a', params: { bad: '%E0' } });
  });
});

describe('history step', () => {
  const s = (stack: string[], pos: number) => ({ stack, pos });
  it.each([
    ['same path', s(['/a'], 0), '/a', null, s(['/a'], 0)],
    ['push', s(['/a'], 0), '/b', 'push', s(['/a', '/b'], 1)],
    ['browser back', s(['/a', '/b'], 1), '/a', null, s(['/a', '/b'], 0)],
    ['browser forward', s(['/a', '/b'], 0), '/b', null, s(['/a', '/b'], 1)],
    ['replace', s(['/a', '/b'], 1), '/c', 'replace', s(['/a', '/c'], 1)],
    ['push drops forward entries', s(['/a', '/b', '/c'], 0), '/d', 'push', s(['/a', '/d'], 1)],
    ['push to the previous path still pushes', s(['/a', '/b'], 1), '/a', 'push', s(['/a', '/b', '/a'], 2)],
  ] as const)('%s', (_n, from, p, call, want) => expect(resolveNavStep(from as never, p, call)).toEqual(want));
});

describe('width tiers', () => {
  it.each([
    [0, 'mobile', false, false, false],
    [389, 'mobile', true, false, true],
    [767, 'mobile', true, false, true],
    [768, 'tablet', true, false, false],
    [1000, 'tablet', true, false, false],
    [1024, 'desktop', true, false, false],
    [1100, 'desktop', false, true, false],
    [1280, 'desktop', false, false, false],
  ])('%i px', (w, tier, narrow, isTablet, isMobile) => {
    const b = breakpointFor(w, 800);
    expect([b.tier, b.isNarrow, b.isTablet, b.isMobile]).toEqual([tier, narrow, isTablet, isMobile]);
    expect(b.isSmallMobile).toBe(w > 0 && w < 390);
  });
});

describe('layout state and title bar', () => {
  it('clamps the stored sidebar width', () => {
    expect(storedSidebarWidth('500')).toBe(320);
    expect(storedSidebarWidth('100')).toBe(180);
    expect(storedSidebarWidth('200.6')).toBe(201);
    expect(storedSidebarWidth(null)).toBe(264);
    expect(storedSidebarWidth('wide')).toBe(264);
  });
  it('reports the bar height and keeps clear of the window buttons', () => {
    expect(reportedBarHeight(1.25)).toBe(65);
    expect(titleBarInset(true, true, 1)).toBe(24);
    expect(titleBarInset(true, true, 1.4)).toBe(8);
    expect(titleBarInset(false, true, 1)).toBe(8);
    expect(titleBarInset(true, false, 1)).toBe(8);
  });
  it('breadcrumbs', () => {
    const labels = (p: string, titles = {}, parent = false) => breadcrumbs(p, 'en', titles, parent).map((c) => c.label);
    expect(labels('/goals/new')).toEqual(['Goals', 'New goal']);
    expect(labels('/tasks/gone')).toEqual(['Tasks', '...']);
    expect(labels('/tasks/new', {}, true)).toEqual(['Tasks', 'New subtask']);
    expect(labels('/goals/g/stages/s', { goal: () => 'Run', stage: () => 'Base' })).toEqual(['Goals', 'Run', 'Base']);
    expect(labels('/licenses')).toEqual(['Settings', 'About tallowind', 'Licenses']);
    expect(labels('/')).toEqual(['Today']);
  });
  it('shares one scroll offset between a list and its creation overlay', () => {
    expect(scrollKey('/tasks/new')).toBe('/tasks');
    expect(scrollKey('/tasks/abc')).toBe('/tasks/abc');
  });
});

describe('route transition', () => {
  const tabs: TabId[] = ['today', 'tasks', 'schedule', 'habits', 'progress'];
  it.each([
    ['/tasks', '/tasks/new', false],
    ['/tasks/new', '/tasks', false],
    ['/goals', '/stats', false],
    ['/today', '/goals', true],
    ['/today', '/today', false],
  ])('%s -> %s', (a, b, want) => expect(routeAnimates(a, b, tabs, false)).toBe(want));
  it('never animates with reduced motion or on the first render', () => {
    expect(routeAnimates('/today', '/goals', tabs, true)).toBe(false);
    expect(routeAnimates(null, '/goals', tabs, false)).toBe(false);
  });
});
