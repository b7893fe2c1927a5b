// The navigation model: entries, active-entry rule, document titles, create kinds and their steps,
// the in-app history step and the overlay routes. Pure; the components read it.
import { t, type Locale } from '@/i18n';
import type { AppHref } from '@/routes';
import type { ShellIconName } from './icons/ShellIcon';
import {
  ACCOUNT_LABEL, ARCHIVE_LABEL, BOTTOM_LABELS, BRAND_NAME, DELETE_ACCOUNT_LABEL, GUIDE_LABEL, ITEM_LABEL, NAV_LABELS, NAV_TEXT, NEW_ITEM_LABEL,
  PROGRESS_LABEL, SPHERES_LABEL, STAGE_LABEL,
} from './texts';

export interface NavItem {
  label: string;
  href: AppHref;
  symbol: { ios: string; android: string; web: ShellIconName };
}

type Key = 'today' | 'tasks' | 'schedule' | 'habits' | 'goals' | 'rewards' | 'stats' | 'agent' | 'settings' | 'profile' | 'archive';
const ENTRY: Record<Key, [ios: string, web: ShellIconName]> = {
  today: ['sun.max', 'light_mode'],
  tasks: ['checklist', 'checklist'],
  schedule: ['calendar', 'calendar_month'],
  habits: ['arrow.triangle.2.circlepath', 'autorenew'],
  goals: ['scope', 'my_location'],
  rewards: ['gift', 'redeem'],
  stats: ['chart.bar', 'bar_chart'],
  agent: ['sparkles', 'wand_stars'],
  settings: ['gearshape', 'settings'],
  profile: ['person', 'person'],
  archive: ['archivebox', 'archive'],
};
const labelOf = (key: Key, locale: Locale | string) =>
  key === 'archive' ? t(ARCHIVE_LABEL, locale) : key === 'settings' || key === 'profile' ? t(BOTTOM_LABELS, locale)[key] : t(NAV_LABELS, locale)[key];
const item = (key: Key, locale: Locale | string): NavItem => ({
  label: labelOf(key, locale),
  href: `/${key}`,
  symbol: { ios: ENTRY[key][0], android: ENTRY[key][1], web: ENTRY[key][1] },
});

export const NAV_HREFS = ['/today', '/tasks', '/schedule', '/habits', '/goals', '/rewards', '/stats', '/agent'] as const;
export const BOTTOM_HREFS = ['/settings', '/profile'] as const;
export const ARCHIVE_ICON = { ios: 'archivebox', android: 'archive', web: 'archive' as ShellIconName };

export const navItems = (locale: Locale | string) => NAV_HREFS.map((h) => item(h.slice(1) as Key, locale));
export const bottomItems = (locale: Locale | string) => BOTTOM_HREFS.map((h) => item(h.slice(1) as Key, locale));
export const archiveItem = (locale: Locale | string) => item('archive', locale);

export const segments = (path: string) => path.split('?')[0].split('/').filter(Boolean);

const SETTINGS_CHILDREN = new Set(['account', 'spheres', 'guide', 'about', 'licenses']);

/** Whether a navigation entry is the active one for the path. */
export function isNavActive(href: string, path: string): boolean {
  const p = path.split('?')[0];
  if (href === '/today') return p === '' || p === '/' || p.startsWith('/today');
  const first = segments(p)[0];
  const mapped = first && SETTINGS_CHILDREN.has(first) ? '/settings' : p;
  return mapped === href || mapped.startsWith(href + '/');
}

const SECTION_ITEMS = ['goals', 'tasks', 'habits', 'rewards'] as const;
type Section = (typeof SECTION_ITEMS)[number];
const isSection = (s: string | undefined): s is Section => !!s && (SECTION_ITEMS as readonly string[]).includes(s);

/** The document title of a route. */
export function screenTitle(path: string, locale: Locale | string): string {
  const [first, second, third, fourth] = segments(path);
  let label: string | null = null;
  if (!first) return BRAND_NAME;
  if (second === undefined) {
    const single: Record<string, string> = {
      progress: t(PROGRESS_LABEL, locale), archive: t(ARCHIVE_LABEL, locale), account: t(ACCOUNT_LABEL, locale), guide: t(GUIDE_LABEL, locale),
      spheres: t(SPHERES_LABEL, locale), 'delete-account': t(DELETE_ACCOUNT_LABEL, locale),
    };
    if ((NAV_HREFS as readonly string[]).includes('/' + first) || (BOTTOM_HREFS as readonly string[]).includes('/' + first)) {
      label = labelOf(first as Key, locale);
    } else label = single[first] ?? null;
  } else if (isSection(first)) {
    if (second === 'new') label = t(NEW_ITEM_LABEL, locale)[first];
    else if (first === 'goals' && third === 'stages' && fourth !== undefined) label = t(STAGE_LABEL, locale);
    else label = t(ITEM_LABEL, locale)[first];
  }
  return label ? `${label} \u00b7 ${BRAND_NAME}` : BRAND_NAME;
}

// Create kinds.
export const CREATE_KINDS = ['task', 'goal', 'habit', 'reward', 'block', 'template'] as const;
export type CreateKind = (typeof CREATE_KINDS)[number];
export const CREATE_HREF: Record<CreateKind, AppHref> = {
  task: '/tasks/new', goal: '/goals/new', habit: '/habits/new', reward: '/rewards/new', block: '/schedule?add=block', template: '/schedule?add=template',
};
const CREATE_LIST: Record<CreateKind, AppHref | null> = {
  task: '/tasks', goal: '/goals', habit: '/habits', reward: '/rewards', block: null, template: null,
};
export const CREATE_ICON: Record<CreateKind, ShellIconName> = {
  task: 'checklist', goal: 'my_location', habit: 'autorenew', reward: 'redeem', block: 'calendar_month', template: 'view_agenda',
};
export const createKindLabel = (kind: CreateKind, locale: Locale | string) => t(NAV_TEXT, locale).kinds[kind];

const under = (path: string, root: string) => path === root || path.startsWith(root + '/');

export function createMenuOrder(path: string): CreateKind[] {
  const p = path.split('?')[0];
  const first: CreateKind | null = under(p, '/goals') ? 'goal' : under(p, '/habits') ? 'habit' : under(p, '/rewards') ? 'reward' : under(p, '/schedule') ? 'block' : null;
  return first ? [first, ...CREATE_KINDS.filter((k) => k !== first)] : [...CREATE_KINDS];
}

export function splitHref(href: string): { path: string; params: Record<string, string> } {
  const q = href.indexOf('?');
  const path = q < 0 ? href : href.slice(0, q);
  const params: Record<string, string> = {};
  if (q >= 0) {
    for (const pair of href.slice(q + 1).split('&')) {
      if (!pair) continue;
      const eq = pair.indexOf('=');
      const name = eq < 0 ? pair : pair.slice(0, eq);
      const value = eq < 0 ? '' : pair.slice(eq + 1);
      try {
        params[decodeURIComponent(name)] = decodeURIComponent(value);
      } catch {
        params[name] = value;
      }
    }
  }
  return { path, params };
}

export type CreateSteps = { params: Record<string, string> } | { push: AppHref[] };

export function createSteps(kind: CreateKind, currentPath: string): CreateSteps {
  const target = splitHref(CREATE_HREF[kind]);
  const current = currentPath.split('?')[0];
  if (current === target.path) return { params: target.params };
  const list = CREATE_LIST[kind];
  return { push: list && current !== list ? [list, CREATE_HREF[kind]] : [CREATE_HREF[kind]] };
}

// In-app history.
export type HistoryCall = 'push' | 'replace' | null;
export interface NavStack {
  stack: string[];
  pos: number;
}

export function resolveNavStep({ stack, pos }: NavStack, path: string, last: HistoryCall): NavStack {
  if (stack[pos] === path) return { stack, pos };
  if (last === 'replace') {
    const next = stack.slice();
    next[pos] = path;
    return { stack: next, pos };
  }
  if (last !== 'push') {
    if (pos > 0 && stack[pos - 1] === path) return { stack, pos: pos - 1 };
    if (stack[pos + 1] === path) return { stack, pos: pos + 1 };
  }
  const next = [...stack.slice(0, pos + 1), path];
  return { stack: next, pos: next.length - 1 };
}

export const OVERLAY_ROUTES = ['tasks/new', 'goals/new', 'habits/new', 'rewards/new'] as const;

/** A creation route drawn over the route below it. */
export function isOverlayRoute(pathOrName: string): boolean {
  const p = pathOrName.split('?')[0].replace(/\/+$/, '');
  return OVERLAY_ROUTES.some((r) => p === r || p.endsWith('/' + r));
}

/** A list and its creation overlay share one remembered scroll offset. */
export function scrollKey(path: string): string {
  for (const r of OVERLAY_ROUTES) if (path === '/' + r) return path.slice(0, -'/new'.length);
  return path;
}


