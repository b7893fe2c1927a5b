// Active or completed goals grouped by their primary life area, with a life-area filter.
import { useMemo, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import {
  EmptyState, FilterRow, Icon, NoDeadline, PressableScale, ProgressBar, ProgressLabel, SectionHeader, Segmented, useThemeColors, useUi, WindowedList, XPBadge,
} from '@/components';
import { t } from '@/i18n';
import { DIFFICULTY_LABELS, formatDueDate } from '@/rules';
import type { Goal } from '@/rules/types';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useTourCaptured } from '@/tour/store';
import { ProgressPage, useProgressSection } from '@/chrome/progress';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory } from '@/chrome/screen';
import { selectGoalProgress, useAppStore } from '@/store';
import { Border, ContentMaxWidth, Functional, sphereColor, Surface, TextColor, Typography } from '@/theme';
import { groupGoalsBySphere } from './logic';
import { fill, LIST_TEXT } from './texts';

type Status = 'active' | 'completed';

// A group's goals are a windowed list: a life area can hold hundreds. A row with its divider, measured once drawn.
const goalKey = (g: Goal) => g.id;
const GOAL_ROW = 112;

export function GoalListScreen() {
  const { locale, navigate } = useUi();
  const { accent, tint } = useThemeColors();
  const tx = t(LIST_TEXT, locale);
  const { isNarrow } = useBreakpoint();
  const mobile = useIsMobileShell();
  const progress = useProgressSection();
  const scroll = useScrollMemory();
  const goals = useAppStore((s) => s.goals);
  const spheres = useAppStore((s) => s.spheres);
  const [filter, setFilter] = useState<string>('all');
  const [status, setStatus] = useState<Status>('active');

  const chips = spheres.filter((s) => !s.isArchived);
  const groups = useMemo(() => {
    const shown = goals.filter((g) => g.status === status && (filter === 'all' || g.primarySphereId === filter));
    return groupGoalsBySphere(shown, spheres);
  }, [goals, spheres, status, filter]);
  // The tour's row target sits on the goal the tour has just seen made.
  const tourGoal = useTourCaptured('goalId');
  const openArchive = () => navigate('/archive');

  const archiveButton = (square: boolean) => (
    <Pressable role="button" aria-label={tx.archive} onPress={openArchive} style={[styles.archiveBtn, square && styles.archiveSquare, { backgroundColor: tint }]}>
      <Icon name="archive" size={18} color={accent.primary} />
      {square ? null : <Text style={[styles.archiveText, { color: accent.primary }]}>{tx.archive}</Text>}
    </Pressable>
  );

  let body: React.ReactNode;
  if (goals.length === 0) {
    body = <EmptyState icon="target" title={tx.noGoalsTitle} subtitle={tx.noGoalsSubtitle} actionLabel={tx.newGoal} onAction={() => navigate('/goals/new')} />;
  } else if (groups.length === 0) {
    body = <Text style={styles.none}>{status === 'active' ? tx.noneInSphereActive : tx.noneInSphereCompleted}</Text>;
  } else {
    body = groups.map((gr) => (
      <View key={gr.id} style={styles.group} {...({ dataSet: { goalGroup: gr.id } } as object)}>
        <View style={styles.groupHead}>
          <View style={[styles.dot, { backgroundColor: gr.sphere ? sphereColor(gr.sphere.colorKey) : TextColor.dim }]} />
          <SectionHeader title={gr.sphere?.name ?? tx.noSphere} count={gr.goals.length} />
        </View>
        <View style={styles.card}>
          <WindowedList
            items={gr.goals}
            keyOf={goalKey}
            keep={tourGoal}
            estimate={GOAL_ROW}
            renderItem={(g, i) => (
              <View>
                {i > 0 ? <View style={styles.hairline} /> : null}
                <GoalCard goal={g} coach={g.id === tourGoal} onPress={g.status === 'active' ? () => navigate(`/goals/${g.id}`) : undefined} />
              </View>
            )}
          />
        </View>
      </View>
    ));
  }

  return (
    <ScrollView
      {...scroll}
      style={styles.fill}
      contentContainerStyle={[styles.content, isNarrow && styles.contentNarrow, mobile && styles.contentMobile]}
      {...({ dataSet: { screen: 'goals' } } as object)}
    >
      <ProgressPage state={progress} style={styles.column}>
        <PageHeader
          title={progress.hosted ? progress.title : tx.title}
          action={{ label: tx.newGoal, onPress: () => navigate('/goals/new'), coach: 'goals.new' }}
          right={mobile ? undefined : archiveButton(false)}
        />
        <View style={styles.filterBar}>
          <FilterRow style={styles.chips}>
            <Chip label={tx.all} on={filter === 'all'} onPress={() => setFilter('all')} />
            {chips.map((s) => (
              <Chip key={s.id} label={s.name} color={sphereColor(s.colorKey)} on={filter === s.id} onPress={() => setFilter(s.id)} />
            ))}
          </FilterRow>
          <View style={styles.segRow}>
            <Segmented items={[{ id: 'active', label: tx.active }, { id: 'completed', label: tx.completed }]} value={status} onChange={(v) => setStatus(v as Status)} />
            {mobile ? archiveButton(true) : null}
          </View>
        </View>
        {body}
      </ProgressPage>
    </ScrollView>
  );
}

function Chip({ label, on, color, onPress }: { label: string; on: boolean; color?: string; onPress: () => void }) {
  const { accent, tint } = useThemeColors();
  return (
    <Pressable role="button" aria-pressed={on} onPress={onPress} style={[styles.chip, on && { backgroundColor: tint, borderColor: tint }]}>
      {color ? <View style={[styles.dot, { backgroundColor: color }]} /> : null}
      <Text style={[styles.chipText, on && { color: accent.primary }]}>{label}</Text>
    </Pressable>
  );
}

/** One goal row of the list; without onPress it is not pressable. */
export function GoalCard({ goal, onPress, coach }: { goal: Goal; onPress?: () => void; coach?: boolean }) {
  const { locale } = useUi();
  const tx = t(LIST_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const spheres = useAppStore((s) => s.spheres);
  const p = useAppStore((s) => selectGoalProgress(s, goal.id));
  const ref = useCoachTarget('goals.row', !!coach);
  const sphere = spheres.find((s) => s.id === goal.primarySphereId);
  const done = goal.status === 'completed' || (p?.percent ?? 0) >= 100;
  const inner = (
    <>
      <View style={styles.cardHead}>
        <View style={styles.cardMain}>
          <Text numberOfLines={2} style={[styles.goalTitle, isMobile && styles.goalTitleSmall]}>
            {goal.title}
          </Text>
          {goal.description ? (
            <Text numberOfLines={1} style={styles.desc}>
              {goal.description}
            </Text>
          ) : null}
          <View style={styles.meta}>
            {sphere ? (
              <View style={styles.metaItem}>
                <View style={[styles.dot, { backgroundColor: sphereColor(sphere.colorKey) }]} />
                <Text style={styles.metaText}>{sphere.name}</Text>
              </View>
            ) : null}
            <Text style={styles.metaText}>{t(DIFFICULTY_LABELS, locale)[goal.difficulty]}</Text>
            {goal.deadline ? <Text style={styles.metaText}>{fill(tx.due, { date: formatDueDate(goal.deadline, locale) })}</Text> : <NoDeadline />}
          </View>
        </View>
        {goal.bonusXp > 0 ? <XPBadge xp={goal.bonusXp} trailingWord={tx.bonus} /> : null}
        {onPress ? <Icon name="chevron_right" size={20} color={TextColor.secondary} /> : null}
      </View>
      <ProgressBar
        name={goal.title}
        percent={p?.percent ?? 0}
        done={done}
        label={
          <ProgressLabel
            percent={p?.percent ?? 0}
            percentColor={done ? Functional.success : TextColor.primary}
            detail={p && p.totalCount > 0 ? fill(tx.doneOf, { done: p.doneCount, total: p.totalCount, unit: p.unit }) : undefined}
          />
        }
      />
    </>
  );
  if (!onPress) {
    return (
      <View ref={ref} style={styles.goalCard} {...({ dataSet: { goalRow: goal.id } } as object)}>
        {inner}
      </View>
    );
  }
  return (
    <PressableScale ref={ref} role="link" onPress={onPress} style={styles.goalCard} {...({ dataSet: { goalRow: goal.id } } as object)}>
      {inner}
    </PressableScale>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentNarrow: { padding: 24, paddingBottom: 48 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center', gap: 24 },
  filterBar: { flexDirection: 'row', flexWrap: 'wrap', justifyContent: 'space-between', alignItems: 'center', gap: 12 },
  // The chips wrap within the row's width instead of running past the screen's edge.
  chips: { flexShrink: 1, minWidth: 0, maxWidth: '100%' },
  segRow: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  chip: { flexDirection: 'row', alignItems: 'center', gap: 6, height: 32, paddingHorizontal: 12, borderRadius: 16, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover },
  chipText: { ...Typography.smallMed, color: TextColor.secondary },
  archiveBtn: { flexDirection: 'row', alignItems: 'center', gap: 6, height: 36, paddingHorizontal: 12, borderRadius: 10 },
  archiveSquare: { width: 36, paddingHorizontal: 0, justifyContent: 'center' },
  archiveText: { ...Typography.smallMed, fontWeight: '600' },
  none: { ...Typography.body, color: TextColor.secondary, textAlign: 'center', paddingVertical: 48 },
  group: { gap: 8 },
  groupHead: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  dot: { width: 8, height: 8, borderRadius: 4 },
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline, overflow: 'hidden' },
  hairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline, marginLeft: 14 },
  goalCard: { padding: 14, gap: 10 },
  cardHead: { flexDirection: 'row', alignItems: 'flex-start', gap: 12 },
  cardMain: { flex: 1, gap: 4 },
  goalTitle: { ...Typography.bodyMed, fontWeight: '600', color: TextColor.primary, fontSize: 16 },
  goalTitleSmall: { fontSize: 15 },
  desc: { ...Typography.small, color: TextColor.secondary },
  meta: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', gap: 10 },
  metaItem: { flexDirection: 'row', alignItems: 'center', gap: 4 },
  metaText: { ...Typography.small, color: TextColor.secondary },
});
