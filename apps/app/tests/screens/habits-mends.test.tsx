// @vitest-environment jsdom
// The habit and life-area screens against the real store: the slip button is disabled exactly when it is
// announced so, the form never hands the store a negative or oversized XP or a cadence without days, a deep
// link to a missing habit shows the not-found page, and life-area names that differ only in case or Unicode
// composition are one name.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import type { Habit } from '@/rules/types';
import { initialData, sphereKey, useAppStore } from '@/store';
import { HabitDetailScreen } from '@/screens/habits/HabitDetailScreen';
import { HabitListScreen } from '@/screens/habits/HabitListScreen';
import { NewHabitScreen } from '@/screens/habits/HabitForm';
import { entryTaken, SpheresScreen } from '@/screens/spheres/SpheresScreen';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
const params: Record<string, string> = {};
vi.mock('expo-router', () => ({ useLocalSearchParams: () => params, usePathname: () => '/habits', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2026-03-01T10:00:00.000Z';
const st = () => useAppStore.getState();
const mount = (ui: React.ReactElement) => render(<UiProvider locale="en">{ui}</UiProvider>);
const habit = (p: Partial<Habit>): Habit => ({
  id: 'h1', title: 'Smoking', sphereId: st().spheres[0].id, polarity: 'negative', cadence: { type: 'daily' }, xpPerCheckIn: 5, coinPenalty: 10,
  currentStreak: 0, bestStreak: 0, freezesLeft: 1, checkIns: [], isArchived: false, createdAt: T0, updatedAt: T0, ...p,
});

beforeAll(async () => {
  await setupStore({ hydrate: false });
});
beforeEach(() => {
  useAppStore.setState({ ...initialData(), ready: true } as never);
});
afterEach(cleanup);

describe('the slip button', () => {
  it.each([
    [false, 'true', 0],
    [true, null, 1],
  ])('penalties on: %s → aria-disabled %s, entries written by a press %d, a toast only when it took the press', (on, ariaDisabled, written) => {
    useAppStore.setState({ habits: [habit({})], settings: { ...st().settings, penaltiesEnabled: on, hardcoreBalance: true } } as never);
    for (const ui of [<HabitListScreen key="l" />, <HabitDetailScreen key="d" />]) {
      params.id = 'h1';
      const before = st().ledger.length;
      mount(ui);
      const b = screen.getByRole('button', { name: 'Mark a slip' });
      expect(b.getAttribute('aria-disabled')).toBe(ariaDisabled);
      fireEvent.click(b);
      expect(st().ledger.length - before).toBe(written);
      // A button announced as disabled takes no press: no hint, no charge.
      expect(screen.queryByRole('status')?.textContent ?? null).toBe(on ? '-10 coinsUndo' : null);
      cleanup();
    }
  });
});

describe('the new-habit form', () => {
  const fill = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
  it.each([
    ['-3', 'A whole number of 0 or more, digits only'],
    [String(10 ** 9), 'At most 1,000,000'],
  ])('refuses XP %s with its reason and creates nothing', (xp, reason) => {
    mount(<NewHabitScreen />);
    fill('Name', 'Read');
    fill('XP per check-in', xp);
    expect(screen.getByRole('alert').textContent).toBe(reason);
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(st().habits).toEqual([]);
  });

  it('refuses a custom cadence without days, then creates the habit once a day is chosen', () => {
    mount(<NewHabitScreen />);
    fill('Name', 'Swim');
    fireEvent.click(screen.getByText('Custom days'));
    for (const d of ['Mon', 'Tue', 'Wed', 'Thu', 'Fri']) fireEvent.click(screen.getByRole('checkbox', { name: d }));
    expect(screen.getByRole('alert').textContent).toBe('Choose at least one day');
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(st().habits).toEqual([]);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sat' }));
    fill('XP per check-in', '8');
    fireEvent.click(screen.getByRole('button', { name: 'Create' }));
    expect(st().habits.map((h) => [h.title, h.cadence, h.xpPerCheckIn])).toEqual([['Swim', { type: 'custom', days: [5] }, 8]]);
  });
});

it('a deep link to a habit that does not exist shows the not-found page', () => {
  params.id = 'no-such-habit';
  mount(<HabitDetailScreen />);
  expect(screen.getByText('Habit not found')).toBeTruthy();
  expect(screen.queryByRole('button', { name: 'Edit habit' })).toBeNull();
});

describe('life-area names', () => {
  it('case, blanks and Unicode composition do not make a new identity', () => {
    const composed = 'Caf\u00e9';
    const decomposed = 'Cafe\u0301';
    expect(sphereKey({ name: composed, colorKey: 'growth' })).toBe(sphereKey({ name: ` ${decomposed.toUpperCase()} `, colorKey: 'growth' }));
    const a = st().addSphere({ name: composed, colorKey: 'growth' });
    const b = st().addSphere({ name: decomposed, colorKey: 'growth' });
    expect(b).toBe(a);
    // The same name in another colour is another sphere.
    expect(st().addSphere({ name: decomposed, colorKey: 'career' })).not.toBe(a);
  });

  it('the dialog names a taken name and keeps Save from saving; an unchanged identity is never taken', () => {
    const spheres = st().spheres;
    const health = spheres.find((s) => s.colorKey === 'health')!;
    const other = st().addSphere({ name: 'Garden', colorKey: 'health' }) as { id: string };
    expect(entryTaken(st().spheres, { id: other.id, name: 'HEALTH', colorKey: 'health', description: '' })).toBe(true);
    expect(entryTaken(st().spheres, { id: health.id, name: health.name, colorKey: 'health', description: 'new text' })).toBe(false);
    mount(<SpheresScreen />);
    fireEvent.click(screen.getByRole('button', { name: 'Add sphere' }));
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'GARDEN ' } });
    fireEvent.click(screen.getByRole('radio', { name: 'Green' }));
    expect(screen.getByRole('alert').textContent).toBe('A sphere with this name and color already exists.');
    const count = st().spheres.length;
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(st().spheres.length).toBe(count);
  });
});
