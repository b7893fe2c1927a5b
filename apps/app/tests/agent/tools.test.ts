// One call from the model's text to "refused", "run" or "ask first", over a small set of fixture tools.
import { afterEach, describe, expect, it } from 'vitest';
import {
  askUserTool,
  fail,
  localTimes,
  navigateTool,
  ok,
  prepareCall,
  runTool,
  setNavigator,
  toChoices,
  toLocalIso,
  toOpenRouterTools,
  utcArgs,
} from '@/agent';
import type { AgentTool, ToolResult } from '@/agent';

const goals = new Set(['g1']);
const ran: string[] = [];
const tool = (t: Partial<AgentTool> & Pick<AgentTool, 'name' | 'schema'>): AgentTool => ({
  description: t.name,
  risk: 'safe',
  run: (args) => {
    ran.push(t.name);
    return ok(args);
  },
  ...t,
});

const TOOLS: AgentTool[] = [
  tool({
    name: 'get_day_load',
    schema: { type: 'object', properties: { day: { type: 'string', format: 'day' } }, required: ['day'] },
  }),
  tool({
    name: 'schedule_tasks',
    schema: {
      type: 'object',
      properties: {
        items: {
          type: 'array',
          maxItems: 50,
          items: {
            type: 'object',
            properties: { taskId: { type: 'string' }, startTime: { type: 'string', format: 'datetime' } },
            required: ['taskId', 'startTime'],
          },
        },
      },
      required: ['items'],
    },
    affects: (a) => (a.items as unknown[]).length,
  }),
  tool({
    name: 'update_habit',
    schema: {
      type: 'object',
      properties: {
        title: { type: 'string' },
        xpPerCheckIn: { type: 'number', minimum: 1, maximum: 100, integer: true },
        cadence: { type: 'string', enum: ['daily', 'xPerWeek'] },
        n: { type: 'number', minimum: 1, maximum: 7, integer: true },
        remindAt: { type: 'string', format: 'clock' },
      },
      required: ['title'],
    },
    check: (a) => (a.cadence === 'xPerWeek' && a.n === undefined ? 'cadence xPerWeek needs n' : null),
    needsConfirm: (a) => a.xpPerCheckIn !== undefined && (a.xpPerCheckIn as number) > 50,
  }),
  tool({
    name: 'delete_goal',
    risk: 'confirm',
    schema: { type: 'object', properties: { goalId: { type: 'string' } }, required: ['goalId'] },
    check: (a) => (goals.has(a.goalId as string) ? null : `goal ${a.goalId as string} not found`),
    summarize: (a) => `Delete goal ${a.goalId as string}`,
  }),
  tool({
    name: 'explode',
    schema: { type: 'object', properties: {} },
    affects: () => NaN,
    run: () => {
      throw new Error('');
    },
  }),
  navigateTool,
  askUserTool,
];

const item = (i: number) => ({ taskId: `t${i}`, startTime: '2026-03-01T09:00' });
const items = (n: number) => JSON.stringify({ items: Array.from({ length: n }, (_, i) => item(i)) });

type Want = { error: string } | { confirm: string | RegExp | null; rows?: number };

// [what, tool, raw arguments, rows applied earlier in the run, outcome]
const CASES: [string, string, string, number, Want][] = [
  ['unknown tool', 'drop_tables', '{}', 0, { error: 'unknown tool: drop_tables' }],
  ['not JSON', 'get_day_load', '{"day":', 0, { error: 'arguments were not valid JSON' }],
  ['a list is no object', 'get_day_load', '[]', 0, { error: 'arguments must be a JSON object' }],
  ['blank text is an empty object', 'get_day_load', '  ', 0, { error: 'day is required' }],
  ['null counts as present, then fails the type', 'update_habit', '{"title":null}', 0, { error: 'title must be a string' }],
  ['wrong type', 'update_habit', '{"title":"Run","xpPerCheckIn":"10"}', 0, { error: 'xpPerCheckIn must be a number' }],
  ['fraction for a count', 'update_habit', '{"title":"Run","xpPerCheckIn":2.5}', 0, { error: 'xpPerCheckIn must be a whole number' }],
  ['below minimum', 'update_habit', '{"title":"Run","xpPerCheckIn":0}', 0, { error: 'xpPerCheckIn must be >= 1' }],
  ['above maximum', 'update_habit', '{"title":"Run","n":8}', 0, { error: 'n must be <= 7' }],
  ['enum', 'update_habit', '{"title":"Run","cadence":"weekly"}', 0, { error: 'cadence must be one of: daily, xPerWeek' }],
  ['extra key', 'update_habit', '{"title":"Run","xp":5}', 0, {
    error: 'xp is not a known argument; known: title, xpPerCheckIn, cadence, n, remindAt',
  }],
  ['free text as a time', 'schedule_tasks', '{"items":[{"taskId":"t","startTime":"tomorrow 9am"}]}', 0, {
    error: 'items[0].startTime must be a date-time like 2026-03-01T09:00',
  }],
  ['a bare day as a time', 'schedule_tasks', '{"items":[{"taskId":"t","startTime":"2026-03-01"}]}', 0, {
    error: 'items[0].startTime must be a date-time like 2026-03-01T09:00',
  }],
  ['no such date', 'get_day_load', '{"day":"2026-02-30"}', 0, { error: 'day must be a day like 2026-03-01' }],
  ['clock out of range', 'update_habit', '{"title":"Run","remindAt":"24:00"}', 0, { error: 'remindAt must be a clock time like 09:30' }],
  ['nested required with its path', 'schedule_tasks',
    JSON.stringify({ items: [item(0), item(1), { taskId: 't2' }] }), 0, { error: 'items[2].startTime is required' }],
  ['nested extra key with its path', 'schedule_tasks',
    JSON.stringify({ items: [{ ...item(0), note: 'x' }] }), 0, { error: 'items[0].note is not a known argument; known: taskId, startTime' }],
  ['huge list', 'schedule_tasks', items(51), 0, { error: 'items must be a list of at most 50 items' }],
  ['element of the wrong type', 'schedule_tasks', '{"items":[1]}', 0, { error: 'items[0] must be an object' }],
  ['tool refusal comes before the confirmation', 'delete_goal', '{"goalId":"nope"}', 0, { error: 'goal nope not found' }],
  ['incomplete cadence refused before anything', 'update_habit', '{"title":"Run","cadence":"xPerWeek","xpPerCheckIn":90}', 0, {
    error: 'cadence xPerWeek needs n',
  }],
  ['risk confirm asks with its summary', 'delete_goal', '{"goalId":"g1"}', 0, { confirm: 'Delete goal g1' }],
  ['five rows run at once', 'schedule_tasks', items(5), 0, { confirm: null, rows: 5 }],
  ['six rows ask, summary falls back to name and args', 'schedule_tasks', items(6), 0, { confirm: /^schedule_tasks\(\{"items":/, rows: 6 }],
  ['after five applied rows a write asks', 'update_habit', '{"title":"Run"}', 5, { confirm: /^update_habit\(/ }],
  ['four applied rows do not', 'update_habit', '{"title":"Run"}', 4, { confirm: null }],
  ['reads never count', 'get_day_load', '{"day":"2026-03-01"}', 9, { confirm: null }],
  ['navigate and ask_user never count', 'navigate', '{"route":"/today"}', 9, { confirm: null }],
  ['needsConfirm per call', 'update_habit', '{"title":"Run","xpPerCheckIn":60}', 0, { confirm: /update_habit/ }],
  ['affects of NaN counts one row', 'explode', '{}', 0, { confirm: null, rows: 1 }],
];

describe('prepareCall', () => {
  it.each(CASES)('%s', (_what, name, raw, applied, want) => {
    ran.length = 0;
    const p = prepareCall(TOOLS, name, raw, applied);
    if ('error' in want) {
      expect(p).toMatchObject({ status: 'refused', result: { ok: false, error: want.error } });
    } else {
      expect(p.status).toBe('ready');
      if (p.status !== 'ready') return;
      if (want.confirm instanceof RegExp) expect(p.confirm).toMatch(want.confirm);
      else expect(p.confirm).toBe(want.confirm);
      if (want.rows !== undefined) expect(p.rows).toBe(want.rows);
    }
    expect(ran).toEqual([]);
  });

  it('keeps only declared members and gives the tool UTC times', () => {
    const p = prepareCall(TOOLS, 'schedule_tasks', items(1), 0);
    expect(p.status === 'ready' && p.args).toEqual({
      items: [{ taskId: 't0', startTime: new Date(2026, 2, 1, 9, 0).toISOString() }],
    });
  });

  it('turns a throwing tool into a failure', () => {
    expect(runTool(TOOLS.find((t) => t.name === 'explode')!, {})).toEqual(fail('the tool failed'));
  });
});

describe('timestamps', () => {
  it.each([
    ['2026-03-01T09:00', new Date(2026, 2, 1, 9, 0).toISOString()],
    ['2026-03-01T09:00:30.5', new Date(2026, 2, 1, 9, 0, 30, 500).toISOString()],
    ['2026-03-01T09:00+03:00', '2026-03-01T06:00:00.000Z'],
    ['2026-03-01T09:00:00-01:30', '2026-03-01T10:30:00.000Z'],
    ['2026-03-01T09:00Z', '2026-03-01T09:00Z'],
    ['2026-03-01', '2026-03-01'],
    ['09:00', '09:00'],
    ['2026-02-30T09:00', '2026-02-30T09:00'],
    ['2026-03-01T09:00 tomorrow', '2026-03-01T09:00 tomorrow'],
  ])('utcArgs(%s)', (text, want) => {
    expect(utcArgs({ a: [text], n: 3 })).toEqual({ a: [want], n: 3 });
  });

  it('writes UTC instants in local time with the offset, and back', () => {
    expect(toLocalIso('2026-03-01T06:00:00.999Z', () => 180)).toBe('2026-03-01T09:00:00+03:00');
    expect(toLocalIso('2026-03-01T06:00Z', () => -90)).toBe('2026-03-01T04:30:00-01:30');
    expect(toLocalIso('2026-03-01T06:00Z', () => 0)).toBe('2026-03-01T06:00:00+00:00');
    const out = JSON.parse(JSON.stringify({ at: '2026-07-01T06:00:00.000Z', day: '2026-07-01', bad: '2026-13-01T00:00Z' }, localTimes));
    expect(out.day).toBe('2026-07-01');
    expect(out.bad).toBe('2026-13-01T00:00Z');
    expect(utcArgs(out.at.slice(0, 19))).toBe('2026-07-01T06:00:00.000Z');
    expect(utcArgs(out.at)).toBe('2026-07-01T06:00:00.000Z');
  });
});

describe('navigate and ask_user', () => {
  afterEach(() => setNavigator(null));

  it.each([
    ['/today', true],
    ['/goals/g_1-A', true],
    ['/schedule?day=2026-02-30&view=week&view=day', true],
    ['/schedule?', true],
    ['/schedule?day=2026-2-1', false],
    ['/schedule?view=fortnight', false],
    ['/schedule?day=2026-03-01&zoom=2', false],
    ['/tasks/', false],
    ['/tasks/a/b', false],
    ['/admin', false],
  ])('route %s accepted: %s', (route, accepted) => {
    const opened: string[] = [];
    setNavigator((r) => opened.push(r));
    const r = navigateTool.run({ route });
    expect(r).toEqual(accepted ? ok({ opened: route }) : fail(`route ${route} is not a screen in this app`));
    expect(opened).toEqual(accepted ? [route] : []);
  });

  it('refuses to navigate with no navigator installed', () => {
    expect(navigateTool.run({ route: '/today' })).toEqual(fail('navigation is not available right now'));
  });

  it.each([
    [{ question: ' Which? ', options: [' A ', 'B'] }, { question: 'Which?', options: ['A', 'B'] }],
    [{ question: 'Which?', options: ['Yes', 'yes'] }, null],
    [{ question: 'Which?', options: ['1', '2', '3', '4', '5', '6'] }, null],
    [{ question: 'Which?', options: ['a'.repeat(41), 'b'] }, null],
    [{ question: 'Which?', options: ['a', 7] }, null],
    [{ question: '  ', options: ['a', 'b'] }, null],
  ])('toChoices %#', (value, want) => {
    expect(toChoices(value)).toEqual(want);
    expect((askUserTool.run(value) as ToolResult).ok).toBe(want !== null);
  });

  it('lists the functions in order with the extra checks in JSON schema', () => {
    const fns = toOpenRouterTools(TOOLS);
    expect(fns.map((f) => f.function.name)).toEqual(TOOLS.map((t) => t.name));
    const habit = fns[2].function.parameters as { properties: Record<string, object>; additionalProperties: boolean };
    expect(habit.additionalProperties).toBe(false);
    expect(habit.properties.xpPerCheckIn).toEqual({ type: 'integer', minimum: 1, maximum: 100 });
    expect(habit.properties.remindAt).toEqual({ type: 'string', format: 'time' });
  });
});
