// The "Notifications" section: the master switch (asks for permission first), the task reminders,
// the time and switch of each daily reminder and the comeback nudge, with what a touch browser tab and
// phones of some makers need to know. An iPhone tab that cannot notify gets a note instead.
import { useEffect, useState } from 'react';
import { AppState, StyleSheet, TextInput, View } from 'react-native';
import { AmPmToggle, RowButton, RowDivider, SegmentedPills, SettingRow, SettingsGroup, SettingsSection, Toggle, useUi } from '@/components';
import { fill, t } from '@/i18n';
import { isPlainWeb } from '@/calendar/config';
import { hasFinePointer } from '@/platform/env';
import { BEFORE_MINUTES, type NotificationPrefs, type TimedSwitch } from '@/platform/notification-prefs';
import { isDesktopShell } from '@/platform/shell';
import { webPushSupported } from '@/reminders/push';
import { joinHm12, splitHm12 } from '@/rules/time-of-day';
import { useDevicePrefs } from '@/platform/prefs';
import { browserInstallTarget, getInstallPromptState } from '@/screens/onboarding/install';
import { Border, Surface, TextColor, Typography } from '@/theme';
import { deviceMaker } from './deviceMaker';
import { normalizeHm, notificationAdapter, useNotificationPrefs, type Permission } from './notifications';
import { NOTIFY_TEXT } from './notifyTexts';

/** A browser tab on an iPhone or iPad, where reminders need the Home Screen app. */
export const iosBrowserTab = (): boolean => isPlainWeb() && browserInstallTarget(getInstallPromptState().standalone) === 'ios';

export function IosRemindersNote() {
  const { locale } = useUi();
  const tx = t(NOTIFY_TEXT, locale);
  return (
    <SettingsSection title={tx.notifications}>
      <SettingsGroup>
        <SettingRow title={tx.reminders} desc={tx.iosNote} />
      </SettingsGroup>
    </SettingsSection>
  );
}

type DailyKey = 'deadline' | 'streak' | 'dailyPlan' | 'dailyReview' | 'finishLine';
const DAILY: DailyKey[] = ['deadline', 'streak', 'dailyPlan', 'dailyReview', 'finishLine'];

export function NotificationsSection() {
  const { locale } = useUi();
  const tx = t(NOTIFY_TEXT, locale);
  const prefs = useNotificationPrefs((s) => s.prefs);
  const setPrefs = useNotificationPrefs((s) => s.setPrefs);
  const [permission, setPermission] = useState<Permission>('undetermined');
  const [push] = useState(webPushSupported);
  const [maker, setMaker] = useState<string | null>(null);
  const touchTab = isPlainWeb() && !hasFinePointer;
  useEffect(() => {
    if (isDesktopShell() || typeof navigator === 'undefined') return;
    let live = true;
    deviceMaker(navigator.userAgent ?? '').then((m) => live && setMaker(m), () => undefined);
    return () => {
      live = false;
    };
  }, []);

  const read = () =>
    notificationAdapter.permission().then(
      (p) => {
        setPermission(p);
        return p;
      },
      () => permission,
    );
  useEffect(() => {
    const load = () => void notificationAdapter.permission().then(setPermission, () => undefined);
    load();
    const sub = AppState.addEventListener('change', (s) => s === 'active' && load());
    return () => sub.remove();
  }, []);

  const patch = (p: Partial<NotificationPrefs>) => setPrefs({ ...useNotificationPrefs.getState().prefs, ...p });
  const patchDaily = (k: DailyKey, v: Partial<TimedSwitch>) => patch({ [k]: { ...useNotificationPrefs.getState().prefs[k], ...v } });

  const master = async (on: boolean) => {
    if (!on) return patch({ enabled: false });
    let p = permission;
    if (p !== 'granted') {
      try {
        await notificationAdapter.requestPermission();
      } catch {
        // a refused request leaves the permission as it is; it is read again below
      }
    }
    p = await read();
    if (p === 'granted') patch({ enabled: true });
  };

  return (
    <SettingsSection title={tx.notifications}>
      <SettingsGroup>
        <SettingRow title={tx.reminders} desc={push ? tx.remindersDescPush : tx.remindersDesc} control={<Toggle label={tx.reminders} value={prefs.enabled} onValueChange={(v) => void master(v)} />} />
        {touchTab ? (
          <>
            <RowDivider />
            <SettingRow title={tx.browser} desc={push ? tx.browserDescPush : tx.browserDescLocal} />
          </>
        ) : null}
        {permission === 'denied' ? (
          <>
            <RowDivider />
            <SettingRow title={tx.blocked} desc={tx.blockedDesc} />
          </>
        ) : null}
        {prefs.enabled ? (
          <>
            <RowDivider />
            <SettingRow
              title={tx.before}
              desc={tx.beforeDesc}
              stacked
              control={
                <View style={styles.line}>
                  <SegmentedPills options={BEFORE_MINUTES.map((m) => ({ key: m as number, label: String(m) }))} value={prefs.task.beforeMinutes} onChange={(m) => patch({ task: { ...prefs.task, beforeMinutes: m } })} />
                  <Toggle label={tx.before} value={prefs.task.before} onValueChange={(v) => patch({ task: { ...prefs.task, before: v } })} />
                </View>
              }
            />
            <RowDivider />
            <SettingRow title={tx.atStart} desc={tx.atStartDesc} control={<Toggle label={tx.atStart} value={prefs.task.atStart} onValueChange={(v) => patch({ task: { ...prefs.task, atStart: v } })} />} />
            {DAILY.map((k) => (
              <View key={k}>
                <RowDivider />
                <SettingRow
                  title={tx[k]}
                  desc={tx[`${k}Desc`]}
                  control={
                    <View style={styles.line}>
                      <ReminderTimeField value={prefs[k].time} label={`${tx[k]}: ${tx.time}`} onCommit={(time) => patchDaily(k, { time })} />
                      <Toggle label={tx[k]} value={prefs[k].enabled} onValueChange={(enabled) => patchDaily(k, { enabled })} />
                    </View>
                  }
                />
              </View>
            ))}
            <RowDivider />
            <SettingRow title={tx.comeback} desc={tx.comebackDesc} control={<Toggle label={tx.comeback} value={prefs.comeback.enabled} onValueChange={(enabled) => patch({ comeback: { enabled } })} />} />
            {maker ? (
              <>
                <RowDivider />
                {/* Neither a browser nor the desktop shell can open the system's settings of an app: the button does nothing here. */}
                <SettingRow title={fill(tx.maker, { maker })} desc={tx.makerDesc} control={<RowButton label={tx.openSettings} onPress={() => undefined} />} />
              </>
            ) : null}
          </>
        ) : null}
      </SettingsGroup>
    </SettingsSection>
  );
}

export function ReminderTimeField({ value, label, onCommit }: { value: string; label: string; onCommit(time: string): void }) {
  const format = useDevicePrefs((s) => s.timeFormat);
  const split = splitHm12(value);
  const [text, setText] = useState(format === '12h' ? split.text : value);
  const [pm, setPm] = useState(split.pm);
  useEffect(() => {
    const s = splitHm12(value);
    setText(format === '12h' ? s.text : value);
    setPm(s.pm);
  }, [value, format]);

  const commit = (raw = text, half = pm) => {
    const candidate = format === '12h' ? (joinHm12(raw, half) ?? value) : normalizeHm(raw, value);
    const s = splitHm12(candidate);
    setText(format === '12h' ? s.text : candidate);
    setPm(s.pm);
    if (candidate !== value) onCommit(candidate);
  };

  return (
    <View style={styles.line}>
      <TextInput
        aria-label={label}
        value={text}
        maxLength={5}
        inputMode="numeric"
        selectTextOnFocus
        onChangeText={setText}
        onBlur={() => commit()}
        onSubmitEditing={() => commit()}
        style={styles.time}
      />
      {format === '12h' ? (
        <AmPmToggle
          label={label}
          pm={pm}
          onChange={(next) => {
            setPm(next);
            if (joinHm12(text, next) !== null) commit(text, next);
          }}
        />
      ) : null}
    </View>
  );
}

const styles = StyleSheet.create({
  line: { flexDirection: 'row', alignItems: 'center', gap: 10, flexWrap: 'wrap' },
  time: {
    ...Typography.body,
    color: TextColor.primary,
    width: 64,
    minHeight: 36,
    textAlign: 'center',
    borderRadius: 8,
    borderWidth: StyleSheet.hairlineWidth,
    borderColor: Border.hover,
    backgroundColor: Surface.canvas,
  },
});
