// The write tools that run without asking (unless the bulk rules or their own `needsConfirm` say so):
// each one calls the store action the screens use, after every argument and reference has been checked.
import { fail, ok, type AgentTool, type ToolResult, type ValueOf } from '../tools';
import { isoAt, isSeriesRow, MAX_ESTIMATE_MINUTES, parseDayKey } from '@/rules';
import type { Block, Cadence, Task } from '@/rules/types';
import { CUSTOM_SPHERE_COLORS, isRefusal, onAnswer, sphereKey, sphereKeyTaken, type Refusal } from '@/store';
import {
  BLOCK_TYPES, coins, dayKey, DIFFICULTIES, find, flag, idArg, list, localWall, missing, must, named, object, oneOf, order,
  PRIORITIES, st, text, title, tool, when, whole, xp,
} from './common';

const REFUSED: Record<Refusal, string> = {
  'not-found': 'a record named in this call does not exist',
  invalid: 'a value of this call was refused by the planner',
};

/** The store's answer: a refusal becomes a failure with its reason, anything else the given result. */
function stored(answer: unknown, result: (value: unknown) => unknown): ToolResult {
  return isRefusal(answer) ? fail(REFUSED[answer]) : ok(result(answer));
}

const estimate = () => whole(0, MAX_ESTIMATE_MINUTES);
const difficulty = () => oneOf(DIFFICULTIES);
const spheres = () => list(idArg(), 10);

const cadence = () => object(
  {
    type: oneOf(['daily', 'weekdays', 'xPerWeek', 'custom']),
    n: whole(1, 7),
    days: list(whole(0, 6), 7),
  },
  ['type'],
  'Discriminated by type. xPerWeek needs n, custom needs days (0=Monday..6=Sunday).',
);

type CadenceArg = ValueOf<ReturnType<typeof cadence>>;

function cadenceProblem(c: CadenceArg | undefined): string | null {
  if (!c) return null;
  if (c.type === 'xPerWeek' && c.n === undefined) return 'cadence.n is required for xPerWeek';
  if (c.type !== 'xPerWeek' && c.n !== undefined) return 'cadence.n only goes with xPerWeek';
  if (c.type === 'custom' && !c.days?.length) return 'cadence.days is required for custom: at least one day';
  if (c.type !== 'custom' && c.days !== undefined) return 'cadence.days only goes with custom';
  if (c.days && new Set(c.days).size !== c.days.length) return 'cadence.days must not repeat a day';
  return null;
}

/** The cadence of a call that `cadenceProblem` let through. */
function cadenceOf(c: CadenceArg): Cadence {
  switch (c.type) {
    case 'xPerWeek':
      return { type: c.type, n: c.n ?? 1 };
    case 'custom':
      return { type: c.type, days: c.days ?? [] };
    default:
      return { type: c.type };
  }
}

/** A habit call's fields as the store takes them: the cadence in its own shape, left out when not given. */
function habitFields<A extends { cadence?: CadenceArg }>(a: A): Omit<A, 'cadence'> & { cadence?: Cadence } {
  const { cadence: c, ...rest } = a;
  return c ? { ...rest, cadence: cadenceOf(c) } : rest;
}

const endProblem = (start: unknown, end: unknown) =>
  typeof start === 'string' && typeof end === 'string' && Date.parse(end) < Date.parse(start) ? 'end must not be before start' : null;

// "HH:MM" or "H:MM", hours 0 to 23.
/** A task can sit under a goal or under one of its stages, not under a stage of another goal. */
function stageOfOtherGoal(a: { goalId?: string; stageId?: string }): string | null {
  if (a.goalId === undefined || a.stageId === undefined) return null;
  const stage = find('stage', a.stageId);
  const goalId = stage && find('plan', stage.planId)?.goalId;
  return goalId && goalId !== a.goalId
    ? `stage ${String(a.stageId)} belongs to goal ${goalId}, not to goal ${String(a.goalId)}: give the stage's goal or leave goalId out`
    : null;
}

const CLOCK = /^([01]?\d|2[0-3]):([0-5]\d)$/;

/** Why one item of a scheduling call is refused; `who` names the task in the texts of a list. */
type Placement = { taskId: string; dayKey: string; startTime: string };

function scheduleProblem(item: Placement, who = ''): string | null {
  const task = find('task', item.taskId);
  if (!task) return missing('task', item.taskId);
  if (task.status !== 'open') return who ? `task ${task.id} is not open` : `task ${task.id} is not open (status: ${task.status})`;
  if (!parseDayKey(item.dayKey)) return `dayKey must be YYYY-MM-DD${who}`;
  if (typeof item.startTime !== 'string' || !CLOCK.test(item.startTime)) return `startTime must be HH:MM${who}`;
  return null;
}

function startOf(item: Placement): string {
  const [, hh, mm] = CLOCK.exec(item.startTime)!;
  return isoAt(item.dayKey, +hh, +mm, st().settings.dayStartHour);
}

const updated = (answer: unknown, id: unknown) => stored(answer, () => ({ id }));

const blockLinked = (b: Block | undefined) => !!b && !!(b.googleEventId || b.calendarId);

function blockSummary(a: { id: string } & Partial<Record<'title' | 'start' | 'end' | 'type', string>>): string {
  const b = find('block', a.id);
  const parts = (['title', 'start', 'end', 'type'] as const)
    .filter((k) => a[k] !== undefined)
    .map((k) => `${k} -> ${JSON.stringify(k === 'start' || k === 'end' ? localWall(a[k]) : a[k])}`);
  return `Update ${blockLinked(b) ? 'Google Calendar event' : 'block'} ${JSON.stringify(b?.title ?? '')}: ${parts.join(', ') || 'no changes'}`;
}

const TASK_FIELDS = () => ({
  title: title(), notes: text(undefined, 5000), difficulty: difficulty(), priority: oneOf(PRIORITIES),
  deadline: when(), scheduledStart: when(), estimatedMinutes: estimate(), goalId: idArg(), stageId: idArg(), sphereId: idArg(),
});

const HABIT_FIELDS = () => ({
  title: title(), description: text(undefined, 2000), sphereId: idArg(), polarity: oneOf(['positive', 'negative']), cadence: cadence(),
  xpPerCheckIn: xp(), coinPenalty: coins(), goalId: idArg(),
});

const updateText = (what: string) => `Change fields on an existing ${what}. Only the fields you pass are changed.`;

export const SAFE_WRITE_TOOLS: readonly AgentTool[] = [
  tool({
    name: 'create_task',
    description: 'Create a task. Attach it to a goal or stage when the user is working towards something.',
    schema: object({
      ...TASK_FIELDS(), parentTaskId: idArg('Makes this a subtask. The parent must not itself be a subtask.'),
    }, ['title', 'difficulty']),
    risk: 'safe',
    check: (a) => (a.parentTaskId !== undefined && find('task', a.parentTaskId)?.parentTaskId
      ? `task ${String(a.parentTaskId)} is itself a subtask and cannot be a parent`
      : stageOfOtherGoal(a)),
    run: (a) => stored(st().addTask(a), (t) => t),
  }),
  tool({
    name: 'update_task',
    description: updateText('task'),
    schema: object({ id: idArg(), ...TASK_FIELDS() }, ['id']),
    risk: 'safe',
    lookup: 'task',
    check: (a) => {
      const t = find('task', a.id)!;
      return a.scheduledStart !== undefined && t.status !== 'open'
        ? `task ${t.id} is not open (status: ${t.status}), cannot set scheduledStart`
        : null;
    },
    run: ({ id, ...patch }) => updated(st().updateTask(id, patch), id),
  }),
  tool({
    name: 'complete_task',
    description: 'Mark a task done and pay out its XP through the ledger.',
    schema: object({ id: idArg(), quality: oneOf(['rough', 'ok', 'great']) }, ['id']),
    risk: 'safe',
    lookup: 'task',
    check: (a) => (find('task', a.id)!.status !== 'open' ? 'task is not open, nothing to complete' : null),
    run: (a) => {
      return onAnswer(st().completeTask(a.id, a.quality), (r) => (r ? ok(r) : fail('task is not open, nothing to complete')));
    },
  }),
  tool({
    name: 'reopen_task',
    description: 'Reopen a done task, reversing its XP if still inside the reversal window.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'task',
    check: (a) => (find('task', a.id)!.status !== 'done' ? 'task is not done, nothing to reopen' : null),
    run: (a) => {
      return onAnswer(st().reopenTask(a.id), (r) => (r ? ok(r) : fail('task is not done, nothing to reopen')));
    },
  }),
  tool({
    name: 'check_in_streak',
    description: 'Check in a streak-kind task for today.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'task',
    run: (a) => {
      return onAnswer(st().checkInStreak(a.id), (r) => (r ? ok(r) : fail('task is not an open streak task with a target, or already checked in today')));
    },
  }),
  tool({
    name: 'create_goal',
    description: 'Create a goal under a sphere.',
    schema: object({
      title: title(), description: text(undefined, 2000), primarySphereId: idArg(), secondarySphereIds: spheres(), difficulty: difficulty(),
      bonusXp: xp(), deadline: when('ISO timestamp. Leave it out for a goal with no deadline.'),
    }, ['title', 'primarySphereId', 'difficulty']),
    risk: 'safe',
    run: (a) => stored(st().addGoal(a), (g) => g),
  }),
  tool({
    name: 'update_goal',
    description: updateText('goal'),
    schema: object({
      id: idArg(), title: title(), description: text(undefined, 2000), deadline: when(),
      clearDeadline: flag('true makes the goal one with no deadline.'), bonusXp: xp(), difficulty: difficulty(),
      primarySphereId: idArg(), secondarySphereIds: spheres(), progressMode: oneOf(['auto', 'manual']), manualProgress: whole(0, 100),
    }, ['id']),
    risk: 'safe',
    lookup: 'goal',
    run: ({ id, clearDeadline, ...patch }) => {
      if (clearDeadline === true) patch.deadline = undefined;
      return updated(st().updateGoal(id, patch), id);
    },
  }),
  tool({
    name: 'complete_goal',
    description: 'Complete an active goal and pay out its bonus XP.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'goal',
    check: (a) => (find('goal', a.id)!.status !== 'active' ? 'goal is not active, nothing to complete' : null),
    run: (a) => onAnswer(st().completeGoal(a.id), (r) => ok(r)),
  }),
  tool({
    name: 'archive_goal',
    description: 'Archive a goal. Reversible with restore_goal.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'goal',
    run: (a) => {
      st().archiveGoal(a.id);
      return ok({ id: a.id });
    },
  }),
  tool({
    name: 'create_plan',
    description: 'Create a plan under a goal, optionally with initial stages.',
    schema: object({
      goalId: idArg(), title: title(), description: text(undefined, 2000), deadline: when(), bonusXp: xp(), stageTitles: list(title(), 30),
    }, ['goalId', 'title']),
    risk: 'safe',
    check: (a) => (a.stageTitles?.some((t) => !t.trim()) ? 'stageTitles must not hold a blank title' : null),
    run: (a) => stored(st().addPlan(a), (p) => p),
  }),
  tool({
    name: 'update_plan',
    description: updateText('plan'),
    schema: object({ id: idArg(), title: title(), description: text(undefined, 2000), deadline: when(), bonusXp: xp() }, ['id']),
    risk: 'safe',
    lookup: 'plan',
    run: ({ id, ...patch }) => updated(st().updatePlan(id, patch), id),
  }),
  tool({
    name: 'complete_plan',
    description: 'Complete an active plan and pay out its bonus XP.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'plan',
    check: (a) => (find('plan', a.id)!.status !== 'active' ? 'plan is not active, nothing to complete' : null),
    run: (a) => onAnswer(st().completePlan(a.id), (r) => ok(r)),
  }),
  tool({
    name: 'archive_plan',
    description: 'Archive a plan.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'plan',
    run: (a) => {
      st().archivePlan(a.id);
      return ok({ id: a.id });
    },
  }),
  tool({
    name: 'create_stage',
    description: 'Create a stage under a plan. Use update_stage afterwards to set gating or a description.',
    schema: object({ planId: idArg(), title: title(), deadline: when(), bonusXp: xp() }, ['planId', 'title']),
    risk: 'safe',
    run: (a) => stored(st().addStage(a), (x) => x),
  }),
  tool({
    name: 'update_stage',
    description: updateText('stage'),
    schema: object({
      id: idArg(), title: title(), description: text(undefined, 2000), deadline: when(), bonusXp: xp(), order: order(),
      gating: oneOf(['sequential', 'parallel']),
    }, ['id']),
    risk: 'safe',
    lookup: 'stage',
    run: ({ id, ...patch }) => updated(st().updateStage(id, patch), id),
  }),
  tool({
    name: 'complete_stage',
    description: 'Complete a stage, releasing its escrowed XP and paying its bonus.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'stage',
    check: (a) => (find('stage', a.id)!.status === 'completed' ? 'stage is already completed' : null),
    run: (a) => {
      return onAnswer(st().completeStage(a.id), (r) => (r ? ok(r) : fail('stage is already completed')));
    },
  }),
  tool({
    name: 'create_habit',
    description: 'Create a habit under a sphere.',
    schema: object(HABIT_FIELDS(), ['title', 'sphereId']),
    risk: 'safe',
    check: (a) => cadenceProblem(a.cadence),
    run: (a) => stored(st().addHabit(habitFields(a)), (x) => x),
  }),
  tool({
    name: 'update_habit',
    description: updateText('habit'),
    schema: object({ id: idArg(), ...HABIT_FIELDS() }, ['id']),
    risk: 'safe',
    lookup: 'habit',
    check: (a) => cadenceProblem(a.cadence),
    run: ({ id, ...patch }) => updated(st().updateHabit(id, habitFields(patch)), id),
  }),
  tool({
    name: 'check_in_habit',
    description: 'Check in a positive habit for today and pay out its XP.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'habit',
    run: (a) => {
      return onAnswer(st().checkInHabit(a.id), (r) => (r ? ok(r) : fail('habit is negative-polarity, or already checked in today')));
    },
  }),
  tool({
    name: 'uncheck_habit',
    description: 'Undo a habit check-in for a specific day, reversing its XP.',
    schema: object({ id: idArg(), dayKey: dayKey('YYYY-MM-DD.') }, ['id', 'dayKey']),
    risk: 'safe',
    lookup: 'habit',
    check: (a) => (find('habit', a.id)!.checkIns.includes(a.dayKey) ? null : `habit was not checked in on ${String(a.dayKey)}`),
    run: (a) => {
      return onAnswer(st().uncheckHabit(a.id, a.dayKey), (r) => {
        if (!r) return fail(`habit was not checked in on ${String(a.dayKey)}`);
        if (!r.ok) return fail('the coins of that check-in were already spent, so it stays');
        return ok({ id: a.id, dayKey: a.dayKey });
      });
    },
  }),
  tool({
    name: 'create_block',
    description: 'Create a schedule block.',
    schema: object({
      start: when(), end: when(), type: oneOf(BLOCK_TYPES), taskId: idArg(), habitId: idArg(), title: title(), isRecurring: flag(),
    }, ['start', 'end', 'type']),
    risk: 'safe',
    check: (a) => endProblem(a.start, a.end),
    run: (a) => stored(st().addBlock(a), (b) => b),
  }),
  tool({
    name: 'update_block',
    description: updateText('schedule block'),
    schema: object({ id: idArg(), start: when(), end: when(), title: title(), type: oneOf(BLOCK_TYPES) }, ['id']),
    risk: 'safe',
    lookup: 'block',
    check: (a) => {
      const s = st();
      const b = find('block', a.id)!;
      if (isSeriesRow(b, s.blocks)) return 'a repeating event is changed from the Schedule screen';
      return endProblem(a.start ?? b.start, a.end ?? b.end);
    },
    needsConfirm: (a) => blockLinked(find('block', a.id)),
    summarize: (a) => blockSummary(a),
    run: ({ id, ...patch }) => updated(st().updateBlock(id, patch), id),
  }),
  tool({
    name: 'schedule_task',
    description: 'Place a task on the calendar at a local wall-clock time on a given day.',
    schema: object({
      taskId: idArg(), dayKey: text('YYYY-MM-DD.', 10), startTime: text('HH:MM, local wall-clock time.', 5), estimatedMinutes: estimate(),
    }, ['taskId', 'dayKey', 'startTime']),
    risk: 'safe',
    check: (a) => scheduleProblem(a),
    run: (a) => {
      const scheduledStart = startOf(a);
      const patch: Partial<Task> = { scheduledStart };
      if (a.estimatedMinutes !== undefined) patch.estimatedMinutes = a.estimatedMinutes;
      return stored(st().updateTask(a.taskId, patch), () => ({ id: a.taskId, scheduledStart }));
    },
  }),
  tool({
    name: 'unschedule_task',
    description: 'Remove a task from the calendar. Reverses schedule_task exactly.',
    schema: object({ taskId: idArg() }, ['taskId']),
    risk: 'safe',
    run: (a) => updated(st().updateTask(a.taskId, { scheduledStart: undefined }), a.taskId),
  }),
  tool({
    name: 'schedule_tasks',
    description: "Schedule several tasks in one call, e.g. planning a week from a goal's stages.",
    schema: object({
      items: list(object({ taskId: idArg(), dayKey: text('YYYY-MM-DD.', 10), startTime: text('HH:MM.', 5) }, ['taskId', 'dayKey', 'startTime']), 50),
    }, ['items']),
    risk: 'safe',
    affects: (a) => a.items.length,
    check: (a) => {
      for (const item of a.items) {
        const problem = scheduleProblem(item, ` for task ${String(item.taskId)}`);
        if (problem) return problem;
      }
      return null;
    },
    summarize: (a) => `Schedule ${a.items.length} tasks: ${a.items
      .map((i) => `${named(find('task', i.taskId), i.taskId)} at ${i.dayKey} ${i.startTime}`).join(', ')}`,
    run: (a) => {
      const items = a.items;
      const starts = items.map(startOf);
      for (let i = 0; i < items.length; i++) {
        const r = st().updateTask(items[i].taskId, { scheduledStart: starts[i] });
        if (isRefusal(r)) return fail(`${REFUSED[r]} (task ${String(items[i].taskId)})`);
      }
      return ok({ scheduled: items.map((i) => i.taskId) });
    },
  }),
  tool({
    name: 'create_routine',
    description: 'Create a reusable day-template routine out of blocks.',
    schema: object({
      title: title(),
      blocks: list(object({
        title: title(), type: oneOf(['rest', 'free']), startMinute: whole(0, 1439), endMinute: whole(0, 1439),
      }, ['title', 'type', 'startMinute', 'endMinute']), 48),
    }, ['title', 'blocks']),
    risk: 'safe',
    check: (a) => {
      const blocks = a.blocks;
      if (!blocks.length) return 'blocks must hold at least one block';
      // A block that ends where it starts is a whole day, as in the template dialog.
      const j = blocks.findIndex((b) => !b.title.trim());
      return j >= 0 ? `blocks[${j}].title must not be blank` : null;
    },
    run: (a) => stored(st().addRoutine(a), (r) => r),
  }),
  tool({
    name: 'apply_routine_to_day',
    description: 'Materialise every block of a routine template onto one date.',
    schema: object({ routineId: idArg(), dayKey: dayKey() }, ['routineId', 'dayKey']),
    risk: 'safe',
    affects: (a) => find('routine', a.routineId)?.blocks.length ?? 1,
    summarize: (a) => `Apply routine to ${String(a.dayKey)}`,
    run: (a) => {
      const blocks = st().applyRoutineToDay(must('routine', a.routineId).id, a.dayKey);
      return blocks.length ? ok(blocks) : fail('the routine has no block that fits on that day');
    },
  }),
  tool({
    name: 'create_reward',
    description: 'Create a reward that can be redeemed with coins.',
    schema: object({
      title: title(), category: oneOf(['recovery', 'bonus']), cost: coins(), isRepeatable: flag(), icon: text(undefined, 16),
    }, ['title', 'category']),
    risk: 'safe',
    run: (a) => stored(st().addReward(a), (r) => r),
  }),
  tool({
    name: 'update_reward',
    description: updateText('reward'),
    schema: object({
      id: idArg(), title: title(), cost: coins(), category: oneOf(['recovery', 'bonus']), isRepeatable: flag(), icon: text(undefined, 16),
    }, ['id']),
    risk: 'safe',
    lookup: 'reward',
    run: ({ id, ...patch }) => updated(st().updateReward(id, patch), id),
  }),
  tool({
    name: 'create_sphere',
    description: 'Create a sphere.',
    schema: object({ name: title(), colorKey: oneOf(CUSTOM_SPHERE_COLORS), icon: text(undefined, 16) }, ['name', 'colorKey']),
    risk: 'safe',
    check: (a) => {
      const key = sphereKey(a);
      const same = st().spheres.find((x) => sphereKey(x) === key);
      return same ? `a sphere with this name and color already exists (id ${same.id}), use it` : null;
    },
    run: (a) => stored(st().addSphere(a), (x) => x),
  }),
  tool({
    name: 'update_sphere',
    description: updateText('sphere'),
    schema: object({ id: idArg(), name: title(), icon: text(undefined, 16), order: order() }, ['id']),
    risk: 'safe',
    lookup: 'sphere',
    check: (a) => {
      const s = find('sphere', a.id)!;
      const candidate = { name: a.name ?? s.name, colorKey: s.colorKey };
      return sphereKey(candidate) !== sphereKey(s) && sphereKeyTaken(st().spheres, candidate, s.id)
        ? 'another sphere already has this name and color'
        : null;
    },
    run: ({ id, ...patch }) => updated(st().updateSphere(id, patch), id),
  }),
  tool({
    name: 'claim_quest',
    description: 'Claim a completed quest reward.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'quest',
    run: (a) => {
      return onAnswer(st().claimQuest(a.id), (r) => (r ? ok(r) : fail('quest is not done, or its reward was already claimed')));
    },
  }),
];
