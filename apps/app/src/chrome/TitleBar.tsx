// The top bar of the tablet and desktop layouts: sidebar toggle, back and forward, breadcrumbs,
// the search field that opens the palette and the Create dropdown. In the desktop shell it tells the
// host its height, so the window buttons sit centred in it.
import { memo, useEffect, useMemo, useRef, useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { Link, usePathname, useLocalSearchParams } from 'expo-router';
import { DropdownLayer, PanelGlyph, RevealView, useUi } from '@/components';
import { dataSet, webStyle, pageElement } from '@/components/web';
import { t, type Locale } from '@/i18n';
export { TitleBarHeight, TRAFFIC_LIGHT_GUTTER } from './chrome';
import { hasFinePointer, IS_MAC } from '@/platform/env';
import { invoke, isDesktopShell } from '@/platform/shell';
import { formatDayKeyLong } from '@/rules';
import { useAppStore } from '@/store';
import { Border, FloatSurface, Surface, TextColor, Typography } from '@/theme';
import { CreateMenuList, useOpenCreate } from './CreateMenu';
import { ShellIcon } from './icons/ShellIcon';
import { segments } from './nav';
import { breadcrumbs, reportedBarHeight, titleBarInset, TitleBarHeight, type Crumb } from './chrome';
import { useNavHistory } from './navHistory';
import { useTodayKey, windowDrag } from './screen';
import { useCommandPalette } from './stores';
import { NAV_TEXT } from './texts';

function useCrumbs(path: string, locale: Locale): Crumb[] {
  const params = useLocalSearchParams<{ parent?: string; parentId?: string }>();
  const nested = !!(params.parent || params.parentId);
  // Read as text from the store: the bar is drawn again when a crumb changes, not with every task or goal write.
  const text = useAppStore((s) => JSON.stringify(breadcrumbs(path, locale, {
    goal: (id) => s.goals.find((g) => g.id === id)?.title,
    stage: (id) => s.stages.find((g) => g.id === id)?.title,
    task: (id) => s.tasks.find((g) => g.id === id)?.title,
    habit: (id) => s.habits.find((g) => g.id === id)?.title,
  }, nested)));
  return useMemo(() => JSON.parse(text) as Crumb[], [text]);
}

function GhostButton({ label, onPress, disabled, children, hint }: { label: string; onPress?: () => void; disabled?: boolean; children: React.ReactNode; hint?: string }) {
  return (
    <Pressable role="button" aria-label={label} aria-disabled={disabled} disabled={disabled} onPress={onPress}
      style={({ hovered }) => [styles.ghost, hovered && !disabled && styles.ghostHover, disabled && styles.dim]}
      {...({ 'aria-keyshortcuts': hint } as object)}>
      {children}
    </Pressable>
  );
}

function CreateButton({ label }: { label: string }) {
  const [open, setOpen] = useState(false);
  const area = useRef<View>(null);
  const openCreate = useOpenCreate();
  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && setOpen(false);
    const onDown = (e: MouseEvent) => {
      const el = pageElement(area.current);
      if (el && e.target instanceof Node && el.contains(e.target)) return;
      setOpen(false);
    };
    const id = setTimeout(() => window.addEventListener('mousedown', onDown, true), 0);
    window.addEventListener('keydown', onKey, true);
    return () => {
      clearTimeout(id);
      window.removeEventListener('mousedown', onDown, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [open]);
  return (
    <View ref={area} style={styles.createArea}>
      <GhostButton label={label} onPress={() => setOpen((o) => !o)}>
        <View style={styles.createInner}>
          <ShellIcon name="add" size={18} color={TextColor.primary} />
          <Text style={styles.createText}>{label}</Text>
        </View>
      </GhostButton>
      {open ? (
        <DropdownLayer onClose={() => setOpen(false)}>
          <RevealView fromY={-4} fromScale={0.98} duration={120} style={[styles.dropdown, FloatSurface as object]}>
            <CreateMenuList compact onPick={(kind) => { setOpen(false); openCreate(kind); }} />
          </RevealView>
        </DropdownLayer>
      ) : null}
    </View>
  );
}

export const TitleBar = memo(function TitleBar({ onToggle, railCollapsed }: { onToggle?: () => void; railCollapsed?: boolean }) {
  const { locale } = useUi();
  const path = usePathname();
  const uiScale = useAppStore((s) => s.settings.uiScale) || 1;
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const today = useTodayKey(dayStartHour);
  const nav = useNavHistory();
  const crumbs = useCrumbs(path, locale);
  const setPalette = useCommandPalette((s) => s.setOpen);
  const desktop = isDesktopShell();
  const tx = t(NAV_TEXT, locale);
  useEffect(() => {
    if (desktop) invoke('seat_traffic_lights', { barHeight: reportedBarHeight(uiScale) }).catch(() => {});
  }, [desktop, uiScale]);
  const onToday = !segments(path)[0] || segments(path)[0] === 'today';
  const inset = titleBarInset(desktop, !!railCollapsed, uiScale);
  const last = crumbs[crumbs.length - 1];
  return (
    <View style={[styles.bar, { paddingLeft: inset }, webStyle({ transition: 'padding-left 290ms cubic-bezier(0.4, 0, 0.2, 1)' })]} {...dataSet({ titleBar: '' })}>
      {onToggle ? (
        <GhostButton label={tx.toggleSidebar} onPress={onToggle} hint={IS_MAC ? 'Meta+B' : 'Control+B'}>
          <PanelGlyph />
        </GhostButton>
      ) : null}
      <GhostButton label={tx.back} onPress={nav.goBack} disabled={!nav.canGoBack}>
        <ShellIcon name="chevron_left" size={18} color={TextColor.secondary} />
      </GhostButton>
      <GhostButton label={tx.forward} onPress={nav.goForward} disabled={!nav.canGoForward}>
        <ShellIcon name="chevron_right" size={18} color={TextColor.secondary} />
      </GhostButton>
      <View style={styles.crumbs} role="navigation" aria-label={tx.breadcrumbs}>
        {crumbs.slice(0, -1).map((c) => (
          <View key={c.label + c.href} style={styles.crumbPair}>
            {c.href ? <Link href={c.href} style={styles.crumbLink}>{c.label}</Link> : <Text style={styles.crumbLink}>{c.label}</Text>}
            <Text style={styles.slash}>/</Text>
          </View>
        ))}
        <Text numberOfLines={1} style={styles.crumbLast} {...windowDrag}>{last.label}</Text>
        {onToday ? <Text numberOfLines={1} style={styles.day} {...windowDrag}>{formatDayKeyLong(today, locale)}</Text> : null}
      </View>
      <View style={styles.spacer} {...windowDrag} />
      {/* Named by its visible text; the key travels as the shortcut. */}
      <Pressable role="button" onPress={() => setPalette(true)} style={styles.search}
        {...({ 'aria-keyshortcuts': IS_MAC ? 'Meta+K' : 'Control+K' } as object)} {...dataSet({ paletteOpener: '' })}>
        <ShellIcon name="search" size={16} color={TextColor.muted} />
        <Text style={styles.searchText}>{tx.search}</Text>
        {hasFinePointer ? <Text numberOfLines={1} style={styles.kbd}>{IS_MAC ? '⌘K' : 'Ctrl K'}</Text> : null}
      </Pressable>
      <CreateButton label={tx.create} />
    </View>
  );
});

const styles = StyleSheet.create({
  bar: {
    height: TitleBarHeight, flexDirection: 'row', alignItems: 'center', gap: 4, paddingRight: 12, backgroundColor: Surface.canvas,
    borderBottomWidth: 0.5, borderBottomColor: Border.hover, zIndex: 60,
  },
  ghost: { minWidth: 32, height: 32, borderRadius: 8, alignItems: 'center', justifyContent: 'center', paddingHorizontal: 6 },
  ghostHover: { backgroundColor: Surface.hover },
  dim: { opacity: 0.4 },
  crumbs: { flexDirection: 'row', alignItems: 'center', gap: 6, flexShrink: 1, minWidth: 0, marginLeft: 4 },
  crumbPair: { flexDirection: 'row', alignItems: 'center', gap: 6, flexShrink: 0 },
  crumbLink: { fontSize: 15, fontWeight: '500', fontFamily: Typography.body.fontFamily, color: TextColor.secondary },
  slash: { fontSize: 15, color: TextColor.muted },
  crumbLast: { fontSize: 15, fontWeight: '700', fontFamily: Typography.body.fontFamily, color: TextColor.primary, flexShrink: 1 },
  day: { fontSize: 15, fontFamily: Typography.body.fontFamily, color: TextColor.secondary, marginLeft: 6 },
  spacer: { flex: 1, alignSelf: 'stretch' },
  search: {
    // A long title gives way, never the search box: the crumbs shrink and cut their last label.
    width: 240, flexShrink: 0, height: 32, borderRadius: 8, flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 10,
    backgroundColor: Surface.sunken, borderWidth: 0.5, borderColor: Border.hover,
  },
  searchText: { flex: 1, ...Typography.small, color: TextColor.muted },
  kbd: { ...Typography.caption, color: TextColor.muted, flexShrink: 0 },
  createArea: { position: 'relative' },
  createInner: { flexDirection: 'row', alignItems: 'center', gap: 4, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 8, height: 32, paddingHorizontal: 8 },
  createText: { ...Typography.smallMed, color: TextColor.primary },
  dropdown: { position: 'absolute', top: 36, right: 0, minWidth: 190, padding: 4, zIndex: 70 },
});
