// The new-goal form over a dimmed page: the goal, optionally its plan of stages, and the goal check that
// names what is missing without ever blocking creation.
import { useMemo, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import {
  Backdrop, CheckList, Icon, RevealView, Toggle, useUi, Button,
} from '@/components';
import { t } from '@/i18n';
import { plural, STAGE_FORMS } from '@/rules';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useOverlayClose } from '@/chrome/OverlaySlot';
import { useTodayKey } from '@/chrome/screen';
import { isRefusal, useAppStore } from '@/store';
import { Border, Scrim, Surface, TextColor, Typography } from '@/theme';
import { DiscardQuestion } from '@/screens/shared/DiscardQuestion';
import { canSaveGoal, GoalFields, goalPatchOf, Problem, type GoalFieldValues } from './GoalFields';
import { StageList } from './GoalSheets';
import { checkGoal, goalCheckVerdict, newGoalBonus, newGoalProblems, readDeadline, stageNames, VERDICT_TONE } from './logic';
import { FIELD_TEXT, FORM_TEXT, STAGE_METHOD, fill } from './texts';
import { webStyle } from '@/components/web';

export function NewGoalForm() {
  const { locale, goBack, replace } = useUi();
  const tx = t(FORM_TEXT, locale);
  const fx = t(FIELD_TEXT, locale);
  const method = t(STAGE_METHOD, locale);
  const { isMobile } = useBreakpoint();
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const today = useTodayKey(dayStartHour);
  const [v, setV] = useState<GoalFieldValues>(() => ({
    title: '', description: '', primary: useAppStore.getState().spheres.find((s) => !s.isArchived)?.id ?? '', extra: [], difficulty: 'medium',
    dated: false, deadlineText: '', bonusText: '',
  }));
  const [planNow, setPlanNow] = useState(true);
  const [rows, setRows] = useState<string[]>(['']);
  const [confirmed, setConfirmed] = useState<string[]>([]);
  const [discard, setDiscard] = useState(false);
  const [showAll, setShowAll] = useState(false);
  const [refused, setRefused] = useState(false);
  const [dateOpen, setDateOpen] = useState(false);
  const titleCoach = useCoachTarget('goalForm.title');
  const deadlineCoach = useCoachTarget('goalForm.deadline');
  const stagesCoach = useCoachTarget('goalForm.stages');
  const checkCoach = useCoachTarget('goalForm.check');
  const saveCoach = useCoachTarget('goalForm.save');

  const problems = newGoalProblems(v, today, dayStartHour);
  const ok = canSaveGoal(problems);
  const names = stageNames(rows);
  const items = useMemo(
    () => checkGoal({ title: v.title, description: v.description, hasDeadline: !!readDeadline(v.deadlineText), stageCount: planNow ? names.length : 0, confirmed }),
    [v.title, v.description, v.deadlineText, planNow, names.length, confirmed],
  );
  const verdict = goalCheckVerdict(items);
  const entered = !!(v.title.trim() || v.description.trim() || v.deadlineText.trim() || v.bonusText.trim() || rows.some((r) => r.trim()));
  const leave = () => {
    if (!goBack()) replace('/goals');
  };
  const cancel = () => (entered ? setDiscard(true) : leave());
  // Escape asks as Cancel does; with the question open it keeps editing.
  useOverlayClose(() => (discard ? setDiscard(false) : cancel()));
  const create = () => {
    if (!ok) return setShowAll(true);
    const r = useAppStore.getState().addGoal({ ...goalPatchOf(v), bonusXp: newGoalBonus(v.bonusText), createPlan: planNow, planStages: planNow ? names : undefined });
    if (isRefusal(r)) return setRefused(true);
    replace(`/tasks/new?firstFor=${encodeURIComponent(r.id)}`);
  };
  const hint = (id: string) => (tx as Record<string, string>)[`${id}Hint`];

  return (
    <View style={[styles.scrim, isMobile && styles.scrimMobile]} {...({ dataSet: { screen: 'goal-form' } } as object)}>
      <Backdrop onPress={cancel} />
      <RevealView fromScale={0.94} style={[styles.card, isMobile && styles.cardMobile]} {...({ role: 'dialog', 'aria-modal': true, 'aria-label': tx.newGoal } as object)}>
        <View style={styles.head}>
          <Text role="heading" aria-level={1} style={styles.title}>
            {tx.newGoal}
          </Text>
          <Pressable role="button" aria-label={tx.cancel} onPress={cancel} style={styles.close}>
            <Icon name="close" size={18} color={TextColor.secondary} />
          </Pressable>
        </View>
        <ScrollView style={styles.bodyScroll} contentContainerStyle={[styles.body, isMobile && { padding: 16 }]} keyboardShouldPersistTaps="handled">
          <GoalFields
            value={v}
            onChange={(p) => setV((x) => ({ ...x, ...p }))}
            labels={tx}
            spheres={spheres}
            problems={problems}
            showAll={showAll}
            titleCoach={titleCoach}
            deadlineCoach={deadlineCoach}
            autoFocus
            onDeadlineOpen={setDateOpen}
          />
          <View style={[styles.group, dateOpen && { zIndex: 0 }]} ref={stagesCoach}>
            <View style={styles.toggleRow}>
              <Pressable style={styles.flex} tabIndex={-1} onPress={() => setPlanNow((x) => !x)}>
                <Text style={styles.label}>{tx.createPlanNow}</Text>
                <Text style={styles.caption}>{tx.createPlanHint}</Text>
              </Pressable>
              <Toggle value={planNow} onValueChange={setPlanNow} label={tx.createPlanNow} />
            </View>
            {planNow ? (
              <RevealView fromY={-6} style={styles.group}>
                <Text style={styles.caption}>{method.hint}</Text>
                <StageList rows={rows} onChange={setRows} stageWord={tx.stage} removeLabel={tx.removeStage} firstPlaceholder={method.placeholder} />
                <Text style={styles.caption}>{fill(tx.stagesCount, { n: names.length, unit: plural(names.length, locale, STAGE_FORMS) })}</Text>
              </RevealView>
            ) : null}
          </View>
          <View ref={checkCoach}>
            <CheckList
              title={tx.goalCheck}
              verdict={tx[verdict]}
              tone={VERDICT_TONE[verdict]}
              items={items.map((i) => ({ id: i.id, label: tx[i.id], hint: hint(i.id), ok: i.ok, manual: i.manual }))}
              onToggle={(id) => setConfirmed((c) => (c.includes(id) ? c.filter((x) => x !== id) : [...c, id]))}
            />
          </View>
          {refused ? <Problem text={fx.refused} /> : null}
        </ScrollView>
        <View style={styles.foot}>
          <Button label={tx.cancel} tone="tint" onPress={cancel} />
          <View ref={saveCoach}>
            <Button label={tx.createGoal} onPress={create} disabled={!ok} />
          </View>
        </View>
      </RevealView>
      {discard ? (
        <DiscardQuestion
          title={tx.discardTitle}
          text={tx.discardSubtitle}
          keepLabel={tx.keepEditing}
          discardLabel={tx.discard}
          onKeep={() => setDiscard(false)}
          onDiscard={() => (setDiscard(false), leave())}
        />
      ) : null}
    </View>
  );
}

const styles = StyleSheet.create({
  scrim: webStyle({ position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: Scrim, alignItems: 'center', justifyContent: 'center', paddingHorizontal: 16, zIndex: 100 }),
  scrimMobile: { justifyContent: 'flex-start', paddingTop: 64 },
  card: { width: '100%', maxWidth: 560, maxHeight: '90%', backgroundColor: Surface.canvas, borderRadius: 16, borderWidth: 0.5, borderColor: Border.hover, overflow: 'hidden' },
  cardMobile: { maxHeight: '88%' },
  head: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 20, paddingTop: 20, paddingBottom: 8 },
  title: { ...Typography.h2, color: TextColor.primary },
  close: { width: 32, height: 32, borderRadius: 16, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.hover },
  bodyScroll: { flexShrink: 1 },
  body: { padding: 20, paddingTop: 8, gap: 16 },
  group: { gap: 8 },
  flex: { flex: 1 },
  toggleRow: { flexDirection: 'row', alignItems: 'center', gap: 12 },
  label: { ...Typography.bodyMed, color: TextColor.primary },
  caption: { ...Typography.caption, color: TextColor.secondary },
  foot: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, padding: 16, borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
});
