// @vitest-environment jsdom
// The New plan sheet keeps a cancelled draft for its own goal only: another goal's sheet starts empty and
// Create there names the plan after that goal.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import type { Goal } from '@/rules/types';
import { initialData, useAppStore } from '@/store';
import { NewPlanSheet } from '@/screens/goals/GoalSheets';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/goals/a', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2026-03-01T10:00:00.000Z';
const goal = (id: string, title: string): Goal => ({
  id, title, primarySphereId: useAppStore.getState().spheres[0].id, secondarySphereIds: [], difficulty: 'medium', bonusXp: 0,
  status: 'active', progressMode: 'auto', createdAt: T0, updatedAt: T0,
});
const A = () => goal('a', 'Run 21 km');
const B = () => goal('b', 'Learn Spanish');

const sheet = (g: Goal) => {
  const onClose = vi.fn();
  const view = render(<UiProvider locale="en"><NewPlanSheet goal={g} onClose={onClose} onCreated={() => {}} /></UiProvider>);
  return { onClose, view };
};
const nameField = () => screen.getByLabelText('Name') as HTMLInputElement;
const stageField = () => screen.getByLabelText('Stage 1') as HTMLInputElement;

beforeAll(async () => {
  await setupStore({ hydrate: false });
});
beforeEach(() => {
  useAppStore.setState({ ...initialData(), ready: true } as never);
  useAppStore.setState({ goals: [A(), B()] });
});
afterEach(() => cleanup());

it('a draft cancelled on one goal comes back on that goal only, and never becomes another goal\'s plan', () => {
  const a = sheet(A());
  fireEvent.change(nameField(), { target: { value: 'Half marathon block' } });
  fireEvent.change(stageField(), { target: { value: 'Base' } });
  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  expect(a.onClose).toHaveBeenCalled();
  a.view.unmount();

  sheet(B());
  expect(nameField().value).toBe('');
  expect(stageField().value).toBe('');
  fireEvent.click(screen.getByRole('button', { name: 'Create plan' }));
  expect(useAppStore.getState().plans.map((p) => [p.goalId, p.title])).toEqual([['b', 'Plan: Learn Spanish']]);
  cleanup();

  sheet(A());
  expect(nameField().value).toBe('Half marathon block');
  expect(stageField().value).toBe('Base');
  fireEvent.click(screen.getByRole('button', { name: 'Create plan' }));
  expect(useAppStore.getState().plans.find((p) => p.goalId === 'a')?.title).toBe('Half marathon block');
  cleanup();

  // Created: the next opening starts empty again.
  sheet(A());
  expect(nameField().value).toBe('');
});
