// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { taskDueLabel, type DueContext } from '@/components/task/dueLabel';
import { TaskCard, useStickyCompleted, type TaskCardTask } from '@/components/task/TaskCard';
import { UiProvider } from '@/components/UiContext';
import { endOfLogicalDay } from '@/rules/dates';

vi.mock('react-native-svg', () => import('./svgStub'));
// First renders pay for React Native Web's style set-up; on a loaded machine that passes the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
afterEach(cleanup);

const local = (y: number, m: number, d: number, h = 0, mi = 0) => new Date(y, m - 1, d, h, mi).toISOString();
const task = (over: Partial<TaskCardTask> = {}): TaskCardTask => ({
  id: 't1', title: 'Write report', status: 'open', kind: 'single', difficulty: 'easy', xp: 15,
  checkIns: [], currentCount: 0, ...over,
});
const ctx = (todayKey: string, over: Partial<DueContext> = {}): DueContext => ({ dayStartHour: 4, todayKey, locale: 'en', timeFormat: '24h', ...over });
const label = (t: Partial<TaskCardTask>, c: DueContext) => taskDueLabel(task(t), c);

describe('due label', () => {
  it.each([
    ['overdue two days', { deadline: local(2026, 3, 8, 15) }, ctx('2026-03-10'), 'Overdue 2 days', 'danger'],
    ['overdue in Russian', { deadline: local(2026, 3, 5, 15) }, ctx('2026-03-10', { locale: 'ru' }), 'Просрочено на 5 дней', 'danger'],
    ['overdue in German', { deadline: local(2026, 3, 9, 15) }, ctx('2026-03-10', { locale: 'de' }), '1 Tag überfällig', 'danger'],
    ['done yesterday', { status: 'done', deadline: local(2026, 3, 9, 15) }, ctx('2026-03-10'), 'Yesterday', 'neutral'],
    ['done a week ago', { status: 'done', deadline: local(2026, 3, 3, 15) }, ctx('2026-03-10'), 'Due 3 Mar, 15:00', 'neutral'],
    ['whole day today', { deadline: endOfLogicalDay('2026-03-10', 4) }, ctx('2026-03-10'), 'Today', 'neutral'],
    ['at 15:00 today', { deadline: local(2026, 3, 10, 15) }, ctx('2026-03-10'), 'Due 15:00', 'neutral'],
    ['at 15:00 today, 12-hour', { deadline: local(2026, 3, 10, 15) }, ctx('2026-03-10', { timeFormat: '12h' }), 'Due 3:00 PM', 'neutral'],
    ['02:00 belongs to the day before', { deadline: local(2026, 3, 10, 2) }, ctx('2026-03-08'), 'Tomorrow', 'neutral'],
    ['02:00 shows its calendar date', { deadline: local(2026, 3, 10, 2) }, ctx('2026-03-05'), 'Due 10 Mar, 02:00', 'neutral'],
    ['missed slot', { scheduledStart: local(2026, 3, 9, 10) }, ctx('2026-03-10'), 'Missed slot · 9 Mar 10:00', 'danger'],
  ] as const)('%s', (_n, t, c, text, tone) => expect(label(t, c)).toEqual({ text, tone }));

  it('shows no label for a done missed slot, a streak slot or nothing at all', () => {
    expect(label({ status: 'done', scheduledStart: local(2026, 3, 9, 10) }, ctx('2026-03-10'))).toBeNull();
    expect(label({ kind: 'streak', scheduledStart: local(2026, 3, 9, 10) }, ctx('2026-03-10'))).toBeNull();
    expect(label({}, ctx('2026-03-10'))).toBeNull();
    expect(label({ deadline: 'not a date' }, ctx('2026-03-10'))).toBeNull();
  });

  // A date-only deadline is stored as the last minute of its logical day, which may lie on the next date.
  it.each([0, 4, 6, 23])('a date-only deadline shows its own day without a time (day start %i)', (dayStartHour) => {
    const deadline = endOfLogicalDay('2026-03-12', dayStartHour);
    expect(label({ deadline }, ctx('2026-03-01', { dayStartHour }))).toEqual({ text: 'Due 12 Mar', tone: 'neutral' });
    expect(label({ deadline }, ctx('2026-03-12', { dayStartHour }))?.text).toBe('Today');
    expect(label({ deadline }, ctx('2026-03-11', { dayStartHour }))?.text).toBe('Tomorrow');
    expect(label({ deadline }, ctx('2026-03-14', { dayStartHour }))?.text).toBe('Overdue 2 days');
  });
});

describe('TaskCard', () => {
  const actions = () => ({ completeTask: vi.fn(), reopenTask: vi.fn(), checkInStreak: vi.fn(() => undefined) });
  const renderCard = (t: Partial<TaskCardTask>, extra: Record<string, unknown> = {}) => {
    const a = actions();
    const navigate = vi.fn();
    render(
      <UiProvider navigate={navigate}>
        <TaskCard task={task(t)} spheres={[{ id: 's1', name: 'Health', colorKey: 'health' }]} todayKey="2026-03-10" actions={a} {...extra} />
      </UiProvider>,
    );
    return { a, navigate };
  };

  it('shows title, area, difficulty, due label and XP, and opens the task', () => {
    const { navigate } = renderCard({ sphereId: 's1', deadline: local(2026, 3, 10, 15) });
    for (const text of ['Write report', 'Health', 'Easy', 'Due 15:00', '+15 XP']) expect(screen.getByText(text)).toBeTruthy();
    fireEvent.click(screen.getByText('Write report'));
    expect(navigate).toHaveBeenCalledWith('/tasks/t1');
  });

  it('completes an easy task at once, asks about a hard one when the prompt is on', () => {
    let r = renderCard({});
    fireEvent.click(screen.getByRole('checkbox'));
    expect(r.a.completeTask).toHaveBeenCalledWith('t1');
    cleanup();

    r = renderCard({ difficulty: 'hard' }, { qualityPromptEnabled: true });
    fireEvent.click(screen.getByRole('checkbox'));
    expect(r.a.completeTask).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Great'));
    expect(r.a.completeTask).toHaveBeenCalledWith('t1', 'great');
    cleanup();

    // The question has no dismissal: the backdrop leaves it open, Escape is Skip.
    r = renderCard({ difficulty: 'hard' }, { qualityPromptEnabled: true });
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(document.querySelector('[data-backdrop]')!);
    expect(screen.getByRole('dialog', { name: 'How did it go?' })).toBeTruthy();
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(r.a.completeTask).toHaveBeenCalledWith('t1', undefined);
    expect(screen.queryByRole('dialog')).toBeNull();
    cleanup();

    r = renderCard({ difficulty: 'hard' });
    fireEvent.click(screen.getByRole('checkbox'));
    expect(r.a.completeTask).toHaveBeenCalledWith('t1');
  });

  it('leaves the checkbox to onToggle when given, reopens a done task', () => {
    const onToggle = vi.fn();
    let r = renderCard({}, { onToggle });
    fireEvent.click(screen.getByRole('checkbox'));
    expect(onToggle).toHaveBeenCalled();
    expect(r.a.completeTask).not.toHaveBeenCalled();
    cleanup();
    r = renderCard({ status: 'done' });
    fireEvent.click(screen.getByRole('checkbox'));
    expect(r.a.reopenTask).toHaveBeenCalledWith('t1');
  });

  it('notes a streak already checked in today for 2.5 s', () => {
    vi.useFakeTimers();
    try {
      const r = renderCard({ kind: 'streak', targetCount: 10, currentCount: 3, checkIns: ['2026-03-10'] });
      expect(screen.getByText('3 / 10')).toBeTruthy();
      fireEvent.click(screen.getByRole('checkbox'));
      expect(r.a.checkInStreak).toHaveBeenCalledWith('t1');
      expect(screen.getByText('Already checked in today, the next one counts tomorrow')).toBeTruthy();
      act(() => vi.advanceTimersByTime(2500));
      expect(screen.queryByText('Already checked in today, the next one counts tomorrow')).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('useStickyCompleted', () => {
  it('keeps completed tasks after the visible ones, drops deleted and filtered ones', () => {
    const a = { id: 'a', status: 'open' };
    const b = { id: 'b', status: 'open' };
    const c = { id: 'c', status: 'open' };
    const { result, rerender } = renderHook(({ visible, all }) => useStickyCompleted(visible, all), {
      initialProps: { visible: [a, b, c], all: [a, b, c] },
    });
    expect(result.current.map((x) => x.id)).toEqual(['a', 'b', 'c']);
    const bDone = { ...b, status: 'done' };
    const props = { visible: [a, c], all: [a, bDone, c] };
    rerender(props);
    expect(result.current.map((x) => x.id)).toEqual(['a', 'c', 'b']);
    // A render with the same lists keeps the same list object (a windowed list keeps its rows).
    const kept = result.current;
    rerender({ ...props });
    expect(result.current).toBe(kept);
    // c filtered away while still open, a deleted: neither comes back.
    rerender({ visible: [], all: [bDone, c] });
    expect(result.current.map((x) => x.id)).toEqual(['b']);
  });

  it('follows completions one after another, a reopened row, a new one and a list that shows done rows', () => {
    const open = (id: string) => ({ id, status: 'open' });
    const done = (x: { id: string }) => ({ ...x, status: 'done' });
    const [a, b, c, d] = ['a', 'b', 'c', 'd'].map(open);
    const { result, rerender } = renderHook(({ visible, all }) => useStickyCompleted(visible, all), {
      initialProps: { visible: [a, b, c, d], all: [a, b, c, d] },
    });
    const ids = () => result.current.map((x) => `${x.id}${x.status === 'done' ? '*' : ''}`);
    const [bD, cD, dD] = [b, c, d].map(done);
    const b2 = open('b');
    const e = open('e');
    const steps: [{ id: string; status: string }[], { id: string; status: string }[], string[]][] = [
      [[a, c, d], [a, bD, c, d], ['a', 'c', 'd', 'b*']],
      [[a, d], [a, bD, cD, d], ['a', 'd', 'b*', 'c*']],
      [[a, b2, d], [a, b2, cD, d], ['a', 'b', 'd', 'c*']],
      [[a, b2, d, e], [a, b2, cD, d, e], ['a', 'b', 'd', 'e', 'c*']],
      [[a, b2], [a, b2, cD, dD, e], ['a', 'b', 'c*', 'd*']],
      [[a, dD], [a, b2, cD, dD, e], ['a', 'd*', 'c*']],
    ];
    for (const [visible, all, want] of steps) {
      rerender({ visible, all });
      expect(ids()).toEqual(want);
    }
  });
});
