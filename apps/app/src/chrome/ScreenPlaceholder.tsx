// A route whose screen comes later: its page header and an empty state, or the missing state when the
// item named in the address does not exist.
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { useLocalSearchParams, usePathname } from 'expo-router';
import { EmptyState, Icon, NotFound, useUi } from '@/components';
import { t } from '@/i18n';
import { useAppStore } from '@/store';
import type { AppData } from '@/store';
import { useIsMobileShell } from './breakpoint';
import { isOverlayRoute, screenTitle } from './nav';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory } from './screen';
import { BRAND_NAME, NAV_TEXT } from './texts';
import { Border, Scrim, Surface, TextColor, Typography } from '@/theme';
import type { AppHref } from '@/routes';

type Collection = 'tasks' | 'goals' | 'habits' | 'stages';

/** The label part of a route's document title. */
export function routeLabel(path: string, locale: string): string {
  const title = screenTitle(path, locale);
  return title === BRAND_NAME ? BRAND_NAME : title.slice(0, title.lastIndexOf(' \u00b7 '));
}

export function ScreenPlaceholder({ title, item }: { title?: string; item?: { collection: Collection; param: string; fallback: AppHref } }) {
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
  if (isOverlayRoute(path)) return <OverlayPlaceholder title={title ?? routeLabel(path, locale)} path={path} />;
  return (
    <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, mobile && { paddingTop: MOBILE_CONTENT_TOP }]}>
      <PageHeader title={found?.title ?? title ?? routeLabel(path, locale)} />
      <View style={styles.empty} {...({ dataSet: { placeholder: path } } as object)}>
        <EmptyState title={tx.emptyTitle} subtitle={tx.emptyHint} />
      </View>
    </ScrollView>
  );
}

/** A creation route that comes later, drawn as a card over the screen below: the scrim and × close it. */
function OverlayPlaceholder({ title, path }: { title: string; path: string }) {
  const { locale, goBack, replace } = useUi();
  const tx = t(NAV_TEXT, locale);
  const close = () => {
    if (!goBack()) replace('/today');
  };
  return (
    <View style={styles.scrim}>
      <Pressable aria-hidden focusable={false} tabIndex={-1} style={StyleSheet.absoluteFill} onPress={close} />
      <View style={styles.card} role="dialog" aria-modal aria-label={title} {...({ dataSet: { placeholder: path } } as object)}>
        <View style={styles.head}>
          <Text role="heading" style={styles.title}>
            {title}
          </Text>
          <Pressable role="button" aria-label={tx.back} onPress={close} style={styles.close}>
            <Icon name="close" size={18} color={TextColor.secondary} />
          </Pressable>
        </View>
        <EmptyState title={tx.emptyTitle} subtitle={tx.emptyHint} />
      </View>
    </View>
  );
}

const styles = StyleSheet.create({
  scrim: { flex: 1, backgroundColor: Scrim, alignItems: 'center', justifyContent: 'center', padding: 16 },
  card: { width: '100%', maxWidth: 480, backgroundColor: Surface.elevated, borderRadius: 16, borderWidth: 0.5, borderColor: Border.hover, padding: 20, gap: 12 },
  head: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 12 },
  title: { ...Typography.h2, color: TextColor.primary, flexShrink: 1 },
  close: { width: 32, height: 32, borderRadius: 16, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.hover },
  fill: { flex: 1 },
  content: { padding: 24, gap: 24, flexGrow: 1 },
  empty: { flex: 1, alignItems: 'center', justifyContent: 'center', minHeight: 240 },
});
