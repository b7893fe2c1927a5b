// One habit: its settings, streaks and this month's freeze, the last 30 days with a completion figure, the
// day's action, and editing and deleting it.
import { useLocalSearchParams } from 'expo-router';
import { useMemo, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import {
  Button, ButtonRow, Dialog, DialogBody, Icon, NotFound, useContentTitleLevel, ProgressBar, ProgressLabel, SectionHeader, SphereDot, Toast, useThemeColors, useToast, useUi, XPBadge,
} from '@/components';
import { fill, formatPercent, t } from '@/i18n';
import { PENALTIES_OFF_COPY } from '@/rules';
import type { Habit } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { MOBILE_CONTENT_TOP, TopBarTitleText, useScrollMemory, useTodayKey, useTopBarTitle } from '@/chrome/screen';
import { useAppStore } from '@/store';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';
import { markSlip, slipCostText, toggleToday } from './habitActions';
import { HabitFormModal } from './HabitForm';
import { DayStrip, SlipButton } from './HabitParts';
import { cadenceText, last30Completion, streakToday, stripToday } from './logic';
import { checkInOfUnit, COMMON_TEXT, dayOfUnit, dayUnit, DETAIL_TEXT } from './texts';

const first = (v: string | string[] | undefined) => (Array.isArray(v) ? v[0] : v);

export function HabitDetailScreen() {
  const params = useLocalSearchParams<Record<string, string | string[]>>();
  const id = first(params.id);
  const { locale } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const habit = useAppStore((s) => s.habits.find((h) => h.id === id));
  useTopBarTitle(<TopBarTitleText>{tx.barTitle}</TopBarTitleText>, tx.barTitle);
  if (!habit) {
    return (
      <View style={styles.fill} {...({ dataSet: { screen: 'habit-missing' } } as object)}>
        <NotFound title={tx.notFound} fallback="/habits" />
      </View>
    );
  }
  return <HabitPage habit={habit} />;
}

function HabitPage({ habit: h }: { habit: Habit }) {
  const { locale, replace } = useUi();
  const titleLevel = useContentTitleLevel();
  const tx = t(DETAIL_TEXT, locale);
  const cx = t(COMMON_TEXT, locale);
  const { accent } = useThemeColors();
  const { isMobile } = useBreakpoint();
  const scroll = useScrollMemory();
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const pauses = useAppStore((s) => s.settings.pauseRanges);
  const penaltiesOn = useAppStore((s) => s.settings.penaltiesEnabled);
  const today = useTodayKey(dayStartHour);
  const { toast, showToast } = useToast();
  const [editing, setEditing] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const editCoach = useCoachTarget('habit.edit');

  const positive = h.polarity === 'positive';
  const checked = h.checkIns.includes(today);
  const state = streakToday(h, today, pauses);
  const days = stripToday(h, today, pauses);
  const fig = useMemo(() => last30Completion(h, today, dayStartHour), [h, today, dayStartHour]);
  const best = Math.max(h.bestStreak, state.streak);
  const daysText = (n: number) => fill(cx.streakDays, { n, unit: dayUnit(n, locale) });
  const detail = fill(fig.n !== null ? tx.doneOfCheckIns : tx.doneOfDays, {
    done: fig.done, target: fig.target, unit: fig.n !== null ? checkInOfUnit(fig.target, locale) : dayOfUnit(fig.target, locale),
  });
  const remove = () => {
    setDeleting(false);
    useAppStore.getState().deleteHabit(h.id);
    replace('/habits');
  };

  return (
    <View style={styles.fill}>
      <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isMobile && styles.contentMobile]} {...({ dataSet: { screen: 'habit-detail' } } as object)}>
        <View style={styles.column}>
          <View style={styles.titleRow}>
            <View style={styles.flex}>
              <Text role="heading" aria-level={titleLevel} style={[styles.title, isMobile && { fontSize: 34 }]}>
                {h.title}
              </Text>
              {h.description ? <Text selectable style={styles.desc}>{h.description}</Text> : null}
            </View>
            <Pressable ref={editCoach} role="button" aria-label={tx.edit} onPress={() => setEditing(true)} style={[styles.edit, { borderColor: Border.hover }]}>
              <Icon name="edit" size={20} color={TextColor.primary} />
            </Pressable>
          </View>

          <View style={styles.card}>
            <Setting label={tx.type} value={<Text style={styles.value}>{positive ? cx.positive : cx.negative}</Text>} />
            <Setting label={tx.sphere} value={<SphereDot sphereId={h.sphereId} spheres={spheres} labelStyle={styles.value} />} />
            {positive ? (
              <>
                <Setting label={tx.cadence} value={<Text style={styles.value}>{cadenceText(h.cadence, locale)}</Text>} />
                <Setting label={tx.reward} value={<View style={styles.inline}><XPBadge xp={h.xpPerCheckIn} /><Text style={styles.value}>{tx.perCheckIn}</Text></View>} />
              </>
            ) : (
              <Setting label={tx.penalty} value={<Text style={styles.value}>{penaltiesOn ? slipCostText(h, locale) : t(PENALTIES_OFF_COPY, locale).off}</Text>} />
            )}
          </View>

          {positive ? (
            <>
              <View style={styles.section}>
                <SectionHeader title={tx.streaks} />
                <View style={styles.card}>
                  <Setting
                    label={tx.currentStreak}
                    value={
                      <View style={styles.inline} {...({ dataSet: { streak: String(state.streak) } } as object)}>
                        <Icon name="local_fire_department" size={16} color={Functional.xpGold} />
                        <Text style={styles.value}>{daysText(state.streak)}</Text>
                      </View>
                    }
                  />
                  <Setting label={tx.bestStreak} value={<Text style={styles.value} {...({ dataSet: { best: String(best) } } as object)}>{daysText(best)}</Text>} />
                  <Setting
                    label={tx.freeze}
                    hint={h.cadence?.type === 'xPerWeek' ? tx.freezeWeek : tx.freezeDay}
                    value={<Text style={styles.value} {...({ dataSet: { freezes: String(state.freezesLeft) } } as object)}>{state.freezesLeft}</Text>}
                  />
                </View>
              </View>
              <View style={styles.section}>
                <SectionHeader title={tx.last30} />
                <View style={[styles.card, styles.pad]}>
                  <DayStrip days={days} size="large" label={tx.last30} />
                  <View {...({ dataSet: { completion: `${fig.done}/${fig.target}` } } as object)}>
                    <ProgressBar
                      percent={fig.percent}
                      done={fig.target > 0 && fig.done >= fig.target}
                      name={`${formatPercent(fig.percent, locale)} · ${detail}`}
                      label={<ProgressLabel percent={fig.percent} detail={detail} />}
                    />
                  </View>
                </View>
              </View>
              {checked ? (
                <Pressable role="button" onPress={() => toggleToday(h, today, locale, showToast)} style={[styles.action, styles.actionDone]} {...({ dataSet: { dayAction: 'undo' } } as object)}>
                  <Icon name="check_circle" size={20} color={Functional.success} />
                  <Text style={[styles.actionText, { color: Functional.success }]}>{tx.doneUndo}</Text>
                </Pressable>
              ) : (
                <Pressable role="button" onPress={() => toggleToday(h, today, locale, showToast)} style={[styles.action, { backgroundColor: accent.primary }]} {...({ dataSet: { dayAction: 'checkIn' } } as object)}>
                  <Text style={[styles.actionText, { color: accent.onPrimary }]}>{tx.checkIn}</Text>
                </Pressable>
              )}
            </>
          ) : (
            <View style={styles.section}>
              <SlipButton big label={cx.markSlip} enabled={penaltiesOn} onPress={() => markSlip(h, locale, showToast)} />
              {!penaltiesOn ? <Text style={styles.hint}>{t(PENALTIES_OFF_COPY, locale).hint}</Text> : null}
            </View>
          )}

          <Pressable role="button" onPress={() => setDeleting(true)} style={styles.deleteRow}>
            <Icon name="delete" size={18} color={Functional.danger} />
            <Text style={styles.deleteText}>{tx.delete}</Text>
          </Pressable>
        </View>
      </ScrollView>
      <HabitFormModal visible={editing} initial={h} onClose={() => setEditing(false)} />
      <Dialog visible={deleting} onDismiss={() => setDeleting(false)} maxWidth={360} label={tx.deleteTitle}>
        <DialogBody title={tx.deleteTitle} subtitle={tx.deleteText}>
          <ButtonRow>
            <Button label={tx.cancel} tone="tint" onPress={() => setDeleting(false)} />
            <Button label={tx.confirmDelete} tone="danger" onPress={remove} />
          </ButtonRow>
        </DialogBody>
      </Dialog>
      <Toast toast={toast} />
    </View>
  );
}

function Setting({ label, value, hint }: { label: string; value: React.ReactNode; hint?: string }) {
  return (
    <View style={styles.setting}>
      <View style={styles.flex}>
        <Text style={styles.label}>{label}</Text>
        {hint ? <Text style={styles.hint}>{hint}</Text> : null}
      </View>
      {value}
    </View>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  flex: { flex: 1, gap: 2 },
  content: { padding: 28, paddingHorizontal: 24, paddingBottom: 64 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: 760, alignSelf: 'center', gap: 20 },
  titleRow: { flexDirection: 'row', alignItems: 'flex-start', gap: 12 },
  title: { ...Typography.display, color: TextColor.primary },
  desc: { ...Typography.body, color: TextColor.secondary, marginTop: 6 },
  edit: { width: 44, height: 44, borderRadius: 22, borderWidth: 1, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.card },
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline, overflow: 'hidden' },
  pad: { padding: 14, gap: 14 },
  section: { gap: 8 },
  setting: { flexDirection: 'row', alignItems: 'center', gap: 12, paddingHorizontal: 14, paddingVertical: 12, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  label: { ...Typography.body, color: TextColor.primary },
  hint: { ...Typography.caption, color: TextColor.secondary },
  value: { ...Typography.bodyMed, color: TextColor.primary },
  inline: { flexDirection: 'row', alignItems: 'center', gap: 6 },
  action: { flexDirection: 'row', alignItems: 'center', justifyContent: 'center', gap: 8, paddingVertical: 14, borderRadius: 12 },
  actionDone: { borderWidth: 1, borderColor: Functional.success },
  actionText: { ...Typography.bodyMed, fontWeight: '600' },
  deleteRow: { flexDirection: 'row', alignItems: 'center', gap: 8, paddingVertical: 12 },
  deleteText: { ...Typography.bodyMed, color: Functional.danger },
});
