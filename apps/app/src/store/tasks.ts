// Task actions: create, change, complete with payout and escrow hold, reopen with reversal,
// delete, streak check-ins, and the Today sections.
import type { LedgerEntry, Stage, Task } from '@/rules/types';
import type { AppActions, AppData, GetState, Refusal, SetState, StageReadiness, TaskSections } from './types';
import {
  alignToRule, checkInStreakTask, dayKeyOf, escrowOf, makeEntry, makeReversalEntry, nextOccurrence, nowIso, payoutForTask,
  reversalWindowOpen, STREAK_CHECKIN_XP, suggestXp, todayKey, uid,
} from '@/rules';
import { W } from './db';
import { appendEntries, byId, levelOf, memoLast, mergePatch, nextOccurrenceId, keyedDayComparer, perRecord, replaceById, reversedIds, reversibleCoins, sameItems } from './util';
import { addRecord, updateRecord } from './records';

const CHECKIN_NOTE = 'checkin:';

/** A completion payout of a task (streak check-ins carry their own note and are not one). */
function isCompletionEntry(e: LedgerEntry, taskId: string): boolean {
  return e.sourceType === 'task' && e.sourceId === taskId && !(e.note ?? '').startsWith(CHECKIN_NOTE);
}

/** The unreversed completion payout of a task, if there is one. */
export function unreversedCompletion(ledger: LedgerEntry[], taskId: string): LedgerEntry | undefined {
  // A reversal keeps its entry's source id, so the task's own entries are enough to look at.
  const mine = entriesOf(ledger, taskId);
  const rev = reversedIds(mine);
  let found: LedgerEntry | undefined;
  for (const e of mine) if (e.status === 'paid' && isCompletionEntry(e, taskId) && !rev.has(e.id)) found = e;
  return found;
}

const entriesOf = (ledger: LedgerEntry[], sourceId: string) => ledger.filter((e) => e.sourceId === sourceId);

/** Readiness flags of a task's stage, its plan and its goal after a completion. */
export function stageReadiness(s: AppData, tasks: Task[], stage: Stage | undefined, added: LedgerEntry[]): StageReadiness {
  if (!stage || stage.status === 'completed') return {};
  const counted = tasks.filter((t) => t.stageId === stage.id && t.status !== 'archived' && t.kind !== 'recurring');
  if (!counted.every((t) => t.status === 'done' || t.status === 'skipped')) return {};
  const note = `stage:${stage.id}`;
  const heldToRelease = [...s.ledger, ...added]
    .filter((e) => e.status === 'held' && e.note === note)
    .reduce((n, e) => n + e.xpDelta, 0);
  const out: StageReadiness = { stageReadyToComplete: { stage, heldToRelease } };
  const plan = s.plans.find((p) => p.id === stage.planId);
  if (!plan) return out;
  const others = s.stages.filter((x) => x.planId === plan.id && x.id !== stage.id);
  if (!others.every((x) => x.status === 'completed')) return out;
  const otherIds = new Set(others.map((x) => x.id));
  if (tasks.some((t) => t.stageId && otherIds.has(t.stageId) && t.kind !== 'recurring' && t.status === 'open')) return out;
  if (plan.status === 'active') out.planReadyToComplete = plan;
  const goal = s.goals.find((g) => g.id === plan.goalId);
  if (goal && goal.status === 'active' && s.plans.filter((p) => p.goalId === goal.id && p.status === 'active').length === 1) {
    out.goalReadyToComplete = goal;
  }
  return out;
}

/** Checks the links a task names; every one must exist. */
function linkProblem(s: AppData, t: Partial<Task>): Refusal | null {
  if (t.stageId && !s.stages.some((x) => x.id === t.stageId)) return 'not-found';
  if (t.goalId && !s.goals.some((x) => x.id === t.goalId)) return 'not-found';
  if (t.sphereId && !s.spheres.some((x) => x.id === t.sphereId)) return 'not-found';
  if (t.parentTaskId && !s.tasks.some((x) => x.id === t.parentTaskId)) return 'not-found';
  return null;
}

interface PayoutContext { stage?: Stage; goalId?: string; sphereId?: string }

function payoutContext(s: AppData, task: Task): PayoutContext {
  const stage = task.stageId ? s.stages.find((x) => x.id === task.stageId) : undefined;
  const plan = stage ? s.plans.find((p) => p.id === stage.planId) : undefined;
  const goalId = task.goalId ?? plan?.goalId;
  const goal = goalId ? s.goals.find((g) => g.id === goalId) : undefined;
  return { stage, goalId, sphereId: task.sphereId ?? goal?.primarySphereId };
}

/** The completion payout entries. A stage that is already completed holds nothing: its XP is paid in full. */
function completionEntries(s: AppData, task: Task, now: string) {
  const ctx = payoutContext(s, task);
  if (unreversedCompletion(s.ledger, task.id)) return { ctx, paid: undefined, held: undefined, xpPaid: 0, xpHeld: 0, coinsPaid: 0 };
  const p = payoutForTask(
    {
      sourceType: 'task',
      sourceId: task.id,
      xp: task.xp,
      sphereId: ctx.sphereId,
      goalId: ctx.goalId,
      note: ctx.stage ? `stage:${ctx.stage.id}` : undefined,
      inStage: !!ctx.stage && ctx.stage.status !== 'completed',
      escrowEnabled: escrowOf(s.settings).enabled,
      payoutPercent: escrowOf(s.settings).payoutPercent,
    },
    now,
  );
  return { ctx, paid: p.paidEntry as LedgerEntry, held: p.heldEntry as LedgerEntry | undefined, xpPaid: p.xpPaid, xpHeld: p.xpHeld, coinsPaid: p.coinsPaid };
}

export function taskActions(get: GetState, set: SetState): Pick<
  AppActions, 'addTask' | 'updateTask' | 'completeTask' | 'reopenTask' | 'deleteTask' | 'checkInStreak'
> {
  return {
    addTask(input) {
      const now = nowIso();
      const difficulty = input.difficulty ?? 'medium';
      let task: Task = {
        ...(input as Partial<Task>),
        id: uid(),
        title: input.title,
        kind: input.kind ?? 'single',
        difficulty,
        xp: input.xp ?? suggestXp(difficulty),
        status: 'open',
        subtasks: [],
        currentCount: 0,
        checkIns: [],
        createdAt: now,
        updatedAt: now,
      } as Task;
      if (task.kind === 'recurring' && task.recurrenceRule) {
        const aligned = alignToRule(task.recurrenceRule, { deadline: task.deadline, scheduledStart: task.scheduledStart }, new Date(now));
        task = { ...task, deadline: aligned.deadline ?? undefined, scheduledStart: aligned.scheduledStart ?? undefined };
      }
      task = Object.fromEntries(Object.entries(task).filter(([, v]) => v !== undefined && v !== null)) as Task;
      if (typeof input.title !== 'string') return 'invalid';
      return addRecord(get, set, 'tasks', task, (st) =>
        (task.kind === 'streak' && !(task.targetCount && task.targetCount > 0) ? 'invalid' : linkProblem(st, task)));
    },

    updateTask: (id, patch) => updateRecord(get, set, 'tasks', id, patch, (s) =>
      linkProblem(s, patch) ?? (patch.parentTaskId === id ? 'invalid' : null)),

    completeTask(id, quality) {
      const s = get();
      const task = s.tasks.find((t) => t.id === id);
      if (!task || task.status !== 'open') return null;
      const now = nowIso();
      const levelBefore = levelOf(s.ledger);
      const pay = completionEntries(s, task, now);
      const added = [pay.paid, pay.held].filter(Boolean) as LedgerEntry[];
      const done: Task = {
        ...task,
        status: 'done',
        completedAt: now,
        quality: quality ?? task.quality,
        lastOccurrenceAt: task.kind === 'recurring' ? now : task.lastOccurrenceAt,
        updatedAt: now,
      };
      let tasks = replaceById(s.tasks, id, done);
      // The next occurrence has an id derived from this task: completing again after a reopen, or on
      // another device, yields the same row instead of a second open occurrence.
      let nextTask: Task | undefined;
      if (task.kind === 'recurring' && task.recurrenceRule && (task.deadline || task.scheduledStart)) {
        const nextId = nextOccurrenceId(task.id);
        if (!tasks.some((t) => t.id === nextId)) {
          const { dirty: _d, syncedAt: _s, completedAt: _c, quality: _q, actualMinutes: _a, lastOccurrenceAt: _l, ...rest } = task as Task & { dirty?: boolean; syncedAt?: string };
          nextTask = {
            ...rest,
            id: nextId,
            status: 'open',
            subtasks: (task.subtasks ?? []).map((x) => ({ ...x, done: false })),
            deadline: task.deadline ? nextOccurrence(task.deadline, task.recurrenceRule) : undefined,
            scheduledStart: task.scheduledStart ? nextOccurrence(task.scheduledStart, task.recurrenceRule) : undefined,
            createdAt: now,
            updatedAt: now,
          } as Task;
          if (!nextTask.deadline) delete nextTask.deadline;
          if (!nextTask.scheduledStart) delete nextTask.scheduledStart;
          tasks = [...tasks, nextTask];
        }
      }
      const readiness = stageReadiness(s, tasks, pay.ctx.stage, added);
      const ledger = appendEntries(s.ledger, added);
      set({ tasks, ledger });
      W.patch('tasks', id, {
        status: 'done', completedAt: now, quality: done.quality ?? null, lastOccurrenceAt: done.lastOccurrenceAt ?? null, updatedAt: now,
      });
      if (nextTask) W.upsert('tasks', { ...nextTask, deletedAt: null, syncedAt: null, dirty: true });
      if (readiness.stageReadyToComplete) W.patch('stages', readiness.stageReadyToComplete.stage.id, { updatedAt: now });
      if (added.length) W.insertMany('ledger', added);
      const levelAfter = levelOf(ledger);
      return {
        xpPaid: pay.xpPaid, xpHeld: pay.xpHeld, coinsPaid: pay.coinsPaid,
        levelBefore, levelAfter, leveledUp: levelAfter > levelBefore, streakJustCompleted: false, ...readiness,
      };
    },

    reopenTask(id) {
      const s = get();
      const task = s.tasks.find((t) => t.id === id);
      if (!task || task.status !== 'done') return null;
      const now = nowIso();
      // Coins already spent cannot be taken back: then the completion stays paid, as after the window.
      const payout = unreversedCompletion(s.ledger, id);
      const inWindow = task.completedAt ? reversalWindowOpen(task.completedAt, new Date(now)) : true;
      const reason = !inWindow ? 'late' : reversibleCoins(s.ledger, payout?.coinDelta ?? 0) ? null : 'coins-spent';
      const reversed = reason === null;
      let ledger = s.ledger;
      const reversals: LedgerEntry[] = [];
      const burned: string[] = [];
      if (reversed) {
        // Undo exactly what this completion paid: its payout (not a streak check-in), any release of
        // its held part, and drop the part still held.
        const mine = entriesOf(s.ledger, id);
        const rev = reversedIds(mine);
        if (payout) reversals.push(makeReversalEntry(payout, now));
        for (const e of mine) {
          if (e.sourceType === 'escrow_release' && e.sourceId === id && e.status === 'paid' && !rev.has(e.id)) {
            reversals.push(makeReversalEntry(e, now));
          }
          if (e.status === 'held' && e.sourceType === 'task' && e.sourceId === id) burned.push(e.id);
        }
        const gone = new Set(burned);
        ledger = gone.size ? [...s.ledger.filter((e) => !gone.has(e.id)), ...reversals] : appendEntries(s.ledger, reversals);
      }
      const open = { ...task, status: 'open', updatedAt: now } as Task;
      delete open.completedAt;
      // A next occurrence this completion made stays: the user may have changed it, and completing
      // again finds it by its derived id instead of making a second one.
      const patch: Partial<AppData> = { tasks: replaceById(s.tasks, id, open) };
      if (ledger !== s.ledger) patch.ledger = ledger;
      set(patch);
      W.patch('tasks', id, { status: 'open', completedAt: null, updatedAt: now });
      if (reversals.length) W.insertMany('ledger', reversals);
      if (burned.length) W.removeMany('ledger', burned);
      return reason ? { reversed: false, reason } : { reversed: true };
    },

    deleteTask(id) {
      const s = get();
      if (!s.tasks.some((t) => t.id === id)) return;
      const ids = new Set([id, ...s.tasks.filter((t) => t.parentTaskId === id).map((t) => t.id)]);
      const now = nowIso();
      const freed = s.blocks.filter((b) => b.taskId && ids.has(b.taskId)).map((b) => b.id);
      const f = new Set(freed);
      set({
        tasks: s.tasks.filter((t) => !ids.has(t.id)),
        ...(freed.length
          ? { blocks: s.blocks.map((b) => (f.has(b.id) ? ({ ...mergePatch(b, { taskId: undefined }), type: 'free', updatedAt: now } as typeof b) : b)) }
          : {}),
      });
      W.removeMany('tasks', [...ids]);
      if (freed.length) W.patchMany('blocks', freed, { taskId: null, type: 'free', updatedAt: now });
    },

    checkInStreak(id) {
      const s = get();
      const task = s.tasks.find((t) => t.id === id);
      if (!task || task.kind !== 'streak') return null;
      const now = nowIso();
      const r = checkInStreakTask(task, new Date(now), s.settings.dayStartHour, s.settings.pauseRanges);
      if (!r) return null;
      const levelBefore = levelOf(s.ledger);
      const nextTask: Task = { ...r.task, updatedAt: now };
      if (r.completed) nextTask.completedAt = now;
      const tasks = replaceById(s.tasks, id, nextTask);
      let added: LedgerEntry[];
      let xpPaid: number;
      let xpHeld = 0;
      let coinsPaid = 0;
      let readiness: StageReadiness = {};
      if (r.completed) {
        const pay = completionEntries(s, task, now);
        added = [pay.paid, pay.held].filter(Boolean) as LedgerEntry[];
        xpPaid = pay.xpPaid;
        xpHeld = pay.xpHeld;
        coinsPaid = pay.coinsPaid;
        readiness = stageReadiness(s, tasks, pay.ctx.stage, added);
      } else {
        added = [
          makeEntry(
            { sourceType: 'task', sourceId: id, xpDelta: STREAK_CHECKIN_XP, coinDelta: 0, sphereId: task.sphereId, note: `${CHECKIN_NOTE}${dayKeyOf(now, s.settings.dayStartHour)}` },
            now,
          ) as LedgerEntry,
        ];
        xpPaid = STREAK_CHECKIN_XP;
      }
      const ledger = appendEntries(s.ledger, added);
      set({ tasks, ledger });
      W.patch('tasks', id, {
        currentCount: nextTask.currentCount, checkIns: nextTask.checkIns, status: nextTask.status,
        completedAt: nextTask.completedAt ?? null, updatedAt: now,
      });
      if (readiness.stageReadyToComplete) W.patch('stages', readiness.stageReadyToComplete.stage.id, { updatedAt: now });
      W.insertMany('ledger', added);
      const levelAfter = levelOf(ledger);
      return { xpPaid, xpHeld, coinsPaid, levelBefore, levelAfter, leveledUp: levelAfter > levelBefore, streakJustCompleted: r.completed, ...readiness };
    },
  };
}

export function selectTaskSections(s: Pick<AppData, 'tasks'> & { settings: { dayStartHour: number } }): TaskSections {
  const h = s.settings.dayStartHour;
  return sectionsFor(s.tasks, h, todayKey(h));
}

/** The sections on a given logical day, for screens that follow the clock's day themselves. */
export const taskSectionsOn = (tasks: Task[], dayStartHour: number, today: string): TaskSections => sectionsFor(tasks, dayStartHour, today);

// A section whose rows are the same as in the last answer keeps its array: the lists drawn from it
// (Today's own section under a completion in the overdue one) then see no change.
let lastSections: TaskSections | null = null;

const sectionsFor = memoLast((tasks: Task[], h: number, today: string): TaskSections => {
  const out = sectionsOf(tasks, h, today);
  const last = lastSections;
  if (last) {
    for (const k of ['overdue', 'today', 'upcoming', 'noDate'] as const) if (sameItems(out[k], last[k])) out[k] = last[k];
  }
  lastSections = out;
  return out;
});

type SectionKey = keyof TaskSections | null;

function sectionOf(t: Task, vsToday: (instant: string) => -1 | 0 | 1): SectionKey {
  if (t.parentTaskId) return null;
  if (t.status === 'archived' || t.status === 'skipped' || t.status === 'done') return null;
  if (t.kind === 'streak') return t.deadline && vsToday(t.deadline) <= 0 ? 'today' : 'noDate';
  const moment = t.deadline ?? t.scheduledStart;
  if (!moment) return 'noDate';
  const c = vsToday(moment);
  return c < 0 ? 'overdue' : c === 0 ? 'today' : 'upcoming';
}

// Each record's section for the day, kept while the day is the same: a completion reads the dates of the
// one record it replaced, not of all ten thousand.
const sectionDay = keyedDayComparer();
const sectionsByRecord = perRecord((t: Task, day: string) => sectionOf(t, sectionDay(day)));

function sectionsOf(tasks: Task[], h: number, today: string): TaskSections {
  const out: TaskSections = { overdue: [], today: [], upcoming: [], noDate: [] };
  const of = sectionsByRecord(tasks, `${h}|${today}`);
  for (let i = 0; i < tasks.length; i++) {
    const k = of[i];
    if (k) out[k].push(tasks[i]);
  }
  return out;
}

export { byId };
