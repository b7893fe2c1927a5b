// The "Tab bar" section: which screens sit in the five slots of the mobile tab bar, in which order,
// and which one opens on launch. Every change goes through the device preference's setter.
import { useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { Icon, RowButton, RowDivider, SettingRow, SettingsGroup, SettingsSection, useUi } from '@/components';
import { t } from '@/i18n';
import { useDevicePrefs } from '@/platform/prefs';
import { ShellIcon } from '@/chrome/icons/ShellIcon';
import { moveTab, setSlot, setStart, tabMeta } from '@/chrome/tabs';
import { DEFAULT_TAB_CONFIG, TAB_IDS, type TabBarConfig, type TabId } from '@/rules/tab-bar';
import { TextColor, Typography } from '@/theme';
import { OptionPicker } from './pickers';
import { fill, SETTINGS_TEXT } from './texts';

const isDefault = (c: TabBarConfig) => c.start === DEFAULT_TAB_CONFIG.start && c.tabs.every((id, i) => id === DEFAULT_TAB_CONFIG.tabs[i]);

export function TabBarSettings() {
  const { locale } = useUi();
  const tx = t(SETTINGS_TEXT, locale);
  const config = useDevicePrefs((s) => s.tabBar);
  const setTabBar = useDevicePrefs((s) => s.setTabBar);
  const [openPicker, setOpenPicker] = useState<number | 'start' | null>(null);
  const meta = tabMeta(locale);
  const option = (id: TabId) => ({ id, label: meta[id].label, leading: <ShellIcon name={meta[id].symbol} size={18} color={TextColor.secondary} /> });
  const all = TAB_IDS.map(option);
  const onBar = TAB_IDS.filter((id) => config.tabs.includes(id)).map(option);
  const opened = (which: number | 'start') => (open: boolean) => setOpenPicker((cur) => (open ? which : cur === which ? null : cur));

  return (
    <SettingsSection title={tx.tabBar} raised={openPicker !== null}>
      <SettingsGroup clip={false} raised={openPicker !== null}>
        {config.tabs.map((tab, slot) => (
          <View key={`${slot}-${tab}`} style={openPicker === slot ? styles.raised : undefined}>
            <SettingRow
              leading={
                <View role="group" aria-label={tx.reorder} style={styles.handle}>
                  <Pressable role="button" aria-label={`${tx.moveUp}: ${meta[tab].label}`} disabled={slot === 0} onPress={() => setTabBar(moveTab(config, slot, slot - 1))} style={styles.move}>
                    <Icon name="keyboard_arrow_up" size={18} color={slot === 0 ? TextColor.dim : TextColor.secondary} />
                  </Pressable>
                  <Pressable
                    role="button"
                    aria-label={`${tx.moveDown}: ${meta[tab].label}`}
                    disabled={slot === config.tabs.length - 1}
                    onPress={() => setTabBar(moveTab(config, slot, slot + 1))}
                    style={styles.move}
                  >
                    <Icon name="keyboard_arrow_down" size={18} color={slot === config.tabs.length - 1 ? TextColor.dim : TextColor.secondary} />
                  </Pressable>
                </View>
              }
              title={fill(tx.tabN, { n: slot + 1 })}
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
          </View>
        ))}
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
  handle: { flexDirection: 'column' },
  move: { width: 28, height: 22, alignItems: 'center', justifyContent: 'center' },
  hint: { ...Typography.small, color: TextColor.secondary },
});
