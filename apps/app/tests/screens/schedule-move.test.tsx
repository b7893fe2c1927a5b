// @vitest-environment jsdom
// The schedule screen asks before a block with a Google event moves to another calendar or to none (either
// deletes the event), in words that say which.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { initialData, useAppStore } from '@/store';
import { setupStore } from '../store/harness';
import { giveLayoutsASize } from './schedule-layout';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/schedule', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false, setParams() {} }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2026-03-10T08:00:00.000Z';

beforeAll(async () => {
  giveLayoutsASize();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-03-10T07:00:00.000Z'));
  await setupStore({ hydrate: false });
});
afterAll(() => {
  cleanup();
  vi.useRealTimers();
});

it.each([
  ['another calendar', 'Home', 'Move to another calendar?', 'the block is added to "Home" as a new event', 'k2'],
  ['no calendar', 'No calendar', 'Take it out of Google Calendar?', 'the block stays in tallowind, outside any calendar', undefined],
] as const)('a move to %s asks first with its own words; Cancel keeps the block and its event, Move changes the calendar', async (_n, pick, title, body, calendarId) => {
  const { ScheduleScreen } = await import('@/screens/schedule/ScheduleScreen');
  const cals = [
    { id: 'k1', name: 'Work', colorKey: '#3366cc', googleCalendarId: 'work@group.example', createdAt: T0, updatedAt: T0 },
    { id: 'k2', name: 'Home', colorKey: '#cc6633', googleCalendarId: 'home@group.example', createdAt: T0, updatedAt: T0 },
  ];
  const block = { id: 'b1', type: 'busy', title: 'Standup', start: '2026-03-10T09:00:00.000Z', end: '2026-03-10T10:00:00.000Z', calendarId: 'k1', googleEventId: 'ev1', isRecurring: false, createdAt: T0, updatedAt: T0 };
  useAppStore.setState({ ...initialData(), ready: true, calendars: cals, blocks: [block] } as never);
  const view = render(<UiProvider locale="en"><ScheduleScreen /></UiProvider>);
  const stored = () => useAppStore.getState().blocks.find((b) => b.id === 'b1');
  const open = async () => {
    fireEvent.click(await screen.findByLabelText(/^Standup, /, {}, { timeout: 15_000 }));
    fireEvent.click(screen.getByRole('radio', { name: pick }));
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    const dialog = screen.getByRole('dialog', { name: title });
    expect(dialog.textContent).toContain(body);
    expect(dialog.textContent).toContain('If the event came from Google with guests, they may get a cancellation.');
    expect(stored()).toMatchObject({ calendarId: 'k1', googleEventId: 'ev1' });
  };
  await open();
  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  expect(stored()).toMatchObject({ calendarId: 'k1', googleEventId: 'ev1' });
  await open();
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Move' })));
  expect(stored()?.calendarId ?? undefined).toBe(calendarId);
  expect(stored()?.googleEventId).toBeFalsy();
  view.unmount();
});
