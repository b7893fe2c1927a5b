// Every tool of the table, as the loop prepares a call: what is refused before anything runs or is shown
// for approval, and which calls ask first with which summary. Nothing here runs a tool.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { prepareCall, toOpenRouterTools, type AgentTool, type ToolSchema } from '@/agent/tools';
import { ALL_TOOLS, CONFIRM_WRITE_TOOLS, READ_TOOLS, SAFE_WRITE_TOOLS, setToolStore } from '@/agent/tools/index';
import type { Block, Goal, Habit, Plan, Reward, Routine, Task } from '@/rules/types';
import { setupStore, type Harness } from '../store/harness';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
const st = () => h.store.getState();
const ids: Record<string, string> = {};

beforeAll(async () => {
  h = await setupStore();
  setToolStore(h.store);
  const s = st();
  const sphere = s.spheres.find((x) => x.colorKey === 'career')!;
  const goal = s.addGoal({ title: 'Run a marathon', primarySphereId: sphere.id }) as Goal;
  const done = s.addGoal({ title: 'Old goal', primarySphereId: sphere.id, bonusXp: 40 }) as Goal;
  st().completeGoal(done.id);
  const plan = st().addPlan({ goalId: goal.id, title: 'Base', stageTitles: ['Week 1', 'Week 2'] }) as Plan;
  const [stage] = st().stages.filter((x) => x.planId === plan.id);
  const task = st().addTask({ title: 'Buy shoes', stageId: stage.id }) as Task;
  const sub = st().addTask({ title: 'Measure feet', parentTaskId: task.id }) as Task;
  const closed = st().addTask({ title: 'Closed', difficulty: 'easy' }) as Task;
  st().completeTask(closed.id);
  const habit = st().addHabit({ title: 'Stretch', sphereId: sphere.id }) as Habit;
  const vice = st().addHabit({ title: 'Doomscroll', sphereId: sphere.id, polarity: 'negative', coinPenalty: 10 }) as Habit;
  const cal = st().addCalendar({ name: 'Work', colorKey: '#4285F4', googleCalendarId: 'g1' });
  if (typeof cal === 'string') throw new Error(cal);
  const block = st().addBlock({ start: '2030-01-01T10:00:00.000Z', end: '2030-01-01T11:00:00.000Z', type: 'free', title: 'Focus' }) as Block;
  const linked = st().addBlock({
    start: '2030-01-01T12:00:00.000Z', end: '2030-01-01T13:00:00.000Z', type: 'free', title: 'Standup', calendarId: cal.id,
  }) as Block;
  const series = st().addBlock({
    start: '2030-01-01T07:00:00.000Z', end: '2030-01-01T08:00:00.000Z', type: 'rest', title: 'Walk', recurrenceRule: 'RRULE:FREQ=DAILY',
  }) as Block;
  const mk = (n: number) => Array.from({ length: n }, (_, i) => ({ title: `b${i}`, type: 'free' as const, startMinute: i * 60, endMinute: i * 60 + 30 }));
  const routine = st().addRoutine({ title: 'Morning', blocks: mk(2) }) as Routine;
  const bigRoutine = st().addRoutine({ title: 'Full day', blocks: mk(6) }) as Routine;
  const pricey = st().addReward({ title: 'Concert', category: 'bonus', cost: 5000 }) as Reward;
  const rest = st().addReward({ title: 'Nap', category: 'recovery' }) as Reward;
  const once = st().addReward({ title: 'Once', category: 'recovery', isRepeatable: false }) as Reward;
  st().redeemReward(once.id);
  st().updateSettings({ penaltiesEnabled: true });
  st().checkInHabit(habit.id);
  Object.assign(ids, {
    sphere: sphere.id, goal: goal.id, doneGoal: done.id, plan: plan.id, stage: stage.id, task: task.id, sub: sub.id, closed: closed.id,
    habit: habit.id, vice: vice.id, block: block.id, linked: linked.id, series: series.id, routine: routine.id, bigRoutine: bigRoutine.id,
    pricey: pricey.id, rest: rest.id, once: once.id, quest: st().quests[0]?.id ?? 'q', today: st().habits.find((x) => x.id === habit.id)!.checkIns[0],
  });
});
afterAll(() => setToolStore(null));

/** "@task" and the like name fixture records. */
function resolve(v: unknown): unknown {
  if (typeof v === 'string' && v.startsWith('@')) return ids[v.slice(1)] ?? v;
  if (Array.isArray(v)) return v.map(resolve);
  if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, resolve(x)]));
  return v;
}
const prep = (name: string, args: object, applied = 0) => prepareCall(ALL_TOOLS, name, JSON.stringify(resolve(args)), applied);
const refusal = (name: string, args: object) => {
  const p = prep(name, args);
  return p.status === 'refused' && !p.result.ok ? p.result.error : null;
};
const confirmOf = (name: string, args: object, applied = 0) => {
  const p = prep(name, args, applied);
  if (p.status !== 'ready') throw new Error(`${name} refused: ${JSON.stringify(p.result)}`);
  return p.confirm;
};

const T = '2030-01-02T09:00';
const item = (task = '@task') => ({ taskId: task, dayKey: '2030-01-02', startTime: '9:30' });

// A valid call of every tool, and the question it raises (null: it runs at once).
const VALID: Record<string, [object, string | RegExp | null]> = {
  list_tasks: [{ status: 'open', fromDayKey: '2030-01-01', limit: 10 }, null],
  get_task: [{ id: '@task' }, null],
  list_goals: [{ status: 'active' }, null],
  get_goal: [{ id: '@goal' }, null],
  list_habits: [{ archived: false }, null],
  get_habit: [{ id: '@habit' }, null],
  list_schedule: [{ fromDayKey: '2030-01-01' }, null],
  get_day_load: [{ fromDayKey: '2030-01-01', toDayKey: '2030-01-07' }, null],
  list_free_slots: [{ fromDayKey: '2030-01-01', minutes: 30 }, null],
  list_rewards: [{ category: 'bonus' }, null],
  list_routines: [{ query: 'morn' }, null],
  list_quests: [{ scope: 'daily' }, null],
  list_spheres: [{}, null],
  get_stats: [{ fromIso: '2030-01-01T00:00' }, null],
  get_settings: [{}, null],
  create_task: [{ title: 'Run 5k', difficulty: 'hard', deadline: T, estimatedMinutes: 45, goalId: '@goal', parentTaskId: '@task' }, null],
  update_task: [{ id: '@task', priority: 'high', scheduledStart: T }, null],
  complete_task: [{ id: '@task', quality: 'great' }, null],
  reopen_task: [{ id: '@closed' }, null],
  check_in_streak: [{ id: '@task' }, null],
  create_goal: [{ title: 'Learn Spanish', primarySphereId: '@sphere', secondarySphereIds: ['@sphere'], difficulty: 'epic', bonusXp: 100 }, null],
  update_goal: [{ id: '@goal', clearDeadline: true, manualProgress: 40 }, null],
  complete_goal: [{ id: '@goal' }, null],
  archive_goal: [{ id: '@goal' }, null],
  create_plan: [{ goalId: '@goal', title: 'Build', stageTitles: ['A', 'B'] }, null],
  update_plan: [{ id: '@plan', bonusXp: 20 }, null],
  complete_plan: [{ id: '@plan' }, null],
  archive_plan: [{ id: '@plan' }, null],
  create_stage: [{ planId: '@plan', title: 'Taper', bonusXp: 5 }, null],
  update_stage: [{ id: '@stage', order: 3, gating: 'sequential' }, null],
  complete_stage: [{ id: '@stage' }, null],
  create_habit: [{ title: 'Read', sphereId: '@sphere', cadence: { type: 'xPerWeek', n: 3 }, xpPerCheckIn: 10 }, null],
  update_habit: [{ id: '@habit', cadence: { type: 'custom', days: [0, 2, 4] }, coinPenalty: 5 }, null],
  check_in_habit: [{ id: '@habit' }, null],
  uncheck_habit: [{ id: '@habit', dayKey: '@today' }, null],
  create_block: [{ start: T, end: '2030-01-02T10:00', type: 'rest', title: 'Nap' }, null],
  update_block: [{ id: '@block', title: 'Deep work' }, null],
  schedule_task: [item(), null],
  unschedule_task: [{ taskId: '@task' }, null],
  schedule_tasks: [{ items: [item(), item('@sub')] }, null],
  create_routine: [{ title: 'Evening', blocks: [{ title: 'Wind down', type: 'rest', startMinute: 1380, endMinute: 60 }] }, null],
  apply_routine_to_day: [{ routineId: '@routine', dayKey: '2030-01-03' }, null],
  create_reward: [{ title: 'Movie', category: 'bonus', cost: 50 }, null],
  update_reward: [{ id: '@pricey', cost: 4000 }, null],
  create_sphere: [{ name: 'Chess', colorKey: 'growth' }, null],
  update_sphere: [{ id: '@sphere', name: 'Work', order: 2 }, null],
  claim_quest: [{ id: '@quest' }, null],
  delete_task: [{ id: '@task' }, 'Delete task "Buy shoes"'],
  delete_stage: [{ id: '@stage', mode: 'unlink' }, 'Delete stage "Week 1" (unlink its tasks)'],
  delete_goal: [{ id: '@goal', mode: 'delete' }, 'Delete goal "Run a marathon" (delete its tasks)'],
  delete_plan: [{ id: '@plan', mode: 'unlink' }, 'Delete plan "Base" (unlink its tasks)'],
  delete_habit: [{ id: '@habit' }, 'Delete habit "Stretch"'],
  delete_reward: [{ id: '@rest' }, 'Delete reward "Nap"'],
  delete_routine: [{ id: '@routine' }, 'Delete routine "Morning"'],
  delete_block: [{ id: '@block' }, 'Delete schedule block "Focus"'],
  abandon_goal: [{ id: '@goal' }, 'Abandon goal "Run a marathon"'],
  restore_goal: [{ id: '@doneGoal' }, 'Restore goal "Old goal" (takes back its +40 XP bonus and coins)'],
  redeem_reward: [{ id: '@rest' }, 'Redeem "Nap" for 0 coins'],
  slip_habit: [{ id: '@vice' }, 'Record a slip on "Doomscroll" (costs 10 coins)'],
  apply_manual_penalty: [{ coins: 500, note: 'late' }, "Charge 500 coins (only 12 can be taken now)"],
  update_settings: [{ dailyNormWeight: 20, escrow: { enabled: true, payoutPercent: 70 } },
    'Change settings: dailyNormWeight: 15 -> 20; escrow: {"enabled":false,"payoutPercent":50} -> {"enabled":true,"payoutPercent":70}'],
  navigate: [{ route: '/today' }, null],
  ask_user: [{ question: 'Which one?', options: ['A', 'B'] }, null],
};

describe('the table', () => {
  it('holds the reads, the writes that run at once, those that ask, then navigate and ask_user', () => {
    const names = ALL_TOOLS.map((t) => t.name);
    expect(new Set(names).size).toBe(names.length);
    expect(names.slice(-2)).toEqual(['navigate', 'ask_user']);
    expect(ALL_TOOLS).toEqual([...READ_TOOLS, ...SAFE_WRITE_TOOLS, ...CONFIRM_WRITE_TOOLS, ...ALL_TOOLS.slice(-2)]);
    expect(READ_TOOLS.every((t) => /^(list|get)_/.test(t.name) && t.risk === 'safe')).toBe(true);
    expect(SAFE_WRITE_TOOLS.every((t) => t.risk === 'safe')).toBe(true);
    expect(CONFIRM_WRITE_TOOLS.every((t) => t.risk === 'confirm' && t.summarize)).toBe(true);
    expect(Object.keys(VALID).sort()).toEqual([...names].sort());
  });

  it('describes the bounds to the model as they are checked', () => {
    const create = toOpenRouterTools(ALL_TOOLS).find((f) => f.function.name === 'create_goal')!.function.parameters as {
      properties: Record<string, object>;
    };
    expect(create.properties.title).toMatchObject({ type: 'string', maxLength: 200 });
    expect(create.properties.bonusXp).toMatchObject({ type: 'integer', minimum: 0 });
    expect(create.properties.deadline).toMatchObject({ type: 'string', format: 'date-time' });
    expect(create.properties.secondarySphereIds).toMatchObject({ type: 'array', maxItems: 10 });
  });

  it.each(Object.entries(VALID))('%s: a valid call is ready with the expected question', (name, [args, want]) => {
    const got = confirmOf(name, args);
    if (want instanceof RegExp) expect(got).toMatch(want);
    else expect(got).toBe(want);
  });
});

// Generated from every schema: each wrong value of each argument is refused with its path.
type Bad = [tool: string, path: string, args: object];
function badCalls(): Bad[] {
  const out: Bad[] = [];
  for (const t of ALL_TOOLS) {
    const valid = VALID[t.name]?.[0] as Record<string, unknown> | undefined;
    if (!valid) continue;
    out.push([t.name, 'extra key', { ...valid, bonus: 1 }]);
    for (const [key, node] of Object.entries(t.schema.properties)) {
      out.push([t.name, `${key} of the wrong type`, { ...valid, [key]: wrongType(node) }]);
      if (node.type === 'number' && node.integer) out.push([t.name, `${key} as a fraction`, { ...valid, [key]: (node.minimum ?? 0) + 0.5 }]);
      if (node.type === 'number' && node.maximum !== undefined) out.push([t.name, `${key} above range`, { ...valid, [key]: node.maximum + 1 }]);
      if (node.type === 'string' && node.format) {
        out.push([t.name, `${key} as free text`, { ...valid, [key]: 'tomorrow 9am' }]);
        if (node.format === 'datetime') out.push([t.name, `${key} as a bare day`, { ...valid, [key]: '2030-01-02' }]);
      }
      if (node.type === 'array') out.push([t.name, `${key} too long`, { ...valid, [key]: Array(node.maxItems! + 1).fill(node.items.type === 'number' ? 1 : 'x') }]);
      if (/(^id|Id)$/.test(key) && node.type === 'string') out.push([t.name, `${key} naming nothing`, { ...valid, [key]: 'nope' }]);
    }
  }
  return out;
}
function wrongType(node: ToolSchema): unknown {
  return node.type === 'string' ? 12 : node.type === 'boolean' ? 'yes' : node.type === 'number' ? '5' : node.type === 'array' ? {} : [];
}

describe('argument checks', () => {
  it.each(badCalls())('%s: %s is refused before anything runs', (name, _what, args) => {
    expect(refusal(name, args)).toBeTruthy();
  });

  it.each([
    ['update_habit', 'xpPerCheckIn 2.5', { id: '@habit', xpPerCheckIn: 2.5 }, 'xpPerCheckIn must be a whole number'],
    ['create_goal', 'a fraction of bonus XP', { title: 'g', primarySphereId: '@sphere', difficulty: 'easy', bonusXp: 0.5 }, 'bonusXp must be a whole number'],
    ['create_habit', 'xPerWeek without n', { title: 'h', sphereId: '@sphere', cadence: { type: 'xPerWeek' } }, 'cadence.n is required for xPerWeek'],
    ['update_habit', 'custom without days', { id: '@habit', cadence: { type: 'custom' } }, 'cadence.days is required for custom: at least one day'],
    ['update_habit', 'custom with no day', { id: '@habit', cadence: { type: 'custom', days: [] } }, 'cadence.days is required for custom: at least one day'],
    ['create_habit', 'a day twice', { title: 'h', sphereId: '@sphere', cadence: { type: 'custom', days: [1, 1] } }, 'cadence.days must not repeat a day'],
    ['create_habit', 'n on a daily cadence', { title: 'h', sphereId: '@sphere', cadence: { type: 'daily', n: 2 } }, 'cadence.n only goes with xPerWeek'],
    ['create_task', 'a goal that does not exist', { title: 't', difficulty: 'easy', goalId: 'nope' }, 'no goal with id nope'],
    ['create_task', 'a stage that does not exist', { title: 't', difficulty: 'easy', stageId: 'nope' }, 'no stage with id nope'],
    ['create_task', 'a stage of another goal', { title: 't', difficulty: 'easy', goalId: '@doneGoal', stageId: '@stage' }, "stage @stage belongs to goal @goal, not to goal @doneGoal: give the stage's goal or leave goalId out"],
    ['create_task', 'a subtask as parent', { title: 't', difficulty: 'easy', parentTaskId: '@sub' }, `task @sub is itself a subtask and cannot be a parent`],
    ['create_task', 'a blank title', { title: '  ', difficulty: 'easy' }, 'title must not be blank'],
    ['create_task', 'a title too long', { title: 'x'.repeat(201), difficulty: 'easy' }, 'title must be at most 200 characters long'],
    ['create_reward', 'a huge icon', { title: 'r', category: 'bonus', icon: 'x'.repeat(17) }, 'icon must be at most 16 characters long'],
    ['create_goal', 'a missing secondary sphere', { title: 'g', primarySphereId: '@sphere', secondarySphereIds: ['x'], difficulty: 'easy' }, 'no sphere with id x'],
    ['create_plan', 'a missing goal', { goalId: 'nope', title: 'p' }, 'no goal with id nope'],
    ['create_stage', 'a missing plan', { planId: 'nope', title: 's' }, 'no plan with id nope'],
    ['create_block', 'a missing habit', { start: T, end: '2030-01-02T10:00', type: 'habit', habitId: 'nope' }, 'no habit with id nope'],
    ['create_block', 'an end before the start', { start: T, end: '2030-01-02T08:00', type: 'rest' }, 'end must not be before start'],
    ['update_task', 'a start for a done task', { id: '@closed', scheduledStart: T }, 'task @closed is not open (status: done), cannot set scheduledStart'],
    ['complete_task', 'a done task', { id: '@closed' }, 'task is not open, nothing to complete'],
    ['reopen_task', 'an open task', { id: '@task' }, 'task is not done, nothing to reopen'],
    ['complete_goal', 'a completed goal', { id: '@doneGoal' }, 'goal is not active, nothing to complete'],
    ['schedule_task', 'a done task', { ...item('@closed') }, 'task @closed is not open (status: done)'],
    ['schedule_task', 'startTime 24:00', { ...item(), startTime: '24:00' }, 'startTime must be HH:MM'],
    ['schedule_task', 'startTime 07:5', { ...item(), startTime: '07:5' }, 'startTime must be HH:MM'],
    ['schedule_task', 'a day that does not exist', { ...item(), dayKey: '2030-02-30' }, 'dayKey must be YYYY-MM-DD'],
    ['schedule_tasks', 'a done task third', { items: [item(), item('@sub'), item('@closed')] }, 'task @closed is not open'],
    ['schedule_tasks', 'a bad time in a list', { items: [{ ...item(), startTime: '9am' }] }, 'startTime must be HH:MM for task @task'],
    ['schedule_tasks', 'a missing task in a list', { items: [item('nope')] }, 'no task with id nope'],
    ['create_routine', 'no block', { title: 'r', blocks: [] }, 'blocks must hold at least one block'],
    ['create_routine', 'a minute past the day', { title: 'r', blocks: [{ title: 'x', type: 'rest', startMinute: 0, endMinute: 1440 }] }, 'blocks[0].endMinute must be <= 1439'],
    ['create_sphere', 'a preset name in another language', { name: 'Карьера', colorKey: 'career' }, /^a sphere with this name and color already exists \(id .+\), use it$/],
    ['update_block', 'a repeating series', { id: '@series', title: 'x' }, 'a repeating event is changed from the Schedule screen'],
    ['update_block', 'a linked series is refused before the question too', { id: '@series', start: T }, 'a repeating event is changed from the Schedule screen'],
    ['uncheck_habit', 'a day without a check-in', { id: '@habit', dayKey: '2030-01-01' }, 'habit was not checked in on 2030-01-01'],
    ['get_day_load', 'a range of 61 days', { fromDayKey: '2030-01-01', toDayKey: '2030-03-02' }, 'range too wide: 61 days, max 60'],
    ['list_free_slots', 'no minutes', { fromDayKey: '2030-01-01', minutes: 0 }, 'minutes must be >= 1'],
    ['update_settings', 'a quality of 60 before approval', { escrow: { enabled: true, payoutPercent: 60 } }, 'escrow.payoutPercent must be 50 or 70'],
    ['update_settings', 'day start 24', { dayStartHour: 24 }, 'dayStartHour must be <= 23'],
    ['update_settings', 'an empty patch', {}, 'the patch must not be empty'],
    ['update_settings', 'a setting out of reach', { pauseRanges: [] }, /^pauseRanges is not a known argument/],
    ['update_settings', 'half an escrow', { escrow: { enabled: false } }, 'escrow.payoutPercent is required'],
    ['delete_block', 'a repeating series', { id: '@series' }, 'a repeating event is deleted from the Schedule screen'],
    ['delete_goal', 'no mode', { id: '@goal' }, 'mode is required'],
    ['abandon_goal', 'a completed goal', { id: '@doneGoal' }, 'goal is completed, not active, cannot abandon it'],
    ['restore_goal', 'an active goal', { id: '@goal' }, 'goal is already active, nothing to restore'],
    ['redeem_reward', 'a missing reward', { id: 'nope' }, 'not-found'],
    ['redeem_reward', 'a reward already redeemed', { id: '@once' }, 'already-redeemed'],
    ['redeem_reward', 'more than the balance', { id: '@pricey' }, 'not-enough-coins'],
    ['slip_habit', 'a positive habit', { id: '@habit' }, 'habit is not negative-polarity, or penalties are disabled'],
    ['apply_manual_penalty', 'no coins', { coins: 0 }, 'coins must be >= 1'],
    ['apply_manual_penalty', 'a fraction of a coin', { coins: 2.5 }, 'coins must be a whole number'],
    ['delete_task', 'a missing task', { id: 'nope' }, 'no task with id nope'],
  ] as [string, string, object, string | RegExp | null][])('%s: %s', (name, _what, args, want) => {
    const got = refusal(name, args);
    const text = typeof want === 'string' ? want.replace(/@(\w+)/g, (_m, k: string) => ids[k] ?? k) : want;
    if (text instanceof RegExp) expect(got).toMatch(text);
    else expect(got).toBe(text);
  });
});

describe('confirmation rules', () => {
  const tool = (name: string) => ALL_TOOLS.find((t) => t.name === name) as AgentTool;

  it.each([
    ['a title change of a calendar-linked block', 'update_block', { id: '@linked', title: 'Sync' }, 0, 'Update Google Calendar event "Standup": title -> "Sync"'],
    ['six scheduled tasks', 'schedule_tasks', { items: Array(6).fill(item()) }, 0, /^Schedule 6 tasks: "Buy shoes" at 2030-01-02 9:30, /],
    ['a routine of six blocks', 'apply_routine_to_day', { routineId: '@bigRoutine', dayKey: '2030-01-03' }, 0, 'Apply routine to 2030-01-03'],
    ['a write after five applied rows', 'create_task', { title: 'x', difficulty: 'easy' }, 5, /^create_task\(/],
    ['a read after five applied rows', 'list_tasks', {}, 9, null],
  ])('%s', (_what, name, args, applied, want) => {
    const got = confirmOf(name, args, applied);
    if (want instanceof RegExp) expect(got).toMatch(want);
    else expect(got).toBe(want);
  });

  it('counts the rows a deletion takes with it', () => {
    const rows = (name: string, args: object) => {
      const p = prep(name, args);
      return p.status === 'ready' ? p.rows : -1;
    };
    // goal + its plan + two stages + the stage's task
    expect(rows('delete_goal', { id: '@goal', mode: 'delete' })).toBe(5);
    expect(rows('delete_plan', { id: '@plan', mode: 'delete' })).toBe(4);
    expect(rows('delete_stage', { id: '@stage', mode: 'unlink' })).toBe(2);
  });

  it('names the id when a summary cannot find its record', () => {
    expect(tool('delete_task').summarize!({ id: 'gone' })).toBe('Delete task gone');
    expect(tool('slip_habit').summarize!({ id: 'gone' })).toBe('Record a slip on habit gone');
    expect(tool('redeem_reward').summarize!({ id: 'gone' })).toBe('Redeem reward gone');
  });
});
