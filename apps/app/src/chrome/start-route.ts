// Where "/" leads, and the start of a page before its router: a page opened at "/" (as the window is)
// takes the start screen's address at once, so the router never loads the route that only redirects,
// and the start screen's code is requested with the entry instead of after that route's.
import { hasDom } from '@/platform/env';
import { useDevicePrefs } from '@/platform/prefs';
import { isTabId, type TabId } from '@/rules/tab-bar';
import { tierForWidth } from '@/theme/layout';

/** The screen "/" opens: Today on a wide window, the tab bar's chosen start screen in the phone layout. */
export const startPath = (mobile: boolean, start: TabId): `/${TabId}` => (mobile ? `/${start}` : '/today');

// One static import a screen, so that each is its route's own chunk.
const SCREENS: Record<TabId, () => Promise<unknown>> = {
  today: () => import('../../app/today'),
  tasks: () => import('../../app/tasks'),
  schedule: () => import('../../app/schedule'),
  habits: () => import('../../app/habits'),
  progress: () => import('../../app/progress'),
  goals: () => import('../../app/goals'),
  rewards: () => import('../../app/rewards'),
  stats: () => import('../../app/stats'),
  agent: () => import('../../app/agent'),
};

/** Run once, before the router is loaded. */
export function settleStartRoute(): void {
  if (!hasDom) return;
  const { pathname, search, hash } = window.location;
  let path = pathname;
  if (path === '/') {
    const width = document.documentElement?.clientWidth || window.innerWidth;
    path = startPath(width <= 0 || tierForWidth(width) === 'mobile', useDevicePrefs.getState().tabBar.start);
    window.history.replaceState(window.history.state, '', `${path}${search}${hash}`);
  }
  const id = path.slice(1);
  if (isTabId(id)) void SCREENS[id]().catch(() => undefined);
}
