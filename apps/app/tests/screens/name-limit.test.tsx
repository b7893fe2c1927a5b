// @vitest-environment jsdom
// A name of 10,000 characters in every form that names something: the same message under the field,
// and nothing is created; a name at the limit is taken.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { initialData, useAppStore } from '@/store';
import { NewHabitScreen } from '@/screens/habits/HabitForm';
import { NewRewardForm } from '@/screens/rewards/NewRewardForm';
import { SpheresScreen } from '@/screens/spheres/SpheresScreen';
import { LabeledInput } from '@/screens/schedule/fields';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const MESSAGE = 'Keep the name to 200 characters at most';
const st = () => useAppStore.getState();
const mount = (ui: React.ReactElement) => render(<UiProvider locale="en">{ui}</UiProvider>);
const fill = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

beforeAll(async () => {
  await setupStore({ hydrate: false });
});
beforeEach(() => {
  useAppStore.setState({ ...initialData(), ready: true } as never);
});
afterEach(cleanup);

describe('one name limit in the forms', () => {
  const FORMS: [string, () => void, string, () => number][] = [
    ['the habit form', () => mount(<NewHabitScreen />), 'Create', () => st().habits.length],
    ['the reward form', () => mount(<NewRewardForm />), 'Create', () => st().rewards.length],
    ['the life-area dialog', () => {
      mount(<SpheresScreen />);
      fireEvent.click(screen.getByRole('button', { name: 'Add sphere' }));
    }, 'Save', () => st().spheres.length],
  ];
  it.each(FORMS)('%s names a 10,000-character name and creates nothing; 200 characters are taken', (_what, open, save, count) => {
    open();
    const before = count();
    fill('Name', 'n'.repeat(10_000));
    expect(screen.getByRole('alert').textContent).toBe(MESSAGE);
    fireEvent.click(screen.getAllByRole('button', { name: save }).at(-1)!);
    expect(count()).toBe(before);
    fill('Name', 'n'.repeat(200));
    expect(screen.queryByText(MESSAGE)).toBeNull();
  });

  it('the schedule\'s name fields say it too', () => {
    mount(<LabeledInput label="Name" value={'n'.repeat(10_000)} onChange={() => {}} isName />);
    expect(screen.getByRole('alert').textContent).toBe(MESSAGE);
    cleanup();
    mount(<LabeledInput label="Time" value={'n'.repeat(10_000)} onChange={() => {}} />);
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
