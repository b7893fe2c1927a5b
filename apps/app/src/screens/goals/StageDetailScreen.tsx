// One stage of a goal's plan: its progress and tasks; while it can be managed, close, add and delete.
import { useMemo, useState } from 'react';
import { FlatList, Pressable, StyleSheet, Text, TextInput, View } from 'react-native';
import { useLocalSearchParams } from 'expo-router';
import {
  DateField, Dialog, EmptyState, FieldLabel, findStageInGoal, Icon, NotFound, useContentTitleLevel, ProgressBar, ProgressLabel, SegmentedPills, useThemeColors, useUi, XPBadge, Button, ButtonRow, Card, DialogBody,
} from '@/components';
import { t } from '@/i18n';
import { formatDueDate, formatXpAmount, pluralOf, stageProgress, TASK_FORMS, TASK_OF } from '@/rules';
import type { Goal, Stage, StageGating } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { MOBILE_CONTENT_TOP, TopBarTitleText, useTodayKey, useTopBarTitle } from '@/chrome/screen';
import { isRefusal, onAnswer, useAppStore } from '@/store';
import { Border, ContentMaxWidth, Functional, Surface, TextColor, Typography } from '@/theme';
import { TaskRow } from '../shared/TaskRow';
import { LIST_FLOW_TEXT } from '../shared/texts';
import { useCompletionFlow } from '../shared/useCompletionFlow';
import { fieldStyles, Problem, SheetButtons } from './GoalFields';
import { SideLayer } from './SideLayer';
import { deadlineText, heldOfStages, orderedStages, readBonus, readDeadline, sortStageTasks, stageClosedKind, stageLocked, titleProblem } from './logic';
import { DETAIL_TEXT, FIELD_TEXT, fill, STAGE_METHOD, STAGE_TEXT } from './texts';

const first = (v: string | string[] | undefined) => (Array.isArray(v) ? v[0] : v);

export function StageDetailScreen() {
  const params = useLocalSearchParams<Record<string, string | string[]>>();
  const goalId = first(params.id) ?? '';
  const stageId = first(params.stageId) ?? '';
  const { locale } = useUi();
  const tx = t(STAGE_TEXT, locale);
  const goal = useAppStore((s) => s.goals.find((g) => g.id === goalId && !g.deletedAt));
  const stage = useAppStore((s) => (goal ? findStageInGoal(s.stages, s.plans, goalId, stageId) : null));
  useTopBarTitle(<TopBarTitleText>{tx.barTitle}</TopBarTitleText>, tx.barTitle);
  if (!goal || !stage) return <NotFound title={tx.stageNotFound} fallback={goal ? `/goals/${goal.id}` : '/goals'} />;
  return <StagePage goal={goal} stage={stage} />;
}

function StagePage({ goal, stage }: { goal: Goal; stage: Stage }) {
  const { locale, navigate, replace } = useUi();
  const titleLevel = useContentTitleLevel();
  const { accent, tint } = useThemeColors();
  const tx = t(STAGE_TEXT, locale);
  const dx = t(DETAIL_TEXT, locale);
  const method = t(STAGE_METHOD, locale);
  const { isMobile } = useBreakpoint();
  const allTasks = useAppStore((s) => s.tasks);
  const stages = useAppStore((s) => s.stages);
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const today = useTodayKey(dayStartHour);
  const flow = useCompletionFlow(LIST_FLOW_TEXT);
  // One toast host per screen, the completion flow's: two would stack in the same place.
  const { showToast } = flow;
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [editing, setEditing] = useState(false);

  const tasks = useMemo(() => sortStageTasks(allTasks.filter((x) => x.stageId === stage.id && x.status !== 'archived' && !x.deletedAt)), [allTasks, stage.id]);
  const progress = useMemo(() => stageProgress(stage, tasks, locale), [stage, tasks, locale]);
  const siblings = useMemo(() => orderedStages(stages, stage.planId), [stages, stage.planId]);
  const completed = stage.status === 'completed';
  const ready = !completed && (progress?.percent ?? 0) >= 100;
  const locked = stageLocked(stage, siblings);
  const canManage = goal.status === 'active' && !completed;

  const close = () => {
    onAnswer(useAppStore.getState().completeStage(stage.id), (r) => {
      if (!r) return showToast(dx.stageRefused);
      const k = stageClosedKind(r);
      showToast(fill(tx[k.key], { xp: formatXpAmount(k.xp) }));
    });
  };
  const addTask = () => navigate(`/tasks/new?stage=${encodeURIComponent(stage.id)}`);
  const held = heldOfStages(useAppStore.getState().ledger, [stage.id]);
  const meta = [
    completed ? <Text key="c" style={[styles.meta, { color: Functional.success }]}>{tx.completed}</Text> : null,
    locked ? <Text key="l" style={styles.meta}>{tx.tooEarly}</Text> : null,
    stage.deadline ? <Text key="d" style={styles.meta}>{fill(tx.due, { date: formatDueDate(stage.deadline, locale) })}</Text> : null,
    stage.bonusXp > 0 ? <XPBadge key="x" xp={stage.bonusXp} /> : null,
  ].filter(Boolean);

  const header = (
    <View style={styles.headWrap}>
      <Card style={styles.headCard}>
        <View style={styles.headTop}>
          <View style={styles.flex}>
            <Text role="heading" aria-level={titleLevel} style={styles.title} selectable>
              {stage.title}
            </Text>
            {stage.description ? (
              <Text style={styles.desc} selectable>
                {stage.description}
              </Text>
            ) : null}
          </View>
          <Pressable role="button" aria-label={tx.editStage} onPress={() => setEditing(true)} style={styles.circle}>
            <Icon name="edit" size={18} color={TextColor.secondary} />
          </Pressable>
        </View>
        {meta.length ? <View style={styles.metaRow}>{meta}</View> : null}
        {progress ? (
          <ProgressBar
            name={stage.title}
            percent={progress.percent}
            done={completed}
            label={<ProgressLabel size="lg" percent={progress.percent} percentColor={completed ? Functional.success : TextColor.primary} detail={fill(tx.ofTasks, { done: progress.doneCount, total: progress.totalCount, unit: pluralOf(progress.totalCount, locale, TASK_FORMS, TASK_OF) })} />}
          />
        ) : null}
      </Card>
      {tasks.length === 0 ? <EmptyState icon="checklist" title={tx.noTasksTitle} subtitle={method.emptyStage} actionLabel={canManage ? tx.addTask : undefined} onAction={canManage ? addTask : undefined} accent /> : null}
    </View>
  );

  const side = canManage ? (
    <View style={[styles.side, isMobile && styles.sideMobile]} {...({ dataSet: { stageSide: '' } } as object)}>
      {ready ? <Text style={styles.note}>{tx.readyToClose}</Text> : null}
      <Pressable role="button" onPress={close} style={[styles.primary, { backgroundColor: ready ? accent.primary : tint }]} {...({ dataSet: { action: 'close-stage' } } as object)}>
        <Text style={[styles.primaryText, { color: ready ? accent.onPrimary : accent.primary }]}>{tx.closeStage}</Text>
      </Pressable>
      <Card>
        <Pressable role="button" onPress={addTask} style={styles.sideRow}>
          <Text style={[styles.sideText, { color: accent.primary }]}>{tx.addTask}</Text>
        </Pressable>
        <Pressable role="button" onPress={() => setConfirmDelete(true)} style={[styles.sideRow, styles.topHairline]}>
          <Text style={[styles.sideText, { color: Functional.danger }]}>{tx.deleteStage}</Text>
        </Pressable>
      </Card>
    </View>
  ) : null;

  return (
    <View style={styles.fill} {...({ dataSet: { screen: 'stage-detail' } } as object)}>
      <FlatList
        style={styles.fill}
        contentContainerStyle={[styles.content, isMobile && { paddingTop: MOBILE_CONTENT_TOP, paddingHorizontal: 16 }]}
        data={tasks}
        keyExtractor={(x) => x.id}
        ListHeaderComponent={<View style={[styles.box, !isMobile && canManage && styles.boxWide]}>{header}</View>}
        ListFooterComponent={isMobile ? side : null}
        renderItem={({ item, index }) => (
          <View style={[styles.box, !isMobile && canManage && styles.boxWide]}>
            <View style={[styles.cardRow, index === 0 && styles.cardFirst, index === tasks.length - 1 && styles.cardLast]}>
              <TaskRow task={item} divider={index > 0} spheres={spheres} todayKey={today} onToggle={flow.toggle} />
            </View>
          </View>
        )}
        initialNumToRender={24}
        maxToRenderPerBatch={8}
        windowSize={11}
      />
      {!isMobile && side ? (
        <SideLayer>{side}</SideLayer>
      ) : null}
      <Dialog visible={confirmDelete} onDismiss={() => setConfirmDelete(false)} label={tx.deleteStageTitle}>
        <DialogBody title={tx.deleteStageTitle} subtitle={tx.deleteStageSubtitle}>
          {held > 0 ? (
            <Text style={[styles.desc, { color: Functional.danger }]} {...({ dataSet: { amount: String(held) } } as object)}>
              {fill(dx.heldLost, { xp: `${held} XP` })}
            </Text>
          ) : null}
          <ButtonRow>
            <Button label={tx.cancel} tone="ghost" onPress={() => setConfirmDelete(false)} />
            <Button
              label={tx.delete}
              tone="danger"
              onPress={() => {
                setConfirmDelete(false);
                useAppStore.getState().deleteStage(stage.id, 'unlink');
                replace(`/goals/${goal.id}`);
              }}
            />
          </ButtonRow>
        </DialogBody>
      </Dialog>
      {editing ? <EditStageSheet stage={stage} onClose={() => setEditing(false)} /> : null}
      {flow.overlays}
    </View>
  );
}

function EditStageSheet({ stage, onClose }: { stage: Stage; onClose: () => void }) {
  const { locale } = useUi();
  const tx = t(STAGE_TEXT, locale);
  const fx = t(FIELD_TEXT, locale);
  const [title, setTitle] = useState(stage.title);
  const [description, setDescription] = useState(stage.description ?? '');
  const [deadline, setDeadline] = useState(deadlineText(stage.deadline));
  const [bonus, setBonus] = useState(String(stage.bonusXp));
  const [gating, setGating] = useState<StageGating>(stage.gating);
  const [refused, setRefused] = useState(false);
  const tp = titleProblem(title);
  const bp = readBonus(bonus);
  const ok = !tp && !bp.problem;
  const save = () => {
    if (!ok) return;
    const desc = description.trim();
    // An emptied or unreadable date removes the deadline.
    const r = useAppStore.getState().updateStage(stage.id, { title: title.trim(), description: desc || undefined, deadline: readDeadline(deadline) ?? undefined, bonusXp: bp.value, gating });
    if (isRefusal(r)) return setRefused(true);
    onClose();
  };
  return (
    <Dialog visible sheet onDismiss={onClose} maxWidth={440} label={tx.editStage}>
      <View style={styles.sheet}>
        <Text role="heading" aria-level={2} style={styles.heading}>
          {tx.editStage}
        </Text>
        <FieldLabel label={tx.name} required />
        <TextInput value={title} onChangeText={setTitle} aria-label={tx.name} autoFocus style={fieldStyles.input} />
        {tp ? <Problem text={tp === 'tooLong' ? fx.titleTooLong : fx.titleRequired} /> : null}
        <FieldLabel label={tx.description} optional />
        <TextInput value={description} onChangeText={setDescription} multiline placeholder={tx.descriptionPlaceholder} placeholderTextColor={TextColor.muted} aria-label={tx.description} style={[fieldStyles.input, { minHeight: 54 }]} />
        <View style={styles.sideBySide}>
          <View style={styles.cell}>
            <FieldLabel label={tx.deadline} optional />
            <DateField value={deadline} onChangeText={setDeadline} />
          </View>
          <View style={styles.cell}>
            <FieldLabel label={tx.bonusXp} optional hint={tx.bonusXpHint} help={'bonusXp'} />
            <TextInput value={bonus} onChangeText={setBonus} inputMode="numeric" placeholder="0" placeholderTextColor={TextColor.muted} aria-label={tx.bonusXp} style={[fieldStyles.input, { width: 140 }]} />
            {bp.problem ? <Problem text={bp.problem === 'tooLarge' ? fx.bonusTooLarge : fx.bonusNotWhole} /> : null}
          </View>
        </View>
        <FieldLabel label={tx.gating} />
        <SegmentedPills options={[{ key: 'parallel' as StageGating, label: tx.parallel }, { key: 'sequential' as StageGating, label: tx.sequential }]} value={gating} onChange={setGating} />
        {refused ? <Problem text={fx.refused} /> : null}
        <SheetButtons>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <Button label={tx.save} onPress={save} disabled={!ok} />
        </SheetButtons>
      </View>
    </Dialog>
  );
}

const SIDE = 300;
const styles = StyleSheet.create({
  fill: { flex: 1 },
  flex: { flex: 1, gap: 4 },
  content: { paddingHorizontal: 24, paddingTop: 28, paddingBottom: 64 },
  box: { width: '100%', maxWidth: ContentMaxWidth, alignSelf: 'center' },
  boxWide: { paddingRight: SIDE + 32 },
  headWrap: { gap: 16, marginBottom: 16 },
  headCard: { padding: 20, gap: 14 },
  headTop: { flexDirection: 'row', gap: 12, alignItems: 'flex-start' },
  title: { ...Typography.h1, color: TextColor.primary },
  desc: { ...Typography.body, color: TextColor.secondary },
  circle: { width: 36, height: 36, borderRadius: 18, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.hover },
  metaRow: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', gap: 10 },
  meta: { ...Typography.small, color: TextColor.secondary },
  cardRow: { backgroundColor: Surface.card, borderLeftWidth: 0.5, borderRightWidth: 0.5, borderColor: Border.hairline },
  cardFirst: { borderTopLeftRadius: 12, borderTopRightRadius: 12, borderTopWidth: 0.5 },
  cardLast: { borderBottomLeftRadius: 12, borderBottomRightRadius: 12, borderBottomWidth: 0.5 },
  side: { width: SIDE, gap: 16 },
  sideMobile: { width: '100%', marginTop: 24 },
  note: { ...Typography.small, color: TextColor.secondary },
  primary: { height: 44, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  primaryText: { ...Typography.bodyMed, fontWeight: '600' },
  sideRow: { minHeight: 44, justifyContent: 'center', paddingHorizontal: 14 },
  sideText: { ...Typography.smallMed },
  topHairline: { borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  sheet: { padding: 24, gap: 10 },
  heading: { ...Typography.h2, color: TextColor.primary, marginBottom: 6 },
  sideBySide: { flexDirection: 'row', flexWrap: 'wrap', gap: 16 },
  cell: { flex: 1, minWidth: 180, gap: 8 },
});
