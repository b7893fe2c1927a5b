// The tour's 54 steps in section order: what each highlights, what completes it and where it runs.
import { only, path, type TourStep, type Until } from './engine';
import type { AppHref } from '@/routes';

const next: Until = { type: 'next' };
const target = (id: string): Until => ({ type: 'target', id });
const at = (p: AppHref) => () => p;

export const STEPS: readonly TourStep[] = Object.freeze([
  // today
  { id: 'today.add', section: 'today', target: 'today.quickAdd', kind: 'do', until: { type: 'created', entity: 'tasks', capture: 'taskId' }, route: at('/today') },
  { id: 'today.tick', section: 'today', target: 'today.task', kind: 'do', until: { type: 'taskDone', key: 'taskId' }, route: at('/today'), requires: 'taskId' },
  { id: 'today.quests', section: 'today', target: 'today.quests', kind: 'show', until: next, route: at('/today') },
  // tasks
  { id: 'tasks.new', section: 'tasks', target: 'tasks.new', kind: 'do', until: target('taskForm.title'), route: only('desktop', '/tasks'), group: 'taskForm' },
  { id: 'tasks.create', section: 'tasks', target: 'create', kind: 'do', until: target('taskForm.title'), route: only('mobile', '/tasks'), group: 'taskForm' },
  { id: 'tasks.form.title', section: 'tasks', target: 'taskForm.title', kind: 'show', until: next, route: at('/tasks/new'), group: 'taskForm' },
  { id: 'tasks.form.difficulty', section: 'tasks', target: 'taskForm.difficulty', kind: 'show', until: next, route: at('/tasks/new'), group: 'taskForm' },
  { id: 'tasks.form.sphere', section: 'tasks', target: 'taskForm.sphere', kind: 'show', until: next, route: at('/tasks/new'), group: 'taskForm' },
  { id: 'tasks.form.link', section: 'tasks', target: 'taskForm.link', kind: 'show', until: next, route: at('/tasks/new'), group: 'taskForm' },
  { id: 'tasks.form.save', section: 'tasks', target: 'taskForm.save', kind: 'do', until: { type: 'created', entity: 'tasks', capture: 'taskId' }, route: at('/tasks/new'), group: 'taskForm', keepClear: ['taskForm.title'] },
  { id: 'tasks.open', section: 'tasks', target: 'tasks.row', kind: 'do', until: target('taskDetail.deadline'), route: at('/tasks'), requires: 'taskId' },
  { id: 'tasks.edit', section: 'tasks', target: 'taskDetail.deadline', kind: 'do', until: { type: 'updated', entity: 'tasks', key: 'taskId' }, route: path('/tasks/:taskId'), requires: 'taskId' },
  // goals
  { id: 'goals.new', section: 'goals', target: 'goals.new', kind: 'do', until: target('goalForm.title'), route: only('desktop', '/goals'), group: 'goalForm' },
  { id: 'goals.create', section: 'goals', target: 'create', kind: 'do', until: target('goalForm.title'), route: only('mobile', '/goals'), group: 'goalForm' },
  { id: 'goals.form.title', section: 'goals', target: 'goalForm.title', kind: 'show', until: next, route: at('/goals/new'), group: 'goalForm' },
  { id: 'goals.form.deadline', section: 'goals', target: 'goalForm.deadline', kind: 'show', until: next, route: at('/goals/new'), group: 'goalForm' },
  { id: 'goals.form.stages', section: 'goals', target: 'goalForm.stages', kind: 'show', until: next, route: at('/goals/new'), group: 'goalForm' },
  { id: 'goals.form.check', section: 'goals', target: 'goalForm.check', kind: 'show', until: next, route: at('/goals/new'), group: 'goalForm' },
  { id: 'goals.form.save', section: 'goals', target: 'goalForm.save', kind: 'do', until: { type: 'created', entity: 'goals', capture: 'goalId' }, route: at('/goals/new'), group: 'goalForm', keepClear: ['goalForm.title'] },
  { id: 'goals.firstStep', section: 'goals', target: 'taskForm.title', kind: 'do', until: { type: 'created', entity: 'tasks' }, route: at('/tasks/new'), requires: 'goalId', group: 'goalFirstStep', keepClear: ['taskForm.save', 'taskForm.cancel'] },
  { id: 'goals.open', section: 'goals', target: 'goals.row', kind: 'do', until: target('goal.edit'), route: at('/goals'), requires: 'goalId' },
  { id: 'goals.edit', section: 'goals', target: 'goal.edit', kind: 'do', until: target('goalEdit.title'), route: path('/goals/:goalId'), requires: 'goalId', group: 'goalEdit' },
  { id: 'goals.edit.title', section: 'goals', target: 'goalEdit.title', kind: 'show', until: next, route: path('/goals/:goalId'), requires: 'goalId', group: 'goalEdit', keepClear: ['goalEdit.sphere'] },
  { id: 'goals.edit.save', section: 'goals', target: 'goalEdit.save', kind: 'do', until: { type: 'updated', entity: 'goals', key: 'goalId' }, route: path('/goals/:goalId'), requires: 'goalId', group: 'goalEdit' },
  { id: 'goals.stage', section: 'goals', target: 'goal.addStage', kind: 'do', until: target('stageForm.title'), route: path('/goals/:goalId'), requires: 'goalId', group: 'stageForm' },
  { id: 'goals.stage.save', section: 'goals', target: 'stageForm.save', kind: 'do', until: { type: 'created', entity: 'stages' }, route: path('/goals/:goalId'), requires: 'goalId', group: 'stageForm', keepClear: ['stageForm.title'] },
  // habits
  { id: 'habits.new', section: 'habits', target: 'habits.new', kind: 'do', until: target('habitForm.name'), route: only('desktop', '/habits'), group: 'habitForm' },
  { id: 'habits.create', section: 'habits', target: 'create', kind: 'do', until: target('habitForm.name'), route: only('mobile', '/habits'), group: 'habitForm' },
  { id: 'habits.form.name', section: 'habits', target: 'habitForm.name', kind: 'show', until: next, route: at('/habits/new'), group: 'habitForm' },
  { id: 'habits.form.polarity', section: 'habits', target: 'habitForm.polarity', kind: 'show', until: next, route: at('/habits/new'), group: 'habitForm' },
  // Outside the group: a negative habit hides the cadence, and that must skip on, not restart the form.
  { id: 'habits.form.cadence', section: 'habits', target: 'habitForm.cadence', kind: 'show', until: next, route: at('/habits/new') },
  { id: 'habits.form.save', section: 'habits', target: 'habitForm.save', kind: 'do', until: { type: 'created', entity: 'habits', capture: 'habitId' }, route: at('/habits/new'), group: 'habitForm', keepClear: ['habitForm.name'] },
  { id: 'habits.checkIn', section: 'habits', target: 'habits.checkIn', kind: 'do', until: { type: 'checkedIn', key: 'habitId' }, route: at('/habits'), requires: 'habitId' },
  { id: 'habits.open', section: 'habits', target: 'habits.row', kind: 'do', until: target('habit.edit'), route: at('/habits'), requires: 'habitId' },
  { id: 'habits.edit', section: 'habits', target: 'habit.edit', kind: 'do', until: target('habitEdit.name'), route: path('/habits/:habitId'), requires: 'habitId', group: 'habitEdit' },
  { id: 'habits.edit.name', section: 'habits', target: 'habitEdit.name', kind: 'show', until: next, route: path('/habits/:habitId'), requires: 'habitId', group: 'habitEdit', keepClear: ['habitEdit.sphere'] },
  { id: 'habits.edit.save', section: 'habits', target: 'habitEdit.save', kind: 'do', until: { type: 'updated', entity: 'habits', key: 'habitId' }, route: path('/habits/:habitId'), requires: 'habitId', group: 'habitEdit' },
  // schedule
  { id: 'schedule.slot', section: 'schedule', target: 'schedule.slot', kind: 'do', until: target('blockForm.time'), route: at('/schedule'), group: 'blockForm' },
  { id: 'schedule.form.type', section: 'schedule', target: 'blockForm.type', kind: 'show', until: next, route: at('/schedule'), group: 'blockForm', keepClear: ['blockForm.name', 'blockForm.repeat'] },
  { id: 'schedule.form.time', section: 'schedule', target: 'blockForm.time', kind: 'show', until: next, route: at('/schedule'), group: 'blockForm' },
  { id: 'schedule.form.save', section: 'schedule', target: 'blockForm.save', kind: 'do', until: { type: 'created', entity: 'blocks', capture: 'blockId' }, route: at('/schedule'), group: 'blockForm' },
  { id: 'schedule.block', section: 'schedule', target: 'schedule.block', kind: 'do', until: target('blockEdit.time'), route: at('/schedule'), requires: 'blockId', group: 'blockEdit' },
  { id: 'schedule.edit.time', section: 'schedule', target: 'blockEdit.time', kind: 'show', until: next, route: at('/schedule'), requires: 'blockId', group: 'blockEdit' },
  { id: 'schedule.edit.save', section: 'schedule', target: 'blockEdit.save', kind: 'do', until: { type: 'updated', entity: 'blocks', key: 'blockId' }, route: at('/schedule'), requires: 'blockId', group: 'blockEdit' },
  // rewards
  { id: 'rewards.new', section: 'rewards', target: 'rewards.new', kind: 'do', until: target('rewardForm.category'), route: only('desktop', '/rewards'), group: 'rewardForm' },
  { id: 'rewards.create', section: 'rewards', target: 'create', kind: 'do', until: target('rewardForm.category'), route: only('mobile', '/rewards'), group: 'rewardForm' },
  { id: 'rewards.form.category', section: 'rewards', target: 'rewardForm.category', kind: 'show', until: next, route: at('/rewards/new'), group: 'rewardForm', keepClear: ['rewardForm.cost'] },
  { id: 'rewards.form.save', section: 'rewards', target: 'rewardForm.save', kind: 'do', until: { type: 'created', entity: 'rewards', capture: 'rewardId' }, route: at('/rewards/new'), group: 'rewardForm', keepClear: ['rewardForm.name'] },
  { id: 'rewards.row', section: 'rewards', target: 'rewards.row', kind: 'show', until: next, route: at('/rewards'), requires: 'rewardId' },
  // progress
  { id: 'progress.level', section: 'progress', target: 'today.level', kind: 'show', until: next, route: only('desktop', '/today') },
  { id: 'progress.hub', section: 'progress', target: 'progress.tiles', kind: 'show', until: next, route: only('mobile', '/goals') },
  { id: 'progress.period', section: 'progress', target: 'stats.period', kind: 'show', until: next, route: at('/stats') },
  // agent
  { id: 'agent.entry', section: 'agent', target: 'agent.entry', kind: 'show', until: next, route: at('/agent') },
  // finish
  { id: 'finish.done', section: 'finish', target: null, kind: 'show', until: next, route: at('/today') },
] satisfies TourStep[]);

/** Every target id a step names, with the steps that name it. */
export function stepTargets(steps: readonly TourStep[] = STEPS): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const s of steps) if (s.target) out.set(s.target, [...(out.get(s.target) ?? []), s.id]);
  return out;
}
