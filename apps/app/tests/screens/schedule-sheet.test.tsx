// @vitest-environment jsdom
// The phone's task sheet: the first start of a day, a new day resetting it until the user changes it, the rest
// overlap line, a typed start, and what "Schedule" hands on.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { isoAt } from '@/rules';
import type { Block, Task } from '@/rules/types';
import { ScheduleTaskSheet } from '@/screens/schedule/TaskSheet';
import { prepareItems } from '@/screens/schedule/grid';

vi.mock('react-native-svg', () => import('../components/svgStub'));

const T0 = '2026-03-01T08:00:00.000Z';
const task = (id: string, title: string, extra: Partial<Task> = {}) =>
  ({ id, title, status: 'open', kind: 'one_off', xp: 20, createdAt: T0, updatedAt: T0, ...extra }) as Task;
// A rest block from 09:00 to 10:00 on Thursday 12 March.
const rest = { id: 'r1', type: 'rest', title: 'Rest', start: isoAt('2026-03-12', 9, 0, 4), end: isoAt('2026-03-12', 10, 0, 4), isRecurring: false, createdAt: T0, updatedAt: T0 } as Block;

beforeAll(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 2, 10, 10, 0));
});
afterAll(() => {
  cleanup();
  vi.useRealTimers();
});

it('starts at the first free hour, keeps a changed start across days, and schedules the typed time', () => {
  const dayContent = (day: string) => {
    const b = prepareItems({ blocks: [rest], tasks: [], habits: [], todayKey: '2026-03-10', dayStartHour: 4, restLabel: 'Rest', busyLabel: 'Busy', colorOf: () => '#000' });
    return { items: b.itemsForDay(day), blocks: [rest] };
  };
  const onSchedule = vi.fn();
  const tasks = [task('t1', 'Draft', { estimatedMinutes: 90 }), task('t2', 'Call')];
  render(
    <UiProvider locale="en">
      <ScheduleTaskSheet open onClose={() => {}} tasks={tasks} anchor="2026-03-10" todayKey="2026-03-10" dayStartHour={4} dayContent={dayContent} onSchedule={onSchedule} />
    </UiProvider>,
  );
  screen.getByRole('button', { name: 'Call, 1h · +20 XP' });
  fireEvent.click(screen.getByRole('button', { name: 'Draft, 1h 30m · +20 XP' }));
  const from = () => (screen.getByLabelText('From') as HTMLInputElement).value;
  expect(from()).toBe('11:00');
  screen.getByText('Tuesday, 10 March, 11:00 - 12:30');
  screen.getByText("1h 30m, from the task's estimate");

  const pick = (key: string) => {
    fireEvent.click(screen.getByRole('button', { name: /^On, / }));
    fireEvent.click(document.querySelector(`[data-pick-day="${key}"]`)!);
  };
  // Another day: from 09:00, past the rest block.
  pick('2026-03-12');
  expect(from()).toBe('10:00');
  expect(screen.queryByText('Overlaps a rest block')).toBeNull();
  fireEvent.click(screen.getByRole('button', { name: 'Start 15 minutes earlier' }));
  expect(from()).toBe('9:45');
  screen.getByText('Overlaps a rest block');
  // Changed by the user: a new day keeps it.
  pick('2026-03-11');
  expect(from()).toBe('9:45');
  fireEvent.change(screen.getByLabelText('From'), { target: { value: '16:3a0' } });
  expect(from()).toBe('16:30');
  fireEvent.click(screen.getByRole('button', { name: 'Schedule' }));
  expect(onSchedule).toHaveBeenCalledWith('t1', '2026-03-11', isoAt('2026-03-11', 16, 30, 4));
});

it('says so when no task is unscheduled', () => {
  cleanup();
  render(
    <UiProvider locale="en">
      <ScheduleTaskSheet open onClose={() => {}} tasks={[]} anchor="2026-03-10" todayKey="2026-03-10" dayStartHour={4} dayContent={() => ({ items: [], blocks: [] })} onSchedule={() => {}} />
    </UiProvider>,
  );
  screen.getByText('No unscheduled tasks');
});
