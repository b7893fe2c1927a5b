// @vitest-environment jsdom
// The completion flow and the form against the store's answers: actions are replaced in the store, so each
// case shows what the screen says for one kind of result.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Pressable, Text } from 'react-native';
import { UiProvider } from '@/components';
import type { Task } from '@/rules/types';
import { useAppStore, initialData } from '@/store';
import { NewTaskForm } from '@/screens/tasks/NewTaskForm';
import { TODAY_FLOW_TEXT, LIST_FLOW_TEXT } from '@/screens/shared/texts';
import { useCompletionFlow } from '@/screens/shared/useCompletionFlow';

vi.mock('react-native-svg', () => import('../components/svgStub'));
const params: Record<string, string> = {};
vi.mock('expo-router', () => ({ useLocalSearchParams: () => params, usePathname: () => '/tasks/new' }));

const base = { kind: 'single', difficulty: 'easy', xp: 15, status: 'open', title: 'Water the plants', subtasks: [], currentCount: 0, checkIns: [], createdAt: '2026-01-01T00:00:00Z' };
const task = (p: Partial<Task> = {}) => ({ id: 't1', ...base, ...p }) as Task;
const result = (p: object = {}) => ({ xpPaid: 15, xpHeld: 0, coinsPaid: 3, levelBefore: 1, levelAfter: 1, leveledUp: false, streakJustCompleted: false, ...p });

function Harness({ row, list }: { row: Task; list?: boolean }) {
  const flow = useCompletionFlow(list ? LIST_FLOW_TEXT : TODAY_FLOW_TEXT);
  return (
    <>
      <Pressable role="button" onPress={() => flow.toggle(row)}>
        <Text>tick</Text>
      </Pressable>
      {flow.overlays}
    </>
  );
}
const mount = (row: Task, list = false) => render(<UiProvider locale="en"><Harness row={row} list={list} /></UiProvider>);
const tick = () => fireEvent.click(screen.getByRole('button', { name: 'tick' }));

let actions: Record<string, ReturnType<typeof vi.fn>>;
beforeEach(() => {
  actions = { completeTask: vi.fn(), reopenTask: vi.fn(), completeStage: vi.fn(), completePlan: vi.fn(), completeGoal: vi.fn(), addTask: vi.fn() };
  useAppStore.setState({ ...initialData(), tasks: [task()], ...actions } as never);
  useAppStore.setState({ settings: { ...useAppStore.getState().settings, qualityPromptEnabled: true } });
});
afterEach(() => {
  cleanup();
  for (const k of Object.keys(params)) delete params[k];
});

describe('completion flow', () => {
  it('a paid completion says so and its undo reopens', () => {
    actions.completeTask.mockReturnValue(result());
    mount(task());
    tick();
    expect(screen.getByRole('status').textContent).toContain('+15 XP');
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(actions.reopenTask).toHaveBeenCalledWith('t1');
  });

  it.each([
    ['a refusal shows nothing', null, null],
    ['a payout held back by an earlier one is not shown as paid', result({ xpPaid: 0, coinsPaid: 0 }), 'already paid earlier'],
    ['a level-up names the level', result({ leveledUp: true, levelAfter: 3 }), 'Level 3!'],
  ])('%s', (_n, r, text) => {
    actions.completeTask.mockReturnValue(r);
    mount(task());
    tick();
    const status = screen.queryByRole('status');
    if (text === null) expect(status).toBeNull();
    else {
      expect(status?.textContent).toContain(text);
      expect(status?.textContent).not.toContain('+15 XP');
    }
  });

  it.each([
    ['late', 'More than 24h later'],
    ['coins-spent', 'already spent'],
  ])('a reopen that keeps the XP (%s) gives its own reason', (reason, text) => {
    actions.reopenTask.mockReturnValue({ reversed: false, reason });
    mount(task({ status: 'done' }));
    tick();
    expect(screen.getByRole('status').textContent).toContain(text);
  });

  it('two presses before the list re-renders pay once and say it once', () => {
    actions.completeTask.mockReturnValueOnce(result()).mockReturnValue(null);
    mount(task());
    tick();
    tick();
    expect(actions.completeTask).toHaveBeenCalledTimes(2);
    expect(screen.getByRole('status').textContent).toContain('+15 XP');
  });

  it('a recurring completion has no undo', () => {
    useAppStore.setState({ tasks: [task({ kind: 'recurring' })] });
    actions.completeTask.mockReturnValue(result());
    mount(task({ kind: 'recurring' }));
    tick();
    expect(screen.queryByRole('button', { name: 'Undo' })).toBeNull();
  });

  it('medium asks first; skipping still completes without quality', () => {
    actions.completeTask.mockReturnValue(result({ xpPaid: 25 }));
    mount(task({ difficulty: 'medium', xp: 25 }));
    tick();
    expect(actions.completeTask).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Skip' }));
    expect(actions.completeTask).toHaveBeenCalledWith('t1', undefined);
  });

  it('reopen: a reversal is silent, a late reopen says the XP stays', () => {
    actions.reopenTask.mockReturnValueOnce({ reversed: true }).mockReturnValueOnce({ reversed: false });
    mount(task({ status: 'done' }));
    tick();
    expect(screen.queryByRole('status')).toBeNull();
    tick();
    expect(screen.getByRole('status').textContent).toContain('More than 24h later, XP stays');
  });

  it.each([
    ['a goal still active is closed with its bonus', 'active', 'Goal closed · +40 XP'],
    ['a goal no longer active is not announced as closed', 'completed', 'The goal is no longer active: nothing was closed'],
  ] as const)('the close chain runs stage, plan, goal: %s', (_n, status, toast) => {
    const stage = { id: 's1', title: 'Draft' };
    const plan = { id: 'p1', title: 'Book' };
    const goal = { id: 'g1', title: 'Write' };
    useAppStore.setState({ goals: [{ ...goal, status }] } as never);
    actions.completeTask.mockReturnValue(result({ stageReadyToComplete: { stage, heldToRelease: 12 }, planReadyToComplete: plan, goalReadyToComplete: goal }));
    actions.completeStage.mockReturnValue({ bonusXp: 5, escrowReleased: 12, levelAfter: 1, planReadyToComplete: plan });
    actions.completePlan.mockReturnValue({ bonusXp: 0 });
    actions.completeGoal.mockReturnValue({ bonusXp: 40, levelAfter: 1 });
    mount(task(), true);
    tick();
    expect(screen.queryByRole('button', { name: 'Undo' })).toBeNull();
    expect(screen.getByText('Pays out held XP 12')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close stage' }));
    expect(screen.getByText('Close the plan and the goal "Write"?')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Close plan' }));
    fireEvent.click(screen.getByRole('button', { name: 'Finish goal' }));
    // The store answers a goal it does not close with a zero bonus, not a refusal: the flow asks first.
    expect(actions.completeGoal).toHaveBeenCalledTimes(status === 'active' ? 1 : 0);
    expect(screen.getByRole('status').textContent).toContain(toast);
  });
});

describe('new-task form validation', () => {
  const mountForm = () => render(<UiProvider locale="en" goBack={() => true}><NewTaskForm /></UiProvider>);
  const type = (label: string, text: string) => fireEvent.change(screen.getByLabelText(label, { selector: 'input,textarea' }), { target: { value: text } });
  const create = () => fireEvent.click(screen.getByRole('button', { name: 'Create task' }));

  // The deadline is picked in the date dialog: the typed-date input of its calendar, then the time.
  const openDeadline = () => fireEvent.click(screen.getByRole('button', { name: /^Deadline, / }));
  const typeIn = (label: string, text: string) => fireEvent.change(screen.getByLabelText(label, { selector: 'input' }), { target: { value: text } });

  it('a blank title keeps the form open with the reason', () => {
    mountForm();
    type('Title', '   ');
    create();
    expect(actions.addTask).not.toHaveBeenCalled();
    expect(screen.getByText(/Give the task a title/)).toBeTruthy();
  });

  it('a day that does not exist is told so, at once and again when the input is left, and picks nothing', () => {
    actions.addTask.mockImplementation((input: object) => ({ id: 'n', ...input }));
    mountForm();
    type('Title', 'Call');
    openDeadline();
    typeIn('Date, DD.MM.YYYY', '3102202');
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.blur(screen.getByLabelText('Date, DD.MM.YYYY'));
    expect(screen.getByRole('alert').textContent).toBe('Use DD.MM.YYYY');
    typeIn('Date, DD.MM.YYYY', '31022026');
    expect(screen.getByRole('alert').textContent).toBe('31.02.2026 does not exist');
    fireEvent.click(screen.getByRole('button', { name: 'Done' }));
    expect(screen.getByRole('button', { name: /^Deadline, / }).getAttribute('aria-label')).toBe('Deadline, Date and time');
    create();
    expect(actions.addTask.mock.calls[0][0].deadline).toBeUndefined();
  });

  it('a valid form calls addTask once with what was picked; a title at the name limit is kept whole, a longer one is named', () => {
    actions.addTask.mockImplementation((input: object) => ({ id: 'n', ...input }));
    mountForm();
    type('Title', 'x'.repeat(10_000));
    expect(screen.getByText('Keep the name to 200 characters at most')).toBeTruthy();
    create();
    expect(actions.addTask).not.toHaveBeenCalled();
    const long = 'x'.repeat(200);
    type('Title', long);
    expect(screen.queryByText('Keep the name to 200 characters at most')).toBeNull();
    openDeadline();
    typeIn('Date, DD.MM.YYYY', '05032026');
    typeIn('Time', '1830');
    fireEvent.click(screen.getByRole('button', { name: 'Done' }));
    expect(screen.getByRole('button', { name: /^Deadline, / }).getAttribute('aria-label')).toBe('Deadline, 5 Mar 2026, 18:30');
    fireEvent.click(screen.getByRole('radio', { name: /Hard/ }));
    create();
    expect(actions.addTask).toHaveBeenCalledTimes(1);
    const input = actions.addTask.mock.calls[0][0];
    expect(input.title).toHaveLength(200);
    expect(input).toMatchObject({ difficulty: 'hard', xp: 40, kind: 'single', priority: 'normal' });
    const at = new Date(input.deadline);
    expect([at.getFullYear(), at.getMonth(), at.getDate(), at.getHours(), at.getMinutes()]).toEqual([2026, 2, 5, 18, 30]);
  });

  it('a refusal from the store keeps the form open and says so', () => {
    actions.addTask.mockReturnValue('not-found');
    mountForm();
    type('Title', 'Call');
    act(() => create());
    expect(screen.getByText(/could not be saved/)).toBeTruthy();
  });
});
