// @vitest-environment jsdom
// The task detail against the store: on the phone a chip menu's choice waits for Apply and a number is
// written when its field is left; elsewhere both are written at once. Subtask cards ask how it went.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import type { Task } from '@/rules/types';
import { initialData, useAppStore } from '@/store';
import { TaskDetailScreen } from '@/screens/tasks/TaskDetailScreen';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({ id: 't1' }), usePathname: () => '/tasks/t1', useRouter: () => ({ push: vi.fn(), replace: vi.fn(), back: vi.fn(), canGoBack: () => false }) }));
const tier = { mobile: false };
vi.mock('@/chrome/breakpoint', async (orig) => ({ ...(await orig<object>()), useBreakpoint: () => ({ isMobile: tier.mobile, tier: tier.mobile ? 'mobile' : 'wide' }) }));
vi.setConfig({ testTimeout: 30_000 });

const base = { kind: 'single', difficulty: 'medium', xp: 25, status: 'open', subtasks: [], currentCount: 0, checkIns: [], createdAt: '2026-01-01T00:00:00Z' };
const task = (p: Partial<Task>) => ({ ...base, ...p }) as Task;
const stored = () => useAppStore.getState().tasks.find((x) => x.id === 't1')!;
let updateTask: ReturnType<typeof vi.fn>;
let completeTask: ReturnType<typeof vi.fn>;

beforeEach(() => {
  updateTask = vi.fn((id: string, patch: Partial<Task>) => {
    useAppStore.setState((s) => ({ tasks: s.tasks.map((x) => (x.id === id ? { ...x, ...patch } : x)) }));
  });
  completeTask = vi.fn();
  useAppStore.setState({
    ...initialData(),
    tasks: [task({ id: 't1', title: 'Write the report' }), task({ id: 's1', title: 'Outline', parentTaskId: 't1' })],
    updateTask, completeTask,
  } as never);
  useAppStore.setState({ settings: { ...useAppStore.getState().settings, qualityPromptEnabled: true } });
});
afterEach(cleanup);
const mount = () => render(<UiProvider locale="en" isMobile={tier.mobile}><TaskDetailScreen /></UiProvider>);
const difficultyRow = () => screen.getByRole('button', { name: /^Difficulty/ });

describe.each([
  ['phone', true],
  ['wide', false],
])('task detail, %s', (_n, mobile) => {
  beforeEach(() => {
    tier.mobile = mobile;
  });

  it(mobile ? 'a chip choice waits for Apply; closing the menu drops it' : 'a chip choice is written at once', () => {
    mount();
    fireEvent.click(difficultyRow());
    fireEvent.click(screen.getByRole('menuitem', { name: 'Hard' }));
    if (mobile) {
      expect(stored().difficulty).toBe('medium');
      fireEvent.click(difficultyRow());
      expect(screen.queryByRole('menu')).toBeNull();
      expect(stored().difficulty).toBe('medium');
      fireEvent.click(difficultyRow());
      fireEvent.click(screen.getByRole('menuitem', { name: 'Hard' }));
      fireEvent.click(screen.getByRole('button', { name: 'Apply' }));
    }
    expect(stored().difficulty).toBe('hard');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it(mobile ? 'XP and the estimate are written when the field is left' : 'XP and the estimate are written as they are typed', () => {
    mount();
    const xp = screen.getByLabelText('XP', { selector: 'input' });
    const est = screen.getByLabelText('Time estimate', { selector: 'input' });
    fireEvent.focus(xp);
    fireEvent.change(xp, { target: { value: '70' } });
    fireEvent.focus(est);
    fireEvent.change(est, { target: { value: '2000' } });
    expect([stored().xp, stored().estimatedMinutes]).toEqual(mobile ? [25, undefined] : [70, 1440]);
    expect((xp as HTMLInputElement).value).toBe('70');
    fireEvent.blur(xp);
    fireEvent.blur(est);
    expect([stored().xp, stored().estimatedMinutes]).toEqual([70, 1440]);
  });

  it('an empty estimate shows its placeholder in the plain face; a value, typed or stored, carries its unit', () => {
    mount();
    const est = screen.getByLabelText('Time estimate', { selector: 'input' }) as HTMLInputElement;
    const row = () => est.parentElement!.textContent;
    expect([est.value, est.placeholder, row()]).toEqual(['', '90 min', '']);
    expect(getComputedStyle(est).fontWeight).toBe('400');
    fireEvent.focus(est);
    fireEvent.change(est, { target: { value: '15' } });
    expect(row()).toBe('min');
    expect(getComputedStyle(est).fontWeight).toBe('600');
    fireEvent.blur(est);
    expect([stored().estimatedMinutes, est.value, row()]).toEqual([15, '15', 'min']);
    const xp = screen.getByLabelText('XP', { selector: 'input' }) as HTMLInputElement;
    expect([xp.value, xp.parentElement!.textContent]).toEqual(['25', 'XP']);
  });
});

it('a subtask card asks how it went before completing a medium task', () => {
  tier.mobile = false;
  mount();
  fireEvent.click(screen.getByRole('checkbox', { name: 'Outline' }));
  expect(completeTask).not.toHaveBeenCalled();
  screen.getByText('How did it go?');
  fireEvent.click(screen.getByRole('button', { name: 'Great' }));
  expect(completeTask).toHaveBeenCalledWith('s1', 'great');
});
