// One goal: its header, its plan of ordered stages (or its own tasks), the side column of figures and
// actions, and the dialogs and sheets of both. The main column is one windowed list, so a plan of 50
// stages and 2,000 tasks paints only what is on screen.
import { createContext, memo, useCallback, useContext, useMemo, useRef, useState, type RefObject } from 'react';
import { FlatList, Pressable, StyleSheet, Text, View, type CellRendererProps, type ScrollView } from 'react-native';
import { useLocalSearchParams } from 'expo-router';
import {
  EmptyState, Icon, NoDeadline, NotFound, useContentTitleLevel, PressableScale, ProgressBar, ProgressLabel, RevealView, SectionHeader, SphereDot, useThemeColors, useUi, XPBadge, DropdownLayer, Card, useMenuKeys,
} from '@/components';
import { DAY_FORMS } from '@/components/task/texts';
import { t } from '@/i18n';
import { daysBetweenKeys, dayKeyOf, DIFFICULTY_LABELS, formatDateShort, formatDueDate, formatXpAmount, planProgress, plural, pluralOf, STAGE_FORMS, STAGE_OF, stageProgress, TASK_FORMS, TASK_OF, type OfForms } from '@/rules';
import type { Goal, LedgerEntry, Locale, Stage, Task } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { MOBILE_CONTENT_TOP, TopBarTitleText, useScrollMemory, useTodayKey, useTopBarTitle } from '@/chrome/screen';
import { onAnswer, selectCanComplete, selectCoinBalance, selectGoalProgress, useAppStore } from '@/store';
import { Border, ContentMaxWidth, Functional, Surface, TextColor, Typography } from '@/theme';
import { TaskRow } from '../shared/TaskRow';
import { LIST_FLOW_TEXT } from '../shared/texts';
import { useCompletionFlow } from '../shared/useCompletionFlow';
import { useDismissOnOutside } from '../tasks/useDismissOnOutside';
import { GoalDialogs, type GoalDialog } from './GoalDialogs';
import { EditGoalSheet, NewPlanSheet, NewStageSheet } from './GoalSheets';
import { SideLayer } from './SideLayer';
import { goalXp, heldOfStages, moveStage, orderedStages, planHeader, restoreTakesBack, shownPlan, sortStageTasks, stageClosedKind, stageLocked, timeBar } from './logic';
import { DETAIL_TEXT, fill } from './texts';

const first = (v: string | string[] | undefined) => (Array.isArray(v) ? v[0] : v);
export type DetailTexts = (typeof DETAIL_TEXT)['en'];

export function GoalDetailScreen() {
  const params = useLocalSearchParams<Record<string, string | string[]>>();
  const id = first(params.id);
  const { locale } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const goal = useAppStore((s) => s.goals.find((g) => g.id === id && !g.deletedAt));
  useTopBarTitle(<TopBarTitleText>{tx.barTitle}</TopBarTitleText>, tx.barTitle);
  if (!goal) return <NotFound title={tx.goalNotFound} fallback="/goals" />;
  return <GoalPage goal={goal} />;
}

/** The noun after "of {total}": by the total, in the genitive in ru and uk. */
const unitFor = (n: number, locale: Locale, forms: typeof TASK_FORMS, genitive: OfForms) => pluralOf(n, locale, forms, genitive);

type Row =
  | { type: 'header'; key: string }
  | { type: 'planHead'; key: string }
  | { type: 'planBar'; key: string }
  | { type: 'stage'; key: string; stage: Stage; locked: boolean; held: number; index: number; count: number; divider: boolean }
  | { type: 'task'; key: string; task: Task; divider: boolean }
  | { type: 'planFoot'; key: string }
  | { type: 'noPlan'; key: string }
  | { type: 'goalTasksHead'; key: string; count: number }
  | { type: 'goalTask'; key: string; task: Task; first: boolean; last: boolean }
  | { type: 'addGoalTask'; key: string; alone: boolean }
  | { type: 'side'; key: string };

function GoalPage({ goal }: { goal: Goal }) {
  const { locale, navigate, replace } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const plans = useAppStore((s) => s.plans);
  const stages = useAppStore((s) => s.stages);
  const tasks = useAppStore((s) => s.tasks);
  const ledger = useAppStore((s) => s.ledger);
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const today = useTodayKey(dayStartHour);
  const progress = useAppStore((s) => selectGoalProgress(s, goal.id))!;
  const flow = useCompletionFlow(LIST_FLOW_TEXT);
  // One toast host per screen: the completion flow's, so a stage closed just after ticking its task
  // replaces that toast instead of stacking a second one over it.
  const { showToast } = flow;
  const listRef = useRef<FlatList<Row>>(null);
  // The remembered offset is restored through the list's own scrolling call.
  const adapter = useRef({ scrollTo: ({ y, animated }: { y: number; animated?: boolean }) => listRef.current?.scrollToOffset({ offset: y, animated: !!animated }) });
  const { ref: _ref, ...scroll } = useScrollMemory(adapter as unknown as RefObject<ScrollView | null>);
  void _ref;
  const [dialog, setDialog] = useState<GoalDialog | null>(null);
  const [menu, setMenu] = useState<string | null>(null);
  const [sheet, setSheet] = useState<'edit' | 'stage' | 'plan' | null>(null);
  const closeMenu = useCallback(() => setMenu(null), []);
  const toggleMenu = useCallback((id: string) => setMenu((m) => (m === id ? null : id)), []);
  useDismissOnOutside(menu !== null, 'data-stage-menu', closeMenu);

  const active = goal.status === 'active';
  const plan = useMemo(() => shownPlan(plans, goal.id), [plans, goal.id]);
  const livePlans = useMemo(() => plans.filter((p) => p.goalId === goal.id && p.status !== 'archived').length, [plans, goal.id]);
  const ordered = useMemo(() => (plan ? orderedStages(stages, plan.id) : []), [stages, plan]);
  // One pass over the tasks: each stage's tasks, and the goal's own.
  const byStage = useMemo(() => {
    const ids = new Set(ordered.map((s) => s.id));
    const map = new Map<string, Task[]>();
    const own: Task[] = [];
    for (const t of tasks) {
      if (t.status === 'archived' || t.deletedAt) continue;
      if (t.stageId && ids.has(t.stageId)) {
        const list = map.get(t.stageId);
        if (list) list.push(t);
        else map.set(t.stageId, [t]);
      } else if (!t.stageId && t.goalId === goal.id) own.push(t);
    }
    for (const [k, v] of map) map.set(k, sortStageTasks(v));
    return { map, own: sortStageTasks(own) };
  }, [tasks, ordered, goal.id]);
  const heldByStage = useMemo(() => {
    const m = new Map<string, number>();
    for (const e of ledger) if (e.status === 'held' && e.note?.startsWith('stage:')) m.set(e.note.slice(6), (m.get(e.note.slice(6)) ?? 0) + e.xpDelta);
    return m;
  }, [ledger]);
  const xp = useMemo(() => goalXp(ledger, goal.id), [ledger, goal.id]);

  const rows = useMemo(() => {
    const out: Row[] = [{ type: 'header', key: 'header' }];
    if (plan) {
      out.push({ type: 'planHead', key: 'planHead' });
      if (livePlans > 1) out.push({ type: 'planBar', key: 'planBar' });
      ordered.forEach((stage, i) => {
        out.push({ type: 'stage', key: `s:${stage.id}`, stage, locked: stageLocked(stage, ordered), held: heldByStage.get(stage.id) ?? 0, index: i, count: ordered.length, divider: i > 0 || livePlans > 1 });
        if (!isMobile) (byStage.map.get(stage.id) ?? []).forEach((task, j) => out.push({ type: 'task', key: `t:${task.id}`, task, divider: j > 0 }));
      });
      out.push({ type: 'planFoot', key: 'planFoot' });
    } else {
      if (active) out.push({ type: 'noPlan', key: 'noPlan' });
      out.push({ type: 'goalTasksHead', key: 'goalTasksHead', count: byStage.own.length });
      byStage.own.forEach((task, j) => out.push({ type: 'goalTask', key: `g:${task.id}`, task, first: j === 0, last: j === byStage.own.length - 1 && !active }));
      if (active) out.push({ type: 'addGoalTask', key: 'addGoalTask', alone: byStage.own.length === 0 });
    }
    if (isMobile) out.push({ type: 'side', key: 'side' });
    return out;
  }, [plan, livePlans, ordered, heldByStage, byStage, isMobile, active]);

  const store = useAppStore.getState;
  const closeStage = useCallback(
    (stage: Stage) => {
      setMenu(null);
      onAnswer(store().completeStage(stage.id), (r) => {
        if (!r) return showToast(tx.stageRefused);
        const k = stageClosedKind(r);
        showToast(fill(tx[k.key], { xp: formatXpAmount(k.xp) }));
        if (r.planReadyToComplete) setDialog({ kind: 'plan-complete', planId: r.planReadyToComplete.id, title: r.planReadyToComplete.title });
      });
    },
    [showToast, tx, store],
  );
  const onStageAction = useCallback(
    (stage: Stage, action: 'close' | 'addTask' | 'delete' | 'up' | 'down') => {
      setMenu(null);
      if (action === 'close') return closeStage(stage);
      if (action === 'addTask') return navigate(`/tasks/new?stage=${encodeURIComponent(stage.id)}`);
      if (action === 'delete') return setDialog({ kind: 'delete-stage', stageId: stage.id, title: stage.title, held: heldOfStages(store().ledger, [stage.id]) });
      const list = orderedStages(store().stages, stage.planId);
      for (const p of moveStage(list, stage.id, action === 'up' ? -1 : 1)) store().updateStage(p.id, { order: p.order });
    },
    [closeStage, navigate, store],
  );

  const renderItem = ({ item }: { item: Row }) => {
    switch (item.type) {
      case 'header':
        return <Header goal={goal} tx={tx} progress={progress} onEdit={() => setSheet('edit')} setDialog={setDialog} showToast={showToast} />;
      case 'planHead':
        return (
          <View style={styles.sectionHead}>
            <SectionHeader title={planHeader(plan!.title, goal.title, tx.plan)} />
          </View>
        );
      case 'planBar': {
        const pp = planProgress(plan!, stages, tasks, locale);
        const done = plan!.status === 'completed' || (pp?.percent ?? 0) >= 100;
        return (
          <View style={[styles.cardRow, styles.cardFirst, styles.pad]}>
            <ProgressBar
              name={plan!.title}
              percent={pp?.percent ?? 0}
              done={done}
              label={<ProgressLabel percent={pp?.percent ?? 0} percentColor={done ? Functional.success : TextColor.primary} detail={pp && pp.totalCount > 0 ? fill(tx.doneOfStages, { done: pp.doneCount, total: pp.totalCount, unit: unitFor(pp.totalCount, locale, STAGE_FORMS, STAGE_OF) }) : undefined} />}
            />
          </View>
        );
      }
      case 'stage':
        return (
          <View style={[styles.cardRow, !item.divider && styles.cardFirst, menu === item.stage.id && styles.raised]}>
            {item.divider ? <View style={styles.fullHairline} /> : null}
            <StageRow
              goalId={goal.id}
              stage={item.stage}
              locked={item.locked}
              held={item.held}
              index={item.index}
              count={item.count}
              canManage={active}
              menuOpen={menu === item.stage.id}
              onMenu={toggleMenu}
              onAction={onStageAction}
              tasks={byStage.map.get(item.stage.id)}
              hasTasks={!isMobile && (byStage.map.get(item.stage.id)?.length ?? 0) > 0}
            />
          </View>
        );
      case 'task':
        return (
          <View style={styles.cardRow}>
            <TaskRow task={item.task} divider={item.divider} spheres={spheres} todayKey={today} onToggle={flow.toggle} />
          </View>
        );
      case 'planFoot':
        return <PlanFoot active={active} tx={tx} onAddStage={() => setSheet('stage')} onDeletePlan={() => setDialog({ kind: 'delete-plan', planId: plan!.id })} empty={ordered.length === 0 && livePlans <= 1} />;
      case 'noPlan':
        return <NoPlan tx={tx} onCreate={() => setSheet('plan')} />;
      case 'goalTasksHead':
        return (
          <View style={styles.sectionHead}>
            <SectionHeader title={tx.goalTasks} count={item.count || undefined} />
          </View>
        );
      case 'goalTask':
        return (
          <View style={[styles.cardRow, item.first && styles.cardFirst, item.last && styles.cardLast]}>
            <TaskRow task={item.task} divider={!item.first} spheres={spheres} todayKey={today} onToggle={flow.toggle} />
          </View>
        );
      case 'addGoalTask':
        return <AddGoalTask tx={tx} alone={item.alone} onPress={() => navigate(`/tasks/new?goal=${encodeURIComponent(goal.id)}`)} />;
      case 'side':
        return <Side goal={goal} tx={tx} xp={xp} progress={progress.percent} today={today} dayStartHour={dayStartHour} setDialog={setDialog} showToast={showToast} />;
    }
  };

  return (
    <View style={styles.fill} {...({ dataSet: { screen: 'goal-detail' } } as object)}>
      <OpenMenu.Provider value={menu}>
      <FlatList
        ref={listRef}
        {...scroll}
        style={styles.fill}
        contentContainerStyle={[styles.content, isMobile && { paddingTop: MOBILE_CONTENT_TOP, paddingHorizontal: 16 }]}
        data={rows}
        keyExtractor={(r) => r.key}
        renderItem={({ item }) => <View style={[styles.rowBox, !isMobile && styles.rowBoxWide, item.type === 'stage' && menu === item.stage.id && styles.raised]}>{renderItem({ item })}</View>}
        extraData={menu}
        initialNumToRender={24}
        maxToRenderPerBatch={8}
        updateCellsBatchingPeriod={16}
        windowSize={11}
        CellRendererComponent={RaisableCell}
      />
      </OpenMenu.Provider>
      {!isMobile ? (
        <SideLayer>
          <Side goal={goal} tx={tx} xp={xp} progress={progress.percent} today={today} dayStartHour={dayStartHour} setDialog={setDialog} showToast={showToast} />
        </SideLayer>
      ) : null}
      <GoalDialogs goal={goal} dialog={dialog} setDialog={setDialog} showToast={showToast} onDeleted={() => replace('/goals')} />
      {sheet === 'edit' ? <EditGoalSheet goal={goal} onClose={() => setSheet(null)} today={today} dayStartHour={dayStartHour} /> : null}
      {sheet === 'stage' && plan ? <NewStageSheet planId={plan.id} onClose={() => setSheet(null)} /> : null}
      {sheet === 'plan' ? <NewPlanSheet goal={goal} onClose={() => setSheet(null)} onCreated={() => showToast(tx.planCreated)} /> : null}
      {flow.overlays}
    </View>
  );
}

const OpenMenu = createContext<string | null>(null);
/** The open stage menu's cell is drawn above the cells after it. */
function RaisableCell({ style, item, children, ...rest }: CellRendererProps<Row>) {
  const open = useContext(OpenMenu);
  return (
    <View {...rest} style={[style, open && item?.key === `s:${open}` ? styles.raised : null]}>
      {children}
    </View>
  );
}

function Header({ goal, tx, progress, onEdit, setDialog, showToast }: {
  goal: Goal;
  tx: DetailTexts;
  progress: NonNullable<ReturnType<typeof selectGoalProgress>>;
  onEdit: () => void;
  setDialog: (d: GoalDialog) => void;
  showToast: (text: string) => void;
}) {
  const { locale } = useUi();
  const titleLevel = useContentTitleLevel();
  const { accent, tint } = useThemeColors();
  const spheres = useAppStore((s) => s.spheres);
  const active = goal.status === 'active';
  const editRef = useCoachTarget('goal.edit', active);
  const done = goal.status === 'completed' || progress.percent >= 100;
  const backToActive = () => {
    // Bringing back a goal whose bonus was paid takes that bonus back: ask first, with the amount.
    const s = useAppStore.getState();
    if (restoreAsks(goal, s)) return setDialog({ kind: 'restore' });
    s.restoreGoal(goal.id);
    showToast(tx.goalActiveAgain);
  };
  return (
    <Card style={styles.headerCard}>
      <View style={styles.headTop}>
        <View style={styles.flex}>
          <Text role="heading" aria-level={titleLevel} style={styles.title} selectable>
            {goal.title}
          </Text>
          {goal.description ? (
            <Text style={styles.desc} selectable>
              {goal.description}
            </Text>
          ) : null}
        </View>
        <Pressable ref={editRef} role="button" aria-label={tx.editGoal} onPress={onEdit} style={styles.circle}>
          <Icon name="edit" size={18} color={TextColor.secondary} />
        </Pressable>
      </View>
      <View style={styles.meta}>
        <SphereDot sphereId={goal.primarySphereId} spheres={spheres} />
        {goal.secondarySphereIds.map((id) => (
          <SphereDot key={id} sphereId={id} spheres={spheres} />
        ))}
        <Text style={styles.metaText}>{t(DIFFICULTY_LABELS, locale)[goal.difficulty]}</Text>
        {goal.deadline ? <Text style={styles.metaText}>{fill(tx.due, { date: formatDueDate(goal.deadline, locale) })}</Text> : <NoDeadline />}
        {goal.bonusXp > 0 ? <XPBadge xp={goal.bonusXp} trailingWord={tx.bonus} /> : null}
      </View>
      <ProgressBar
        name={goal.title}
        percent={progress.percent}
        done={done}
        label={
          <ProgressLabel
            size="lg"
            percent={progress.percent}
            percentColor={done ? Functional.success : TextColor.primary}
            detail={progress.totalCount > 0 ? fill(tx.doneOfUnit, { done: progress.doneCount, total: progress.totalCount, unit: progress.unit }) : undefined}
          />
        }
      />
      {goal.status === 'completed' ? (
        <Banner text={fill(tx.goalCompletedOn, { date: goal.completedAt ? formatDateShort(goal.completedAt, locale) : '' })} action={tx.restore} onPress={() => setDialog({ kind: 'restore' })} tint={tint} color={accent.primary} />
      ) : null}
      {goal.status === 'archived' || goal.status === 'abandoned' ? (
        <Banner text={goal.status === 'archived' ? tx.goalArchivedToast : tx.goalAbandonedToast} action={tx.backToActive} onPress={backToActive} tint={tint} color={accent.primary} />
      ) : null}
    </Card>
  );
}

/** Restoring asks first whenever it reverses a payout (a goal completed once), as the archive does. */
export const restoreAsks = (goal: Pick<Goal, 'id' | 'status' | 'completedAt'>, s: { ledger: LedgerEntry[] }) =>
  goal.status !== 'active' && restoreTakesBack(goal, s.ledger, selectCoinBalance(s)) !== null;

function Banner({ text, action, onPress, tint, color }: { text: string; action: string; onPress: () => void; tint: string; color: string }) {
  return (
    <View style={[styles.banner, { backgroundColor: tint }]} {...({ dataSet: { goalBanner: '' } } as object)}>
      <Text style={[styles.bannerText, { color }]}>{text}</Text>
      <Pressable role="button" onPress={onPress} style={styles.bannerBtn}>
        <Text style={[styles.bannerAction, { color }]}>{action}</Text>
      </Pressable>
    </View>
  );
}

const StageRow = memo(function StageRow({ goalId, stage, locked, held, index, count, canManage, menuOpen, onMenu, onAction, tasks, hasTasks }: {
  goalId: string;
  stage: Stage;
  locked: boolean;
  held: number;
  index: number;
  count: number;
  canManage: boolean;
  menuOpen: boolean;
  onMenu: (stageId: string) => void;
  onAction: (stage: Stage, action: 'close' | 'addTask' | 'delete' | 'up' | 'down') => void;
  tasks?: Task[];
  hasTasks: boolean;
}) {
  const { locale, navigate } = useUi();
  const { accent } = useThemeColors();
  const menuKeys = useMenuKeys();
  const tx = t(DETAIL_TEXT, locale);
  const completed = stage.status === 'completed';
  const sp = useMemo(() => (tasks ? stageProgress(stage, tasks, locale) : null), [stage, tasks, locale]);
  const metaBits = [locked ? tx.tooEarly : null, stage.deadline ? fill(tx.due, { date: formatDueDate(stage.deadline, locale) }) : null].filter(Boolean);
  const items: { key: 'close' | 'addTask' | 'up' | 'down' | 'delete'; label: string; danger?: boolean }[] = [
    { key: 'close', label: tx.closeStage },
    { key: 'addTask', label: tx.addTask },
    ...(index > 0 ? [{ key: 'up' as const, label: tx.moveUp }] : []),
    ...(index < count - 1 ? [{ key: 'down' as const, label: tx.moveDown }] : []),
    { key: 'delete', label: tx.deleteStage, danger: true },
  ];
  return (
    <View style={[styles.stage, hasTasks && styles.stageWithTasks]} {...({ dataSet: { stage: stage.id, stageStatus: stage.status, stageLocked: locked ? 'yes' : 'no' } } as object)}>
      <View style={styles.stageTop}>
        <PressableScale role="link" onPress={() => navigate(`/goals/${goalId}/stages/${stage.id}`)} style={styles.stageOpen}>
          {completed ? (
            <Icon name="check_circle" size={20} color={Functional.success} />
          ) : (
            <View style={styles.markBox}>
              <View style={[styles.mark, { backgroundColor: stage.status === 'active' ? accent.primary : Border.hover }]} />
            </View>
          )}
          <View style={styles.flex}>
            <Text numberOfLines={2} style={[styles.stageTitle, (completed || locked) && styles.dim]}>
              {stage.title}
            </Text>
            {metaBits.length ? <Text style={styles.metaText}>{metaBits.join(' · ')}</Text> : null}
          </View>
          {stage.bonusXp > 0 ? (
            <XPBadge xp={stage.bonusXp} />
          ) : null}
        </PressableScale>
        {canManage && !completed ? (
          <View {...({ dataSet: { stageMenu: stage.id } } as object)}>
            <Pressable role="button" aria-label={tx.actions} aria-expanded={menuOpen} onPress={() => onMenu(stage.id)} style={styles.menuBtn}>
              <Icon name="more_horiz" size={20} color={TextColor.secondary} />
            </Pressable>
            {menuOpen ? (
              <DropdownLayer onClose={() => onMenu(stage.id)}>
                <RevealView ref={menuKeys} fromY={-4} fromScale={0.98} duration={120} style={styles.menu} {...({ role: 'menu' } as object)}>
                  {items.map((i) => (
                    <Pressable key={i.key} role="menuitem" onPress={() => onAction(stage, i.key)} style={styles.menuItem}>
                      <Text style={[styles.menuText, i.danger && { color: Functional.danger }]}>{i.label}</Text>
                    </Pressable>
                  ))}
                </RevealView>
              </DropdownLayer>
            ) : null}
          </View>
        ) : null}
      </View>
      {sp ? (
        <ProgressBar
          name={stage.title}
          percent={sp.percent}
          done={completed}
          label={<ProgressLabel percent={sp.percent} percentColor={completed ? Functional.success : TextColor.primary} detail={fill(tx.doneOfTasks, { done: sp.doneCount, total: sp.totalCount, unit: unitFor(sp.totalCount, locale, TASK_FORMS, TASK_OF) })} />}
        />
      ) : null}
      {held > 0 ? (
        <View style={styles.heldRow} {...({ dataSet: { stageHeld: String(held) } } as object)}>
          <Text style={styles.heldText}>{tx.held}</Text>
          <Text style={styles.heldText}>{`${held} XP`}</Text>
        </View>
      ) : null}
    </View>
  );
});

function PlanFoot({ active, tx, onAddStage, onDeletePlan, empty }: { active: boolean; tx: DetailTexts; onAddStage: () => void; onDeletePlan: () => void; empty: boolean }) {
  const { accent } = useThemeColors();
  const ref = useCoachTarget('goal.addStage', active);
  if (!active) return <View style={[styles.cardRow, styles.cardLast, empty && styles.cardFirst, { height: 8 }]} />;
  return (
    <View style={[styles.cardRow, styles.cardLast, empty && styles.cardFirst]}>
      {!empty ? <View style={styles.fullHairline} /> : null}
      <View style={styles.foot}>
        <Pressable ref={ref} role="button" onPress={onAddStage} style={styles.footBtn}>
          <Icon name="add" size={18} color={accent.primary} />
          <Text style={[styles.footText, { color: accent.primary }]}>{tx.stage}</Text>
        </Pressable>
        <Pressable role="button" onPress={onDeletePlan} style={styles.footBtn}>
          <Icon name="delete" size={18} color={Functional.danger} />
          <Text style={[styles.footText, { color: Functional.danger }]}>{tx.deletePlan}</Text>
        </Pressable>
      </View>
    </View>
  );
}

function NoPlan({ tx, onCreate }: { tx: DetailTexts; onCreate: () => void }) {
  const ref = useCoachTarget('goal.addStage');
  return (
    <View ref={ref} style={styles.noPlan}>
      <EmptyState icon="timeline" title={tx.noPlanTitle} subtitle={tx.noPlanSubtitle} actionLabel={tx.createPlan} onAction={onCreate} accent />
    </View>
  );
}

function AddGoalTask({ tx, alone, onPress }: { tx: DetailTexts; alone: boolean; onPress: () => void }) {
  const { accent } = useThemeColors();
  return (
    <View style={[styles.cardRow, styles.cardLast, alone && styles.cardFirst]}>
      {!alone ? <View style={styles.fullHairline} /> : null}
      <Pressable role="button" onPress={onPress} style={styles.footBtn}>
        <Icon name="add" size={18} color={accent.primary} />
        <Text style={[styles.footText, { color: accent.primary }]}>{tx.task}</Text>
      </Pressable>
    </View>
  );
}

function Side({ goal, tx, xp, progress, today, dayStartHour, setDialog, showToast }: {
  goal: Goal;
  tx: DetailTexts;
  xp: { earned: number; held: number };
  progress: number;
  today: string;
  dayStartHour: number;
  setDialog: (d: GoalDialog) => void;
  showToast: (text: string) => void;
}) {
  const { locale } = useUi();
  const { accent, tint } = useThemeColors();
  const { isMobile } = useBreakpoint();
  const spheres = useAppStore((s) => s.spheres);
  const active = goal.status === 'active';
  const deadlineKey = goal.deadline ? dayKeyOf(goal.deadline, dayStartHour) : null;
  const daysLeft = deadlineKey ? daysBetweenKeys(today, deadlineKey) : null;
  const complete = () => {
    if (!selectCanComplete(useAppStore.getState(), 'goals', goal.id)) return showToast(tx.goalRefused);
    onAnswer(useAppStore.getState().completeGoal(goal.id), (r) => {
      showToast(r.bonusXp > 0 ? fill(tx.goalCompletedBonus, { xp: formatXpAmount(r.bonusXp) }) : tx.goalCompleted);
    });
  };
  return (
    <View style={[styles.side, isMobile && styles.sideFull]} {...({ dataSet: { goalSide: '' } } as object)}>
      <Card>
        <Stat label={tx.xpEarned} value={`${xp.earned} XP`} data="earned" />
        {xp.held > 0 ? <Stat label={tx.xpHeld} value={`${xp.held} XP`} data="held" /> : null}
        <View style={styles.stat}>
          <Text style={styles.statLabel}>{tx.spheres}</Text>
          <View style={styles.dots}>
            <SphereDot sphereId={goal.primarySphereId} spheres={spheres} showLabel={false} />
            {goal.secondarySphereIds.map((id) => (
              <SphereDot key={id} sphereId={id} spheres={spheres} showLabel={false} />
            ))}
          </View>
        </View>
      </Card>
      {goal.deadline && daysLeft !== null ? (
        <Card style={styles.pad}>
          <View style={styles.deadlineHead}>
            <Text style={styles.statLabel}>{tx.deadline}</Text>
            <Text style={styles.statValue}>{formatDueDate(goal.deadline, locale)}</Text>
          </View>
          <ProgressBar
            name={tx.deadline}
            percent={timeBar(goal.createdAt, goal.deadline, today, dayStartHour)}
            color={daysLeft < 0 ? Functional.danger : undefined}
            label={
              <Text style={[styles.metaText, daysLeft < 0 && { color: Functional.danger }]}>
                {`${Math.abs(daysLeft)} ${plural(Math.abs(daysLeft), locale, DAY_FORMS)} ${daysLeft < 0 ? tx.overdue : tx.remaining}`}
              </Text>
            }
          />
        </Card>
      ) : null}
      {active ? (
        <>
          <Pressable role="button" onPress={complete} style={[styles.primary, { backgroundColor: progress >= 100 ? accent.primary : tint }]} {...({ dataSet: { action: 'complete-goal' } } as object)}>
            <Text style={[styles.primaryText, { color: progress >= 100 ? accent.onPrimary : accent.primary }]}>{tx.completeGoal}</Text>
          </Pressable>
          <Card>
            <SideRow label={tx.archive} color={accent.primary} onPress={() => setDialog({ kind: 'archive' })} />
            <SideRow label={tx.abandon} color={Functional.danger} onPress={() => setDialog({ kind: 'abandon' })} divider />
            <SideRow label={tx.deleteGoal} color={Functional.danger} onPress={() => setDialog({ kind: 'delete-goal' })} divider />
          </Card>
        </>
      ) : (
        <Card>
          <SideRow label={tx.deleteGoal} color={Functional.danger} onPress={() => setDialog({ kind: 'delete-goal' })} />
        </Card>
      )}
    </View>
  );
}

function Stat({ label, value, data }: { label: string; value: string; data: string }) {
  return (
    <View style={styles.stat}>
      <Text style={styles.statLabel}>{label}</Text>
      <Text style={[styles.statValue, { color: Functional.xpGold }]} {...({ dataSet: { goalXp: data } } as object)}>
        {value}
      </Text>
    </View>
  );
}

function SideRow({ label, color, onPress, divider }: { label: string; color: string; onPress: () => void; divider?: boolean }) {
  return (
    <Pressable role="button" onPress={onPress} style={[styles.sideRow, divider && styles.topHairline]}>
      <Text style={[styles.sideRowText, { color }]}>{label}</Text>
    </Pressable>
  );
}

const SIDE = 300;
const styles = StyleSheet.create({
  fill: { flex: 1 },
  flex: { flex: 1, gap: 4 },
  content: { paddingHorizontal: 24, paddingTop: 28, paddingBottom: 64 },
  rowBox: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center' },
  rowBoxWide: { paddingRight: SIDE + 32 },
  raised: { zIndex: 20 },
  side: { width: SIDE, gap: 16, maxWidth: '100%' },
  sideFull: { width: '100%' },
  headerCard: { padding: 20, gap: 14, marginBottom: 24 },
  headTop: { flexDirection: 'row', gap: 12, alignItems: 'flex-start' },
  title: { ...Typography.h1, color: TextColor.primary },
  desc: { ...Typography.body, color: TextColor.secondary },
  circle: { width: 36, height: 36, borderRadius: 18, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.hover },
  meta: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', gap: 10 },
  metaText: { ...Typography.small, color: TextColor.secondary },
  banner: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', gap: 12, padding: 12, borderRadius: 10, flexWrap: 'wrap' },
  bannerText: { ...Typography.smallMed },
  bannerBtn: { paddingHorizontal: 8, paddingVertical: 4 },
  bannerAction: { ...Typography.smallMed, fontWeight: '700' },
  sectionHead: { marginBottom: 8 },
  cardRow: { backgroundColor: Surface.card, borderLeftWidth: 0.5, borderRightWidth: 0.5, borderColor: Border.hairline },
  cardFirst: { borderTopLeftRadius: 12, borderTopRightRadius: 12, borderTopWidth: 0.5 },
  cardLast: { borderBottomLeftRadius: 12, borderBottomRightRadius: 12, borderBottomWidth: 0.5, marginBottom: 24 },
  pad: { padding: 14, gap: 10 },
  fullHairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline },
  stage: { padding: 14, gap: 10 },
  stageWithTasks: { paddingBottom: 6 },
  stageTop: { flexDirection: 'row', alignItems: 'center', gap: 8, zIndex: 2 },
  stageOpen: { flex: 1, flexDirection: 'row', alignItems: 'center', gap: 10 },
  markBox: { width: 20, height: 20, alignItems: 'center', justifyContent: 'center' },
  mark: { width: 10, height: 10, borderRadius: 5 },
  stageTitle: { ...Typography.bodyMed, color: TextColor.primary },
  dim: { color: TextColor.secondary },
  menuBtn: { width: 36, height: 36, borderRadius: 18, alignItems: 'center', justifyContent: 'center' },
  menu: { position: 'absolute', top: 38, right: 0, minWidth: 200, backgroundColor: Surface.elevated, borderRadius: 10, borderWidth: 0.5, borderColor: Border.hover, paddingVertical: 4, zIndex: 50 },
  menuItem: { paddingHorizontal: 14, paddingVertical: 9 },
  menuText: { ...Typography.small, color: TextColor.primary },
  heldRow: { flexDirection: 'row', gap: 6, alignItems: 'center' },
  heldText: { ...Typography.smallMed, color: Functional.xpGold },
  foot: { flexDirection: 'row', justifyContent: 'space-between', paddingHorizontal: 6 },
  footBtn: { flexDirection: 'row', alignItems: 'center', gap: 6, padding: 12 },
  footText: { ...Typography.smallMed, fontWeight: '600' },
  noPlan: { marginBottom: 24 },
  stat: { flexDirection: 'row', justifyContent: 'space-between', alignItems: 'center', minHeight: 44, paddingHorizontal: 14, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  statLabel: { ...Typography.small, color: TextColor.secondary },
  statValue: { ...Typography.mono, color: TextColor.primary },
  dots: { flexDirection: 'row', gap: 6 },
  deadlineHead: { flexDirection: 'row', justifyContent: 'space-between' },
  primary: { height: 44, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  primaryText: { ...Typography.bodyMed, fontWeight: '600' },
  sideRow: { minHeight: 44, justifyContent: 'center', paddingHorizontal: 14 },
  topHairline: { borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  sideRowText: { ...Typography.smallMed },
});
