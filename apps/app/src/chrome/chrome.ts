// Pure rules of the chrome: title bar geometry and breadcrumbs, the stored sidebar width and when a
// route change animates.
import { t, type Locale } from '@/i18n';
import { routeOf, type AppHref } from '@/routes';
import { clampSidebarWidth, SidebarWidth } from '@/theme/tokens';
import { bottomItems, isOverlayRoute, navItems, segments } from './nav';
import type { TabId } from '@/rules/tab-bar';
import { isProgressSection } from './tabs';
import {
  ABOUT_LABEL, ACCOUNT_LABEL, ARCHIVE_LABEL, BOTTOM_LABELS, BRAND_NAME, GUIDE_LABEL, LICENSES_LABEL, NAV_LABELS, NAV_TEXT, NEW_ITEM_LABEL, NEW_LABEL,
  SPHERES_LABEL,
} from './texts';

export const TitleBarHeight = 52;
export const TRAFFIC_LIGHT_GUTTER = 89;

export interface Crumb {
  label: string;
  href?: AppHref;
}
interface Titles {
  goal?: (id: string) => string | undefined;
  stage?: (id: string) => string | undefined;
  task?: (id: string) => string | undefined;
  habit?: (id: string) => string | undefined;
}

/** The breadcrumb trail of a path; titles of items come from the store. */
export function breadcrumbs(path: string, locale: Locale | string, titles: Titles = {}, parentTask = false): Crumb[] {
  const tx = t(NAV_TEXT, locale);
  const nav = t(NAV_LABELS, locale);
  const about = t(ABOUT_LABEL, locale);
  const [s0, s1, s2, s3] = segments(path);
  const all = [...navItems(locale), ...bottomItems(locale)];
  const section = (s: string) => all.find((i) => i.href === '/' + s)?.label;
  const settings: Crumb = { label: t(BOTTOM_LABELS, locale).settings, href: '/settings' };
  if (!s0 || s0 === 'today') return [{ label: nav.today }];
  if (s0 === 'archive') return [{ label: t(ARCHIVE_LABEL, locale) }];
  if (s0 === 'account') return [settings, { label: t(ACCOUNT_LABEL, locale) }];
  if (s0 === 'spheres') return [settings, { label: t(SPHERES_LABEL, locale) }];
  if (s0 === 'guide') return [settings, { label: t(GUIDE_LABEL, locale) }];
  if (s0 === 'about') return [settings, { label: about }];
  if (s0 === 'licenses') return [settings, { label: about, href: '/about' }, { label: t(LICENSES_LABEL, locale) }];
  if (s1 === 'new') {
    if (s0 === 'tasks' && parentTask) return [{ label: nav.tasks, href: '/tasks' }, { label: tx.newSubtask }];
    const newLabel = (t(NEW_ITEM_LABEL, locale) as Record<string, string>)[s0] ?? t(NEW_LABEL, locale);
    return [{ label: section(s0) ?? s0, href: routeOf('/' + s0) ?? undefined }, { label: newLabel }];
  }
  if (s0 === 'goals' && s1) {
    const out: Crumb[] = [{ label: nav.goals, href: '/goals' }, { label: titles.goal?.(s1) ?? '...', href: `/goals/${s1}` }];
    if (s2 === 'stages' && s3) out.push({ label: titles.stage?.(s3) ?? '...' });
    else delete out[1].href;
    return out;
  }
  if (s0 === 'tasks' && s1) return [{ label: nav.tasks, href: '/tasks' }, { label: titles.task?.(s1) ?? '...' }];
  if (s0 === 'habits' && s1) return [{ label: nav.habits, href: '/habits' }, { label: titles.habit?.(s1) ?? '...' }];
  return [{ label: section(s0) ?? BRAND_NAME }];
}

/** Left inset of the first item: clear of the window buttons when the sidebar is folded in the shell. */
export const titleBarInset = (desktop: boolean, collapsed: boolean, scale: number) =>
  desktop && collapsed ? Math.max(8, 84 / (scale || 1) - 60) : 8;

export const reportedBarHeight = (scale: number) => TitleBarHeight * (scale || 1);

export function storedSidebarWidth(raw: string | null): number {
  const v = raw === null || raw.trim() === '' ? NaN : Number(raw);
  return Number.isFinite(v) ? clampSidebarWidth(v) : SidebarWidth.expanded;
}

/** Whether moving from one path to the next plays the animation. */
export function routeAnimates(prev: string | null, next: string, tabs: readonly TabId[], reducedMotion: boolean): boolean {
  if (prev === null || prev === next || reducedMotion) return false;
  if (isOverlayRoute(prev) || isOverlayRoute(next)) return false;
  return !(isProgressSection(prev, tabs) && isProgressSection(next, tabs));
}

