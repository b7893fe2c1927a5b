// The read tools over a real store: ranges, logical days, repeating blocks expanded, row limits.
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { prepareCall, runTool, type ToolResult } from '@/agent/tools';
import { ALL_TOOLS, setToolStore } from '@/agent/tools/index';
import type { Block, Task } from '@/rules/types';
import { setupStore, type Harness } from '../store/harness';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
const st = () => h.store.getState();
beforeEach(async () => {
  h = await setupStore();
  setToolStore(h.store);
});
afterAll(() => setToolStore(null));

/** One call as the loop makes it: checks first, then the run. */
function call(name: string, args: object): ToolResult {
  const p = prepareCall(ALL_TOOLS, name, JSON.stringify(args), 0);
  if (p.status === 'refused') return p.result;
  return runTool(p.tool, p.args) as ToolResult;
}
const data = (r: ToolResult) => {
  if (!r.ok) throw new Error(r.error);
  return r.data as { items: unknown[]; total?: number };
};
const at = (y: number, m: number, d: number, hh: number, mm = 0) => new Date(y, m - 1, d, hh, mm).toISOString();

describe('schedule reads', () => {
  it('counts a daily series on every day of get_day_load and list_schedule', () => {
    st().addBlock({
      start: at(2026, 3, 1, 7), end: at(2026, 3, 1, 8), type: 'rest', title: 'Walk', isRecurring: true, recurrenceRule: 'RRULE:FREQ=DAILY',
    });
    const load = data(call('get_day_load', { fromDayKey: '2026-03-02', toDayKey: '2026-03-04' })).items as { restPresent: boolean }[];
    expect(load.map((d) => d.restPresent)).toEqual([true, true, true]);
    const blocks = data(call('list_schedule', { fromDayKey: '2026-03-03' })).items as Block[];
    expect(blocks.map((b) => [b.title, b.start])).toEqual([['Walk', at(2026, 3, 3, 7)]]);
  });

  it('puts a task due at 02:00 on the previous logical day and weighs it there', () => {
    const t = st().addTask({ title: 'Late', difficulty: 'hard', scheduledStart: at(2026, 3, 3, 2), deadline: at(2026, 3, 9, 12) }) as Task;
    const listed = data(call('list_tasks', { fromDayKey: '2026-03-02' }));
    expect(listed.items).toEqual([t]);
    expect(data(call('list_tasks', { fromDayKey: '2026-03-03' })).total).toBe(0);
    const load = data(call('get_day_load', { fromDayKey: '2026-03-02', toDayKey: '2026-03-03' })).items as { weight: number; taskCount: number }[];
    expect(load.map((d) => [d.weight, d.taskCount])).toEqual([[5, 1], [0, 0]]);
  });

  it('finds free time around blocks, an unestimated task taking an hour, from the day start', () => {
    st().updateSettings({ dayStartHour: 4 });
    st().addTask({ title: 'Call', scheduledStart: at(2026, 3, 2, 10) });
    st().addBlock({ start: at(2026, 3, 2, 12), end: at(2026, 3, 2, 13), type: 'rest' });
    const slots = data(call('list_free_slots', { fromDayKey: '2026-03-02', minutes: 30, earliestHour: 2, latestHour: 14 }));
    expect((slots.items as { start: string; minutes: number }[]).map((s) => [s.start, s.minutes])).toEqual([
      [at(2026, 3, 2, 4), 360], [at(2026, 3, 2, 11), 60], [at(2026, 3, 2, 13), 60],
    ]);
    const restFree = data(call('list_free_slots', { fromDayKey: '2026-03-02', minutes: 30, avoidRest: false, latestHour: 14 }));
    expect((restFree.items as { minutes: number }[]).map((s) => s.minutes)).toEqual([360, 180]);
  });

  it.each([
    [{ fromDayKey: '2026-03-01', toDayKey: '2026-04-29' }, null],
    [{ fromDayKey: '2026-03-01', toDayKey: '2026-04-30' }, 'range too wide: 61 days, max 60'],
    [{ fromDayKey: '2026-03-02', toDayKey: '2026-03-01' }, 'toDayKey must not be before fromDayKey'],
    [{ fromDayKey: '2026-02-30' }, 'fromDayKey must be a day like 2026-03-01'],
  ])('get_day_load range %j', (args, error) => {
    const r = call('get_day_load', args);
    expect(r.ok ? null : r.error).toBe(error);
  });
});

describe('lists', () => {
  it('returns 50 rows by default with the full total, and refuses limits out of range', () => {
    for (let i = 0; i < 60; i++) st().addTask({ title: `T${i}` });
    const r = data(call('list_tasks', {}));
    expect([r.items.length, r.total]).toEqual([50, 60]);
    expect(data(call('list_tasks', { query: 't5', limit: 3 })).items).toHaveLength(3);
    expect(call('list_tasks', { limit: 0 })).toEqual({ ok: false, error: 'limit must be >= 1' });
    expect(call('list_tasks', { limit: 500 })).toEqual({ ok: false, error: 'limit must be <= 200' });
    expect(call('list_tasks', { goalId: 'nope' })).toEqual({ ok: false, error: 'no goal with id nope' });
  });

  it('shows a goal with its plans and stages sorted by order, and live habit streaks', () => {
    const sphere = st().spheres[0].id;
    const g = st().addGoal({ title: 'G', primarySphereId: sphere }) as { id: string };
    const p = st().addPlan({ goalId: g.id, title: 'P', stageTitles: ['one', 'two'] }) as { id: string };
    const stages = st().stages.filter((x) => x.planId === p.id);
    st().updateStage(stages[0].id, { order: 5 });
    const got = call('get_goal', { id: g.id });
    expect(got.ok && (got.data as { stages: { title: string }[] }).stages.map((x) => x.title)).toEqual(['two', 'one']);
    expect(call('get_goal', { id: 'x' })).toEqual({ ok: false, error: 'no goal with id x' });
    const habit = st().addHabit({ title: 'Run', sphereId: sphere }) as { id: string };
    h.store.setState({ habits: st().habits.map((x) => (x.id === habit.id ? { ...x, currentStreak: 9 } : x)) });
    const live = call('get_habit', { id: habit.id });
    expect(live.ok && (live.data as { currentStreak: number }).currentStreak).toBe(0);
  });

  it('totals a window of the ledger and keeps lifetime figures apart', () => {
    const t = st().addTask({ title: 'Done', difficulty: 'easy' }) as Task;
    st().completeTask(t.id);
    const all = call('get_stats', {});
    const none = call('get_stats', { toIso: '2000-01-01T00:00Z' });
    expect(all.ok && all.data).toMatchObject({ totalXp: 15, level: 1 });
    expect(none.ok && none.data).toMatchObject({ totalXp: 0, coinBalanceTotal: (all.ok && (all.data as { coinsInWindow: number }).coinsInWindow) });
    expect(call('get_settings', {})).toMatchObject({ ok: true, data: { locale: st().locale, dayStartHour: st().settings.dayStartHour } });
  });
});
