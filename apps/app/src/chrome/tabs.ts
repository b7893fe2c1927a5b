// The bottom tab bar: editing its configuration, where a path sits among the tabs, and the bar's
// geometry. Pure operations.
import { t, type Locale } from '@/i18n';
import { isTabId, TAB_IDS, type TabBarConfig, type TabId } from '@/rules/tab-bar';
import type { AppHref } from '@/routes';
import type { ShellIconName } from './icons/ShellIcon';
import { navItems, segments } from './nav';
import { PROGRESS_LABEL } from './texts';

export const TAB_BAR_HEIGHT = 58;
export const PROGRESS_SECTIONS = ['goals', 'rewards', 'stats'] as const;
export const tabHref = (id: TabId): AppHref => `/${id}`;

export function setSlot(config: TabBarConfig, index: number, tabId: TabId): TabBarConfig {
  if (index < 0 || index >= config.tabs.length || config.tabs[index] === tabId) return config;
  const tabs = config.tabs.slice();
  const was = tabs.indexOf(tabId);
  if (was >= 0) tabs[was] = tabs[index];
  tabs[index] = tabId;
  return { tabs, start: tabs.includes(config.start) ? config.start : tabId };
}

export function moveTab(config: TabBarConfig, from: number, to: number): TabBarConfig {
  const n = config.tabs.length;
  if (from === to || from < 0 || to < 0 || from >= n || to >= n) return config;
  const tabs = config.tabs.slice();
  const [moved] = tabs.splice(from, 1);
  tabs.splice(to, 0, moved);
  return { tabs, start: config.start };
}

export const setStart = (config: TabBarConfig, tabId: TabId): TabBarConfig =>
  config.tabs.includes(tabId) && config.start !== tabId ? { tabs: config.tabs, start: tabId } : config;

/** The progress sections that are not tabs of their own. */
export const progressSections = (tabs: readonly string[]) => PROGRESS_SECTIONS.filter((s) => !tabs.includes(s));

export function activeTab(path: string, tabs: readonly TabId[]): TabId | null {
  const first = segments(path)[0];
  if (isTabId(first) && tabs.includes(first)) return first;
  if (tabs.includes('progress') && first && (progressSections(tabs) as string[]).includes(first)) return 'progress';
  return null;
}

export function isProgressSection(path: string, tabs: readonly TabId[]): boolean {
  const segs = segments(path);
  return segs.length === 1 && tabs.includes('progress') && (progressSections(tabs) as string[]).includes(segs[0]);
}

export function isTabRoot(path: string, tabs: readonly TabId[]): boolean {
  const segs = segments(path);
  return segs.length === 0 || (segs.length === 1 && activeTab(path, tabs) !== null);
}

export const tabAtX = (x: number, width: number, count: number) =>
  width <= 0 ? 0 : Math.min(count - 1, Math.max(0, Math.floor((x / width) * count)));

export const dropSlot = (from: number, offset: number, step: number, count: number) =>
  step <= 0 ? from : Math.min(count - 1, Math.max(0, Math.round(from + offset / step)));

/** A drag while editing claims the gesture once the finger has moved this far sideways. */
export const TAB_DRAG_THRESHOLD = 6;
export const claimsTabDrag = (dx: number) => Math.abs(dx) > TAB_DRAG_THRESHOLD;
/** The bar's side padding, both sides together, left out of the slot width. */
export const TAB_BAR_PADDING = 4;
export const tabSlotWidth = (barWidth: number, count: number) => Math.max(0, barWidth - TAB_BAR_PADDING) / Math.max(1, count);

export function slotDuringMove(index: number, from: number, to: number): number {
  'worklet';
  if (index === from) return to;
  if (from < index && index <= to) return index - 1;
  if (to <= index && index < from) return index + 1;
  return index;
}

export function tabMeta(locale: Locale | string): Record<TabId, { label: string; symbol: ShellIconName }> {
  const items = navItems(locale);
  const out = {} as Record<TabId, { label: string; symbol: ShellIconName }>;
  for (const id of TAB_IDS) {
    const nav = items.find((i) => i.href === tabHref(id));
    out[id] = nav ? { label: nav.label, symbol: nav.symbol.web } : { label: t(PROGRESS_LABEL, locale), symbol: 'trending_up' };
  }
  return out;
}

/** Label size of every tab, from the window width and the longest label. */
export function tabLabelSize(windowWidth: number, count: number, longest: number): number {
  const base = windowWidth < 340 ? 10 : windowWidth < 380 ? 11 : 12;
  const slot = (windowWidth - 4) / Math.max(1, count);
  return Math.max(9, Math.min(base, Math.floor(slot / (0.6 * Math.max(1, longest)))));
}
