// The bottom tab bar's configuration: five tab ids and the one opened on launch, and how any stored
// value reads as one.
export const TAB_IDS = ['today', 'tasks', 'schedule', 'habits', 'progress', 'goals', 'rewards', 'stats', 'agent'] as const;
export type TabId = (typeof TAB_IDS)[number];
export const TAB_SLOTS = 5;

export interface TabBarConfig {
  tabs: TabId[];
  start: TabId;
}
export const DEFAULT_TABS: TabId[] = ['tasks', 'schedule', 'today', 'habits', 'progress'];
export const DEFAULT_TAB_CONFIG: TabBarConfig = Object.freeze({ tabs: DEFAULT_TABS, start: 'today' }) as TabBarConfig;

export const isTabId = (v: unknown): v is TabId => typeof v === 'string' && (TAB_IDS as readonly string[]).includes(v);

export function normalizeTabConfig(raw: unknown): TabBarConfig {
  const obj = raw && typeof raw === 'object' ? (raw as { tabs?: unknown; start?: unknown }) : {};
  const list = Array.isArray(obj.tabs) ? obj.tabs : [];
  const tabs: TabId[] = [];
  for (const v of list) if (tabs.length < TAB_SLOTS && isTabId(v) && !tabs.includes(v)) tabs.push(v);
  for (const v of [...DEFAULT_TABS, ...TAB_IDS]) if (tabs.length < TAB_SLOTS && !tabs.includes(v)) tabs.push(v);
  const start = isTabId(obj.start) && tabs.includes(obj.start) ? obj.start : tabs.includes('today') ? 'today' : tabs[0];
  return { tabs, start };
}
