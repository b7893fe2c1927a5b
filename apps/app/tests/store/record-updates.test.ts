// The update every family shares: refusals before anything changes, and a cleared field gone from
// the store and NULL on disk.
import { beforeEach, describe, expect, test, vi } from 'vitest';
import { setupStore, type Harness } from './harness';
import type { AppState } from '@/store';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

let h: Harness;
beforeEach(async () => {
  h = await setupStore();
});
const st = () => h.store.getState();
const idOf = (r: unknown) => (r as { id: string }).id;

interface Case {
  family: string;
  table: string;
  make(s: AppState): string;
  update(s: AppState, id: string, patch: object): unknown;
  bad: object;
  missingRef?: object;
  cleared?: [field: string, column: string];
}
const sphere = (s: AppState) => s.spheres[0].id;
const goal = (s: AppState) => idOf(s.addGoal({ title: 'g', primarySphereId: sphere(s), description: 'd' } as never));
const plan = (s: AppState) => idOf(s.addPlan({ goalId: goal(s), title: 'p', description: 'd' } as never));
const cases: Case[] = [
  { family: 'goal', table: 'goals', make: goal, update: (s, id, p) => s.updateGoal(id, p), bad: { bonusXp: -1 },
    missingRef: { primarySphereId: 'nope' }, cleared: ['description', 'description'] },
  { family: 'plan', table: 'plans', make: plan, update: (s, id, p) => s.updatePlan(id, p), bad: { status: 'x' },
    missingRef: { goalId: 'nope' }, cleared: ['description', 'description'] },
  { family: 'stage', table: 'stages', make: (s) => idOf(s.addStage({ planId: plan(s), title: 's', deadline: '2030-01-01T00:00:00.000Z' })),
    update: (s, id, p) => s.updateStage(id, p), bad: { order: 1.5 }, missingRef: { planId: 'nope' }, cleared: ['deadline', 'deadline'] },
  { family: 'habit', table: 'habits', make: (s) => idOf(s.addHabit({ title: 'h', sphereId: sphere(s), goalId: goal(s) } as never)),
    update: (s, id, p) => s.updateHabit(id, p), bad: { xpPerCheckIn: 'x' }, missingRef: { goalId: 'nope' }, cleared: ['goalId', 'goal_id'] },
  { family: 'task', table: 'tasks', make: (s) => idOf(s.addTask({ title: 't', notes: 'n' })), update: (s, id, p) => s.updateTask(id, p),
    bad: { kind: 'x' }, missingRef: { sphereId: 'nope' }, cleared: ['notes', 'notes'] },
  { family: 'reward', table: 'rewards', make: (s) => idOf(s.addReward({ title: 'r', category: 'bonus', cost: 5 } as never)),
    update: (s, id, p) => s.updateReward(id, p), bad: { cost: -3 } },
  { family: 'calendar', table: 'calendars', make: (s) => idOf(s.addCalendar({ name: 'c', colorKey: 'blue', googleCalendarId: 'g' })),
    update: (s, id, p) => s.updateCalendar(id, p), bad: { name: 7 } },
];

describe.each(cases)('$family update', (c) => {
  test('an unknown id, a bad value, a change of id and a missing reference are refused and change nothing', async () => {
    const id = c.make(st());
    await h.flush();
    const before = JSON.stringify(st());
    expect(c.update(st(), 'nope', { title: 'x' })).toBe('not-found');
    expect(c.update(st(), id, c.bad)).toBe('invalid');
    expect(c.update(st(), id, { id: 'other' })).toBe('invalid');
    if (c.missingRef) expect(c.update(st(), id, c.missingRef)).toBe('not-found');
    expect(JSON.stringify(st())).toBe(before);
  });

  test.runIf(!!c.cleared)('a field given as undefined is cleared in the store and written as NULL', async () => {
    const [field, column] = c.cleared!;
    const id = c.make(st());
    expect(c.update(st(), id, { [field]: undefined })).toBeUndefined();
    const rec = (st()[c.table as keyof AppState] as { id: string }[]).find((x) => x.id === id)!;
    expect(rec).not.toHaveProperty(field);
    await h.flush();
    expect(await h.db.rows(`select ${column} v, dirty from ${c.table} where id = ?`, [id])).toEqual([{ v: null, dirty: 1 }]);
  });
});
