// Oversized and odd values through the store's actions and the import of a backup: each is refused
// with a reason naming its field, the current data stays, and nothing else is lost.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setupStore, type Harness } from './harness';
import { lastImportRefusal } from '@/store/transfer';
import { MAX_NAME } from '@/store/validate';
import { MAX_RECURRENCE_TEXT } from '@/rules/block-recurrence';
import { validate } from '@/agent/tools';
import { ALL_TOOLS as dataTools } from '@/agent/tools/index';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 5, 10, 12, 0));
});
afterEach(() => vi.useRealTimers());

const LONG = 'n'.repeat(10_000);
const EDGE = 'n'.repeat(MAX_NAME);

describe('one name limit', () => {
  let h: Harness;
  beforeEach(async () => {
    h = await setupStore();
  });
  // Every action that names something: [what, add with a name].
  const NAMED: [string, (h: Harness, name: string) => unknown][] = [
    ['habit', (h, n) => h.store.getState().addHabit({ title: n, sphereId: h.store.getState().spheres[0].id })],
    ['reward', (h, n) => h.store.getState().addReward({ title: n, category: 'bonus', cost: 10 })],
    ['goal', (h, n) => h.store.getState().addGoal({ title: n, primarySphereId: h.store.getState().spheres[0].id } as never)],
    ['plan', (h, n) => {
      const g = h.store.getState().addGoal({ title: 'g', primarySphereId: h.store.getState().spheres[0].id } as never) as { id: string };
      return h.store.getState().addPlan({ goalId: g.id, title: n });
    }],
    ['stage', (h, n) => {
      const g = h.store.getState().addGoal({ title: 'g', primarySphereId: h.store.getState().spheres[0].id } as never) as { id: string };
      const p = h.store.getState().addPlan({ goalId: g.id, title: 'p' }) as { id: string };
      return h.store.getState().addStage({ planId: p.id, title: n });
    }],
    ['task', (h, n) => h.store.getState().addTask({ title: n })],
    ['life area', (h, n) => h.store.getState().addSphere({ name: n, colorKey: 'growth' })],
    ['routine', (h, n) => h.store.getState().addRoutine({ title: n, blocks: [{ title: 'b', type: 'rest', startMinute: 60, endMinute: 120 }] })],
    ['routine block', (h, n) => h.store.getState().addRoutine({ title: 'r', blocks: [{ title: n, type: 'rest', startMinute: 60, endMinute: 120 }] })],
    ['block', (h, n) => h.store.getState().addBlock({ start: '2026-06-10T09:00:00.000Z', end: '2026-06-10T10:00:00.000Z', type: 'free', title: n })],
  ];
  it.each(NAMED)('a %s name of 10,000 characters is refused; one of exactly the limit is taken', (_what, add) => {
    expect(add(h, LONG)).toBe('invalid');
    expect(typeof add(h, EDGE)).toBe('object');
  });

  it('the assistant\'s tools take the same limit for every name they pass', () => {
    for (const tool of dataTools) {
      const props = (tool.schema as { properties?: Record<string, { type: string; maxLength?: number }> }).properties ?? {};
      for (const key of ['title', 'name']) if (props[key]?.type === 'string') expect(props[key].maxLength, `${tool.name}.${key}`).toBe(MAX_NAME);
    }
    const create = dataTools.find((t) => t.name === 'create_habit')!;
    const checked = validate(create.schema as never, { title: LONG, sphereId: 'x' });
    expect(checked.ok).toBe(false);
  });
});

describe('a backup with hostile values', () => {
  const backup = (patch: Record<string, unknown>) => ({ ledger: [], ...patch });
  const task = (over: Record<string, unknown>) => ({
    id: 't1', createdAt: '2026-06-01T00:00:00.000Z', title: 'ok', kind: 'single', difficulty: 'easy', xp: 10, status: 'open',
    subtasks: [], currentCount: 0, checkIns: [], ...over,
  });
  const block = (over: Record<string, unknown>) => ({
    id: 'b1', createdAt: '2026-06-01T00:00:00.000Z', start: '2026-06-10T09:00:00.000Z', end: '2026-06-10T10:00:00.000Z', type: 'free',
    isRecurring: true, recurrenceRule: 'RRULE:FREQ=DAILY', ...over,
  });
  const dates = (n: number) => Array.from({ length: n }, (_, i) => String(20260101 + (i % 28))).join(',');
  // [what, backup text, the reason must name]
  const CASES: [string, string, RegExp][] = [
    ['a task title of 10,000 characters', JSON.stringify(backup({ tasks: [task({ title: LONG })] })), /tasks row 1: title is longer than 200 characters/],
    ['a habit name of 10,000 characters', JSON.stringify(backup({ habits: [{ id: 'h1', createdAt: '2026-06-01T00:00:00.000Z', title: LONG, sphereId: 's', polarity: 'positive', cadence: { type: 'daily' }, xpPerCheckIn: 5, coinPenalty: 0, currentStreak: 0, bestStreak: 0, freezesLeft: 1, checkIns: [], isArchived: false }] })), /habits row 1: title is longer than 200/],
    ['a recurrence line of 200,000 values', JSON.stringify(backup({ blocks: [block({ recurrenceRule: `RRULE:FREQ=DAILY\nRDATE;VALUE=DATE:${dates(200_000)}` })] })), new RegExp(`blocks row 1: recurrenceRule is longer than ${MAX_RECURRENCE_TEXT}`)],
    ['an XP of 1e308', JSON.stringify(backup({ tasks: [task({ xp: 1e308 })] })), /tasks row 1: xp has a bad value/],
    ['an XP of 2^63', `{"ledger":[],"tasks":[${JSON.stringify(task({})).replace('"xp":10', '"xp":9223372036854775808')}]}`, /tasks row 1: xp has a bad value/],
    ['NaN in the JSON', '{"ledger":[],"tasks":[{"xp":NaN}]}', /not JSON/],
    ['a text of more than the import takes', 'x'.repeat(50_000_001), /too large/],
  ];
  it.each(CASES)('%s is refused with a reason naming it, and the current data stays', async (_what, text, reason) => {
    const h = await setupStore();
    h.store.getState().addTask({ title: 'mine' });
    await h.flush();
    expect(await h.store.getState().importState(text)).toBe('invalid');
    expect(lastImportRefusal()).toMatch(reason);
    expect(h.store.getState().tasks.map((t) => t.title)).toEqual(['mine']);
    expect(h.store.getState().dbError).toBeNull();
  });

  it.each([
    ['-0 as an XP', task({ xp: -0 }), { title: 'ok', xp: 0 }],
    ['a lone surrogate and a NUL in a title', task({ title: 'half \ud83d and \u0000' }), { title: 'half \ufffd and \ufffd' }],
    ['a line separator in a title', task({ title: 'a\u2028b' }), { title: 'a\u2028b' }],
  ])('%s is taken, and written', async (_what, row, stored) => {
    const h = await setupStore();
    expect(await h.store.getState().importState(JSON.stringify(backup({ tasks: [row] })))).toBe('ok');
    await h.flush();
    expect((await h.db.rows('select title, xp from tasks'))[0]).toMatchObject(stored);
  });
});
