import { describe, expect, it } from 'vitest';
import {
  activeTab, dropSlot, isProgressSection, isTabRoot, moveTab, progressSections, setSlot, setStart, slotDuringMove,
  claimsTabDrag, tabAtX, tabLabelSize, tabMeta, tabSlotWidth,
} from '@/chrome/tabs';
import { normalizeTabConfig, type TabBarConfig } from '@/rules/tab-bar';

describe('tab configuration', () => {
  it('normalises anything into five distinct tabs and a start among them', () => {
    expect(normalizeTabConfig({ tabs: ['agent', 'agent', 'bogus', 'stats'], start: 'bogus' })).toEqual({
      tabs: ['agent', 'stats', 'tasks', 'schedule', 'today'], start: 'today',
    });
    expect(normalizeTabConfig({ tabs: ['stats', 'goals', 'rewards', 'agent', 'habits', 'today', 'tasks'] }).tabs).toEqual([
      'stats', 'goals', 'rewards', 'agent', 'habits',
    ]);
    expect(normalizeTabConfig({ tabs: ['stats', 'goals', 'rewards', 'agent', 'habits'] }).start).toBe('stats');
    for (const raw of [null, 'x', 7, { tabs: 'today' }]) expect(normalizeTabConfig(raw)).toEqual({ tabs: ['tasks', 'schedule', 'today', 'habits', 'progress'], start: 'today' });
  });

  const base: TabBarConfig = { tabs: ['tasks', 'schedule', 'today', 'habits', 'progress'], start: 'today' };
  it('edits slots without changing the input', () => {
    expect(setSlot(base, 0, 'habits')).toEqual({ tabs: ['habits', 'schedule', 'today', 'tasks', 'progress'], start: 'today' });
    expect(setSlot(base, 2, 'agent')).toEqual({ tabs: ['tasks', 'schedule', 'agent', 'habits', 'progress'], start: 'agent' });
    expect(setSlot(base, 9, 'agent')).toBe(base);
    expect(setSlot(base, 0, 'tasks')).toBe(base);
    expect(moveTab({ tabs: ['a', 'b', 'c', 'd', 'e'] as never, start: 'a' as never }, 0, 4).tabs).toEqual(['b', 'c', 'd', 'e', 'a']);
    expect(moveTab(base, 0, 5)).toBe(base);
    expect(setStart(base, 'habits').start).toBe('habits');
    expect(setStart(base, 'agent')).toBe(base);
    expect(base.tabs).toEqual(['tasks', 'schedule', 'today', 'habits', 'progress']);
  });

  it('finds the tab of a path', () => {
    const tabs = ['today', 'tasks', 'schedule', 'habits', 'progress'] as const;
    expect(activeTab('/rewards', tabs as never)).toBe('progress');
    expect(isTabRoot('/rewards', tabs as never)).toBe(true);
    expect(activeTab('/goals/abc', tabs as never)).toBe('progress');
    expect(isTabRoot('/goals/abc', tabs as never)).toBe(false);
    expect(isTabRoot('/', tabs as never)).toBe(true);
    expect(activeTab('/agent', tabs as never)).toBe(null);
    expect(isProgressSection('/stats', tabs as never)).toBe(true);
    expect(progressSections(['goals', 'rewards', 'stats', 'progress', 'today'])).toEqual([]);
  });

  it('gesture maths', () => {
    expect(tabAtX(10, 0, 5)).toBe(0);
    expect(tabAtX(399, 400, 5)).toBe(4);
    expect(tabAtX(-5, 400, 5)).toBe(0);
    expect(dropSlot(1, 150, 0, 5)).toBe(1);
    expect(dropSlot(1, 150, 76, 5)).toBe(3);
    expect(dropSlot(1, 1000, 76, 5)).toBe(4);
    expect([0, 1, 2, 3, 4].map((i) => slotDuringMove(i, 1, 3))).toEqual([0, 3, 1, 2, 4]);
    expect([0, 1, 2, 3, 4].map((i) => slotDuringMove(i, 3, 1))).toEqual([0, 2, 3, 1, 4]);
  });

  it.each([
    [6, false], [-6, false], [6.5, true], [-7, true], [0, false],
  ])('a sideways move of %d px claims a drag: %s', (dx, claims) => {
    expect(claimsTabDrag(dx)).toBe(claims);
  });

  it('slot width leaves out the side padding and never goes negative', () => {
    expect(tabSlotWidth(394, 5)).toBe(78);
    expect(tabSlotWidth(2, 5)).toBe(0);
    expect(tabSlotWidth(104, 0)).toBe(100);
  });

  it('label sizes and presentation', () => {
    expect(tabLabelSize(320, 5, 9)).toBe(10);
    expect(tabLabelSize(320, 5, 20)).toBe(9);
    expect(tabLabelSize(414, 5, 6)).toBe(12);
    expect(tabMeta('en').progress).toEqual({ label: 'Progress', symbol: 'trending_up' });
    expect(tabMeta('en').today.label).toBe('Today');
  });
});
