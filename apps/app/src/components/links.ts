// Values of the selector that links a task to a goal or a stage.
import type { Goal, Plan, Stage } from '@/rules/types';

export type LinkValue = `goal:${string}` | `stage:${string}`;

export function findStageInGoal(stages: Stage[], plans: Plan[], goalId: string, stageId: string): Stage | null {
  const stage = stages.find((s) => s.id === stageId);
  if (!stage) return null;
  const plan = plans.find((p) => p.id === stage.planId);
  return plan && plan.goalId === goalId ? stage : null;
}

export function openGoalLink(goals: Goal[], goalId: string | undefined): LinkValue | undefined {
  if (!goalId) return undefined;
  const goal = goals.find((g) => g.id === goalId);
  return goal && goal.status === 'active' ? `goal:${goalId}` : undefined;
}

export function openStageLink(stages: Stage[], plans: Plan[], goals: Goal[], stageId: string | undefined): LinkValue | undefined {
  if (!stageId) return undefined;
  const stage = stages.find((s) => s.id === stageId);
  if (!stage || stage.status === 'completed') return undefined;
  const plan = plans.find((p) => p.id === stage.planId);
  if (!plan || plan.status !== 'active') return undefined;
  const goal = goals.find((g) => g.id === plan.goalId);
  return goal && goal.status === 'active' ? `stage:${stageId}` : undefined;
}
