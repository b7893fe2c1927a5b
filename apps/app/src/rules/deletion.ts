// What goes with a deleted goal or plan, repairs for rows pointing at records deleted elsewhere,
// and when archived items may come back.
import type { Goal, LedgerEntry, Plan, Stage, Task } from './types';

export interface DeletionScope {
  planIds: string[];
  stageIds: string[];
  taskIds: string[];
}

export function deletionScope(
  state: { plans: readonly Pick<Plan, 'id' | 'goalId'>[]; stages: readonly Pick<Stage, 'id' | 'planId'>[]; tasks: readonly Pick<Task, 'id' | 'stageId' | 'goalId'>[] },
  target: { goalId: string } | { planId: string },
): DeletionScope {
  const goalId = 'goalId' in target ? target.goalId : undefined;
  const plans = goalId !== undefined ? state.plans.filter((p) => p.goalId === goalId) : state.plans.filter((p) => p.id === (target as { planId: string }).planId);
  const planIds = new Set(plans.map((p) => p.id));
  const stageIds = state.stages.filter((s) => planIds.has(s.planId)).map((s) => s.id);
  const stageSet = new Set(stageIds);
  const taskIds = state.tasks
    .filter((t) => (t.stageId !== undefined && t.stageId !== null && stageSet.has(t.stageId)) || (goalId !== undefined && t.goalId === goalId))
    .map((t) => t.id);
  return { planIds: plans.map((p) => p.id), stageIds, taskIds };
}

export interface OrphanRepair {
  tasks: { id: string; stageId?: string; goalId?: string }[];
  habitIds: string[];
  heldEntryIds: string[];
}

export function findOrphans(
  state: {
    goals: readonly Pick<Goal, 'id'>[];
    plans: readonly Pick<Plan, 'id' | 'goalId'>[];
    stages: readonly Pick<Stage, 'id' | 'planId'>[];
    tasks: readonly Pick<Task, 'id' | 'stageId' | 'goalId'>[];
    habits: readonly { id: string; goalId?: string | null }[];
    ledger: readonly Pick<LedgerEntry, 'id' | 'status' | 'note'>[];
  },
  deleted: { goals: readonly Pick<Goal, 'id'>[]; plans: readonly Pick<Plan, 'id' | 'goalId'>[]; stages: readonly Pick<Stage, 'id' | 'planId'>[] },
): OrphanRepair {
  const goneGoals = new Set(deleted.goals.map((g) => g.id));
  const goneStageIds = new Set(deleted.stages.map((s) => s.id));
  const gonePlanIds = new Set(deleted.plans.map((p) => p.id));
  // Deleted rows win for an id found in both lists.
  const planGoal = new Map<string, string>();
  for (const p of state.plans) planGoal.set(p.id, p.goalId);
  for (const p of deleted.plans) planGoal.set(p.id, p.goalId);
  const stagePlan = new Map<string, string>();
  for (const s of state.stages) stagePlan.set(s.id, s.planId);
  for (const s of deleted.stages) stagePlan.set(s.id, s.planId);
  const liveGoals = new Set(state.goals.map((g) => g.id));

  const goalGone = (id: string | undefined | null) => !!id && goneGoals.has(id);
  const planGone = (id: string | undefined) => !!id && (gonePlanIds.has(id) || goalGone(planGoal.get(id)));
  const stageGone = (id: string) => goneStageIds.has(id) || planGone(stagePlan.get(id));

  const tasks: OrphanRepair['tasks'] = [];
  for (const t of state.tasks) {
    const lostStage = !!t.stageId && stageGone(t.stageId);
    let goalId: string | undefined = t.goalId ?? undefined;
    if (lostStage) {
      const planId = stagePlan.get(t.stageId as string);
      const g = planId !== undefined ? planGoal.get(planId) : undefined;
      if (g !== undefined && liveGoals.has(g)) goalId = g;
    }
    if (goalGone(goalId)) goalId = undefined;
    if (lostStage || goalId !== (t.goalId ?? undefined)) {
      const row: OrphanRepair['tasks'][number] = { id: t.id };
      if (!lostStage && t.stageId) row.stageId = t.stageId;
      if (goalId !== undefined) row.goalId = goalId;
      tasks.push(row);
    }
  }
  const habitIds = state.habits.filter((h) => goalGone(h.goalId)).map((h) => h.id);
  const heldEntryIds = state.ledger
    .filter((e) => e.status === 'held' && typeof e.note === 'string' && e.note.startsWith('stage:') && stageGone(e.note.slice(6)))
    .map((e) => e.id);
  return { tasks, habitIds, heldEntryIds };
}

export function canRestoreGoal(goal: Pick<Goal, 'status'>): boolean {
  return goal.status === 'archived' || goal.status === 'abandoned';
}

export function canRestorePlan(plan: Pick<Plan, 'status'>, goal?: Pick<Goal, 'status'> | null): boolean {
  return plan.status === 'archived' && !!goal && goal.status !== 'completed';
}
