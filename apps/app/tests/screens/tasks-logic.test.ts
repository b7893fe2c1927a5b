import { describe, expect, it } from 'vitest';
import { dayKeyOf, isEndOfLogicalDay } from '@/rules';
import type { Task } from '@/rules/types';
import { completionMessage } from '@/screens/shared/logic';
import { canSubmit, checkStep, dueLists, formErrors, instantText, readTypedDateTime, ruleText, taskInputOf, touched, xpValue, type TaskForm } from '@/screens/tasks/logic';

const local = (iso: string) => {
  const d = new Date(iso);
  return [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes()];
};

const form = (patch: Partial<TaskForm> = {}): TaskForm => ({
  title: '', kind: 'single', link: 'none', sphereId: null, difficulty: 'medium', xpText: '25', deadlineText: '', streakTargetText: '', streakMode: 'cumulative',
  repeat: 'daily', pickedDays: [false, false, false, false, false, false, false], monthlyDay: 5, startText: '', estimateText: '', priority: 'normal', notes: '', ...patch,
});

describe('typed dates', () => {
  it.each([
    ['05.03.2026 18:00', [2026, 3, 5, 18, 0]],
    ['05.03.2026, 18:00', [2026, 3, 5, 18, 0]],
    ['  05.03.2026   18:00 ', [2026, 3, 5, 18, 0]],
    ['05.03.2026', [2026, 3, 5, 23, 59]],
    ['31.02.2026 10:00', null],
    ['05.03.2026 24:00', null],
    ['5.3.2026 18:00', null],
    ['tomorrow', null],
    ['', null],
  ])('%j', (text, want) => {
    const v = readTypedDateTime(text);
    expect(v === null ? null : local(v)).toEqual(want);
  });
});

describe('new-task form values', () => {
  it.each([
    ['empty title', form(), false],
    ['blank title', form({ title: '   ' }), false],
    ['title', form({ title: 'Call' }), true],
    ['streak without target', form({ title: 'Run', kind: 'streak' }), false],
    ['streak target 0', form({ title: 'Run', kind: 'streak', streakTargetText: '0' }), false],
    ['streak target 20', form({ title: 'Run', kind: 'streak', streakTargetText: '20x' }), true],
  ])('can submit: %s', (_n, f, ok) => expect(canSubmit(f)).toBe(ok));

  it('a date typed but unreadable is a field error; blank is not', () => {
    expect(formErrors(form({ deadlineText: '31.02.2026 10:00' }))).toEqual({ deadline: 'noSuchDate' });
    expect(formErrors(form({ deadlineText: '05.03.2026 25:10' }))).toEqual({ deadline: 'noSuchDate' });
    expect(formErrors(form({ startText: 'soon', deadlineText: '05.03.2026 18:00' }))).toEqual({ start: 'format' });
    expect(formErrors(form({ deadlineText: '  ' }))).toEqual({});
    expect(formErrors(form({ deadlineText: '05.03.2026' }))).toEqual({});
  });

  it('a date without a time is a date-only deadline, the end of its logical day, and shows as a date again', () => {
    const at = readTypedDateTime('10.03.2026', 4)!;
    expect(isEndOfLogicalDay(at, 4)).toBe(true);
    expect(dayKeyOf(at, 4)).toBe('2026-03-10');
    expect(instantText(at, 4)).toBe('10.03.2026');
    expect(dayKeyOf(readTypedDateTime('10.03.2026', 4, 'start')!, 4)).toBe('2026-03-10');
    expect(instantText(readTypedDateTime('10.03.2026 09:30')!, 4)).toBe('10.03.2026 09:30');
  });

  it('only typed text counts as touched', () => {
    expect(touched(form({ title: ' ', difficulty: 'epic', kind: 'streak' }))).toBe(false);
    expect(touched(form({ notes: 'x' }))).toBe(true);
  });

  it('xp, estimate, rule and the fields of the submitted kind', () => {
    expect(['30', '-5', 'abc', '12abc'].map(xpValue)).toEqual([30, 0, 0, 12]);
    expect(ruleText('custom', [true, false, false, false, true, false, false], 1)).toBe('mon,fri');
    expect(ruleText('custom', [false, false, false, false, false, false, false], 1)).toBe('daily');
    const input = taskInputOf(form({ title: '  Call  ', kind: 'single', streakTargetText: '5', estimateText: '2000', link: 'stage:s1' }), null);
    expect(input).toMatchObject({ title: 'Call', kind: 'single', stageId: 's1', goalId: undefined, estimatedMinutes: 1440, targetCount: undefined, recurrenceRule: undefined });
    expect(taskInputOf(form({ title: 'x', estimateText: '0' }), null).estimatedMinutes).toBeUndefined();
  });

  it('step check verdicts', () => {
    const base = { linked: true, difficulty: 'hard' as const, hasWhen: true, confirmed: [] as string[] };
    expect(checkStep(base).tone).toBe('fair');
    expect(checkStep({ ...base, confirmed: ['firstMove'] }).tone).toBe('good');
    expect(checkStep({ ...base, confirmed: ['firstMove'], difficulty: 'epic' }).tone).toBe('fair');
    expect(checkStep({ linked: false, difficulty: 'epic', hasWhen: false, confirmed: [] }).tone).toBe('weak');
  });
});

describe('lists', () => {
  const task = (id: string, kind: Task['kind'], deadline?: string) => ({ id, kind, deadline, createdAt: `2026-01-0${id.length}T00:00:00Z`, status: 'open' }) as Task;
  it('streak tasks the store leaves in No date (no deadline, or a later one) are listed under Today, sorted by due key', () => {
    const later = task('ss', 'streak', '2026-04-01T20:00:00Z');
    const l = dueLists({ overdue: [], today: [task('b', 'single', '2026-03-09T20:00:00Z')], upcoming: [], noDate: [task('s', 'streak'), later, task('n', 'single')] }, () => true);
    expect(l.today.map((x) => x.id)).toEqual(['s', 'b', 'ss']);
    expect(l.noDate.map((x) => x.id)).toEqual(['n']);
  });
});

describe('completion messages', () => {
  const r = (p: object) => ({ xpPaid: 0, xpHeld: 0, coinsPaid: 0, levelBefore: 1, levelAfter: 1, leveledUp: false, streakJustCompleted: false, ...p });
  it.each([
    ['paid', r({ xpPaid: 20, xpHeld: 20 }), 40, { kind: 'xp', text: '+40 XP' }],
    ['level up', r({ xpPaid: 25, leveledUp: true, levelAfter: 2 }), 25, { kind: 'levelUp', level: 2 }],
    ['paid earlier, nothing now', r({}), 25, { kind: 'notPaid' }],
    ['a task worth nothing', r({}), 0, { kind: 'xp', text: '+0 XP' }],
  ])('%s', (_n, res, xp, want) => expect(completionMessage(res, xp)).toEqual(want));
});
