// A route whose screen comes later: its page header and an empty state, or the missing state when the
// item named in the address does not exist.
import { ScrollView, StyleSheet, View } from 'react-native';
import { useLocalSearchParams, usePathname } from 'expo-router';
import { EmptyState, NotFound, useUi } from '@/components';
import { t } from '@/i18n';
import { useAppStore } from '@/store';
import type { AppData } from '@/store';
import { useIsMobileShell } from './breakpoint';
import { screenTitle } from './nav';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory } from './screen';
import { BRAND_NAME, NAV_TEXT } from './texts';

type Collection = 'tasks' | 'goals' | 'habits' | 'stages';

/** The label part of a route's document title. */
export function routeLabel(path: string, locale: string): string {
  const title = screenTitle(path, locale);
  return title === BRAND_NAME ? BRAND_NAME : title.slice(0, title.lastIndexOf(' \u00b7 '));
}

export function ScreenPlaceholder({ title, item }: { title?: string; item?: { collection: Collection; param: string; fallback: string } }) {
  const { locale } = useUi();
  const path = usePathname();
  const params = useLocalSearchParams<Record<string, string>>();
  const mobile = useIsMobileShell();
  const scroll = useScrollMemory();
  const id = item ? params[item.param] : undefined;
  const found = useAppStore((s: AppData) =>
    item && id ? ((s[item.collection] as { id: string; title: string; deletedAt?: string | null }[]).find((x) => x.id === id && !x.deletedAt) ?? null) : undefined,
  );
  const tx = t(NAV_TEXT, locale);
  if (item && !found) return <NotFound title={tx.missing} fallback={item.fallback} />;
  return (
    <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, mobile && { paddingTop: MOBILE_CONTENT_TOP }]}>
      <PageHeader title={found?.title ?? title ?? routeLabel(path, locale)} />
      <View style={styles.empty} {...({ dataSet: { placeholder: path } } as object)}>
        <EmptyState title={tx.emptyTitle} subtitle={tx.emptyHint} />
      </View>
    </ScrollView>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { padding: 24, gap: 24, flexGrow: 1 },
  empty: { flex: 1, alignItems: 'center', justifyContent: 'center', minHeight: 240 },
});
