// The open-source fonts, packages and libraries the program ships, each with its licence text on demand.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { ActivityIndicator, Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { Icon, SectionHeader, useThemeColors, useUi, WindowedList } from '@/components';
import { useBreakpoint } from '@/chrome/breakpoint';
import { MOBILE_CONTENT_TOP, PageHeader } from '@/chrome/screen';
import { t } from '@/i18n';
import { isDesktopShell } from '@/platform/shell';
import { Border, Surface, TextColor, Typography } from '@/theme';
import { ABOUT_TEXT } from './texts';
import { loadLicenses, rowDesc, rowId, type LicenseEntry, type LicenseList, type LicenseSection } from './licenses';

type Item =
  | { kind: 'header'; section: LicenseSection; count: number }
  | { kind: 'row'; section: LicenseSection; entry: LicenseEntry; id: string; first: boolean; last: boolean };

const MONO = 'ui-monospace, Menlo, Consolas, monospace';

/** The sections in their order (the host's only inside the desktop shell), flattened into list items. */
export function licenseItems(list: LicenseList, desktop: boolean): Item[] {
  const sections: LicenseSection[] = desktop ? ['fonts', 'web', 'host'] : ['fonts', 'web'];
  return sections.flatMap((section) => {
    const entries = list[section];
    return [
      { kind: 'header', section, count: entries.length } as Item,
      ...entries.map((entry, i) => ({ kind: 'row', section, entry, id: rowId(section, entry), first: i === 0, last: i === entries.length - 1 }) as Item),
    ];
  });
}

export function LicensesScreen() {
  const { locale } = useUi();
  const tx = t(ABOUT_TEXT, locale);
  const { accent } = useThemeColors();
  const { isMobile } = useBreakpoint();
  const [list, setList] = useState<LicenseList | null>(null);
  const [failed, setFailed] = useState(false);
  const [open, setOpen] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    loadLicenses()
      .then((l) => live && setList(l))
      .catch((e) => {
        console.warn('[licenses] could not load', e instanceof Error ? e.message : e);
        if (live) setFailed(true);
      });
    return () => {
      live = false;
    };
  }, []);
  const items = useMemo(() => (list ? licenseItems(list, isDesktopShell()) : []), [list]);
  const titles: Record<LicenseSection, string> = { fonts: tx.fonts, web: tx.web, host: tx.host };
  const keyOf = useCallback((it: Item) => (it.kind === 'header' ? `h:${it.section}` : it.id), []);
  const toggle = useCallback((id: string) => setOpen((o) => (o === id ? null : id)), []);

  const render = (it: Item) => {
    if (it.kind === 'header') {
      return (
        <View style={styles.header}>
          <SectionHeader title={titles[it.section]} count={it.count} />
        </View>
      );
    }
    const expanded = open === it.id;
    const text = it.entry.text ? list?.texts[it.entry.text] ?? '' : '';
    return (
      <View style={[styles.card, it.first && styles.cardTop, it.last && styles.cardBottom, !it.first && styles.divided]} {...({ dataSet: { licenseRow: it.id, expanded: String(expanded) } } as object)}>
        <Pressable role="button" aria-expanded={expanded} onPress={() => toggle(it.id)} style={({ pressed }) => [styles.row, pressed && { backgroundColor: Surface.hover }]}>
          <View style={styles.rowText}>
            <Text numberOfLines={2} style={styles.rowTitle}>
              {it.entry.name}
            </Text>
            <Text style={styles.rowDesc}>{rowDesc(it.entry)}</Text>
          </View>
          <Icon name={expanded ? 'keyboard_arrow_up' : 'keyboard_arrow_down'} size={20} color={TextColor.secondary} />
        </Pressable>
        {expanded ? (
          <View style={styles.body}>
            {it.entry.copyright.map((line, i) => (
              <Text key={i} selectable style={styles.copyright}>
                {line}
              </Text>
            ))}
            {text ? (
              <Text selectable style={styles.licence}>
                {text}
              </Text>
            ) : null}
          </View>
        ) : null}
      </View>
    );
  };

  return (
    <ScrollView style={styles.fill} contentContainerStyle={[styles.content, isMobile && styles.contentMobile]} {...({ dataSet: { screen: 'licenses' } } as object)}>
      <View style={styles.column}>
        <PageHeader title={tx.licenses} />
        <Text style={styles.intro}>{tx.licensesDesc}</Text>
        {failed ? (
          <Text role="alert" style={styles.intro}>
            {tx.failed}
          </Text>
        ) : !list ? (
          <ActivityIndicator aria-label={tx.loading} color={accent.primary} />
        ) : (
          <WindowedList items={items} keyOf={keyOf} renderItem={render} estimate={(it) => (it.kind === 'header' ? 56 : 62)} />
        )}
      </View>
    </ScrollView>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: 560, alignSelf: 'center', gap: 16 },
  intro: { ...Typography.body, color: TextColor.secondary },
  header: { paddingTop: 16, paddingBottom: 8 },
  card: { backgroundColor: Surface.card, overflow: 'hidden' },
  cardTop: { borderTopLeftRadius: 12, borderTopRightRadius: 12 },
  cardBottom: { borderBottomLeftRadius: 12, borderBottomRightRadius: 12 },
  divided: { borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  row: { flexDirection: 'row', alignItems: 'center', gap: 12, minHeight: 56, paddingHorizontal: 16, paddingVertical: 10 },
  rowText: { flex: 1, gap: 2 },
  rowTitle: { ...Typography.bodyMed, color: TextColor.primary },
  rowDesc: { ...Typography.small, color: TextColor.secondary },
  body: { gap: 4, paddingHorizontal: 16, paddingTop: 10, paddingBottom: 14, borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  copyright: { ...Typography.caption, fontFamily: MONO, color: TextColor.secondary },
  licence: { fontFamily: MONO, fontSize: 12, lineHeight: 17, color: TextColor.secondary, marginTop: 6 },
});
