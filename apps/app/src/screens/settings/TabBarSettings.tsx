// The "Tab bar" section: which screens sit in the five slots of the mobile tab bar, in which order,
// and which one opens on launch. Every change goes through the device preference's setter.
import { useLayoutEffect, useRef, useState } from 'react';
import { Animated, PanResponder, Pressable, StyleSheet, Text, View, type GestureResponderHandlers } from 'react-native';
import { haptic, Icon, RowButton, RowDivider, SettingRow, SettingsGroup, SettingsSection, springTo, timeTo, useUi } from '@/components';
import { webStyle } from '@/components/web';
import { t } from '@/i18n';
import { useDevicePrefs } from '@/platform/prefs';
import { ShellIcon } from '@/chrome/icons/ShellIcon';
import { dropSlot, moveTab, setSlot, setStart, slotDuringMove, tabMeta } from '@/chrome/tabs';
import { DEFAULT_TAB_CONFIG, TAB_IDS, type TabBarConfig, type TabId } from '@/rules/tab-bar';
import { Duration, Radius, Shadow, Surface, TextColor, Typography } from '@/theme';
import { OptionPicker } from './pickers';
import { fill, SETTINGS_TEXT } from './texts';

const isDefault = (c: TabBarConfig) => c.start === DEFAULT_TAB_CONFIG.start && c.tabs.every((id, i) => id === DEFAULT_TAB_CONFIG.tabs[i]);
// 400 ms at a damping ratio of 0.8 for a unit mass: stiffness (2 pi / 0.4 s)^2, damping 0.8 x 2 sqrt(stiffness).
const SETTLE = { stiffness: 247, damping: 25, mass: 1 };

interface Preview {
  from: number;
  to: number;
}

export function TabBarSettings() {
  const { locale } = useUi();
  const tx = t(SETTINGS_TEXT, locale);
  const config = useDevicePrefs((s) => s.tabBar);
  const setTabBar = useDevicePrefs((s) => s.setTabBar);
  const [openPicker, setOpenPicker] = useState<number | 'start' | null>(null);
  const [preview, setPreview] = useState<Preview | null>(null);
  const meta = tabMeta(locale);
  const option = (id: TabId) => ({ id, label: meta[id].label, leading: <ShellIcon name={meta[id].symbol} size={18} color={TextColor.secondary} /> });
  const all = TAB_IDS.map(option);
  const onBar = TAB_IDS.filter((id) => config.tabs.includes(id)).map(option);
  const opened = (which: number | 'start') => (open: boolean) => setOpenPicker((cur) => (open ? which : cur === which ? null : cur));

  // Motion shared with the gesture: the dragged slot (-1 for none), its offset, its lift, and each
  // tab's glide while another row is dragged past it.
  const dragged = useRef(-1);
  const offset = useRef(new Animated.Value(0)).current;
  const lift = useRef(new Animated.Value(0)).current;
  const pitch = useRef(0);
  const shifts = useRef(new Map<TabId, Animated.Value>()).current;
  const shiftOf = (id: TabId) => {
    let v = shifts.get(id);
    if (!v) shifts.set(id, (v = new Animated.Value(0)));
    return v;
  };
  const live = useRef({ config, setTabBar });
  live.current = { config, setTabBar };

  const tabsKey = config.tabs.join(',');
  // A stored change of the order (from here, the bar itself or a reset) starts from rest.
  useLayoutEffect(() => {
    dragged.current = -1;
    offset.setValue(0);
    lift.setValue(0);
    for (const v of shifts.values()) v.setValue(0);
    setPreview(null);
  }, [tabsKey, offset, lift, shifts]);

  const glide = (from: number, to: number) => {
    live.current.config.tabs.forEach((id, row) => {
      if (row !== from) timeTo(shiftOf(id), (slotDuringMove(row, from, to) - row) * pitch.current, Duration.base).start();
    });
  };

  const handlers = useRef(new Map<number, GestureResponderHandlers>()).current;
  const handlersFor = (slot: number) => {
    let h = handlers.get(slot);
    if (h) return h;
    let target = slot;
    const settle = (to: number) => {
      timeTo(lift, 0, Duration.fast).start();
      springTo(offset, (to - slot) * pitch.current, SETTLE).start(() => {
        if (to === slot) {
          dragged.current = -1;
          offset.setValue(0);
          glide(slot, slot);
          setPreview(null);
        } else {
          const { config: c, setTabBar: write } = live.current;
          write(moveTab(c, slot, to));
        }
      });
    };
    h = PanResponder.create({
      // One drag at a time: a row still settling takes no new drag.
      onStartShouldSetPanResponder: () => dragged.current === -1,
      onMoveShouldSetPanResponder: () => dragged.current === -1,
      onPanResponderTerminationRequest: () => false,
      onPanResponderGrant: () => {
        dragged.current = slot;
        target = slot;
        offset.setValue(0);
        timeTo(lift, 1, Duration.fast).start();
        haptic('lift');
        setPreview({ from: slot, to: slot });
      },
      onPanResponderMove: (_e, g) => {
        offset.setValue(g.dy);
        const to = dropSlot(slot, g.dy, pitch.current, live.current.config.tabs.length);
        if (to === target) return;
        target = to;
        haptic('tick');
        glide(slot, to);
        setPreview({ from: slot, to });
      },
      onPanResponderRelease: (_e, g) => {
        haptic('drop');
        settle(dropSlot(slot, g.dy, pitch.current, live.current.config.tabs.length));
      },
      onPanResponderTerminate: () => settle(slot),
    }).panHandlers;
    handlers.set(slot, h);
    return h;
  };

  return (
    <SettingsSection title={tx.tabBar} raised={openPicker !== null}>
      <SettingsGroup clip={false} raised={openPicker !== null || preview !== null}>
        {config.tabs.map((tab, slot) => {
          const isDragged = preview?.from === slot;
          const n = (preview ? slotDuringMove(slot, preview.from, preview.to) : slot) + 1;
          const move = (to: number) => setTabBar(moveTab(config, slot, to));
          const transform = isDragged
            ? [{ translateY: offset }, { scale: lift.interpolate({ inputRange: [0, 1], outputRange: [1, 1.02] }) }]
            : [{ translateY: shiftOf(tab) }];
          return (
            <Animated.View
              key={tab}
              onLayout={slot === 0 ? (e) => (pitch.current = e.nativeEvent.layout.height) : undefined}
              style={[{ transform }, isDragged ? styles.dragged : openPicker === slot ? styles.raised : undefined]}
              testID={`tab-row-${slot}`}
            >
              {isDragged ? <Animated.View pointerEvents="none" style={[styles.card, webStyle({ boxShadow: Shadow.float }), { opacity: lift }]} /> : null}
              <SettingRow
                leading={
                  <View style={styles.lead}>
                    <View
                      {...handlersFor(slot)}
                      aria-hidden
                      style={[styles.grip, webStyle({ cursor: isDragged ? 'grabbing' : 'grab', touchAction: 'none', userSelect: 'none' })]}
                      testID={`tab-grip-${slot}`}
                    >
                      <Icon name="drag_indicator" size={20} color={TextColor.secondary} />
                    </View>
                    <View role="group" aria-label={tx.reorder} style={styles.handle}>
                      <Pressable role="button" aria-label={`${tx.moveUp}: ${meta[tab].label}`} disabled={slot === 0} onPress={() => move(slot - 1)} style={styles.move}>
                        <Icon name="keyboard_arrow_up" size={18} color={slot === 0 ? TextColor.dim : TextColor.secondary} />
                      </Pressable>
                      <Pressable
                        role="button"
                        aria-label={`${tx.moveDown}: ${meta[tab].label}`}
                        disabled={slot === config.tabs.length - 1}
                        onPress={() => move(slot + 1)}
                        style={styles.move}
                      >
                        <Icon name="keyboard_arrow_down" size={18} color={slot === config.tabs.length - 1 ? TextColor.dim : TextColor.secondary} />
                      </Pressable>
                    </View>
                  </View>
                }
                title={fill(tx.tabN, { n })}
                control={
                  <OptionPicker
                    label={fill(tx.tabN, { n: slot + 1 })}
                    value={tab}
                    options={all}
                    onOpenChange={opened(slot)}
                    onChange={(id) => setTabBar(setSlot(config, slot, id as TabId))}
                    testID={`tab-slot-${slot}`}
                  />
                }
              />
              <RowDivider />
            </Animated.View>
          );
        })}
        <View style={openPicker === 'start' ? styles.raised : undefined}>
          <SettingRow
            title={tx.openOnLaunch}
            desc={tx.openOnLaunchDesc}
            control={<OptionPicker label={tx.openOnLaunch} value={config.start} options={onBar} onOpenChange={opened('start')} onChange={(id) => setTabBar(setStart(config, id as TabId))} testID="tab-start" />}
          />
        </View>
      </SettingsGroup>
      <Text style={styles.hint}>{tx.tabBarHint}</Text>
      {isDefault(config) ? null : <RowButton label={tx.reset} onPress={() => setTabBar(DEFAULT_TAB_CONFIG)} />}
    </SettingsSection>
  );
}

const styles = StyleSheet.create({
  raised: { zIndex: 50 },
  dragged: { zIndex: 60 },
  card: { position: 'absolute', top: 0, bottom: 0, left: 0, right: 0, borderRadius: Radius.card, backgroundColor: Surface.elevated },
  lead: { flexDirection: 'row', alignItems: 'center', gap: 2 },
  // The grip's touch area reaches 16 units left, 8 right and 10 above and below its 24-unit square.
  grip: { width: 48, height: 44, paddingLeft: 16, paddingRight: 8, paddingVertical: 10, marginLeft: -16, marginRight: -8, marginVertical: -10, alignItems: 'center', justifyContent: 'center' },
  handle: { flexDirection: 'column' },
  move: { width: 28, height: 22, alignItems: 'center', justifyContent: 'center' },
  hint: { ...Typography.small, color: TextColor.secondary },
});
