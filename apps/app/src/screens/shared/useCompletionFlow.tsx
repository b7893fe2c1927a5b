// The flow around ticking a task row: quality prompt, the toast with undo, the close-chain prompts.
// Every message follows the store's answer: what the store refused or did not pay is never shown as paid.
import { memo, useCallback, useRef, useState, type RefObject } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { Button, ButtonRow, Dialog, DialogBody, Toast, useToast, useUi } from '@/components';
import { fill, t, type TextTable } from '@/i18n';
import { formatXpAmount, QUALITY_LABELS, QUALITY_LEVELS } from '@/rules';
import type { Goal, Plan, Quality, Stage, Task } from '@/rules/types';
import { onAnswer, selectCanComplete, useAppStore } from '@/store';
import { TextColor, Typography } from '@/theme';
import { completionMessage } from './logic';
import type { FlowTexts } from './texts';

export type ChainPrompt =
  | { kind: 'stage'; stage: Stage; heldToRelease: number; plan?: Plan; goal?: Goal }
  | { kind: 'plan'; plan: Plan; goal?: Goal }
  | { kind: 'goal'; goal: Goal };

type Row = Pick<Task, 'id' | 'status' | 'difficulty' | 'title' | 'kind' | 'xp'>;

interface Flow {
  toggle: (row: Row) => void;
  showToast: (text: string, onUndo?: () => void) => void;
}

/** The flow for a screen: `overlays` goes into its tree; `toggle` and `showToast` keep their identity. */
export function useCompletionFlow(table: TextTable<FlowTexts>) {
  // The prompts and the toast keep their state in the overlays' own component: opening one draws that
  // alone, not the whole screen that holds the flow (all of Today with a year of tasks).
  const live = useRef<Flow | null>(null);
  const toggle = useCallback((row: Row) => live.current?.toggle(row), []);
  const showToast = useCallback((text: string, onUndo?: () => void) => live.current?.showToast(text, onUndo), []);
  return { toggle, showToast, overlays: <FlowOverlays table={table} live={live} /> };
}

const FlowOverlays = memo(function FlowOverlays({ table, live }: { table: TextTable<FlowTexts>; live: RefObject<Flow | null> }) {
  const { locale } = useUi();
  const tx = t(table, locale);
  const { toast, showToast } = useToast();
  const [quality, setQuality] = useState<Row | null>(null);
  const [chain, setChain] = useState<ChainPrompt | null>(null);

  // A press in the first moments after start, while the ledger is still being read, is done (and
  // told) once it is in: the store answers it then.
  const complete = useCallback(
    (row: Row, q?: Quality) => {
      const s = useAppStore.getState();
      const before = s.tasks.find((x) => x.id === row.id);
      onAnswer(s.completeTask(row.id, q), (r) => {
        // Not open any more (a second quick press, another device): nothing happened, so nothing to say.
        if (!r) return;
        const msg = completionMessage(r, before?.xp ?? row.xp);
        const text = msg.kind === 'levelUp' ? fill(tx.levelUp, { level: msg.level }) : msg.kind === 'xp' ? msg.text : tx.notPaid;
        const undo = before?.kind === 'recurring' || r.stageReadyToComplete ? undefined : () => void useAppStore.getState().reopenTask(row.id);
        showToast(text, undo);
        if (r.stageReadyToComplete) {
          setChain({ kind: 'stage', stage: r.stageReadyToComplete.stage, heldToRelease: r.stageReadyToComplete.heldToRelease, plan: r.planReadyToComplete, goal: r.goalReadyToComplete });
        }
      });
    },
    [showToast, tx],
  );

  const toggle = useCallback(
    (row: Row) => {
      const s = useAppStore.getState();
      if (row.status === 'done') {
        onAnswer(s.reopenTask(row.id), (r) => {
          if (r && !r.reversed) showToast(r.reason === 'coins-spent' ? tx.reopenedSpent : tx.reopenedNote);
        });
        return;
      }
      if (s.settings.qualityPromptEnabled && (row.difficulty === 'medium' || row.difficulty === 'hard' || row.difficulty === 'epic')) {
        setQuality(row);
        return;
      }
      complete(row);
    },
    [complete, showToast, tx],
  );

  const pickQuality = (q?: Quality) => {
    const row = quality;
    setQuality(null);
    if (row) complete(row, q);
  };

  const closeStage = (p: Extract<ChainPrompt, { kind: 'stage' }>) => {
    onAnswer(useAppStore.getState().completeStage(p.stage.id), (r) => {
      if (r?.planReadyToComplete) setChain({ kind: 'plan', plan: r.planReadyToComplete, goal: p.goal });
      else setChain(null);
    });
  };
  const closePlan = (p: Extract<ChainPrompt, { kind: 'plan' }>) => {
    useAppStore.getState().completePlan(p.plan.id);
    setChain(p.goal ? { kind: 'goal', goal: p.goal } : null);
  };
  const finishGoal = (p: Extract<ChainPrompt, { kind: 'goal' }>) => {
    setChain(null);
    if (!selectCanComplete(useAppStore.getState(), 'goals', p.goal.id)) return showToast(tx.goalNotClosed);
    onAnswer(useAppStore.getState().completeGoal(p.goal.id), (r) => showToast(fill(tx.goalClosed, { xp: formatXpAmount(r.bonusXp) })));
  };

  const labels = t(QUALITY_LABELS, locale);
  const overlays = (
    <>
      <Dialog visible={!!quality} onDismiss={() => pickQuality()} label={tx.howDidItGo}>
        <DialogBody title={tx.howDidItGo} subtitle={quality?.title}>
          <View style={styles.qualityRow}>
            {QUALITY_LEVELS.map((q) => (
              <View key={q} style={styles.qualityCell}>
                <Button label={labels[q]} tone="tint" onPress={() => pickQuality(q)} />
              </View>
            ))}
          </View>
          <Pressable role="button" onPress={() => pickQuality()} style={styles.skip}>
            <Text style={styles.skipText}>{tx.skip}</Text>
          </Pressable>
        </DialogBody>
      </Dialog>
      <Dialog visible={!!chain} onDismiss={() => setChain(null)} label={chainTitle(chain, tx)}>
        {chain ? <ChainBody prompt={chain} tx={tx} onLater={() => setChain(null)} onStage={closeStage} onPlan={closePlan} onGoal={finishGoal} /> : null}
      </Dialog>
      <Toast toast={toast} />
    </>
  );
  live.current = { toggle, showToast };
  return overlays;
});

function chainTitle(p: ChainPrompt | null, tx: FlowTexts): string {
  if (!p) return '';
  if (p.kind === 'stage') return fill(tx.stageCanClose, { stage: p.stage.title });
  if (p.kind === 'plan') return fill(tx.planFinished, { plan: p.plan.title });
  return fill(tx.finishGoalPrompt, { goal: p.goal.title });
}

function ChainBody({ prompt: p, tx, onLater, onStage, onPlan, onGoal }: {
  prompt: ChainPrompt;
  tx: FlowTexts;
  onLater: () => void;
  onStage: (p: Extract<ChainPrompt, { kind: 'stage' }>) => void;
  onPlan: (p: Extract<ChainPrompt, { kind: 'plan' }>) => void;
  onGoal: (p: Extract<ChainPrompt, { kind: 'goal' }>) => void;
}) {
  const subtitle =
    p.kind === 'stage'
      ? p.heldToRelease > 0 ? fill(tx.stagePaysOut, { n: p.heldToRelease }) : tx.stageAllDone
      : p.kind === 'plan'
        ? p.goal ? fill(tx.closePlanAndGoal, { goal: p.goal.title }) : tx.closePlanPrompt
        : tx.goalAllPlansClosed;
  const action = p.kind === 'stage' ? tx.closeStage : p.kind === 'plan' ? tx.closePlan : tx.finishGoal;
  const run = () => (p.kind === 'stage' ? onStage(p) : p.kind === 'plan' ? onPlan(p) : onGoal(p));
  return (
    <DialogBody title={chainTitle(p, tx)} subtitle={subtitle}>
      <ButtonRow>
        <Button label={tx.later} tone="ghost" onPress={onLater} />
        <Button label={action} onPress={run} />
      </ButtonRow>
    </DialogBody>
  );
}

const styles = StyleSheet.create({
  qualityRow: { flexDirection: 'row', gap: 8, marginTop: 8 },
  qualityCell: { flex: 1 },
  skip: { alignSelf: 'center', padding: 6 },
  skipText: { ...Typography.small, color: TextColor.secondary },
});
