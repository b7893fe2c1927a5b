// The phone's bottom tab bar: five configured tabs; a long press starts editing, where a tap opens the
// slot menu (open on launch, replace with another screen).
import { memo, useEffect, useState } from 'react';
import { Pressable, StyleSheet, Text, View, useWindowDimensions } from 'react-native';
import { usePathname, useRouter } from 'expo-router';
import { useSafeAreaInsets } from 'react-native-safe-area-context';
import { BottomSheet, useThemeColors, useUi } from '@/components';
import { dataSet } from '@/components/web';
import { t } from '@/i18n';
import { Border, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { useDevicePrefs } from './devicePrefs';
import { ShellIcon } from './icons/ShellIcon';
import { activeTab, isTabRoot, setSlot, setStart, TAB_BAR_HEIGHT, TAB_IDS, tabHref, tabLabelSize, tabMeta, type TabId } from './tabs';
import { NAV_TEXT } from './texts';

export const BottomTabBar = memo(function BottomTabBar() {
  const { locale } = useUi();
  const { accent, tint } = useThemeColors();
  const insets = useSafeAreaInsets();
  const { width } = useWindowDimensions();
  const path = usePathname();
  const router = useRouter();
  const config = useDevicePrefs((s) => s.tabBar);
  const setTabBar = useDevicePrefs((s) => s.setTabBar);
  const [editingAt, setEditingAt] = useState<string | null>(null);
  const [slotMenu, setSlotMenu] = useState<number | null>(null);
  const editing = editingAt === path;
  useEffect(() => {
    if (editingAt !== null && editingAt !== path) setEditingAt(null);
  }, [path, editingAt]);
  const meta = tabMeta(locale);
  const active = activeTab(path, config.tabs);
  const longest = Math.max(...config.tabs.map((id) => meta[id].label.length));
  const fontSize = tabLabelSize(width, config.tabs.length, longest);
  const tx = t(NAV_TEXT, locale);
  const open = (id: TabId) => {
    if (active === id && isTabRoot(path, config.tabs)) return;
    router.push(tabHref(id) as never);
  };
  const slotTab = slotMenu === null ? null : config.tabs[slotMenu];
  return (
    <>
      {editing ? <Pressable aria-hidden style={styles.editBackdrop} onPress={() => setEditingAt(null)} /> : null}
      <View role="tablist" style={[styles.bar, { height: TAB_BAR_HEIGHT + insets.bottom, paddingBottom: insets.bottom }]} {...dataSet({ tabBar: '' })}>
        {config.tabs.map((id) => {
          const on = id === active;
          const color = on ? accent.primary : TextColor.secondary;
          return (
            <Pressable
              key={id}
              role="tab"
              aria-selected={on}
              aria-label={meta[id].label}
              delayLongPress={450}
              onLongPress={() => setEditingAt(path)}
              onPress={() => (editing ? setSlotMenu(config.tabs.indexOf(id)) : open(id))}
              style={({ pressed }) => [styles.tab, pressed && !editing && styles.pressed, editing && styles.editingTab]}
              {...dataSet({ tab: id })}
            >
              <View style={[styles.pill, on && { backgroundColor: tint }]}>
                <ShellIcon name={meta[id].symbol} size={26} color={color} />
                {editing && config.start === id ? <View style={[styles.startDot, { backgroundColor: accent.primary }]} /> : null}
              </View>
              <Text numberOfLines={1} style={[styles.label, { fontSize, lineHeight: 14, color, fontWeight: on ? '600' : '500' }]}>
                {meta[id].label}
              </Text>
            </Pressable>
          );
        })}
      </View>
      <BottomSheet open={slotTab !== null} onClose={() => setSlotMenu(null)} title={slotTab ? meta[slotTab].label : undefined}>
        {slotTab ? (
          <View>
            <Pressable role="menuitem" style={styles.row} onPress={() => { setTabBar(setStart(config, slotTab)); setSlotMenu(null); }}>
              <ShellIcon name="home" size={22} color={accent.primary} />
              <Text style={styles.rowText}>{tx.openOnLaunch}</Text>
              {config.start === slotTab ? <ShellIcon name="check" size={20} color={accent.primary} /> : null}
            </Pressable>
            <Text style={styles.caption}>{tx.replaceWith.toLocaleUpperCase(locale)}</Text>
            {TAB_IDS.filter((id) => !config.tabs.includes(id)).map((id) => (
              <Pressable key={id} role="menuitem" style={styles.row} onPress={() => { setTabBar(setSlot(config, slotMenu!, id)); setSlotMenu(null); }}>
                <ShellIcon name={meta[id].symbol} size={22} color={accent.primary} />
                <Text style={styles.rowText}>{meta[id].label}</Text>
              </Pressable>
            ))}
          </View>
        ) : null}
      </BottomSheet>
    </>
  );
});

const styles = StyleSheet.create({
  bar: {
    flexDirection: 'row', paddingHorizontal: 2, backgroundColor: withAlpha(Surface.card, 0.96), borderTopWidth: 0.5, borderTopColor: Border.hover, zIndex: 50,
  },
  editBackdrop: { position: 'fixed', top: 0, left: 0, right: 0, bottom: 0, zIndex: 49 } as never,
  tab: { flex: 1, alignItems: 'center', justifyContent: 'center', gap: 2 },
  pressed: { opacity: 0.6 },
  editingTab: { transform: [{ scale: 0.94 }] },
  pill: { width: 56, height: 30, borderRadius: 15, alignItems: 'center', justifyContent: 'center' },
  startDot: { position: 'absolute', top: 0, right: 8, width: 7, height: 7, borderRadius: 3.5 },
  label: { fontFamily: Typography.body.fontFamily, maxWidth: '100%' },
  row: { height: 52, flexDirection: 'row', alignItems: 'center', gap: 14, paddingHorizontal: 20 },
  rowText: { flex: 1, ...Typography.body, color: TextColor.primary },
  caption: { fontSize: 12, fontWeight: '600', letterSpacing: 0.6, color: TextColor.muted, paddingHorizontal: 20, paddingTop: 12, paddingBottom: 4, fontFamily: Typography.body.fontFamily },
});
