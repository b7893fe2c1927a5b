// The sidebar of the tablet and desktop layouts, and its overlay form in the tablet drawer.
import { memo, useCallback, useMemo, useRef } from 'react';
import { ScrollView, StyleSheet, Text, View, type GestureResponderEvent, type PointerEvent as ViewPointerEvent } from 'react-native';
import { usePathname, useRouter } from 'expo-router';
import { PressableScale, useUi } from '@/components';
import { dataSet, webStyle } from '@/components/web';
import { t } from '@/i18n';
import { isDesktopShell } from '@/platform/shell';
import { levelFromTotalXp, rankLabel } from '@/rules';
import { taskSectionsOn, useAppStore } from '@/store';
import { AccentColor, Border, Fonts, Shadow, SidebarWidth, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { totalsOf } from '@/store/util';
import { ShellIcon } from './icons/ShellIcon';
import { archiveItem, bottomItems, isNavActive, navItems, type NavItem } from './nav';
import { useTodayKey, windowDrag } from './screen';
import { BetaPill } from './BetaPill';
import { BOTTOM_LABELS, BRAND_LABEL, BRAND_NAME, NAV_TEXT, PROGRESS_LABEL } from './texts';
import { LEDGER_LOADING_TEXT, useLedgerPending } from '@/screens/shared/LedgerGate';
import type { AppHref } from '@/routes';

export const RAIL_TOP_STRIP = 52;
const EASE = 'cubic-bezier(0.4, 0, 0.2, 1)';

export interface SidebarProps {
  collapsed?: boolean;
  overlay?: boolean;
  onNavigate?: () => void;
  width?: number;
  onResize?: (width: number) => void;
}

/** In a browser an entry is a real link, so a modified click opens a new tab or window. */
function useEntryPress(href: AppHref, pathNow: () => string, onNavigate?: () => void) {
  const router = useRouter();
  const desktop = isDesktopShell();
  return {
    ...(desktop ? {} : { href }),
    onPress: (e: GestureResponderEvent) => {
      // The web's click event carries the modifier keys and the button too.
      const ne: { pageX: number; metaKey?: boolean; ctrlKey?: boolean; shiftKey?: boolean; altKey?: boolean; button?: number } = e.nativeEvent;
      if (!desktop && (ne.metaKey || ne.ctrlKey || ne.shiftKey || ne.altKey || (ne.button ?? 0) !== 0)) return;
      e.preventDefault?.();
      if (pathNow() !== href) router.push(href);
      onNavigate?.();
    },
  };
}

// An entry draws again only when its own state changes, not at every route switch.
const Entry = memo(function Entry({ item, collapsed, active, count, pathNow, onNavigate }: {
  item: NavItem;
  collapsed: boolean;
  active: boolean;
  count?: number;
  pathNow: () => string;
  onNavigate?: () => void;
}) {
  const press = useEntryPress(item.href, pathNow, onNavigate);
  return (
      <PressableScale
        {...press}
        role="link"
        aria-current={active ? 'page' : undefined}
        scaleTo={0.97}
        hoverStyle={active ? undefined : styles.entryHover}
        style={[styles.entry, active && styles.entryActive]}
        {...({ title: collapsed ? item.label : undefined } as object)}
        {...dataSet({ nav: item.href })}
      >
        <View style={styles.entryIcon}>
          <ShellIcon name={item.symbol.web} size={20} color={AccentColor} />
        </View>
        <Text numberOfLines={1} style={[styles.entryLabel, active && styles.entryLabelActive, collapsed && styles.faded]}>
          {item.label}
        </Text>
        {count && !collapsed ? <Text style={[styles.count, active && styles.countActive]}>{count}</Text> : null}
      </PressableScale>
  );
});

const ProfileEntry = memo(function ProfileEntry({ collapsed, active, pathNow, onNavigate }: { collapsed: boolean; active: boolean; pathNow: () => string; onNavigate?: () => void }) {
  const { locale } = useUi();
  const name = useAppStore((s) => s.profile.name.trim());
  const ledger = useAppStore((s) => s.ledger);
  const pending = useLedgerPending();
  const info = useMemo(() => levelFromTotalXp(totalsOf(ledger).totalXp), [ledger]);
  const tx = t(NAV_TEXT, locale);
  const label = name || t(BOTTOM_LABELS, locale).profile;
  const press = useEntryPress('/profile', pathNow, onNavigate);
  return (
      // Named by its visible text (name, level and rank), so speech and sight agree.
      <PressableScale {...press} role="link" aria-current={active ? 'page' : undefined} scaleTo={0.97}
        hoverStyle={active ? undefined : styles.entryHover} style={[styles.entry, styles.profile, active && styles.entryActive]} {...dataSet({ nav: '/profile' })}>
        <View style={styles.avatar} aria-hidden>
          {name ? <Text style={styles.avatarText}>{name[0].toUpperCase()}</Text> : <ShellIcon name="person" size={18} color={TextColor.secondary} />}
        </View>
        <View style={[styles.profileText, collapsed && styles.faded]}>
          <Text numberOfLines={1} style={styles.entryLabel}>{label}</Text>
          <Text numberOfLines={1} style={[styles.levelLine, active && styles.levelLineActive]}>
            {pending ? t(LEDGER_LOADING_TEXT, locale).loading : `${tx.level} ${info.level} \u00b7 ${rankLabel(info.rank.id, locale)}`}
          </Text>
        </View>
      </PressableScale>
  );
});

function ResizeHandle({ width, onResize }: { width: number; onResize: (w: number) => void }) {
  const { uiScale } = useUi();
  const start = useRef<{ x: number; w: number } | null>(null);
  const onDown = (e: ViewPointerEvent) => {
    const ev = e.nativeEvent;
    start.current = { x: ev.pageX ?? ev.clientX, w: width };
    const root = document.documentElement;
    root.style.cursor = 'col-resize';
    root.style.userSelect = 'none';
    root.dataset.resizing = '1';
    const move = (m: PointerEvent) => start.current && onResize(start.current.w + (m.clientX - start.current.x) / (uiScale || 1));
    const up = () => {
      start.current = null;
      root.style.cursor = '';
      root.style.userSelect = '';
      delete root.dataset.resizing;
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
  };
  return <View onPointerDown={onDown} style={[styles.handle, webStyle({ cursor: 'col-resize' })]} {...dataSet({ resizeHandle: '' })} />;
}

export const Sidebar = memo(function Sidebar({ collapsed = false, overlay = false, onNavigate, width = SidebarWidth.expanded, onResize }: SidebarProps) {
  const { locale } = useUi();
  const path = usePathname();
  // Read at a press: the entries keep their props while the route changes.
  const at = useRef(path);
  at.current = path;
  const pathNow = useCallback(() => at.current, []);
  const desktop = isDesktopShell();
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const todayKeyNow = useTodayKey(dayStartHour);
  // The count alone: the rail is not drawn again for a task change that leaves it as it was.
  const todayCount = useAppStore((s) => taskSectionsOn(s.tasks, dayStartHour, todayKeyNow).today.length);
  const tx = t(NAV_TEXT, locale);
  const folded = collapsed && !overlay;
  const w = overlay ? SidebarWidth.expanded : folded ? SidebarWidth.collapsed : width;
  const { main, agent, archive, settings } = useMemo(() => {
    const items = navItems(locale);
    return { main: items, agent: items[7], archive: archiveItem(locale), settings: bottomItems(locale)[0] };
  }, [locale]);
  const entry = (item: NavItem, count?: number) => (
    <Entry key={item.href} item={item} collapsed={folded} active={isNavActive(item.href, path)} count={count} pathNow={pathNow} onNavigate={onNavigate} />
  );
  return (
    <View
      role="navigation"
      aria-label={tx.mainMenu}
      style={[styles.rail, { width: w }, overlay && styles.overlay, webStyle({ transition: `width 290ms ${EASE}` })]}
      {...dataSet(overlay ? { sidebar: 'overlay', shortcutsBlock: '' } : { sidebar: folded ? 'collapsed' : 'expanded' })}
    >
      {desktop ? <View style={[styles.strip, folded && styles.stripFolded]} {...windowDrag} /> : null}
      <View role="img" aria-label={BRAND_LABEL} style={[styles.brand, { height: desktop ? 48 : 52 }]} {...windowDrag}>
        <View style={styles.mark} />
        <Text numberOfLines={1} style={[styles.brandName, folded && styles.faded]}>{BRAND_NAME}</Text>
        {w >= 216 ? <BetaPill /> : null}
      </View>
      <ScrollView style={styles.list} contentContainerStyle={styles.listInner} showsVerticalScrollIndicator={false}>
        <Text style={[styles.group, folded && styles.groupFolded]}>{tx.planner}</Text>
        {main.slice(0, 4).map((i) => entry(i, i.href === '/today' && todayCount > 0 ? todayCount : undefined))}
        <Text style={[styles.group, styles.groupGap, folded && styles.groupFolded]}>{t(PROGRESS_LABEL, locale)}</Text>
        {main.slice(4, 7).map((i) => entry(i))}
      </ScrollView>
      <View style={styles.footer}>
        {entry(agent)}
        {entry(archive)}
        {entry(settings)}
        <ProfileEntry collapsed={folded} active={isNavActive('/profile', path)} pathNow={pathNow} onNavigate={onNavigate} />
      </View>
      {!overlay && !folded && onResize && typeof document !== 'undefined' ? <ResizeHandle width={width} onResize={onResize} /> : null}
    </View>
  );
});


const styles = StyleSheet.create({
  rail: {
    backgroundColor: Surface.rail, borderRightWidth: 0.5, borderRightColor: Border.hover, paddingHorizontal: 12, paddingBottom: 12,
    zIndex: 50, height: '100%', overflow: 'hidden',
  },
  overlay: webStyle({ position: 'absolute', left: 0, top: 0, bottom: 0, boxShadow: Shadow.overlay }),
  strip: { height: RAIL_TOP_STRIP, marginHorizontal: -12 },
  stripFolded: { marginLeft: -24, marginRight: -24.5, backgroundColor: Surface.canvas, borderBottomWidth: 0.5, borderBottomColor: Border.hover },
  brand: { flexDirection: 'row', alignItems: 'center', gap: 10, paddingHorizontal: 4 },
  mark: { width: 28, height: 28, borderRadius: 8, backgroundColor: AccentColor },
  brandName: { fontFamily: Fonts.brand, fontWeight: '700', fontSize: 22, lineHeight: 28, letterSpacing: -0.5, color: TextColor.primary },
  // A light tint: at 14 % the accent text falls under 4.5:1 on the light rail.
  faded: { opacity: 0 },
  list: { flex: 1 },
  listInner: { gap: 2 },
  group: { height: 30, lineHeight: 30, fontSize: 13, fontWeight: '600', fontFamily: Fonts.sans, color: TextColor.secondary, paddingHorizontal: 8 },
  groupGap: { marginTop: 12 },
  groupFolded: { height: 0, opacity: 0 },
  footer: { gap: 2, paddingTop: 8 },
  entry: { height: 36, borderRadius: 8, flexDirection: 'row', alignItems: 'center', gap: 12, paddingHorizontal: 8 },
  entryActive: { backgroundColor: Border.grid },
  entryHover: { backgroundColor: withAlpha(TextColor.primary, 0.06) },
  entryLabel: { flex: 1, fontSize: 15, lineHeight: 19, fontWeight: '400', fontFamily: Fonts.sans, color: TextColor.primary },
  entryLabelActive: { fontWeight: '500' },
  count: { ...Typography.caption, fontWeight: '600', color: TextColor.secondary },
  // The secondary colour falls under 4.5:1 on the selected entry's fill.
  countActive: { color: TextColor.primary },
  profile: { height: 52, paddingHorizontal: 2 },
  // Icons keep their size while the folded rail leaves no room for the (transparent) labels beside them.
  entryIcon: { width: 20, height: 20, flexShrink: 0 },
  avatar: { flexShrink: 0, width: 32, height: 32, borderRadius: 16, backgroundColor: Surface.card, alignItems: 'center', justifyContent: 'center', borderWidth: 0.5, borderColor: Border.hover },
  avatarText: { ...Typography.h3, color: TextColor.primary },
  profileText: { flex: 1, minWidth: 0 },
  levelLine: { ...Typography.caption, color: TextColor.secondary },
  // The active entry's grey is too dark for the secondary text at 4.5:1.
  levelLineActive: { color: TextColor.primary },
  handle: { position: 'absolute', top: 0, bottom: 0, right: 0, width: 7, zIndex: 51 },
});
