// The write tools change the planner through the store's actions, as the loop runs them after approval.
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { prepareCall, runTool, type ToolResult } from '@/agent/tools';
import { ALL_TOOLS, setToolStore } from '@/agent/tools/index';
import type { Block, Goal, Habit, Plan, Routine, Task } from '@/rules/types';
import { setupStore, type Harness } from '../store/harness';
import { inZone } from '../rules/helpers';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
const st = () => h.store.getState();
beforeEach(async () => {
  h = await setupStore();
  setToolStore(h.store);
});
afterAll(() => setToolStore(null));

/** One call as the loop makes it, the user approving any question; the question comes back with the result. */
function call(name: string, args: object): ToolResult & { asked?: string | null } {
  const p = prepareCall(ALL_TOOLS, name, JSON.stringify(args), 0);
  if (p.status === 'refused') return p.result;
  return { ...(runTool(p.tool, p.args) as ToolResult), asked: p.confirm };
}
const dataOf = <T>(r: ToolResult) => {
  if (!r.ok) throw new Error(r.error);
  return r.data as T;
};
const planner = () => JSON.stringify([st().tasks, st().goals, st().plans, st().stages, st().habits, st().blocks, st().ledger]);
const local = (y: number, m: number, d: number, hh: number, mm = 0) => new Date(y, m - 1, d, hh, mm).toISOString();

describe('tasks and scheduling', () => {
  it('creates a task with the store defaults, and nothing for a sphere that does not exist', () => {
    const before = planner();
    expect(call('create_task', { title: 'x', difficulty: 'easy', sphereId: 'nope' })).toEqual({ ok: false, error: 'no sphere with id nope' });
    expect(planner()).toBe(before);
    const t = dataOf<Task>(call('create_task', { title: 'Run', difficulty: 'hard', deadline: '2030-01-02T18:00' }));
    expect(st().tasks.find((x) => x.id === t.id)).toMatchObject({ title: 'Run', status: 'open', xp: 40, deadline: local(2030, 1, 2, 18) });
  });

  it('schedules at local wall time inside the logical day, all or none, and unschedules', () => {
    const [a, b, c] = ['a', 'b', 'c'].map((title) => st().addTask({ title }) as Task);
    st().completeTask(c.id);
    expect(dataOf(call('schedule_task', { taskId: a.id, dayKey: '2030-01-02', startTime: '7:05', estimatedMinutes: 30 })))
      .toEqual({ id: a.id, scheduledStart: local(2030, 1, 2, 7, 5) });
    expect(st().tasks.find((x) => x.id === a.id)).toMatchObject({ scheduledStart: local(2030, 1, 2, 7, 5), estimatedMinutes: 30 });
    // 02:30 with the day starting at 4 belongs to the key's logical day: the next calendar date
    call('schedule_task', { taskId: b.id, dayKey: '2030-01-02', startTime: '02:30' });
    expect(st().tasks.find((x) => x.id === b.id)!.scheduledStart).toBe(local(2030, 1, 3, 2, 30));

    const before = planner();
    const items = [a, b, c].map((t) => ({ taskId: t.id, dayKey: '2030-01-05', startTime: '10:00' }));
    expect(call('schedule_tasks', { items })).toEqual({ ok: false, error: `task ${c.id} is not open` });
    expect(planner()).toBe(before);
    expect(dataOf(call('schedule_tasks', { items: items.slice(0, 2) }))).toEqual({ scheduled: [a.id, b.id] });
    expect(st().tasks.filter((t) => t.scheduledStart === local(2030, 1, 5, 10))).toHaveLength(2);

    call('unschedule_task', { taskId: a.id });
    expect(st().tasks.find((x) => x.id === a.id)).toMatchObject({ estimatedMinutes: 30 });
    expect(st().tasks.find((x) => x.id === a.id)!.scheduledStart).toBeUndefined();
  });
});

describe('goals, habits and blocks', () => {
  it('clears a deadline even when one is passed in the same call', () => {
    const sphere = st().spheres[0].id;
    const g = dataOf<Goal>(call('create_goal', { title: 'G', primarySphereId: sphere, difficulty: 'easy', deadline: '2030-05-01T12:00' }));
    expect(st().goals.find((x) => x.id === g.id)!.deadline).toBe(local(2030, 5, 1, 12));
    call('update_goal', { id: g.id, deadline: '2030-06-01T12:00', clearDeadline: true, bonusXp: 30 });
    expect(st().goals.find((x) => x.id === g.id)).toMatchObject({ bonusXp: 30 });
    expect(st().goals.find((x) => x.id === g.id)!.deadline).toBeUndefined();
  });

  it('stores a full cadence, and refuses an incomplete one without touching the habit', () => {
    const sphere = st().spheres[0].id;
    const hb = dataOf<Habit>(call('create_habit', { title: 'Gym', sphereId: sphere, cadence: { type: 'xPerWeek', n: 3 } }));
    expect(st().habits.find((x) => x.id === hb.id)!.cadence).toEqual({ type: 'xPerWeek', n: 3 });
    expect(call('update_habit', { id: hb.id, cadence: { type: 'custom' } }).ok).toBe(false);
    expect(st().habits.find((x) => x.id === hb.id)!.cadence).toEqual({ type: 'xPerWeek', n: 3 });
    expect(dataOf(call('check_in_habit', { id: hb.id }))).toMatchObject({ xp: 5 });
    const day = st().habits.find((x) => x.id === hb.id)!.checkIns[0];
    expect(dataOf(call('uncheck_habit', { id: hb.id, dayKey: day }))).toEqual({ id: hb.id, dayKey: day });
    expect(st().habits.find((x) => x.id === hb.id)!.checkIns).toEqual([]);
  });

  it('asks about a calendar-linked block in local time and stores the change in UTC', () => {
    const cal = st().addCalendar({ name: 'Work', colorKey: '#4285F4', googleCalendarId: 'g1' });
    if (typeof cal === 'string') throw new Error(cal);
    inZone('Europe/Bucharest', () => {
      const b = st().addBlock({ start: '2030-01-02T06:00:00.000Z', end: '2030-01-02T07:00:00.000Z', type: 'free', title: 'Sync', calendarId: cal.id }) as Block;
      const r = call('update_block', { id: b.id, start: '2030-01-02T09:00', end: '2030-01-02T10:30' });
      expect(r.asked).toBe('Update Google Calendar event "Sync": start -> "2030-01-02 09:00", end -> "2030-01-02 10:30"');
      expect(st().blocks.find((x) => x.id === b.id)).toMatchObject({ start: '2030-01-02T07:00:00.000Z', end: '2030-01-02T08:30:00.000Z' });
    });
  });

  it.each([
    ['a block across midnight ends on the next date', 1380, 60, [local(2030, 1, 2, 23), local(2030, 1, 3, 1)]],
    ['a block that ends where it starts lasts 24 hours', 540, 540, [local(2030, 1, 2, 9), local(2030, 1, 3, 9)]],
  ])('applies a routine: %s', (_n, startMinute, endMinute, span) => {
    const r = dataOf<Routine>(call('create_routine', { title: 'Day', blocks: [{ title: 'Block', type: 'rest', startMinute, endMinute }] }));
    const [b] = dataOf<Block[]>(call('apply_routine_to_day', { routineId: r.id, dayKey: '2030-01-02' }));
    expect([b.start, b.end]).toEqual(span);
  });
});

describe('writes that ask first', () => {
  function goalWithStage() {
    const g = st().addGoal({ title: 'G', primarySphereId: st().spheres[0].id }) as Goal;
    const p = st().addPlan({ goalId: g.id, title: 'P', stageTitles: ['S'] }) as Plan;
    const stage = st().stages.find((x) => x.planId === p.id)!;
    const t = st().addTask({ title: 'in stage', stageId: stage.id }) as Task;
    return { g, p, stage, t };
  }

  it.each([
    ['unlink', true],
    ['delete', false],
  ])('deletes a stage, mode %s keeping its tasks: %s', (mode, kept) => {
    const { stage, t } = goalWithStage();
    const r = call('delete_stage', { id: stage.id, mode });
    expect(r).toMatchObject({ ok: true, data: { deleted: stage.id, mode }, asked: `Delete stage "S" (${mode} its tasks)` });
    expect(st().stages.some((x) => x.id === stage.id)).toBe(false);
    const left = st().tasks.find((x) => x.id === t.id);
    expect(!!left).toBe(kept);
    if (left) expect(left.stageId).toBeUndefined();
  });

  it('changes settings, spends coins and charges penalties only within their rules', () => {
    expect(dataOf(call('update_settings', { escrow: { enabled: true, payoutPercent: 70 }, penaltiesEnabled: true })))
      .toEqual({ changed: ['penaltiesEnabled', 'escrow'] });
    expect(st().settings.escrow).toEqual({ enabled: true, payoutPercent: 70 });
    const rest = st().addReward({ title: 'Nap', category: 'recovery', isRepeatable: false }) as { id: string };
    expect(call('redeem_reward', { id: rest.id })).toMatchObject({ ok: true, data: { ok: true, coinsSpent: 0 } });
    expect(call('redeem_reward', { id: rest.id })).toEqual({ ok: false, error: 'already-redeemed' });
    const t = st().addTask({ title: 'earn', difficulty: 'epic' }) as Task;
    st().completeTask(t.id);
    const charged = dataOf<{ applied: number }>(call('apply_manual_penalty', { coins: 3 }));
    expect(charged.applied).toBe(3);
    expect(st().ledger.filter((e) => e.sourceType === 'penalty').map((e) => e.coinDelta)).toEqual([-3]);
  });

  it('refuses a slip that could take nothing before asking, and charges what the card named', () => {
    st().updateSettings({ penaltiesEnabled: true });
    const vice = st().addHabit({ title: 'Snooze', sphereId: st().spheres[0].id, polarity: 'negative', coinPenalty: 10 }) as Habit;
    const before = planner();
    expect(call('slip_habit', { id: vice.id })).toEqual({ ok: false, error: "no coins left to deduct, or today's penalty cap is used up" });
    expect(planner()).toBe(before);
    const t = st().addTask({ title: 'earn', difficulty: 'trivial' }) as Task;
    st().completeTask(t.id);
    const r = call('slip_habit', { id: vice.id });
    const coins = dataOf<{ coins: number }>(r).coins;
    expect(coins).toBeGreaterThan(0);
    expect(r.asked).toBe(`Record a slip on "Snooze" (costs ${coins} coins)`);
  });

  it('abandons and restores a goal', () => {
    const { g } = goalWithStage();
    expect(call('abandon_goal', { id: g.id })).toMatchObject({ ok: true, asked: 'Abandon goal "G"' });
    expect(st().goals.find((x) => x.id === g.id)!.status).toBe('abandoned');
    expect(call('abandon_goal', { id: g.id })).toEqual({ ok: false, error: 'goal is abandoned, not active, cannot abandon it' });
    call('restore_goal', { id: g.id });
    expect(st().goals.find((x) => x.id === g.id)!.status).toBe('active');
  });
});
