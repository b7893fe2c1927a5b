// @vitest-environment jsdom
// The edit dialog of an all-day item names every date it covers.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import type { Block, Locale } from '@/rules/types';
import { EditDialog } from '@/screens/schedule/BlockDialogs';
import type { ScheduleItem } from '@/screens/schedule/grid';

vi.mock('react-native-svg', () => import('../components/svgStub'));
afterEach(() => cleanup());

const T0 = '2030-03-01T08:00:00.000Z';

it.each<[string, Locale, string, string, string]>([
  // case, locale, start, exclusive end, line
  ['one day', 'en', '2030-03-10', '2030-03-11', 'All day, 10 March'],
  ['a trip of three days', 'en', '2030-03-10', '2030-03-13', 'All day, 10 March - 12 March'],
  ['across a month end', 'en', '2030-03-30', '2030-04-02', 'All day, 30 March - 1 April'],
  ['an end no later than the start', 'en', '2030-03-10', '2030-03-10', 'All day, 10 March'],
  ['in German', 'de', '2030-03-10', '2030-03-13', '10. März - 12. März'],
])('%s', (_n, locale, first, end, line) => {
  const item: ScheduleItem = {
    key: 'b1', kind: 'free', startIso: `${first}T00:00:00.000Z`, endIso: `${end}T00:00:00.000Z`, title: 'Trip', color: '#888', blockId: 'b1', allDay: true,
  };
  const block = { id: 'b1', type: 'free', title: 'Trip', start: item.startIso, end: item.endIso, allDay: true, isRecurring: false, createdAt: T0, updatedAt: T0 } as Block;
  render(
    <UiProvider locale={locale}>
      <EditDialog
        state={{ item, from: '', to: '', title: 'Trip', calendarId: null }}
        setState={() => {}}
        readOnly={false}
        block={block}
        calendars={[]}
        dayStartHour={4}
        onClose={() => {}}
        onSave={() => {}}
        onDelete={() => {}}
      />
    </UiProvider>,
  );
  expect(screen.getByText((text) => text.endsWith(line))).toBeTruthy();
});
