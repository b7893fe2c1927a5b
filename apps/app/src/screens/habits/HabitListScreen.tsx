// Every habit that is not archived: habits to build with today's check box and 30 days of history, habits to
// break with the slip button. One windowed list, so three hundred habits paint as quickly as three.
import { memo, useCallback, useMemo } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import {
  Checkbox, EmptyState, Icon, ProgressBar, SectionHeader, SphereDot, Toast, useToast, useUi, WindowedList, XPBadge,
} from '@/components';
import { fill, t } from '@/i18n';
import { habitDueOnDay, PENALTIES_OFF_COPY } from '@/rules';
import type { Habit, LifeSphere, Locale, PauseRange } from '@/rules/types';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useTourCaptured } from '@/tour/store';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory, useTodayKey } from '@/chrome/screen';
import { useAppStore } from '@/store';
import { Border, ContentMaxWidth, Functional, Surface, TextColor, Typography } from '@/theme';
import { markSlip, slipCostText, toggleToday } from './habitActions';
import { DayStrip, SlipButton } from './HabitParts';
import { cadenceText, streakToday, stripToday } from './logic';
import { COMMON_TEXT, dayUnit, LIST_TEXT } from './texts';

type ShowToast = (text: string, onUndo?: () => void) => void;
type Row =
  | { type: 'summary'; key: string; done: number; due: number }
  | { type: 'head'; key: string; title: string; count: number }
  | { type: 'habit'; key: string; habit: Habit; first: boolean; last: boolean; coach: boolean };

const ROW_HEIGHT = { summary: 78, head: 40, positive: 104, negative: 72 };
const estimate = (r: Row) => (r.type === 'habit' ? ROW_HEIGHT[r.habit.polarity] ?? 80 : ROW_HEIGHT[r.type]);
const rowKey = (r: Row) => r.key;

export function HabitListScreen() {
  const { locale, navigate } = useUi();
  const tx = t(LIST_TEXT, locale);
  const cx = t(COMMON_TEXT, locale);
  const { isNarrow } = useBreakpoint();
  const mobile = useIsMobileShell();
  const scroll = useScrollMemory();
  const habits = useAppStore((s) => s.habits);
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const pauses = useAppStore((s) => s.settings.pauseRanges);
  const penaltiesOn = useAppStore((s) => s.settings.penaltiesEnabled);
  const today = useTodayKey(dayStartHour);
  const { toast, showToast } = useToast();
  const openNew = useCallback(() => navigate('/habits/new'), [navigate]);

  const tourHabit = useTourCaptured('habitId');
  const rows = useMemo(() => {
    const positive: Habit[] = [];
    const negative: Habit[] = [];
    for (const h of habits) if (!h.isArchived) (h.polarity === 'negative' ? negative : positive).push(h);
    let due = 0;
    let done = 0;
    for (const h of positive) {
      if (!habitDueOnDay(h, today)) continue;
      due++;
      if (h.checkIns.includes(today)) done++;
    }
    const out: Row[] = [];
    if (due > 0) out.push({ type: 'summary', key: 'summary', done, due });
    // The row targets sit on the habit the tour has just seen made.
    const section = (list: Habit[], title: string) => {
      if (!list.length) return;
      out.push({ type: 'head', key: `head:${title}`, title, count: list.length });
      list.forEach((habit, i) => out.push({ type: 'habit', key: habit.id, habit, first: i === 0, last: i === list.length - 1, coach: habit.id === tourHabit }));
    };
    section(positive, cx.positive);
    section(negative, cx.negative);
    return out;
  }, [habits, today, cx.positive, cx.negative, tourHabit]);

  const renderItem = useCallback(
    (r: Row) => {
      if (r.type === 'summary') return <SummaryCard done={r.done} due={r.due} text={fill(tx.doneToday, { done: r.done, due: r.due })} />;
      if (r.type === 'head') return <View style={styles.head}><SectionHeader title={r.title} count={r.count} /></View>;
      const common = { habit: r.habit, first: r.first, last: r.last, coach: r.coach, locale, spheres, showToast };
      return r.habit.polarity === 'negative' ? (
        <NegativeRow {...common} penaltiesOn={penaltiesOn} />
      ) : (
        <PositiveRow {...common} today={today} pauses={pauses} />
      );
    },
    [tx.doneToday, locale, spheres, showToast, penaltiesOn, today, pauses],
  );

  return (
    <View style={styles.fill}>
      <ScrollView
        {...scroll}
        style={styles.fill}
        contentContainerStyle={[styles.content, isNarrow && styles.contentNarrow, mobile && styles.contentMobile]}
        {...({ dataSet: { screen: 'habits' } } as object)}
      >
        <View style={styles.column}>
          <PageHeader title={tx.title} action={{ label: tx.newHabit, onPress: openNew, coach: 'habits.new' }} />
          {habits.length === 0 ? (
            <EmptyState icon="repeat" title={tx.emptyTitle} subtitle={tx.emptySubtitle} actionLabel={tx.newHabit} onAction={openNew} />
          ) : (
            <WindowedList items={rows} keyOf={rowKey} estimate={estimate} keep={tourHabit} renderItem={renderItem} />
          )}
        </View>
      </ScrollView>
      <Toast toast={toast} />
    </View>
  );
}

function SummaryCard({ done, due, text }: { done: number; due: number; text: string }) {
  return (
    <View style={styles.summary} {...({ dataSet: { habitSummary: `${done}/${due}` } } as object)}>
      <Text style={styles.summaryText}>{text}</Text>
      <ProgressBar percent={(done * 100) / due} done={done === due} name={text} />
    </View>
  );
}

interface RowProps {
  habit: Habit;
  first: boolean;
  last: boolean;
  coach: boolean;
  locale: Locale;
  spheres: readonly LifeSphere[];
  showToast: ShowToast;
}

const cardEdges = (first: boolean, last: boolean) => [styles.card, first && styles.cardFirst, last && styles.cardLast];

// A row works out its streak and strip only when its habit or the day changes.
const PositiveRow = memo(function PositiveRow({ habit: h, first, last, coach, locale, spheres, showToast, today, pauses }: RowProps & { today: string; pauses: readonly PauseRange[] }) {
  const { navigate } = useUi();
  const tx = t(LIST_TEXT, locale);
  const rowRef = useCoachTarget('habits.row', coach);
  const checkRef = useCoachTarget('habits.checkIn', coach);
  const state = streakToday(h, today, pauses);
  const days = stripToday(h, today, pauses);
  const record = Math.max(h.bestStreak, state.streak);
  return (
    <View style={[cardEdges(first, last), styles.row]} {...({ dataSet: { habitRow: h.id } } as object)}>
      {!first ? <View style={[styles.hairline, { left: 52 }]} /> : null}
      <View ref={checkRef} style={styles.checkSlot}>
        <Checkbox checked={h.checkIns.includes(today)} label={h.title} onPress={() => toggleToday(h, today, locale, showToast)} />
      </View>
      <Pressable ref={rowRef} role="link" onPress={() => navigate(`/habits/${h.id}`)} style={styles.middle}>
        <Text numberOfLines={2} style={styles.title}>
          {h.title}
        </Text>
        {h.description ? (
          <Text numberOfLines={1} style={styles.desc}>
            {h.description}
          </Text>
        ) : null}
        <View style={styles.meta}>
          <SphereDot sphereId={h.sphereId} spheres={spheres} labelStyle={styles.metaText} />
          <Text style={styles.metaText}>{cadenceText(h.cadence, locale)}</Text>
          {state.streak > 0 ? (
            <View style={styles.metaItem} {...({ dataSet: { streak: String(state.streak) } } as object)}>
              <Icon name="local_fire_department" size={14} color={Functional.xpGold} />
              <Text style={styles.metaText}>{fill(t(COMMON_TEXT, locale).streakDays, { n: state.streak, unit: dayUnit(state.streak, locale) })}</Text>
            </View>
          ) : null}
          <Text style={styles.metaText}>{fill(tx.record, { n: record })}</Text>
          {state.freezesLeft > 0 ? <Text style={styles.metaText}>{tx.saverReady}</Text> : null}
        </View>
        <DayStrip days={days} size="small" label={tx.last30} />
      </Pressable>
      <XPBadge xp={h.xpPerCheckIn} />
    </View>
  );
});

const NegativeRow = memo(function NegativeRow({ habit: h, first, last, coach, locale, showToast, penaltiesOn }: RowProps & { penaltiesOn: boolean }) {
  const { navigate } = useUi();
  const rowRef = useCoachTarget('habits.row', coach);
  return (
    <View style={[cardEdges(first, last), styles.row, styles.rowCentered]} {...({ dataSet: { habitRow: h.id } } as object)}>
      {!first ? <View style={[styles.hairline, { left: 16 }]} /> : null}
      <Pressable ref={rowRef} role="link" onPress={() => navigate(`/habits/${h.id}`)} style={styles.middle}>
        <Text numberOfLines={2} style={styles.title}>
          {h.title}
        </Text>
        {h.description ? (
          <Text numberOfLines={1} style={styles.desc}>
            {h.description}
          </Text>
        ) : null}
        <Text style={styles.metaText}>{penaltiesOn ? slipCostText(h, locale) : t(PENALTIES_OFF_COPY, locale).off}</Text>
      </Pressable>
      <SlipButton label={t(COMMON_TEXT, locale).markSlip} enabled={penaltiesOn} onPress={() => markSlip(h, locale, showToast)} />
    </View>
  );
});

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentNarrow: { padding: 24, paddingBottom: 48 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center', gap: 16 },
  summary: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline, padding: 14, gap: 10, marginBottom: 16 },
  summaryText: { ...Typography.bodyMed, color: TextColor.primary },
  head: { paddingTop: 8, paddingBottom: 8 },
  card: { backgroundColor: Surface.card, borderLeftWidth: 0.5, borderRightWidth: 0.5, borderColor: Border.hairline },
  cardFirst: { borderTopWidth: 0.5, borderTopLeftRadius: 12, borderTopRightRadius: 12 },
  cardLast: { borderBottomWidth: 0.5, borderBottomLeftRadius: 12, borderBottomRightRadius: 12, marginBottom: 16 },
  row: { flexDirection: 'row', alignItems: 'flex-start', gap: 12, paddingHorizontal: 14, paddingVertical: 12 },
  rowCentered: { alignItems: 'center' },
  hairline: { position: 'absolute', top: 0, right: 0, height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline },
  checkSlot: { paddingTop: 2 },
  middle: { flex: 1, gap: 4 },
  title: { ...Typography.bodyMed, fontWeight: '600', color: TextColor.primary },
  desc: { ...Typography.small, color: TextColor.secondary },
  meta: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', columnGap: 10, rowGap: 2 },
  metaItem: { flexDirection: 'row', alignItems: 'center', gap: 3 },
  metaText: { ...Typography.small, color: TextColor.secondary },
});
