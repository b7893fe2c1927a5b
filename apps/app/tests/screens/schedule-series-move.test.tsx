// @vitest-environment jsdom
// Moving a whole series past midnight when its rule has no exact form for the move: the scope dialog says so
// and moves only the pressed event.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, beforeAll, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { localDate } from '@/rules';
import { initialData, useAppStore } from '@/store';
import { setupStore } from '../store/harness';
import { giveLayoutsASize } from './schedule-layout';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({ view: 'day', day: '2026-05-31' }), usePathname: () => '/schedule', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false, setParams() {} }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2026-05-01T08:00:00.000Z';
const ZONE = Intl.DateTimeFormat().resolvedOptions().timeZone;

beforeAll(async () => {
  giveLayoutsASize();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(localDate(2026, 5, 31, 12));
  await setupStore({ hydrate: false });
});
afterAll(() => {
  cleanup();
  vi.useRealTimers();
});

it('offers to move only this event when every second month\'s last Sunday cannot move to the next date', async () => {
  const { ScheduleScreen } = await import('@/screens/schedule/ScheduleScreen');
  // Sunday 31 May 2026 at 23:30 is the series' first event; 00:30 is the same logical day, on 1 June.
  const rule = 'RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1SU';
  const master = {
    id: 'm', type: 'free', title: 'Review', start: localDate(2026, 5, 31, 23, 30).toISOString(), end: localDate(2026, 6, 1, 0, 0).toISOString(),
    isRecurring: true, recurrenceRule: rule, timeZone: ZONE, createdAt: T0, updatedAt: T0,
  };
  useAppStore.setState({ ...initialData(), ready: true, blocks: [master] } as never);
  render(<UiProvider locale="en"><ScheduleScreen /></UiProvider>);
  fireEvent.click(await screen.findByLabelText(/^Review, /, {}, { timeout: 15_000 }));
  fireEvent.change(screen.getByLabelText('Start'), { target: { value: '00:30' } });
  fireEvent.change(screen.getByLabelText('End'), { target: { value: '01:00' } });
  fireEvent.click(screen.getByRole('button', { name: 'Save' }));
  expect(screen.queryByText(/no exact form/)).toBeNull();
  fireEvent.click(screen.getByRole('radio', { name: 'All events' }));
  expect(screen.getByText(/no exact form for this move/)).toBeTruthy();
  await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Move only this event' })));
  const blocks = useAppStore.getState().blocks;
  expect(blocks.find((b) => b.id === 'm')).toMatchObject({ recurrenceRule: rule, start: master.start });
  expect(blocks.filter((b) => b.seriesId === 'm')).toEqual([
    expect.objectContaining({ originalStart: master.start, start: localDate(2026, 6, 1, 0, 30).toISOString(), end: localDate(2026, 6, 1, 1, 0).toISOString() }),
  ]);
});
