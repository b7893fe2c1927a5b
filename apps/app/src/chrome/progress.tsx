// The phone shell's "progress" tab: which screens it hosts, and the page every such screen wraps its
// content in (the section switch on top, sideways swipes to the neighbouring section).
// A new section only needs its icon here and its route in the tab bar's progress list.
import type { ReactNode } from 'react';
import type { StyleProp, ViewStyle } from 'react-native';
import { usePathname } from 'expo-router';
import { isProgressHosted, progressSections, ProgressSections, SectionPage, useUi, type IconName, type SectionTab } from '@/components';
import { useIsMobileShell } from './breakpoint';
import { CoachView } from './coach';
import { useDevicePrefs } from '@/platform/prefs';
import type { TabId } from '@/rules/tab-bar';
import { activeTab, tabMeta } from './tabs';

const SECTION_ICONS: Record<string, IconName> = { goals: 'flag', rewards: 'redeem', stats: 'bar_chart' };

export interface ProgressSectionState {
  hosted: boolean;
  /** The progress tab's label, the page title while hosted. */
  title: string;
  sections: SectionTab[];
  path: string;
}

export function useProgressSection(): ProgressSectionState {
  const mobile = useIsMobileShell();
  const tabs = useDevicePrefs((s) => s.tabBar.tabs);
  const { locale } = useUi();
  const path = usePathname() ?? '/';
  const meta = tabMeta(locale);
  const ids = progressSections(tabs);
  const sections = ids.map((id) => ({ id, label: meta[id as TabId].label, icon: SECTION_ICONS[id] ?? 'star' }));
  return { hosted: isProgressHosted(mobile, activeTab(path, tabs), ids), title: meta.progress.label, sections, path };
}

// The gap below the switch sits on the tour target, not inside it, so the highlight fits the switch.
const TILES_GAP = { marginBottom: 24 };

/** A progress section's page: a plain container outside the progress tab. */
export function ProgressPage({ state, style, children }: { state: ProgressSectionState; style?: StyleProp<ViewStyle>; children?: ReactNode }) {
  return (
    <SectionPage hosted={state.hosted} sections={state.sections} path={state.path} style={style}>
      {state.hosted ? <CoachView target="progress.tiles" style={TILES_GAP}><ProgressSections sections={state.sections} path={state.path} /></CoachView> : null}
      {children}
    </SectionPage>
  );
}
