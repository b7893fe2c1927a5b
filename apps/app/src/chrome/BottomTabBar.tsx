// The phone's bottom tab bar: five configured tabs. A sideways swipe scrubs across the tabs; a long press
// starts editing, where the tabs wiggle, a tap opens the slot menu and a drag reorders them.
import { memo, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { Animated, Easing, PanResponder, Pressable, StyleSheet, Text, View, useWindowDimensions } from 'react-native';
import { usePathname, useRouter } from 'expo-router';
import { useSafeAreaInsets } from 'react-native-safe-area-context';
import { BottomSheet, timeTo, useReducedMotion, useRovingOptions, useThemeColors, useUi } from '@/components';
import { claimsSwipe } from '@/components/pager';
import { dataSet, webStyle } from '@/components/web';
import { t } from '@/i18n';
import { Border, Duration, Radius, Shadow, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { useDevicePrefs } from '@/platform/prefs';
import { ShellIcon } from './icons/ShellIcon';
import { activeTab, claimsTabDrag, dropSlot, isTabRoot, moveTab, setSlot, slotDuringMove, tabAtX, tabSlotWidth, setStart, TAB_BAR_HEIGHT, tabHref, tabLabelSize, tabMeta } from './tabs';
import { TAB_IDS, type TabId } from '@/rules/tab-bar';
import { NAV_TEXT } from './texts';

const WIGGLE_DEG = 2.5;
const WIGGLE_STAGGER = 70;

interface TabMotion {
  rot: Animated.Value;
  scale: Animated.Value;
  shift: Animated.Value;
}
interface Drag {
  from: number;
  drop: number;
}

export const BottomTabBar = memo(function BottomTabBar() {
  const { locale } = useUi();
  const { accent, tint } = useThemeColors();
  const insets = useSafeAreaInsets();
  const { width } = useWindowDimensions();
  const path = usePathname();
  const router = useRouter();
  const config = useDevicePrefs((s) => s.tabBar);
  const setTabBar = useDevicePrefs((s) => s.setTabBar);
  const reduced = useReducedMotion();
  const [editingAt, setEditingAt] = useState<string | null>(null);
  const [slotMenu, setSlotMenu] = useState<number | null>(null);
  const [scrubAt, setScrubAt] = useState<number | null>(null);
  const [drag, setDrag] = useState<Drag | null>(null);
  const editing = editingAt === path;
  useEffect(() => {
    if (editingAt !== null && editingAt !== path) setEditingAt(null);
  }, [path, editingAt]);
  const meta = tabMeta(locale);
  const routeActive = activeTab(path, config.tabs);
  const active = scrubAt !== null ? config.tabs[scrubAt] : routeActive;
  const longest = Math.max(...config.tabs.map((id) => meta[id].label.length));
  // The arrows move between the tabs; Enter opens one, since each opens a screen.
  const tab = useRovingOptions(config.tabs.length, active ? config.tabs.indexOf(active) : -1);
  const fontSize = tabLabelSize(width, config.tabs.length, longest);
  const tx = t(NAV_TEXT, locale);
  const open = (id: TabId) => {
    if (routeActive === id && isTabRoot(path, config.tabs)) return;
    router.push(tabHref(id));
  };

  // Animated values per tab id, so a reorder keeps each tab's own motion.
  const motions = useRef(new Map<TabId, TabMotion>()).current;
  const motionOf = (id: TabId) => {
    let m = motions.get(id);
    if (!m) motions.set(id, (m = { rot: new Animated.Value(0), scale: new Animated.Value(1), shift: new Animated.Value(0) }));
    return m;
  };
  const dragX = useRef(new Animated.Value(0)).current;
  const tile = useRef(new Animated.Value(0)).current;
  const barWidth = useRef(width);

  const tabsKey = config.tabs.join(',');
  // A new order (or any other change of the tabs) starts from rest.
  useLayoutEffect(() => {
    setDrag(null);
    dragX.setValue(0);
    tile.setValue(0);
    for (const id of config.tabs) motionOf(id).shift.setValue(0);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [tabsKey]);

  useEffect(() => {
    const loops: Animated.CompositeAnimation[] = [];
    config.tabs.forEach((id, i) => {
      const m = motionOf(id);
      if (editing) {
        timeTo(m.scale, 0.94, Duration.fast).start();
        if (reduced) return;
        const step = (to: number, ms: number) => Animated.timing(m.rot, { toValue: to, duration: ms, easing: Easing.inOut(Easing.quad), useNativeDriver: false });
        const loop = Animated.sequence([Animated.delay(WIGGLE_STAGGER * i), Animated.loop(Animated.sequence([step(1, 110), step(-1, 220), step(0, 110)]))]);
        loops.push(loop);
        loop.start();
      } else {
        timeTo(m.rot, 0, Duration.fast).start();
        timeTo(m.scale, 1, Duration.fast).start();
      }
    });
    return () => loops.forEach((l) => l.stop());
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editing, tabsKey, reduced]);

  // The gesture handlers are made once; they read the latest render through this ref.
  const live = useRef({ editing, config, width, drag, setTabBar, open });
  live.current = { editing, config, width, drag, setTabBar, open };
  const gesture = useRef<{ kind: 'scrub' | 'drag'; from: number; drop: number } | null>(null);

  const slideOthers = (from: number, drop: number) => {
    const { config: c } = live.current;
    const step = tabSlotWidth(barWidth.current, c.tabs.length);
    c.tabs.forEach((id, i) => {
      if (i !== from) timeTo(motionOf(id).shift, (slotDuringMove(i, from, drop) - i) * step, Duration.fast).start();
    });
  };

  const pan = useRef(
    PanResponder.create({
      onMoveShouldSetPanResponderCapture: (_e, g) => (live.current.editing ? claimsTabDrag(g.dx) : claimsSwipe(g.dx, g.dy)),
      onPanResponderGrant: (_e, g) => {
        const { editing: ed, config: c, width: w } = live.current;
        const count = c.tabs.length;
        if (ed) {
          const from = tabAtX(g.x0 - 2, barWidth.current - 4, count);
          gesture.current = { kind: 'drag', from, drop: from };
          dragX.setValue(g.dx);
          timeTo(tile, 1, Duration.fast).start();
          setDrag({ from, drop: from });
        } else {
          const at = tabAtX(g.moveX, w, count);
          gesture.current = { kind: 'scrub', from: at, drop: at };
          setScrubAt(at);
        }
      },
      onPanResponderMove: (_e, g) => {
        const cur = gesture.current;
        if (!cur) return;
        const { config: c, width: w } = live.current;
        const count = c.tabs.length;
        if (cur.kind === 'scrub') {
          const at = tabAtX(g.moveX, w, count);
          if (at !== cur.drop) setScrubAt((cur.drop = at));
          return;
        }
        dragX.setValue(g.dx);
        const drop = dropSlot(cur.from, g.dx, tabSlotWidth(barWidth.current, count), count);
        if (drop !== cur.drop) {
          cur.drop = drop;
          slideOthers(cur.from, drop);
          setDrag({ from: cur.from, drop });
        }
      },
      onPanResponderRelease: () => finish(true),
      onPanResponderTerminate: () => finish(false),
      onPanResponderTerminationRequest: () => false,
    }),
  ).current;

  function finish(commit: boolean) {
    const cur = gesture.current;
    gesture.current = null;
    if (!cur) return;
    const { config: c, setTabBar: write, open: go } = live.current;
    if (cur.kind === 'scrub') {
      setScrubAt(null);
      if (commit) go(c.tabs[cur.drop]);
      return;
    }
    const drop = commit ? cur.drop : cur.from;
    const step = tabSlotWidth(barWidth.current, c.tabs.length);
    timeTo(tile, 0, Duration.fast).start();
    timeTo(dragX, (drop - cur.from) * step, Duration.fast).start(() => {
      if (drop === cur.from) {
        setDrag(null);
        dragX.setValue(0);
      } else {
        write(moveTab(c, cur.from, drop));
      }
    });
    if (drop === cur.from) slideOthers(cur.from, cur.from);
  }

  const slotTab = slotMenu === null ? null : config.tabs[slotMenu];
  return (
    <>
      {editing ? <Pressable aria-hidden style={styles.editBackdrop} onPress={() => setEditingAt(null)} /> : null}
      {/* The phone's main navigation: its tabs switch screens, so the bar sits in a navigation landmark. */}
      <View role="navigation" aria-label={tx.mainMenu} style={styles.nav}>
        <View
          role="tablist"
          style={[styles.bar, { height: TAB_BAR_HEIGHT + insets.bottom, paddingBottom: insets.bottom }]}
          onLayout={(e) => (barWidth.current = e.nativeEvent.layout.width)}
          {...pan.panHandlers}
          {...dataSet(editing ? { tabBar: '', editing: 'true' } : { tabBar: '' })}
        >
          {config.tabs.map((id, index) => {
            const on = id === active;
            const color = on ? accent.primary : TextColor.secondary;
            const m = motionOf(id);
            const dragged = drag?.from === index;
            const rotate = m.rot.interpolate({ inputRange: [-1, 1], outputRange: [`-${WIGGLE_DEG}deg`, `${WIGGLE_DEG}deg`] });
            const transform = dragged ? [{ translateX: dragX }] : [{ translateX: m.shift }, { rotate }, { scale: m.scale }];
            return (
              <Animated.View key={id} style={[styles.slot, dragged && styles.draggedSlot, { transform }]}>
                {dragged ? <Animated.View pointerEvents="none" style={[styles.tile, webStyle({ boxShadow: Shadow.float }), { opacity: tile }]} /> : null}
                <Pressable
                  role="tab"
                  aria-selected={on}
                  aria-label={meta[id].label}
                  {...tab(index)}
                  delayLongPress={450}
                  onLongPress={() => setEditingAt(path)}
                  onPress={() => (editing ? setSlotMenu(config.tabs.indexOf(id)) : open(id))}
                  style={({ pressed }) => [styles.tab, pressed && !editing && styles.pressed]}
                  {...dataSet({ tab: id })}
                >
                  <View style={[styles.content, dragged && styles.draggedContent]}>
                    <View style={[styles.pill, on && { backgroundColor: tint }]}>
                      <ShellIcon name={meta[id].symbol} size={26} color={color} />
                      {editing && config.start === id ? <View style={[styles.startDot, { backgroundColor: accent.primary }]} /> : null}
                    </View>
                    <Text numberOfLines={1} style={[styles.label, { fontSize, lineHeight: 14, color, fontWeight: on ? '600' : '500' }]}>
                      {meta[id].label}
                    </Text>
                  </View>
                </Pressable>
              </Animated.View>
            );
          })}
        </View>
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
  nav: { zIndex: 50 },
  bar: {
    flexDirection: 'row', paddingHorizontal: 2, backgroundColor: withAlpha(Surface.card, 0.96), borderTopWidth: 0.5, borderTopColor: Border.hover, zIndex: 50,
  },
  editBackdrop: webStyle({ position: 'fixed', top: 0, left: 0, right: 0, bottom: 0, zIndex: 49 }),
  slot: { flex: 1 },
  draggedSlot: { zIndex: 2 },
  tile: { position: 'absolute', top: 2, bottom: 2, left: 0, right: 0, borderRadius: Radius.card, backgroundColor: Surface.elevated },
  tab: { flex: 1, alignItems: 'center', justifyContent: 'center' },
  content: { alignItems: 'center', justifyContent: 'center', gap: 2, maxWidth: '100%' },
  draggedContent: { transform: [{ scale: 0.88 }] },
  pressed: { opacity: 0.6 },
  pill: { width: 56, height: 30, borderRadius: 15, alignItems: 'center', justifyContent: 'center' },
  startDot: { position: 'absolute', top: 0, right: 8, width: 7, height: 7, borderRadius: 3.5 },
  label: { fontFamily: Typography.body.fontFamily, maxWidth: '100%' },
  row: { height: 52, flexDirection: 'row', alignItems: 'center', gap: 14, paddingHorizontal: 20 },
  rowText: { flex: 1, ...Typography.body, color: TextColor.primary },
  caption: { fontSize: 12, fontWeight: '600', letterSpacing: 0.6, color: TextColor.muted, paddingHorizontal: 20, paddingTop: 12, paddingBottom: 4, fontFamily: Typography.body.fontFamily },
});
