// @vitest-environment jsdom
// The goal page against the real store: every path that reverses a payout asks first with the amount,
// deleting a stage names the escrow it burns, and a refused completion is never shown as a success.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import type { Goal, LedgerEntry, Plan, Stage, Task } from '@/rules/types';
import { initialData, useAppStore } from '@/store';
import { GoalDetailScreen } from '@/screens/goals/GoalDetailScreen';
import { ArchiveScreen } from '@/screens/goals/ArchiveScreen';
import { StageDetailScreen } from '@/screens/goals/StageDetailScreen';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
const params: Record<string, string> = {};
vi.mock('expo-router', () => ({ useLocalSearchParams: () => params, usePathname: () => '/goals/g1', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2026-03-01T10:00:00.000Z';
const goal = (p: Partial<Goal> = {}): Goal => ({
  id: 'g1', title: 'Run 21 km', primarySphereId: useAppStore.getState().spheres[0].id, secondarySphereIds: [], difficulty: 'medium', bonusXp: 40,
  status: 'active', progressMode: 'auto', createdAt: T0, updatedAt: T0, ...p,
});
const plan: Plan = { id: 'p1', title: 'Plan: Run 21 km', goalId: 'g1', bonusXp: 0, status: 'active', createdAt: T0, updatedAt: T0 };
const stage = (p: Partial<Stage> = {}): Stage => ({ id: 's1', title: 'Base', planId: 'p1', order: 0, bonusXp: 0, status: 'active', gating: 'parallel', createdAt: T0, updatedAt: T0, ...p });
const entry = (p: Partial<LedgerEntry>): LedgerEntry => ({
  id: 'e1', occurredAt: T0, updatedAt: T0, sourceType: 'task', sourceId: 't1', xpDelta: 0, coinDelta: 0, status: 'paid', ...p,
});
const task = (p: Partial<Task> = {}) => ({
  id: 't1', title: 'Easy 5 km', kind: 'single', difficulty: 'easy', xp: 15, status: 'done', subtasks: [], currentCount: 0, checkIns: [], stageId: 's1',
  createdAt: T0, updatedAt: T0, ...p,
}) as Task;

const mount = (ui: React.ReactElement) => render(<UiProvider locale="en">{ui}</UiProvider>);
const st = () => useAppStore.getState();
const button = (name: string | RegExp) => screen.getByRole('button', { name });

beforeAll(async () => {
  // A database of its own for the store's writes; the screens read the shared store.
  await setupStore({ hydrate: false });
});
const real = { completeStage: useAppStore.getState().completeStage, completeGoal: useAppStore.getState().completeGoal };
beforeEach(() => {
  params.id = 'g1';
  useAppStore.setState({ ...initialData(), ready: true, ...real } as never);
});
afterEach(() => cleanup());

describe('paths that reverse a payout ask first, with the amount', () => {
  it.each([
    ['archived', 'Back to active'],
    ['abandoned', 'Back to active'],
  ] as const)('a %s goal completed once: "Back to active" asks and names the bonus it takes back', (status, label) => {
    useAppStore.setState({ goals: [goal({ status, completedAt: T0 })], ledger: [entry({ id: 'b1', sourceType: 'goal', sourceId: 'g1', goalId: 'g1', xpDelta: 40, coinDelta: 8 })] });
    mount(<GoalDetailScreen />);
    fireEvent.click(button(label));
    // Nothing changed yet: the dialog asks first.
    expect(st().goals[0].status).toBe(status);
    const dialog = screen.getByLabelText('Restore this goal?');
    expect(dialog.textContent).toContain('Its +40 XP bonus and coins are taken back');
    expect(dialog.textContent).toContain('Coins taken back: 8');
    fireEvent.click(button('Restore'));
    expect(st().goals[0].status).toBe('active');
    expect(st().ledger.filter((e) => e.sourceType === 'reversal').map((e) => e.xpDelta)).toEqual([-40]);
  });

  it('an archived goal never completed comes back at once, with nothing taken', () => {
    useAppStore.setState({ goals: [goal({ status: 'archived' })] });
    mount(<GoalDetailScreen />);
    fireEvent.click(button('Back to active'));
    expect(st().goals[0].status).toBe('active');
    expect(screen.queryByLabelText('Restore this goal?')).toBeNull();
    expect(screen.getByRole('status').textContent).toContain('Goal is active again');
  });

  it('the archive\'s dialog names what the ledger will reverse, not the bonus as edited since', () => {
    useAppStore.setState({ goals: [goal({ status: 'abandoned', completedAt: T0, bonusXp: 99 })], ledger: [entry({ id: 'b1', sourceType: 'goal', sourceId: 'g1', goalId: 'g1', xpDelta: 40, coinDelta: 8 })] });
    mount(<ArchiveScreen />);
    fireEvent.click(button('Restore: Run 21 km'));
    expect(screen.getByLabelText('Restore this goal?').textContent).toContain('+40 XP');
  });
});

describe('the restore dialog says what is taken back', () => {
  it.each([
    ['goal page', () => mount(<GoalDetailScreen />), 'Back to active'],
    ['archive', () => mount(<ArchiveScreen />), 'Restore: Run 21 km'],
  ] as const)('on the %s, when the bonus coins were spent, it says nothing is taken back, and nothing is', (_where, open, label) => {
    useAppStore.setState({
      goals: [goal({ status: 'abandoned', completedAt: T0 })],
      ledger: [entry({ id: 'b1', sourceType: 'goal', sourceId: 'g1', goalId: 'g1', xpDelta: 40, coinDelta: 8 }), entry({ id: 'r1', sourceType: 'reward', sourceId: 'w', coinDelta: -6 })],
    });
    open();
    fireEvent.click(button(label));
    const text = screen.getByLabelText('Restore this goal?').textContent;
    expect(text).toContain('Nothing is taken back');
    expect(text).not.toContain('taken back until');
    expect(text).not.toContain('Coins taken back');
    fireEvent.click(button('Restore'));
    expect(st().goals[0].status).toBe('active');
    expect(st().ledger.some((e) => e.sourceType === 'reversal')).toBe(false);
  });
});

describe('one toast host per screen', () => {
  it.each([
    ['goal page', () => mount(<GoalDetailScreen />)],
    ['stage page', () => mount(<StageDetailScreen />)],
  ] as const)('on the %s, closing a stage just after ticking its task shows one toast, the newer', (where, open) => {
    params.stageId = 's1';
    useAppStore.setState({ goals: [goal()], plans: [plan], stages: [stage({ bonusXp: 20 })], tasks: [task({ status: 'open' })] });
    open();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Easy 5 km' }));
    expect(screen.getAllByRole('status')).toHaveLength(1);
    fireEvent.click(button('Later'));
    if (where === 'goal page') {
      fireEvent.click(button('Actions'));
      fireEvent.click(screen.getByRole('menuitem', { name: 'Close stage' }));
    } else fireEvent.click(button('Close stage'));
    const shown = screen.getAllByRole('status');
    expect(shown).toHaveLength(1);
    expect(shown[0].textContent).toContain('Stage closed · +20 XP');
  });
});

describe('deleting escrow says so', () => {
  it('the delete-stage dialog states the held XP before it is burned', () => {
    useAppStore.setState({
      goals: [goal()], plans: [plan], stages: [stage()], tasks: [task()],
      ledger: [entry({ id: 'h1', status: 'held', note: 'stage:s1', goalId: 'g1', xpDelta: 30 }), entry({ id: 'h2', status: 'held', note: 'stage:other', xpDelta: 5 })],
    });
    mount(<GoalDetailScreen />);
    fireEvent.click(button('Actions'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete stage' }));
    const dialog = screen.getByLabelText('Delete stage "Base"?');
    expect(dialog.textContent).toContain('30 XP that its tasks hold until the stage is closed will be lost.');
    fireEvent.click(button('Delete'));
    expect(st().ledger.map((e) => e.id)).toEqual(['h2']);
    expect(st().tasks[0].stageId).toBeUndefined();
  });

  it('a stage holding nothing warns of nothing', () => {
    useAppStore.setState({ goals: [goal()], plans: [plan], stages: [stage()], tasks: [task()] });
    mount(<GoalDetailScreen />);
    fireEvent.click(button('Actions'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete stage' }));
    expect(screen.getByLabelText('Delete stage "Base"?').textContent).not.toContain('lost');
  });
});

describe('a refused completion is never shown as a success', () => {
  beforeEach(() => {
    useAppStore.setState({ goals: [goal()], plans: [plan], stages: [stage({ bonusXp: 20 })], tasks: [task()] });
  });

  // The store's refusal: a stage answers null; a goal that stopped being active answers a zero bonus, so the
  // goal is made inactive in the same step as the press, before the page has drawn it so.
  it.each([
    ['the stage menu\'s close, after another device closed it', () => fireEvent.click(screen.getByRole('menuitem', { name: 'Close stage' })), 'completeStage', 'This stage is already closed: nothing changed', 'Stage closed'],
    ['the goal\'s complete button, after it stopped being active', () => fireEvent.click(button('Complete goal')), 'completeGoal', 'The goal is no longer active: nothing changed', 'Goal completed'],
  ] as const)('%s', (_n, press, action, refusal, success) => {
    if (action === 'completeStage') useAppStore.setState({ completeStage: () => null });
    mount(<GoalDetailScreen />);
    if (action === 'completeStage') fireEvent.click(button('Actions'));
    act(() => {
      if (action === 'completeGoal') useAppStore.setState({ goals: [goal({ status: 'completed', completedAt: T0 })] });
      press();
    });
    const toast = screen.getByRole('status').textContent ?? '';
    expect(toast).toContain(refusal);
    expect(toast).not.toContain(success);
    expect(toast).not.toContain('XP');
  });

  it('an accepted close names what it paid: released escrow before the bonus', () => {
    useAppStore.setState({ ledger: [entry({ id: 'h1', status: 'held', note: 'stage:s1', goalId: 'g1', xpDelta: 30 })] });
    mount(<GoalDetailScreen />);
    fireEvent.click(button('Actions'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Close stage' }));
    expect(screen.getByRole('status').textContent).toContain('Stage closed · +30 XP released');
    // The plan's only stage is closed: the page offers to close plan and goal.
    fireEvent.click(button('Close plan and goal'));
    expect(st().goals[0].status).toBe('completed');
    expect(screen.getByRole('status').textContent).toContain('Goal completed! +40 XP');
  });
});
