// What has left the active lists: finished, archived and abandoned goals, closed plans, recent tasks.
// Restoring a goal that was completed once asks first, with the amount it takes back.
import { useMemo, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { canRestoreGoal, canRestorePlan, formatDateShort, formatXpAmount } from '@/rules';
import {
  Dialog, EmptyState, Icon, Segmented, SphereDot, Toast, useThemeColors, useToast, useUi, XPBadge, Button, ButtonRow, DialogBody,
} from '@/components';
import { t } from '@/i18n';
import type { Goal } from '@/rules/types';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory } from '@/chrome/screen';
import { selectCoinBalance, useAppStore } from '@/store';
import { Border, ContentMaxWidth, Functional, Surface, TextColor, Typography } from '@/theme';
import { archiveLists, restoreTakesBack } from './logic';
import { ARCHIVE_TEXT, fill } from './texts';

type Tab = 'goals' | 'plans' | 'tasks';
interface Pending { goal: Goal; run: () => void; xp: number; coins: number }

export function ArchiveScreen() {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const tx = t(ARCHIVE_TEXT, locale);
  const { isNarrow } = useBreakpoint();
  const mobile = useIsMobileShell();
  const scroll = useScrollMemory();
  const goals = useAppStore((s) => s.goals);
  const plans = useAppStore((s) => s.plans);
  const tasks = useAppStore((s) => s.tasks);
  const spheres = useAppStore((s) => s.spheres);
  const [tab, setTab] = useState<Tab>('goals');
  const [pending, setPending] = useState<Pending | null>(null);
  const { toast, showToast } = useToast();
  const lists = useMemo(() => archiveLists({ goals, plans, tasks }), [goals, plans, tasks]);

  /** Ask first when the restore reverses a payout; otherwise run it at once. */
  const guard = (goal: Goal | undefined, run: () => void) => {
    const s = useAppStore.getState();
    const back = goal && goal.status !== 'active' ? restoreTakesBack(goal, s.ledger, selectCoinBalance(s)) : null;
    if (goal && back) setPending({ goal, run, ...back });
    else run();
  };
  const restoreGoal = (g: Goal) =>
    guard(g, () => {
      useAppStore.getState().restoreGoal(g.id);
      showToast(tx.restoredToast);
    });
  const restorePlan = (planId: string, goal: Goal | undefined) =>
    guard(goal, () => {
      const wasActive = goal?.status === 'active';
      if (useAppStore.getState().restorePlan(planId)) showToast(wasActive ? tx.restoredToast : tx.planAndGoalRestoredToast);
    });

  const statusColor = (g: Goal) => (g.status === 'completed' ? Functional.success : TextColor.secondary);
  const restoreBtn = (onPress: () => void, label: string) => (
    <Pressable role="button" aria-label={`${tx.restore}: ${label}`} onPress={onPress} style={styles.restore}>
      <Text style={[styles.restoreText, { color: accent.primary }]}>{tx.restore}</Text>
    </Pressable>
  );

  let body: React.ReactNode;
  const empty = (sub: string) => <EmptyState icon="archive" title={tx.emptyArchive} subtitle={sub} />;
  if (tab === 'goals') {
    body = lists.goals.length
      ? lists.goals.map((g, i) => (
          <Row key={g.id} divider={i > 0} data={g.id}>
            <View style={styles.flex}>
              <Text numberOfLines={2} style={styles.rowTitle}>{g.title}</Text>
              <View style={styles.meta}>
                <SphereDot sphereId={g.primarySphereId} spheres={spheres} showLabel={false} />
                <Text style={[styles.metaText, { color: statusColor(g) }]}>{tx[g.status]}</Text>
                <Text style={styles.metaText}>{formatDateShort(g.completedAt ?? g.updatedAt ?? g.createdAt, locale)}</Text>
              </View>
            </View>
            {canRestoreGoal(g) ? restoreBtn(() => restoreGoal(g), g.title) : null}
          </Row>
        ))
      : empty(tx.goalsEmptySubtitle);
  } else if (tab === 'plans') {
    body = lists.plans.length
      ? lists.plans.map((p, i) => {
          const goal = goals.find((g) => g.id === p.goalId);
          return (
            <Row key={p.id} divider={i > 0} data={p.id}>
              <View style={styles.flex}>
                <Text numberOfLines={2} style={styles.rowTitle}>{p.title}</Text>
                <View style={styles.meta}>
                  <Text numberOfLines={1} style={[styles.metaText, styles.shrink]}>{goal?.title ?? tx.noGoal}</Text>
                  <Text style={[styles.metaText, p.status === 'completed' && { color: Functional.success }]}>{p.status === 'completed' ? tx.planCompleted : tx.planArchived}</Text>
                  <Text style={styles.metaText}>{formatDateShort(p.updatedAt ?? p.createdAt, locale)}</Text>
                </View>
              </View>
              {goal && canRestorePlan(p, goal) ? restoreBtn(() => restorePlan(p.id, goal), p.title) : null}
            </Row>
          );
        })
      : empty(tx.plansEmptySubtitle);
  } else {
    body = lists.tasks.length
      ? lists.tasks.map((x, i) => (
          <Row key={x.id} divider={i > 0} data={x.id}>
            <Icon name="check" size={18} color={Functional.success} />
            <View style={styles.flex}>
              <Text numberOfLines={2} style={styles.rowTitle}>{x.title}</Text>
              <Text style={styles.metaText}>{formatDateShort(x.completedAt!, locale)}</Text>
            </View>
            {x.xp > 0 ? <XPBadge xp={x.xp} /> : null}
          </Row>
        ))
      : empty(tx.tasksEmptySubtitle);
  }
  const listed = (tab === 'goals' ? lists.goals : tab === 'plans' ? lists.plans : lists.tasks).length > 0;

  return (
    <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isNarrow && styles.contentNarrow, mobile && styles.contentMobile]} {...({ dataSet: { screen: 'archive' } } as object)}>
      <View style={styles.column}>
        <PageHeader
          title={tx.archive}
          right={<Segmented items={[{ id: 'goals', label: tx.goals }, { id: 'plans', label: tx.plans }, { id: 'tasks', label: tx.tasks }]} value={tab} onChange={(v) => setTab(v as Tab)} />}
        />
        {listed ? <View style={styles.card}>{body}</View> : body}
      </View>
      <Dialog visible={!!pending} onDismiss={() => setPending(null)} label={tx.restoreGoalTitle}>
        {pending ? (
          <DialogBody title={tx.restoreGoalTitle}>
            <Text style={styles.sub} {...({ dataSet: { amount: String(pending.xp) } } as object)}>
              {pending.xp > 0 || pending.coins > 0 ? fill(tx.restoreGoalSubtitle, { xp: formatXpAmount(pending.xp) }) : tx.restoreNothing}
            </Text>
            {pending.coins > 0 ? <Text style={styles.sub}>{fill(tx.restoreCoins, { coins: pending.coins })}</Text> : null}
            <ButtonRow>
              <Button label={tx.cancel} tone="tint" onPress={() => setPending(null)} />
              <Button
                label={tx.restore}
                onPress={() => {
                  const run = pending.run;
                  setPending(null);
                  run();
                }}
              />
            </ButtonRow>
          </DialogBody>
        ) : null}
      </Dialog>
      <Toast toast={toast} />
    </ScrollView>
  );
}

function Row({ divider, data, children }: { divider: boolean; data: string; children: React.ReactNode }) {
  return (
    <View style={[styles.row, divider && styles.divider]} {...({ dataSet: { archiveRow: data } } as object)}>
      {children}
    </View>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  flex: { flex: 1, gap: 4 },
  shrink: { flexShrink: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentNarrow: { padding: 24, paddingBottom: 48 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center', gap: 24 },
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hairline, overflow: 'hidden' },
  row: { flexDirection: 'row', alignItems: 'center', gap: 12, padding: 14 },
  divider: { borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  rowTitle: { ...Typography.bodyMed, color: TextColor.primary },
  meta: { flexDirection: 'row', alignItems: 'center', gap: 8, flexWrap: 'wrap' },
  metaText: { ...Typography.small, color: TextColor.secondary },
  restore: { paddingHorizontal: 10, paddingVertical: 6 },
  restoreText: { ...Typography.smallMed, fontWeight: '600' },
  sub: { ...Typography.body, color: TextColor.secondary },
});
