// The write tools that always ask first: deletions, abandoning and restoring goals, spending or taking
// coins, and settings. Everything that would refuse the call is checked before the question.
import { fail, ok, type AgentTool, type Args } from '../tools';
import { deletionScope, isSeriesRow, nowIso } from '@/rules';
import type { Settings } from '@/rules/types';
import { onAnswer, selectCoinBalance } from '@/store';
import { penaltyCharge } from '@/store/habits';
import { coins, find, flag, idArg, named, object, oneOf, st, text, tool, whole, type Kind } from './common';

const modeArg = () => oneOf(['unlink', 'delete']);
const byId = () => object({ id: idArg() }, ['id']);
const withMode = () => object({ id: idArg(), mode: modeArg() }, ['id', 'mode']);

/** "Delete task "Buy milk"", or the bare id when the record is gone. */
const about = (verb: string, kind: Kind, a: Args) => `${verb} ${named(find(kind, a.id), a.id)}`;
const modeText = (a: Args) => ` (${String(a.mode)} its tasks)`;

function scopeRows(target: { goalId: string } | { planId: string }): number {
  const sc = deletionScope(st(), target);
  return sc.planIds.length + sc.stageIds.length + sc.taskIds.length;
}

/** What a penalty of `wanted` coins would take now: within today's cap and, unless hardcore, the balance. */
const charge = (wanted: number) => penaltyCharge(st(), wanted, nowIso());

function redeemProblem(id: unknown): string | null {
  const r = find('reward', id);
  if (!r) return 'not-found';
  if (!r.isRepeatable && r.timesRedeemed > 0) return 'already-redeemed';
  if (r.category === 'bonus' && r.cost > selectCoinBalance(st())) return 'not-enough-coins';
  return null;
}

const SETTINGS = {
  theme: oneOf(['system', 'light', 'dark', 'tallowind', 'amber', 'cool', 'violet']),
  penaltiesEnabled: flag(),
  penaltyDailyCap: coins(),
  hardcoreBalance: flag(),
  qualityPromptEnabled: flag(),
  pauseMode: flag(),
  dayStartHour: whole(0, 23),
  dailyNormWeight: whole(1, 10_000),
  escrow: object({ enabled: flag(), payoutPercent: whole(50, 70) }, ['enabled', 'payoutPercent']),
};

const settingsSummary = (a: Args) => {
  const cur: Record<string, unknown> = { ...st().settings };
  return `Change settings: ${Object.keys(a).map((k) => `${k}: ${JSON.stringify(cur[k])} -> ${JSON.stringify(a[k])}`).join('; ')}`;
};

const deleted = (a: Args, run: () => unknown, extra: Args = {}) => onAnswer(run(), () => ok({ deleted: a.id, ...extra }));

export const CONFIRM_WRITE_TOOLS: readonly AgentTool[] = [
  tool({
    name: 'delete_task',
    description: 'Permanently delete a task. Prefer completing or archiving unless the user asked for deletion.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'task',
    affects: () => 1,
    summarize: (a) => about('Delete task', 'task', a),
    run: (a) => deleted(a, () => st().deleteTask(a.id)),
  }),
  tool({
    name: 'delete_stage',
    description: 'Permanently delete a stage. mode "unlink" detaches its tasks (they survive), mode "delete" removes them too.',
    schema: withMode(),
    risk: 'confirm',
    lookup: 'stage',
    affects: (a) => 1 + st().tasks.filter((t) => t.stageId === a.id).length,
    summarize: (a) => about('Delete stage', 'stage', a) + modeText(a),
    run: (a) => deleted(a, () => st().deleteStage(a.id, a.mode), { mode: a.mode }),
  }),
  tool({
    name: 'delete_goal',
    description:
      'Permanently delete a goal with its plans and stages. mode "unlink" keeps their tasks as loose tasks, mode "delete" removes them too. Prefer abandon_goal unless the user asked for deletion.',
    schema: withMode(),
    risk: 'confirm',
    lookup: 'goal',
    affects: (a) => 1 + scopeRows({ goalId: a.id }),
    summarize: (a) => about('Delete goal', 'goal', a) + modeText(a),
    run: (a) => deleted(a, () => st().deleteGoal(a.id, a.mode), { mode: a.mode }),
  }),
  tool({
    name: 'delete_plan',
    description:
      'Permanently delete a plan and its stages. mode "unlink" keeps their tasks on the goal as direct tasks, mode "delete" removes them too.',
    schema: withMode(),
    risk: 'confirm',
    lookup: 'plan',
    affects: (a) => scopeRows({ planId: a.id }),
    summarize: (a) => about('Delete plan', 'plan', a) + modeText(a),
    run: (a) => deleted(a, () => st().deletePlan(a.id, a.mode), { mode: a.mode }),
  }),
  tool({
    name: 'delete_habit',
    description: 'Permanently delete a habit.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'habit',
    affects: () => 1,
    summarize: (a) => about('Delete habit', 'habit', a),
    run: (a) => deleted(a, () => st().deleteHabit(a.id)),
  }),
  tool({
    name: 'delete_reward',
    description: 'Permanently delete a reward.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'reward',
    affects: () => 1,
    summarize: (a) => about('Delete reward', 'reward', a),
    run: (a) => deleted(a, () => st().deleteReward(a.id)),
  }),
  tool({
    name: 'delete_routine',
    description: 'Permanently delete a routine template. Blocks already applied to a day are unaffected.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'routine',
    affects: () => 1,
    summarize: (a) => about('Delete routine', 'routine', a),
    run: (a) => deleted(a, () => st().deleteRoutine(a.id)),
  }),
  tool({
    name: 'delete_block',
    description: 'Permanently delete a schedule block.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'block',
    affects: () => 1,
    check: (a) => (isSeriesRow(find('block', a.id)!, st().blocks) ? 'a repeating event is deleted from the Schedule screen' : null),
    summarize: (a) => {
      const b = find('block', a.id);
      return `Delete schedule block ${b ? JSON.stringify(b.title || b.type) : String(a.id)}`;
    },
    run: (a) => deleted(a, () => st().deleteBlock(a.id)),
  }),
  tool({
    name: 'abandon_goal',
    description: 'Abandon a goal without completing it. Unlike delete, the goal record is kept with status abandoned.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'goal',
    affects: () => 1,
    check: (a) => {
      const g = find('goal', a.id)!;
      return g.status !== 'active' ? `goal is ${g.status}, not active, cannot abandon it` : null;
    },
    summarize: (a) => about('Abandon goal', 'goal', a),
    run: (a) => {
      st().abandonGoal(a.id);
      return ok({ id: a.id });
    },
  }),
  tool({
    name: 'restore_goal',
    description:
      'Restore an archived, abandoned or completed goal back to active. A completed goal loses its bonus XP and coins (the coin balance can go negative), which are paid again when it is completed again.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'goal',
    affects: () => 1,
    check: (a) => (find('goal', a.id)!.status === 'active' ? 'goal is already active, nothing to restore' : null),
    summarize: (a) => {
      const g = find('goal', a.id);
      const back = g?.status === 'completed' ? ` (takes back its +${g.bonusXp} XP bonus and coins)` : '';
      return about('Restore goal', 'goal', a) + back;
    },
    run: (a) => {
      return onAnswer(st().restoreGoal(a.id), () => ok({ id: a.id }));
    },
  }),
  tool({
    name: 'redeem_reward',
    description: 'Spend coins on a reward.',
    schema: byId(),
    risk: 'confirm',
    affects: () => 1,
    check: (a) => redeemProblem(a.id),
    summarize: (a) => {
      const r = find('reward', a.id);
      return r ? `Redeem ${JSON.stringify(r.title)} for ${r.cost} coins` : `Redeem reward ${String(a.id)}`;
    },
    run: (a) => {
      return onAnswer(st().redeemReward(a.id), (r) => (r.ok ? ok(r) : fail(r.reason ?? 'the reward could not be redeemed')));
    },
  }),
  tool({
    name: 'slip_habit',
    description: 'Record a slip on a negative habit and apply its coin penalty.',
    schema: byId(),
    risk: 'confirm',
    lookup: 'habit',
    affects: () => 1,
    check: (a) => {
      if (find('habit', a.id)!.polarity !== 'negative' || !st().settings.penaltiesEnabled) {
        return 'habit is not negative-polarity, or penalties are disabled';
      }
      return charge(find('habit', a.id)!.coinPenalty) > 0 ? null : "no coins left to deduct, or today's penalty cap is used up";
    },
    summarize: (a) => {
      const h = find('habit', a.id);
      if (!h) return `Record a slip on habit ${String(a.id)}`;
      return `Record a slip on ${JSON.stringify(h.title)} (costs ${charge(h.coinPenalty)} coins)`;
    },
    run: (a) => {
      return onAnswer(st().slipHabit(a.id), (r) => {
        if (!r) return fail('habit is not negative-polarity, or penalties are disabled');
        return r.coins > 0 ? ok({ coins: r.coins }) : fail("no coins left to deduct, or today's penalty cap is used up");
      });
    },
  }),
  tool({
    name: 'apply_manual_penalty',
    description: 'Charge a manual coin penalty not tied to any habit.',
    schema: object({ coins: coins(1), note: text(undefined, 200) }, ['coins']),
    risk: 'confirm',
    affects: () => 1,
    check: (a) => (st().settings.penaltiesEnabled && charge(a.coins) > 0
      ? null
      : "penalties are disabled, there are no coins left to charge, or today's penalty cap is used up"),
    summarize: (a) => {
      const can = charge(a.coins);
      return `Charge ${String(a.coins)} coins${can < a.coins ? ` (only ${can} can be taken now)` : ''}`;
    },
    run: (a) => {
      return onAnswer(st().applyManualPenalty(a.coins, a.note), (r) => (r.applied > 0
        ? ok(r)
        : fail("penalties are disabled, there are no coins left to charge, or today's penalty cap is used up")));
    },
  }),
  tool({
    name: 'update_settings',
    description: 'Change one or more app settings. Only the fields you pass are changed.',
    schema: object(SETTINGS),
    risk: 'confirm',
    affects: () => 1,
    check: (a) => {
      if (!Object.keys(a).length) return 'the patch must not be empty';
      const e = a.escrow as { payoutPercent: number } | undefined;
      return e && e.payoutPercent !== 50 && e.payoutPercent !== 70 ? 'escrow.payoutPercent must be 50 or 70' : null;
    },
    summarize: settingsSummary,
    run: (a) => {
      const r = st().updateSettings(a as Partial<Settings>);
      return r ? fail('a value of this call was refused by the planner') : ok({ changed: Object.keys(a) });
    },
  }),
];
