// @vitest-environment jsdom
// The new-goal form against the store's addGoal: what the bonus text and the deadline let through.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { initialData, useAppStore } from '@/store';
import { NewGoalForm } from '@/screens/goals/NewGoalForm';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/goals/new', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));

let addGoal: ReturnType<typeof vi.fn>;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 2, 10, 12, 0));
  addGoal = vi.fn((input: object) => ({ id: 'g-new', ...input }));
  useAppStore.setState({ ...initialData(), ready: true, addGoal } as never);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const type = (label: string, text: string) => fireEvent.change(screen.getByLabelText(label, { selector: 'input,textarea' }), { target: { value: text } });
const createButton = () => screen.getByRole('button', { name: 'Create goal' });

describe('new goal form', () => {
  it.each([
    ['a number with text after it', '12abc', null, 12],
    ['a negative number', '-5', null, 0],
    ['no number at all', 'abc', null, 0],
    ['a past deadline', '30', '01032026', 30],
  ])('%s does not hold the goal back', (_n, bonus, pastDate, bonusXp) => {
    render(<UiProvider locale="en" goBack={() => true} replace={() => {}}><NewGoalForm /></UiProvider>);
    type('Name', 'Run 21 km');
    type('Bonus XP', bonus);
    if (pastDate) {
      fireEvent.click(screen.getByRole('radio', { name: 'Date' }));
      fireEvent.click(screen.getByRole('button', { name: /^Date/, expanded: false }));
      fireEvent.change(screen.getByLabelText('Date, DD.MM.YYYY', { selector: 'input' }), { target: { value: pastDate } });
      expect(screen.getByRole('button', { name: '1 Mar 2026' })).toBeTruthy();
    }
    expect(createButton().getAttribute('aria-disabled')).not.toBe('true');
    fireEvent.click(createButton());
    expect(addGoal).toHaveBeenCalledTimes(1);
    const input = addGoal.mock.calls[0][0];
    expect(input).toMatchObject({ title: 'Run 21 km', bonusXp });
    if (pastDate) expect(new Date(input.deadline).getDate()).toBe(1);
  });
});
