// The goal page's dialogs: archive, abandon, restore, delete goal, delete plan, delete stage, and the
// offer to close plan and goal once every stage is closed. Each names what it costs before it runs.
import { useEffect, useState } from 'react';
import { StyleSheet, Text } from 'react-native';
import {
  Dialog, SegmentedPills, useUi, Button, ButtonRow, DialogBody,
} from '@/components';
import { t } from '@/i18n';
import { deletionScope, formatXpAmount, plural, STAGE_FORMS, TASK_FORMS } from '@/rules';
import type { Goal } from '@/rules/types';
import { onAnswer, selectCanComplete, selectCoinBalance, useAppStore, type DeleteMode } from '@/store';
import { Functional, TextColor, Typography } from '@/theme';
import { heldOfStages, restoreTakesBack } from './logic';
import { DETAIL_TEXT, fill, PLAN_FORMS } from './texts';

export type GoalDialog =
  | { kind: 'archive' | 'abandon' | 'restore' | 'delete-goal' }
  | { kind: 'delete-plan'; planId: string }
  | { kind: 'delete-stage'; stageId: string; title: string; held: number }
  | { kind: 'plan-complete'; planId: string; title: string };

export function GoalDialogs({ goal, dialog, setDialog, showToast, onDeleted }: {
  goal: Goal;
  dialog: GoalDialog | null;
  setDialog: (d: GoalDialog | null) => void;
  showToast: (text: string) => void;
  onDeleted: () => void;
}) {
  const { locale } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const [mode, setMode] = useState<DeleteMode>('unlink');
  useEffect(() => setMode('unlink'), [dialog?.kind]);
  const close = () => setDialog(null);
  const s = useAppStore.getState;
  if (!dialog) return null;

  let title = '';
  let body: React.ReactNode = null;
  let confirm: { label: string; tone: 'accent' | 'danger'; run: () => void } | null = null;

  switch (dialog.kind) {
    case 'archive':
      title = tx.archiveGoalTitle;
      body = <Sub text={tx.archiveGoalSubtitle} />;
      confirm = { label: tx.archiveConfirm, tone: 'accent', run: () => (s().archiveGoal(goal.id), showToast(tx.goalArchivedToast)) };
      break;
    case 'abandon':
      title = tx.abandonGoalTitle;
      body = <Sub text={tx.abandonGoalSubtitle} />;
      confirm = { label: tx.abandonConfirm, tone: 'danger', run: () => (s().abandonGoal(goal.id), showToast(tx.goalAbandonedToast)) };
      break;
    case 'restore': {
      const st = s();
      const back = restoreTakesBack(goal, st.ledger, selectCoinBalance(st)) ?? { xp: 0, coins: 0 };
      const wasCompleted = goal.status === 'completed';
      title = tx.restoreGoalTitle;
      body = (
        <>
          {/* Coins already spent keep the bonus where it is: then say that nothing is taken back. */}
          <Sub text={back.xp > 0 || back.coins > 0 ? fill(tx.restoreGoalSubtitle, { xp: formatXpAmount(back.xp) }) : tx.restoreNothing} data={String(back.xp)} />
          {back.coins > 0 ? <Sub text={fill(tx.restoreCoins, { coins: back.coins })} /> : null}
        </>
      );
      confirm = { label: tx.restore, tone: 'accent', run: () => (s().restoreGoal(goal.id), showToast(wasCompleted ? tx.goalRestored : tx.goalActiveAgain)) };
      break;
    }
    case 'delete-goal':
    case 'delete-plan': {
      const st = s();
      const isGoal = dialog.kind === 'delete-goal';
      const planId = dialog.kind === 'delete-plan' ? dialog.planId : '';
      const scope = deletionScope(st, isGoal ? { goalId: goal.id } : { planId });
      const parts = [isGoal ? tx.theGoal : tx.thePlan];
      if (isGoal && scope.planIds.length) parts.push(`${scope.planIds.length} ${plural(scope.planIds.length, locale, PLAN_FORMS)}`);
      if (scope.stageIds.length) parts.push(`${scope.stageIds.length} ${plural(scope.stageIds.length, locale, STAGE_FORMS)}`);
      const held = heldOfStages(st.ledger, scope.stageIds);
      title = isGoal ? tx.deleteGoalTitle : tx.deletePlanTitle;
      const n = scope.taskIds.length;
      body = (
        <>
          <Sub text={fill(tx.removes, { list: parts.join(', ') })} />
          {held > 0 ? <Sub text={fill(tx.heldLost, { xp: `${held} XP` })} danger data={String(held)} /> : null}
          {n > 0 ? (
            <SegmentedPills
              options={[
                { key: 'unlink' as DeleteMode, label: tx.keepTasks },
                { key: 'delete' as DeleteMode, label: fill(tx.alsoDeleteTasks, { n, unit: plural(n, locale, TASK_FORMS) }), color: Functional.danger },
              ]}
              value={mode}
              onChange={setMode}
            />
          ) : null}
        </>
      );
      confirm = isGoal
        ? { label: tx.delete, tone: 'danger', run: () => (s().deleteGoal(goal.id, mode), onDeleted()) }
        : { label: tx.delete, tone: 'danger', run: () => (s().deletePlan(planId, mode), showToast(tx.planDeleted)) };
      break;
    }
    case 'delete-stage': {
      // The held XP is read again: a task may have been completed since the menu opened.
      const held = heldOfStages(s().ledger, [dialog.stageId]);
      title = fill(tx.deleteStageTitle, { title: dialog.title });
      body = (
        <>
          <Sub text={tx.deleteStageSubtitle} />
          {held > 0 ? <Sub text={fill(tx.heldLost, { xp: `${held} XP` })} danger data={String(held)} /> : null}
        </>
      );
      confirm = { label: tx.delete, tone: 'danger', run: () => (s().deleteStage(dialog.stageId, 'unlink'), showToast(tx.stageDeleted)) };
      break;
    }
    case 'plan-complete':
      title = fill(tx.planCompleteTitle, { title: dialog.title });
      body = <Sub text={tx.planCompleteSubtitle} />;
      confirm = {
        label: tx.closePlanAndGoal,
        tone: 'accent',
        run: () => {
          if (!selectCanComplete(s(), 'plans', dialog.planId)) return showToast(tx.planRefused);
          onAnswer(s().completePlan(dialog.planId), () => {
            if (!selectCanComplete(s(), 'goals', goal.id)) return showToast(tx.goalRefused);
            onAnswer(s().completeGoal(goal.id), (g) => {
              showToast(g.bonusXp > 0 ? fill(tx.goalCompletedBonus, { xp: formatXpAmount(g.bonusXp) }) : tx.goalCompleted);
            });
          });
        },
      };
      break;
  }

  return (
    <Dialog visible onDismiss={close} label={title}>
      <DialogBody title={title}>
        {body}
        <ButtonRow>
          <Button label={dialog.kind === 'plan-complete' ? tx.later : tx.cancel} tone="ghost" onPress={close} />
          {confirm ? (
            <Button
              label={confirm.label}
              tone={confirm.tone}
              onPress={() => {
                close();
                confirm!.run();
              }}
            />
          ) : null}
        </ButtonRow>
      </DialogBody>
    </Dialog>
  );
}

function Sub({ text, danger, data }: { text: string; danger?: boolean; data?: string }) {
  return (
    <Text style={[styles.sub, danger && { color: Functional.danger }]} {...(data !== undefined ? ({ dataSet: { amount: data } } as object) : {})}>
      {text}
    </Text>
  );
}

const styles = StyleSheet.create({
  sub: { ...Typography.body, color: TextColor.secondary },
});
