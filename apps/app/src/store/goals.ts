// Goal, plan and stage actions, with their bonuses and the escrow that stages hold.
import type { Block, Goal, Habit, LedgerEntry, Plan, Stage, Task } from '@/rules/types';
import { isRefusal, type AppActions, type AppData, type DeleteMode, type GetState, type SetState } from './types';
import {
  burnEscrow, canRestorePlan, deletionScope, levelFromTotalXp, ledgerTotals, makeEntry, makeReversalEntry, nowIso,
  releaseEscrow, suggestCoins, uid, unreversedEntries,
} from '@/rules';
import { W } from './db';
import { joinLabel } from '@/i18n';
import { levelOf, mergePatch, replaceById, reversibleCoins } from './util';
import { addRecord, missingRef, updateRecord } from './records';
import { recordProblem } from './validate';

const FIRST_PLAN_WORD: Record<string, string> = {
  en: 'Plan', ru: 'План', uk: 'План', ro: 'Plan', de: 'Plan', fr: 'Plan', es: 'Plan',
};

const heldOf = (ledger: LedgerEntry[], stageId: string) =>
  ledger.filter((e) => e.status === 'held' && e.note === `stage:${stageId}`);

/** Releases for the held entries of the given stages: the entries to add and the held ids to drop. */
function releaseStages(ledger: LedgerEntry[], stageIds: string[], now: string) {
  const releases: LedgerEntry[] = [];
  const heldIds: string[] = [];
  for (const sid of stageIds) {
    releases.push(...(releaseEscrow(ledger, sid, now) as LedgerEntry[]));
    heldIds.push(...heldOf(ledger, sid).map((e) => e.id));
  }
  return { releases, heldIds };
}

const freeBlock = (b: Block, now: string): Block => ({ ...mergePatch(b, { taskId: undefined }), type: 'free', updatedAt: now } as Block);

export function goalActions(get: GetState, set: SetState): Pick<
  AppActions,
  | 'addGoal' | 'updateGoal' | 'completeGoal' | 'archiveGoal' | 'restoreGoal' | 'abandonGoal' | 'deleteGoal'
  | 'addPlan' | 'updatePlan' | 'completePlan' | 'restorePlan' | 'archivePlan' | 'deletePlan'
  | 'addStage' | 'updateStage' | 'completeStage' | 'deleteStage'
> {
  function setStatus<K extends 'goals' | 'plans'>(key: K, id: string, status: string) {
    const s = get();
    const list = s[key] as (Goal | Plan)[];
    const rec = list.find((x) => x.id === id);
    if (!rec) return;
    const now = nowIso();
    set({ [key]: replaceById(list, id, { ...rec, status, updatedAt: now } as Goal & Plan) } as Partial<AppData>);
    W.patch(key, id, { status, updatedAt: now });
  }

  /** Goal or plan deletion over its scope; `delete` also removes the tasks, their subtasks and frees their blocks. */
  function deleteGoalOrPlan(target: { goalId: string } | { planId: string }, mode: DeleteMode) {
    const s = get();
    const goalId = 'goalId' in target ? target.goalId : undefined;
    const plan = 'planId' in target ? s.plans.find((p) => p.id === target.planId) : undefined;
    if (goalId && !s.goals.some((g) => g.id === goalId)) return;
    if (!goalId && !plan) return;
    const scope = deletionScope(s, target);
    const planIds = new Set<string>(scope.planIds);
    const stageIds = new Set<string>(scope.stageIds);
    const scopeTasks = new Set<string>(scope.taskIds);
    const toDelete = new Set<string>();
    if (mode === 'delete') {
      for (const id of scopeTasks) toDelete.add(id);
      for (const t of s.tasks) if (t.parentTaskId && scopeTasks.has(t.parentTaskId)) toDelete.add(t.id);
    }
    const freed = s.blocks.filter((b) => b.taskId && toDelete.has(b.taskId)).map((b) => b.id);
    const habitIds = goalId ? s.habits.filter((h) => h.goalId === goalId).map((h) => h.id) : [];
    let ledger = s.ledger;
    const burned: string[] = [];
    for (const sid of stageIds) {
      burned.push(...heldOf(ledger, sid).map((e) => e.id));
      ledger = burnEscrow(ledger, sid) as LedgerEntry[];
    }
    const now = nowIso();
    const planGoal = plan?.goalId;
    const fb = new Set(freed);
    const hs = new Set(habitIds);
    const unlinked: string[] = [];
    const tasks: Task[] = [];
    for (const t of s.tasks) {
      if (toDelete.has(t.id)) continue;
      if (mode === 'unlink' && scopeTasks.has(t.id)) {
        unlinked.push(t.id);
        tasks.push({ ...mergePatch(t, { stageId: undefined, goalId: planGoal }), updatedAt: now } as Task);
      } else tasks.push(t);
    }
    set({
      goals: goalId ? s.goals.filter((g) => g.id !== goalId) : s.goals,
      habits: habitIds.length ? s.habits.map((h) => (hs.has(h.id) ? ({ ...mergePatch(h, { goalId: undefined }), updatedAt: now } as Habit) : h)) : s.habits,
      plans: s.plans.filter((p) => !planIds.has(p.id)),
      stages: s.stages.filter((x) => !stageIds.has(x.id)),
      tasks,
      blocks: freed.length ? s.blocks.map((b) => (fb.has(b.id) ? freeBlock(b, now) : b)) : s.blocks,
      ledger,
    });
    if (goalId) W.remove('goals', goalId);
    if (habitIds.length) W.patchMany('habits', habitIds, { goalId: null, updatedAt: now });
    W.removeMany('plans', [...planIds]);
    W.removeMany('stages', [...stageIds]);
    W.removeMany('ledger', burned);
    W.removeMany('tasks', [...toDelete]);
    if (freed.length) W.patchMany('blocks', freed, { taskId: null, type: 'free', updatedAt: now });
    if (unlinked.length) W.patchMany('tasks', unlinked, { stageId: null, goalId: planGoal ?? null, updatedAt: now });
  }

  const actions: ReturnType<typeof goalActions> = {
    addGoal(input) {
      const s = get();
      const { createPlan, planStages, ...fields } = input;
      const now = nowIso();
      const goal = {
        ...fields,
        id: uid(),
        secondarySphereIds: fields.secondarySphereIds ?? [],
        difficulty: fields.difficulty ?? 'medium',
        bonusXp: fields.bonusXp ?? 0,
        status: 'active',
        progressMode: fields.progressMode ?? 'auto',
        createdAt: now,
        updatedAt: now,
      } as Goal;
      delete (goal as Partial<Goal>).completedAt;
      const added = addRecord(get, set, 'goals', goal, (st) => {
        if (!st.spheres.some((x) => x.id === goal.primarySphereId)) return 'not-found';
        if (goal.secondarySphereIds.some((id) => !st.spheres.some((x) => x.id === id))) return 'not-found';
        if (planStages && (!Array.isArray(planStages) || planStages.some((t) => typeof t !== 'string'))) return 'invalid';
        return null;
      });
      if (isRefusal(added)) return added;
      if (createPlan) {
        const word = FIRST_PLAN_WORD[s.locale] ?? FIRST_PLAN_WORD.en;
        actions.addPlan({ goalId: goal.id, title: joinLabel(word, goal.title, s.locale), stageTitles: planStages ?? [] });
      }
      return goal;
    },

    updateGoal: (id, patch) => updateRecord(get, set, 'goals', id, patch, (s) => missingRef(s.spheres, patch.primarySphereId) && 'not-found'),

    completeGoal(id) {
      const s = get();
      const goal = s.goals.find((g) => g.id === id);
      if (!goal || goal.status !== 'active') return { bonusXp: 0, levelAfter: levelOf(s.ledger) };
      const now = nowIso();
      const entries: LedgerEntry[] = [];
      let bonusXp = 0;
      if (!unreversedEntries(s.ledger, 'goal', id).length) {
        entries.push(makeEntry({
          sourceType: 'goal', sourceId: id, xpDelta: goal.bonusXp, coinDelta: suggestCoins(goal.bonusXp),
          sphereId: goal.primarySphereId, goalId: id,
        }, now) as LedgerEntry);
        bonusXp = goal.bonusXp;
      }
      const closing = s.plans.filter((p) => p.goalId === id && p.status === 'active');
      const closingIds = new Set(closing.map((p) => p.id));
      // The plans it closes stop holding escrow: their stages' held XP is paid out.
      const stageIds = s.stages.filter((x) => closingIds.has(x.planId)).map((x) => x.id);
      const { releases, heldIds } = releaseStages(s.ledger, stageIds, now);
      const gone = new Set(heldIds);
      const ledger = [...s.ledger.filter((e) => !gone.has(e.id)), ...releases, ...entries];
      set({
        goals: replaceById(s.goals, id, { ...goal, status: 'completed', completedAt: now, updatedAt: now }),
        plans: s.plans.map((p) => (closingIds.has(p.id) ? { ...p, status: 'completed', updatedAt: now } : p)),
        ledger,
      });
      W.patch('goals', id, { status: 'completed', completedAt: now, updatedAt: now });
      if (closing.length) W.patchMany('plans', [...closingIds], { status: 'completed', updatedAt: now });
      W.insertMany('ledger', [...releases, ...entries]);
      W.removeMany('ledger', heldIds);
      return { bonusXp, levelAfter: levelFromTotalXp(ledgerTotals(ledger).totalXp).level };
    },

    archiveGoal: (id) => setStatus('goals', id, 'archived'),
    abandonGoal: (id) => setStatus('goals', id, 'abandoned'),

    restoreGoal(id) {
      const s = get();
      const goal = s.goals.find((g) => g.id === id);
      if (!goal) return;
      const now = nowIso();
      const bonus = unreversedEntries(s.ledger, 'goal', id) as LedgerEntry[];
      // A bonus whose coins were spent stays paid (completing again then pays nothing).
      const reversals = reversibleCoins(s.ledger, bonus.reduce((n, e) => n + e.coinDelta, 0))
        ? bonus.map((e) => makeReversalEntry(e, now) as LedgerEntry)
        : [];
      const reopen = s.plans
        .filter((p) => p.goalId === id && p.status === 'completed' && !unreversedEntries(s.ledger, 'plan', p.id).length)
        .map((p) => p.id);
      const ro = new Set(reopen);
      const restored = { ...goal, status: 'active', updatedAt: now } as Goal;
      delete restored.completedAt;
      set({
        goals: replaceById(s.goals, id, restored),
        ...(reopen.length ? { plans: s.plans.map((p) => (ro.has(p.id) ? { ...p, status: 'active', updatedAt: now } : p)) } : {}),
        ...(reversals.length ? { ledger: [...s.ledger, ...reversals] } : {}),
      });
      W.patch('goals', id, { status: 'active', completedAt: null, updatedAt: now });
      if (reopen.length) W.patchMany('plans', reopen, { status: 'active', updatedAt: now });
      W.insertMany('ledger', reversals);
    },

    deleteGoal: (id, mode) => deleteGoalOrPlan({ goalId: id }, mode),

    addPlan(input) {
      const s = get();
      if (!s.goals.some((g) => g.id === input.goalId)) return 'not-found';
      const titles = input.stageTitles ?? [];
      if (!Array.isArray(titles) || titles.some((t) => typeof t !== 'string')) return 'invalid';
      const now = nowIso();
      const plan = {
        id: uid(), title: input.title, description: input.description, goalId: input.goalId, deadline: input.deadline,
        bonusXp: input.bonusXp ?? 0, status: 'active', createdAt: now, updatedAt: now,
      } as Plan;
      for (const k of ['description', 'deadline'] as const) if (plan[k] === undefined) delete plan[k];
      if (recordProblem('plans', plan)) return 'invalid';
      const stages = titles.map((title, i) => ({
        id: uid(), title, planId: plan.id, order: i, bonusXp: 0, gating: 'parallel', status: i === 0 ? 'active' : 'pending',
        createdAt: now, updatedAt: now,
      }) as Stage);
      set({ plans: [...s.plans, plan], ...(stages.length ? { stages: [...s.stages, ...stages] } : {}) });
      W.insert('plans', plan);
      W.insertMany('stages', stages);
      return plan;
    },

    updatePlan: (id, patch) => updateRecord(get, set, 'plans', id, patch, (s) => missingRef(s.goals, patch.goalId) && 'not-found'),

    completePlan(id) {
      const s = get();
      const plan = s.plans.find((p) => p.id === id);
      if (!plan || plan.status !== 'active') return { bonusXp: 0 };
      const now = nowIso();
      const entries: LedgerEntry[] = [];
      let bonusXp = 0;
      if (!unreversedEntries(s.ledger, 'plan', id).length) {
        entries.push(makeEntry({ sourceType: 'plan', sourceId: id, xpDelta: plan.bonusXp, coinDelta: suggestCoins(plan.bonusXp) }, now) as LedgerEntry);
        bonusXp = plan.bonusXp;
      }
      const closing = s.stages.filter((x) => x.planId === id && x.status !== 'completed').map((x) => x.id);
      // Stages closed here release what they hold, as completing them one by one would.
      const { releases, heldIds } = releaseStages(s.ledger, closing, now);
      const gone = new Set(heldIds);
      const cl = new Set(closing);
      set({
        plans: replaceById(s.plans, id, { ...plan, status: 'completed', updatedAt: now }),
        stages: closing.length ? s.stages.map((x) => (cl.has(x.id) ? { ...x, status: 'completed', updatedAt: now } : x)) : s.stages,
        ledger: [...s.ledger.filter((e) => !gone.has(e.id)), ...releases, ...entries],
      });
      W.patch('plans', id, { status: 'completed', updatedAt: now });
      if (closing.length) W.patchMany('stages', closing, { status: 'completed', updatedAt: now });
      W.insertMany('ledger', [...releases, ...entries]);
      W.removeMany('ledger', heldIds);
      return { bonusXp };
    },

    restorePlan(id) {
      const s = get();
      const plan = s.plans.find((p) => p.id === id);
      const goal = plan ? s.goals.find((g) => g.id === plan.goalId) : undefined;
      if (!plan || !goal || !canRestorePlan(plan, goal)) return false;
      const now = nowIso();
      set({ plans: replaceById(s.plans, id, { ...plan, status: 'active', updatedAt: now }) });
      W.patch('plans', id, { status: 'active', updatedAt: now });
      if (goal.status !== 'active') actions.restoreGoal(goal.id);
      return true;
    },

    archivePlan: (id) => setStatus('plans', id, 'archived'),
    deletePlan: (id, mode) => deleteGoalOrPlan({ planId: id }, mode),

    addStage(input) {
      const s = get();
      if (!s.plans.some((p) => p.id === input.planId)) return 'not-found';
      const now = nowIso();
      // The highest order plus one, so that orders stay distinct after a deletion.
      const order = s.stages.filter((x) => x.planId === input.planId).reduce((m, x) => Math.max(m, x.order + 1), 0);
      const stage = {
        id: uid(), title: input.title, planId: input.planId, order, deadline: input.deadline, bonusXp: input.bonusXp ?? 0,
        status: 'pending', gating: 'parallel', createdAt: now, updatedAt: now,
      } as Stage;
      if (stage.deadline === undefined) delete stage.deadline;
      return addRecord(get, set, 'stages', stage);
    },

    updateStage: (id, patch) => updateRecord(get, set, 'stages', id, patch, (s) => missingRef(s.plans, patch.planId) && 'not-found'),

    completeStage(id) {
      const s = get();
      const stage = s.stages.find((x) => x.id === id);
      if (!stage || stage.status === 'completed') return null;
      const now = nowIso();
      const { releases, heldIds } = releaseStages(s.ledger, [id], now);
      const bonus = makeEntry({ sourceType: 'stage', sourceId: id, xpDelta: stage.bonusXp, coinDelta: suggestCoins(stage.bonusXp) }, now) as LedgerEntry;
      const ledger = [...(burnEscrow(s.ledger, id) as LedgerEntry[]), ...releases, bonus];
      const siblings = s.stages.filter((x) => x.planId === stage.planId);
      const activated = siblings
        .filter((x) => x.id !== id && x.status === 'pending')
        .filter((x) => !siblings.some((y) => y.status === 'pending' && y.order < x.order))
        .map((x) => x.id);
      const act = new Set(activated);
      const stages = s.stages.map((x) =>
        x.id === id ? { ...x, status: 'completed', updatedAt: now } : act.has(x.id) ? { ...x, status: 'active', updatedAt: now } : x,
      ) as Stage[];
      const plan = s.plans.find((p) => p.id === stage.planId);
      const planDone = plan && plan.status === 'active' && stages.filter((x) => x.planId === plan.id).every((x) => x.status === 'completed');
      set({ stages, ledger });
      W.patch('stages', id, { status: 'completed', updatedAt: now });
      if (activated.length) W.patchMany('stages', activated, { status: 'active', updatedAt: now });
      W.insertMany('ledger', [...releases, bonus]);
      W.removeMany('ledger', heldIds);
      return {
        bonusXp: stage.bonusXp,
        escrowReleased: releases.reduce((n, e) => n + e.xpDelta, 0),
        levelAfter: levelOf(ledger),
        ...(planDone ? { planReadyToComplete: plan } : {}),
      };
    },

    deleteStage(id, mode) {
      const s = get();
      if (!s.stages.some((x) => x.id === id)) return;
      const now = nowIso();
      const burned = heldOf(s.ledger, id).map((e) => e.id);
      const inStage = s.tasks.filter((t) => t.stageId === id).map((t) => t.id);
      const inSet = new Set(inStage);
      // Only the stage's own tasks: their subtasks and the blocks placed for them are left as they are.
      set({
        stages: s.stages.filter((x) => x.id !== id),
        ledger: burned.length ? (burnEscrow(s.ledger, id) as LedgerEntry[]) : s.ledger,
        tasks: mode === 'delete'
          ? s.tasks.filter((t) => !inSet.has(t.id))
          : s.tasks.map((t) => (inSet.has(t.id) ? ({ ...mergePatch(t, { stageId: undefined }), updatedAt: now } as Task) : t)),
      });
      W.remove('stages', id);
      W.removeMany('ledger', burned);
      if (mode === 'delete') W.removeMany('tasks', inStage);
      else if (inStage.length) W.patchMany('tasks', inStage, { stageId: null, updatedAt: now });
    },
  };
  return actions;
}
