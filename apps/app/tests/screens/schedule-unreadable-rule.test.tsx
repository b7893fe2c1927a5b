// @vitest-environment jsdom
// A busy block whose rule is far too long to read shows on the schedule once, as a plain block, with a note.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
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

it('shows the block once with a note, and a readable series beside it as before', async () => {
  const { ScheduleScreen } = await import('@/screens/schedule/ScheduleScreen');
  const values = Array.from({ length: 200_000 }, (_, i) => new Date(Date.UTC(2026, 0, 1) + i * 86_400_000).toISOString().slice(0, 10).replace(/-/g, '')).join(',');
  const base = { type: 'free', isRecurring: true, timeZone: 'UTC', createdAt: T0, updatedAt: T0 };
  const blocks = [
    { ...base, id: 'odd', title: 'Deep work', start: '2026-03-10T09:00:00.000Z', end: '2026-03-10T10:00:00.000Z', recurrenceRule: `RRULE:FREQ=DAILY\nRDATE;VALUE=DATE:${values}` },
    { ...base, id: 'ok', title: 'Standup', start: '2026-03-10T11:00:00.000Z', end: '2026-03-10T11:30:00.000Z', recurrenceRule: 'RRULE:FREQ=DAILY' },
  ];
  useAppStore.setState({ ...initialData(), ready: true, blocks } as never);
  render(<UiProvider locale="en"><ScheduleScreen /></UiProvider>);
  const odd = await screen.findAllByLabelText(/^Deep work, /, {}, { timeout: 15_000 });
  expect(odd).toHaveLength(1);
  expect((await screen.findAllByLabelText(/^Standup, /)).length).toBeGreaterThanOrEqual(1);
  fireEvent.click(odd[0]);
  expect(screen.getByText("This block's repeat rule could not be read, so it shows once, at its own time.")).toBeTruthy();
});
