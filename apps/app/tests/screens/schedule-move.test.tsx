// @vitest-environment jsdom
// The schedule screen asks before a block with a Google event moves to another calendar (the move deletes the event).
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { initialData, useAppStore } from '@/store';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/schedule', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false, setParams() {} }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

// The hour grid draws chips once it knows its width: give layouts a size.
class SizedObserver {
  constructor(private cb: (e: { target: Element }[]) => void) {}
  observe(target: Element) {
    setTimeout(() => this.cb([{ target }]), 0);
  }
  unobserve() {}
  disconnect() {}
}
const T0 = '2026-03-10T08:00:00.000Z';

beforeAll(async () => {
  (window as unknown as { ResizeObserver: unknown }).ResizeObserver = SizedObserver;
  Object.defineProperty(HTMLElement.prototype, 'offsetWidth', { configurable: true, get: () => 900 });
  Object.defineProperty(HTMLElement.prototype, 'offsetHeight', { configurable: true, get: () => 700 });
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-03-10T07:00:00.000Z'));
  await setupStore({ hydrate: false });
});
afterAll(() => {
  cleanup();
  vi.useRealTimers();
});

it('asks first; Cancel keeps the block and its event, Move changes the calendar', async () => {
  const { ScheduleScreen } = await import('@/screens/schedule/ScheduleScreen');
  const cals = [
    { id: 'k1', name: 'Work', colorKey: '#3366cc', googleCalendarId: 'work@group.example', createdAt: T0, updatedAt: T0 },
    { id: 'k2', name: 'Home', colorKey: '#cc6633', googleCalendarId: 'home@group.example', createdAt: T0, updatedAt: T0 },
  ];
  const block = { id: 'b1', type: 'busy', title: 'Standup', start: '2026-03-10T09:00:00.000Z', end: '2026-03-10T10:00:00.000Z', calendarId: 'k1', googleEventId: 'ev1', isRecurring: false, createdAt: T0, updatedAt: T0 };
  useAppStore.setState({ ...initialData(), ready: true, calendars: cals, blocks: [block] } as never);
  render(<UiProvider locale="en"><ScheduleScreen /></UiProvider>);
  const stored = () => useAppStore.getState().blocks.find((b) => b.id === 'b1');
  const open = async () => {
    fireEvent.click(await screen.findByLabelText(/^Standup, /, {}, { timeout: 15_000 }));
    fireEvent.click(screen.getByRole('radio', { name: 'Home' }));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(screen.getByText('Move to another calendar?')).toBeTruthy();
    expect(stored()).toMatchObject({ calendarId: 'k1', googleEventId: 'ev1' });
  };
  await open();
  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  expect(stored()).toMatchObject({ calendarId: 'k1', googleEventId: 'ev1' });
  await open();
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Move' })));
  expect(stored()?.calendarId).toBe('k2');
  expect(stored()?.googleEventId).toBeFalsy();
});
