import { describe, expect, test, vi } from 'vitest';
import { createPullGate } from '@/calendar/gated-pull';
import { cancelledOccurrenceRule, changedLocally, decidePullAction, decidePushAction, fromGoogleEvent, importedBlockId, remindersFromPrefs, retryDelayMs, toGoogleEventInput } from '@/calendar/plan';
import { DEFAULT_NOTIFICATION_PREFS } from '@/platform/notification-prefs';
import { expandBlocks, isExpandableSeries } from '@/rules/block-recurrence';
import type { Block } from '@/rules/types';

const T0 = '2030-01-01T10:00:00.000Z';
const T1 = '2030-01-01T10:05:00.000Z';
const block = (extra: Partial<Block> = {}): Block =>
  ({ id: 'b1', start: '2030-01-02T09:00:00.000Z', end: '2030-01-02T10:00:00.000Z', type: 'free', isRecurring: false, createdAt: T0, updatedAt: T0, ...extra }) as Block;
const timed = { id: 'e1', summary: 'Focus', start: { dateTime: '2030-01-02T10:00:00+01:00' }, end: { dateTime: '2030-01-02T11:00:00+01:00' } };

describe('local and remote changes', () => {
  // [case, event, local row exists, changed locally, action]
  test.each([
    ['remote edit of an untouched row', timed, true, false, 'update'],
    ['remote edit while the row has an unpushed edit: the local edit wins', timed, true, true, 'skip'],
    ['new remote event', timed, false, false, 'create'],
    ['removed remotely, untouched here', { ...timed, status: 'cancelled' }, true, false, 'delete'],
    ['removed remotely, edited here: kept as a local block', { ...timed, status: 'cancelled' }, true, true, 'unlink'],
    ['removed remotely, never imported', { ...timed, status: 'cancelled' }, false, false, 'skip'],
    ['one cancelled occurrence of a series', { id: 'e1_2030', status: 'cancelled', recurringEventId: 'e1' }, false, false, 'cancel-occurrence'],
    ['an event without an end', { id: 'e2', start: timed.start }, false, false, 'skip'],
  ] as const)('%s', (_name, event, exists, changed, action) => {
    expect(decidePullAction(event as never, exists, changed)).toBe(action);
  });

  test.each([
    ['never pushed', block({ calendarId: 'c' }), 'create'],
    ['pushed and untouched', block({ googleEventId: 'e', googleUpdatedAt: T0 }), 'skip'],
    ['edited after its push', block({ googleEventId: 'e', googleUpdatedAt: T0, updatedAt: T1 }), 'update'],
    ['a series the engine cannot expand is read-only', block({ isRecurring: true, recurrenceRule: 'RRULE:FREQ=HOURLY', googleEventId: 'e', updatedAt: T1 }), 'skip'],
  ] as const)('push: %s', (_name, b, action) => {
    expect(decidePushAction(b)).toBe(action);
  });

  test('changed locally compares instants, not texts', () => {
    expect(changedLocally({ googleUpdatedAt: '2030-01-01T10:00:00Z', updatedAt: T0 })).toBe(false);
    expect(changedLocally({ googleUpdatedAt: undefined, updatedAt: T0 })).toBe(true);
  });
});

describe('events read from the service', () => {
  test('timed, all-day and series events become block fields', () => {
    expect(fromGoogleEvent(timed as never)).toMatchObject({ start: '2030-01-02T09:00:00.000Z', end: '2030-01-02T10:00:00.000Z', allDay: false, isRecurring: false, title: 'Focus' });
    expect(fromGoogleEvent({ id: 'a', start: { date: '2030-01-02' }, end: { date: '2030-01-04' } })).toMatchObject({ start: '2030-01-02T00:00:00.000Z', end: '2030-01-04T00:00:00.000Z', allDay: true });
    const series = fromGoogleEvent({ ...timed, start: { ...timed.start, timeZone: 'Europe/Berlin' }, recurrence: ['RRULE:FREQ=DAILY', ''] } as never)!;
    expect(series).toMatchObject({ isRecurring: true, recurrence: ['RRULE:FREQ=DAILY'], timeZone: 'Europe/Berlin' });
  });

  test.each([
    ['no start', { id: 'x', end: timed.end }],
    ['a start that is no date', { id: 'x', start: { dateTime: 'soon' }, end: timed.end }],
    ['wrong types', { id: 'x', start: { dateTime: 5 }, end: { dateTime: [] } }],
    ['ends before it starts', { id: 'x', start: timed.end, end: timed.start }],
    ['a recurrence that is not a list', { ...timed, recurrence: 'RRULE:FREQ=DAILY' }],
    ['a huge recurrence text', { ...timed, recurrence: ['RRULE:FREQ=DAILY', ...Array.from({ length: 10000 }, (_, i) => `EXDATE:2030${String(i).padStart(4, '0')}T000000Z`)] }],
    ['no id', { start: timed.start, end: timed.end }],
  ])('refused: %s', (_name, event) => {
    expect(fromGoogleEvent(event as never)).toBeNull();
  });

  test('a series in an unknown zone keeps its instants and reads wall times in the calendar\'s zone, else the device\'s, saying so once', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    try {
      const event = { ...timed, start: { ...timed.start, timeZone: 'Mars/Olympus' }, recurrence: ['RRULE:FREQ=DAILY'] };
      const inCalendar = fromGoogleEvent(event as never, 'America/New_York')!;
      expect(inCalendar).toMatchObject({ start: '2030-01-02T09:00:00.000Z', end: '2030-01-02T10:00:00.000Z', timeZone: 'America/New_York' });
      const device = Intl.DateTimeFormat().resolvedOptions().timeZone;
      expect(fromGoogleEvent(event as never)!.timeZone).toBe(device);
      expect(fromGoogleEvent(event as never, 'Nowhere/Else')!.timeZone).toBe(device);
      expect(warn.mock.calls.filter((c) => String(c[0]).includes('unknown time zone'))).toHaveLength(1);
    } finally {
      warn.mockRestore();
    }
  });

  test('an occurrence cancelled at the service leaves a rule in full form with its EXDATE, shorthands included', () => {
    const master = block({ id: 'm', start: '2030-01-07T09:00:00.000Z', end: '2030-01-07T10:00:00.000Z', isRecurring: true, timeZone: 'UTC' });
    const cases: [string, string][] = [
      ['weekdays', 'RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\nEXDATE:20300108T090000Z'],
      ['mon,wed', 'RRULE:FREQ=WEEKLY;BYDAY=MO,WE\nEXDATE:20300108T090000Z'],
      ['RRULE:FREQ=DAILY', 'RRULE:FREQ=DAILY\nEXDATE:20300108T090000Z'],
    ];
    for (const [rule, want] of cases) {
      const text = cancelledOccurrenceRule(rule, '2030-01-08T09:00:00.000Z');
      expect(text, rule).toBe(want);
      const row = { ...master, recurrenceRule: text };
      expect(isExpandableSeries(row), rule).toBe(true);
      const starts = expandBlocks([row], Date.parse('2030-01-07T00:00:00Z'), Date.parse('2030-01-10T00:00:00Z')).map((b) => b.start);
      expect(starts, rule).not.toContain('2030-01-08T09:00:00.000Z');
    }
  });
});

describe('events sent to the service', () => {
  test('a series drops its own X- lines; an all-day block sends dates', () => {
    const s = toGoogleEventInput(block({ isRecurring: true, recurrenceRule: 'RRULE:FREQ=WEEKLY;BYDAY=MO\nX-TALLOWIND-INSTANCES;WINDOW-END=20310101T000000Z:20300101T090000Z', timeZone: 'America/New_York', title: '  ' }), 'Europe/Berlin');
    expect(s).toEqual({ summary: 'free', start: { dateTime: '2030-01-02T09:00:00.000Z', timeZone: 'America/New_York' }, end: { dateTime: '2030-01-02T10:00:00.000Z', timeZone: 'America/New_York' }, recurrence: ['RRULE:FREQ=WEEKLY;BYDAY=MO'] });
    const d = toGoogleEventInput(block({ allDay: true, start: '2030-01-02T00:00:00.000Z', end: '2030-01-03T00:00:00.000Z', title: 'Trip' }));
    expect(d).toEqual({ summary: 'Trip', start: { date: '2030-01-02', dateTime: null }, end: { date: '2030-01-03', dateTime: null } });
  });

  test('reminders follow the notification preferences', () => {
    expect(remindersFromPrefs(DEFAULT_NOTIFICATION_PREFS)).toBeUndefined();
    const on = { ...DEFAULT_NOTIFICATION_PREFS, enabled: true, task: { before: true, beforeMinutes: 15, atStart: true } };
    expect(remindersFromPrefs(on)).toEqual({ useDefault: false, overrides: [{ method: 'popup', minutes: 15 }, { method: 'popup', minutes: 0 }] });
    expect(remindersFromPrefs({ ...on, task: { before: false, beforeMinutes: 15, atStart: false } })).toBeUndefined();
  });

  test('imported ids are the same on every device and differ by calendar', () => {
    const id = importedBlockId('cal-1', 'ev-1');
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(importedBlockId('cal-1', 'ev-1')).toBe(id);
    expect(importedBlockId('cal-2', 'ev-1')).not.toBe(id);
  });

  test('a failed push waits longer each time, and at least as long as the service asks', () => {
    expect([1, 2, 3].map((n) => retryDelayMs(n, null))).toEqual([2000, 4000, 8000]);
    expect(retryDelayMs(30, null)).toBe(300000);
    expect(retryDelayMs(1, 30)).toBe(30000);
  });
});

test('the pull gate runs one pull at a time and skips unforced pulls within its interval', async () => {
  let clock = 0;
  let runs = 0;
  let release!: () => void;
  const gate = createPullGate(() => new Promise<number>((r) => { runs++; release = () => r(runs); }), 30000, () => clock);
  const first = gate();
  expect(gate(true)).toBe(first);
  release();
  expect(await first).toBe(1);
  clock = 10000;
  expect(gate()).toBeNull();
  const forced = gate(true)!;
  release();
  expect(await forced).toBe(2);
  clock = 45000;
  const later = gate()!;
  release();
  expect(await later).toBe(3);
  await gate.idle();
});
