// The goal screens' pure rules: the goal check, grouping, the form's readings, stage order and gating,
// and what a restore or a deletion costs.
import { describe, expect, it } from 'vitest';
import type { Goal, LedgerEntry, Stage } from '@/rules/types';
import {
  checkGoal, deadlineProblem, goalCheckVerdict, groupGoalsBySphere, heldOfStages, moveStage, newGoalBonus, newGoalProblems, orderedStages, planHeader,
  readBonus, readDeadline, restoreTakesBack, stageLocked, timeBar, titleProblem,
} from '@/screens/goals/logic';

describe('goal check', () => {
  const base = { title: 'Get fit', description: '', hasDeadline: false, stageCount: 0, confirmed: [] as string[] };
  it.each([
    ['a digit in the title meets the finish line', { title: 'Run 21 km' }, ['finishLine']],
    ['a digit in the description counts too', { description: 'sub 2 h' }, ['finishLine']],
    ['ticking stands in for a digit', { confirmed: ['finishLine'] }, ['finishLine']],
    ['19 characters are not a reason', { description: '  abcdefghijklmnopqrs  ' }, []],
    ['20 characters are', { description: 'abcdefghijklmnopqrst' }, ['why']],
    ['in your hands only when ticked', { confirmed: ['inYourHands'] }, ['inYourHands']],
    ['a date and a stage', { hasDeadline: true, stageCount: 1 }, ['date', 'firstStage']],
    ['an unknown tick changes nothing', { confirmed: ['date'] }, []],
  ])('%s', (_n, patch, okIds) => {
    const items = checkGoal({ ...base, ...patch });
    expect(items.map((i) => i.id)).toEqual(['finishLine', 'date', 'why', 'inYourHands', 'firstStage']);
    expect(items.filter((i) => i.ok).map((i) => i.id)).toEqual(okIds);
    expect(items.filter((i) => i.manual).map((i) => i.id)).toEqual(['finishLine', 'inYourHands']);
  });

  it.each([
    [5, 'ready'], [4, 'sharpen'], [3, 'sharpen'], [2, 'vague'], [0, 'vague'],
  ])('%i of five ok → %s', (n, verdict) => {
    expect(goalCheckVerdict(Array.from({ length: 5 }, (_, i) => ({ ok: i < n })))).toBe(verdict);
  });
});

describe('grouping by life area', () => {
  const sphere = (id: string, name: string) => ({ id, name, colorKey: 'health' as const });
  const goal = (id: string, primarySphereId: string, createdAt: string) => ({ id, primarySphereId, createdAt }) as Goal;
  it('same-named areas share the first one\'s group, newest first; a deleted area goes last under none', () => {
    const spheres = [sphere('a', 'Health'), sphere('b', 'Career'), sphere('c', '  health ')];
    const goals = [goal('g1', 'c', '2026-01-01'), goal('g2', 'gone', '2026-01-05'), goal('g3', 'a', '2026-01-02'), goal('g4', 'b', '2026-01-03')];
    const groups = groupGoalsBySphere(goals, spheres);
    expect(groups.map((g) => [g.id, g.goals.map((x) => x.id)])).toEqual([['a', ['g3', 'g1']], ['b', ['g4']], ['none', ['g2']]]);
    expect(groups[2].sphere).toBeNull();
  });
});

describe('form readings', () => {
  it.each([
    ['', { value: 0, problem: null }], ['  25 ', { value: 25, problem: null }], ['-5', { value: 0, problem: 'notWhole' }],
    ['1e9', { value: 0, problem: 'notWhole' }], ['12abc', { value: 0, problem: 'notWhole' }], ['2.5', { value: 0, problem: 'notWhole' }],
    ['1000000', { value: 1_000_000, problem: null }], ['1000001', { value: 0, problem: 'tooLarge' }],
  ])('bonus %j', (text, out) => expect(readBonus(text)).toEqual(out));

  // The new-goal form reads any bonus text and takes a past date; only a missing title or area, or a date
  // that does not read, holds it back.
  const fields = { title: 'Run 21 km', primary: 'a', dated: false, deadlineText: '', bonusText: '' };
  it.each([
    ['a plain number', { bonusText: '25' }, 25, true],
    ['a number with text after it', { bonusText: '12abc' }, 12, true],
    ['a negative number', { bonusText: '-5' }, 0, true],
    ['no number at all', { bonusText: 'abc' }, 0, true],
    ['blanks and a sign', { bonusText: ' +7 ' }, 7, true],
    ['an exponent', { bonusText: '1e9' }, 1, true],
    ['a past deadline', { dated: true, deadlineText: '09.03.2026' }, 0, true],
    ['a deadline that does not read', { dated: true, deadlineText: '9.3.2026' }, 0, false],
    ['no title', { title: '  ' }, 0, false],
    ['no life area', { primary: '' }, 0, false],
    ['more than the store keeps', { bonusText: '1000001' }, 1_000_001, false],
  ])('new goal with %s', (_n, patch, bonus, allowed) => {
    const v = { ...fields, ...patch };
    expect(newGoalBonus(v.bonusText)).toBe(bonus);
    expect(Object.values(newGoalProblems(v, '2026-03-10', 4)).every((p) => p === null)).toBe(allowed);
  });

  it.each([
    ['', 'empty'], ['   ', 'empty'], ['a'.repeat(200), null], ['a'.repeat(10_000), 'tooLong'],
  ])('title of %#', (text, out) => expect(titleProblem(text)).toBe(out));

  it('reads DD.MM.YYYY as local noon and refuses other shapes', () => {
    const iso = readDeadline(' 05.03.2026 ')!;
    expect(new Date(iso).getDate()).toBe(5);
    expect(new Date(iso).getHours()).toBe(12);
    for (const bad of ['1.2.2026', '31.02.2026', '2026-03-05', '05.03.26']) expect(readDeadline(bad)).toBeNull();
  });

  it.each([
    ['off', false, '', null],
    ['on and unreadable', true, '1.2.2026', 'invalid'],
    ['yesterday', true, '09.03.2026', 'past'],
    ['today', true, '10.03.2026', null],
    ['a stored past date kept as it was', true, '01.03.2026', null],
  ])('deadline %s', (_n, dated, text, out) => {
    expect(deadlineProblem(dated, text, '2026-03-10', 4, '2026-03-01T11:00:00.000Z')).toBe(out);
  });
});

describe('stage order and gating', () => {
  const st = (id: string, order: number, status: Stage['status'] = 'pending', gating: Stage['gating'] = 'parallel', createdAt = '2026-01-01') =>
    ({ id, planId: 'p', order, status, gating, createdAt }) as Stage;

  it('equal orders from two devices fall back to creation time and id, the same on every device', () => {
    const a = st('a', 1, 'pending', 'parallel', '2026-01-02');
    const b = st('b', 1, 'pending', 'parallel', '2026-01-01');
    const c = st('c', 1, 'pending', 'parallel', '2026-01-01');
    const z = st('z', 0);
    expect(orderedStages([a, c, z, b, { ...st('x', 0), planId: 'other' }], 'p').map((s) => s.id)).toEqual(['z', 'b', 'c', 'a']);
    expect(orderedStages([b, a, z, c], 'p').map((s) => s.id)).toEqual(['z', 'b', 'c', 'a']);
  });

  it.each([
    ['up in a clean list swaps two', [0, 1, 2], 'c', -1, [{ id: 'c', order: 1 }, { id: 'b', order: 2 }]],
    ['down renumbers a list with a tie from sync', [0, 1, 1], 'a', 1, [{ id: 'b', order: 0 }, { id: 'a', order: 1 }, { id: 'c', order: 2 }]],
    ['the first cannot move up', [0, 1, 2], 'a', -1, []],
    ['the last cannot move down', [0, 1, 2], 'c', 1, []],
  ])('move: %s', (_n, orders, id, dir, patches) => {
    const list = orderedStages(['a', 'b', 'c'].map((x, i) => st(x, orders[i], 'pending', 'parallel', `2026-01-0${i + 1}`)), 'p');
    expect(moveStage(list, id as string, dir as -1 | 1)).toEqual(patches);
  });

  it.each([
    ['sequential after an open stage is locked', ['completed', 'active', 'pending'], ['parallel', 'parallel', 'sequential'], [false, false, true]],
    ['sequential after a completed stage is open', ['completed', 'pending'], ['parallel', 'sequential'], [false, false]],
    ['parallel is never locked', ['active', 'pending'], ['parallel', 'parallel'], [false, false]],
    ['a sequential first stage is open', ['pending'], ['sequential'], [false]],
  ])('%s', (_n, statuses, gatings, locked) => {
    const list = statuses.map((s, i) => st(`s${i}`, i, s as Stage['status'], gatings[i] as Stage['gating']));
    expect(list.map((s) => stageLocked(s, list))).toEqual(locked);
  });

  it.each([
    ['Plan: Run', 'Run', 'Plan', 'Plan'], ['План: Run', 'Run', 'План', 'План'], ['Plan : Run', 'Run', 'Plan', 'Plan : Run'],
    ['Plan B', 'Run', 'Plan', 'Plan B'], ['Spring block', 'Run', 'Plan', 'Plan · Spring block'],
  ])('plan header of %j', (p, g, w, out) => expect(planHeader(p, g, w)).toBe(out));
});

describe('what restores and deletions cost', () => {
  const entry = (p: Partial<LedgerEntry>) => ({ id: Math.random().toString(36), occurredAt: '2026-01-01', updatedAt: '2026-01-01', xpDelta: 0, coinDelta: 0, status: 'paid', sourceType: 'task', sourceId: 'x', ...p }) as LedgerEntry;
  const goal = { id: 'g', completedAt: undefined as string | undefined };

  it('a goal never completed risks nothing; one completed names its unreversed bonus; a reversed one names 0', () => {
    expect(restoreTakesBack(goal, [], 100)).toBeNull();
    const bonus = entry({ id: 'b1', sourceType: 'goal', sourceId: 'g', xpDelta: 40, coinDelta: 8 });
    expect(restoreTakesBack(goal, [bonus], 100)).toEqual({ xp: 40, coins: 8 });
    const reversal = entry({ sourceType: 'reversal', sourceId: 'g', xpDelta: -40, coinDelta: -8, note: 'reversal:b1' });
    // Completed again after a restore, with the first bonus reversed: nothing of that first one is at stake.
    expect(restoreTakesBack({ ...goal, completedAt: '2026-01-02' }, [bonus, reversal], 100)).toEqual({ xp: 0, coins: 0 });
    // Coins already spent: the store keeps the bonus, so the dialog must not claim it back.
    expect(restoreTakesBack(goal, [bonus], 5)).toEqual({ xp: 0, coins: 0 });
  });

  it('held XP counts only held entries of the named stages', () => {
    const ledger = [
      entry({ status: 'held', note: 'stage:s1', xpDelta: 10 }), entry({ status: 'held', note: 'stage:s1', xpDelta: 20 }),
      entry({ status: 'held', note: 'stage:s2', xpDelta: 5 }), entry({ status: 'paid', note: 'stage:s1', xpDelta: 99 }),
    ];
    expect(heldOfStages(ledger, ['s1'])).toBe(30);
    expect(heldOfStages(ledger, ['s1', 's2'])).toBe(35);
    expect(heldOfStages(ledger, [])).toBe(0);
  });

  it.each([
    ['created on its deadline day, before it', '2026-03-10T12:00:00', '2026-03-10T12:00:00', '2026-03-09', 0],
    ['created on its deadline day, on it', '2026-03-10T12:00:00', '2026-03-10T12:00:00', '2026-03-10', 100],
    ['half way', '2026-03-01T12:00:00', '2026-03-11T12:00:00', '2026-03-06', 50],
    ['after the deadline', '2026-03-01T12:00:00', '2026-03-11T12:00:00', '2026-03-13', 100],
  ])('time bar: %s', (_n, created, deadline, today, out) => {
    expect(timeBar(new Date(created).toISOString(), new Date(deadline).toISOString(), today, 4)).toBe(out);
  });
});
