import { describe, expect, it } from 'vitest';
import { paletteRows } from '@/chrome/palette';
import type { Goal, Habit, Task } from '@/rules/types';

const task = (id: string, title: string, extra: Partial<Task> = {}) =>
  ({ id, title, status: 'open', difficulty: 'easy', xp: 10, ...extra }) as Task;
const base = { query: '', locale: 'en' as const, tasks: [] as Task[], habits: [] as Habit[], goals: [] as Goal[], today: '2026-03-10', dayStartHour: 4, apple: false };

describe('command palette rows', () => {
  it('lists only the actions for an empty query', () => {
    const rows = paletteRows(base);
    expect(rows.map((r) => r.title)).toEqual([
      'Go to Today', 'Go to Tasks', 'Go to Schedule', 'Go to Habits', 'Go to Goals', 'Go to Rewards', 'Go to Stats', 'Go to Agent',
      'Go to Archive', 'Go to Settings', 'New task', 'Keyboard shortcuts',
    ]);
    expect(rows[0].keyHint).toBe('G T');
  });

  it('searches the trimmed word and offers to create it', () => {
    const rows = paletteRows({ ...base, query: '  zebra  ' });
    expect(rows.map((r) => r.key)).toEqual(['create']);
    expect(rows[0].title).toBe('Create task "zebra"');
    expect(rows[0].action).toEqual({ kind: 'create', title: 'zebra' });
  });

  it('orders open tasks first, skips subtasks and archived items, and notes due days', () => {
    const tasks = [
      task('d1', 'run a', { status: 'done' }), task('d2', 'run b', { status: 'done' }),
      task('o1', 'run c', { deadline: '2026-03-09T12:00:00' }), task('o2', 'run d', { deadline: '2026-03-10T12:00:00' }),
      task('o3', 'run e'), task('o4', 'run f'), task('sub', 'run sub', { parentTaskId: 'o1' }), task('arc', 'run old', { status: 'archived' }),
    ];
    const rows = paletteRows({ ...base, query: 'run', tasks }).filter((r) => r.group === 'tasks');
    expect(rows.map((r) => r.key)).toEqual(['task:o1', 'task:o2', 'task:o3', 'task:o4', 'task:d1']);
    expect(rows[0].due).toEqual({ text: 'Overdue 1 day', overdue: true });
    expect(rows[1].due).toEqual({ text: 'Today', overdue: false });
    expect(rows[4]).toMatchObject({ meta: 'Done', xp: undefined, check: true });
    expect(rows[2]).toMatchObject({ meta: 'Easy', xp: 10 });
  });

  it('puts habits before goals, five at most, with streaks', () => {
    const habits = [1, 2, 3, 4].map((i) => ({ id: `h${i}`, title: `walk ${i}`, isArchived: false, currentStreak: i === 1 ? 3 : 0 }) as Habit);
    const goals = [1, 2].map((i) => ({ id: `g${i}`, title: `walk goal ${i}`, status: 'active' }) as Goal);
    const rows = paletteRows({ ...base, query: 'walk', habits, goals }).filter((r) => r.group === 'habitsGoals');
    expect(rows.map((r) => r.key)).toEqual(['habit:h1', 'habit:h2', 'habit:h3', 'habit:h4', 'goal:g1']);
    expect(rows[0].meta).toBe('Habit · 3-day streak');
  });

  it('follows the word order of the locale', () => {
    const de = paletteRows({ ...base, locale: 'de', query: 'x', tasks: [task('t', 'x', { deadline: '2026-03-08T12:00:00' })] });
    expect(de[0].due?.text).toBe('2 Tage überfällig');
    expect(de.at(-1)?.title).toBe('Aufgabe »x« erstellen');
    const ru = paletteRows({ ...base, locale: 'ru', query: 'x', tasks: [task('t', 'x', { deadline: '2026-03-05T12:00:00' })] });
    expect(ru[0].due?.text).toBe('Просрочено на 5 дней');
  });
});
