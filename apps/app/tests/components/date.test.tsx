// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DateField, DeadlineField, dateFieldLabel } from '@/components/date/DateField';
import { maskTime, maskTypedDate, readDateValue } from '@/components/date/dateText';
import { MonthCalendar } from '@/components/date/MonthCalendar';
import { UiProvider } from '@/components/UiContext';

// react-native-svg's web build needs the app bundler; see svgStub.
vi.mock('react-native-svg', () => import('./svgStub'));

// First renders pay for React Native Web's style set-up; on a loaded machine that passes the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
afterEach(cleanup);

const settleModal = () => {
  for (let el = document.querySelector('[aria-modal]')?.parentElement; el && el !== document.body; el = el.parentElement) {
    fireEvent.animationEnd(el);
  }
};

describe('date text', () => {
  it.each([
    ['05.03.2026', { dayKey: '2026-03-05', hm: '' }],
    ['05.03.2026 14:30', { dayKey: '2026-03-05', hm: '14:30' }],
    [' 05.03.2026,09:05 ', { dayKey: '2026-03-05', hm: '09:05' }],
    ['29.02.2024', { dayKey: '2024-02-29', hm: '' }],
    ['29.02.2025', null],
    ['31.02.2026', null],
    ['32.01.2026', null],
    ['01.13.2026', null],
    ['05.03.2026 24:00', null],
    ['05.03.2026 12:60', null],
    ['1.1.26', null],
    ['5.3.2026', null],
    ['2026-03-05', null],
    ['', null],
    ['05.03.2026 9:30', null],
  ])('readDateValue(%j)', (text, want) => expect(readDateValue(text)).toEqual(want));

  it('masks what is typed', () => {
    expect(['1', '100', '10032026', '10.03.2026', '1003202612', 'ab10c03'].map(maskTypedDate)).toEqual([
      '1', '10.0', '10.03.2026', '10.03.2026', '10.03.2026', '10.03',
    ]);
    expect(['09', '0930', '2575', '12345'].map((s) => maskTime(s, false))).toEqual(['09', '09:30', '25:75', '12:34']);
    expect(['9', '930', '1130', '9:', '9:3', '11:30'].map((s) => maskTime(s, true))).toEqual(['9', '9:30', '11:30', '9:', '9:3', '11:30']);
  });

  it('labels the closed field and never shows an invalid date', () => {
    expect(dateFieldLabel('05.03.2026 14:30', 'en', '12h')).toBe('5 Mar 2026, 2:30 PM');
    expect(dateFieldLabel('10.03.2026 09:30', 'en', '24h')).toBe('10 Mar 2026, 09:30');
    expect(dateFieldLabel('31.02.2026', 'en', '24h')).toBeNull();
    for (const loc of ['ru', 'uk', 'ro', 'de', 'fr', 'es'] as const) {
      expect(dateFieldLabel('10.03.2026', loc, '24h')).toMatch(/^10\.? \S+/);
    }
  });
});

function Calendar(props: { selected?: string; onPick?: (k: string) => void; anchor?: string }) {
  const [anchor, setAnchor] = useState(props.anchor ?? '2026-03-01');
  return (
    <MonthCalendar anchor={anchor} onAnchorChange={setAnchor} selected={props.selected} todayKey="2026-03-15" onPick={props.onPick ?? (() => {})} />
  );
}

describe('MonthCalendar', () => {
  it('shows six Monday-first weeks', () => {
    render(<Calendar />);
    const cells = screen.getByRole('group', { name: 'March 2026' }).querySelectorAll('[data-pick-day]');
    expect(cells).toHaveLength(42);
    // March 2026 begins on a Sunday: the grid starts on Monday 23 February.
    expect(cells[0].getAttribute('data-pick-day')).toBe('2026-02-23');
    expect(cells[6].getAttribute('data-pick-day')).toBe('2026-03-01');
    // Each day is named by its date, starting with the number it shows.
    expect(cells[0].getAttribute('aria-label')).toBe('23 February 2026');
    expect(screen.getByText('Mon')).toBeTruthy();
  });

  it('picks a typed date only when it is real and typed forward', () => {
    const onPick = vi.fn();
    render(<Calendar onPick={onPick} />);
    const input = screen.getByLabelText('Date, DD.MM.YYYY') as HTMLInputElement;
    fireEvent.change(input, { target: { value: '31022026' } });
    expect(input.value).toBe('31.02.2026');
    expect(input.getAttribute('aria-invalid')).toBe('true');
    expect(onPick).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: '31.02.202' } });
    expect(onPick).not.toHaveBeenCalled();

    fireEvent.change(input, { target: { value: '' } });
    fireEvent.change(input, { target: { value: '1003202' } });
    fireEvent.change(input, { target: { value: '10.03.2026' } });
    expect(onPick).toHaveBeenCalledWith('2026-03-10');
  });

  it('pages years around the shown year', () => {
    render(<Calendar />);
    fireEvent.click(screen.getByLabelText('Choose year: 2026'));
    expect(screen.getByText('2022-2033')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Previous years'));
    expect(screen.getByText('2010-2021')).toBeTruthy();
    fireEvent.click(screen.getByLabelText('Next years'));
    fireEvent.click(screen.getByLabelText('Next years'));
    expect(screen.getByText('2034-2045')).toBeTruthy();
    fireEvent.click(screen.getByText('2040'));
    // The months view of 2040 follows; a month returns to the days.
    fireEvent.click(screen.getByText('Jul'));
    expect(screen.getByLabelText('Choose month: July')).toBeTruthy();
    expect(screen.getByLabelText('Choose year: 2040')).toBeTruthy();
  });
});

function Field(props: { includeTime?: boolean; confirmMode?: boolean; initial?: string; timeFormat?: '24h' | '12h'; spy?: (v: string) => void }) {
  const [value, setValue] = useState(props.initial ?? '');
  return (
    <UiProvider timeFormat={props.timeFormat ?? '24h'}>
      <DateField
        value={value}
        includeTime={props.includeTime}
        confirmMode={props.confirmMode}
        onChangeText={(v) => {
          props.spy?.(v);
          setValue(v);
        }}
      />
      <span data-testid="value">{value}</span>
    </UiProvider>
  );
}

const valueText = () => screen.getByTestId('value').textContent;
const openField = (label: RegExp | string) => {
  fireEvent.click(screen.getByRole('button', { name: label }));
  settleModal();
};
const dayCell = (key: string) => document.querySelector(`[data-pick-day="${key}"]`)!;

describe('DateField', () => {
  it('opens with the time split for the 12-hour clock', () => {
    render(<Field includeTime initial="05.03.2026 14:30" timeFormat="12h" />);
    openField('5 Mar 2026, 2:30 PM');
    expect((screen.getByLabelText('Time') as HTMLInputElement).value).toBe('2:30');
    expect(screen.getByRole('tab', { name: 'Time, PM' }).getAttribute('aria-selected')).toBe('true');
  });

  it('picks with a default time and stays open; without time it closes', () => {
    render(<Field includeTime initial="01.03.2026" />);
    openField(/1 Mar 2026/);
    fireEvent.click(dayCell('2026-03-07'));
    expect(valueText()).toBe('07.03.2026 12:00');
    expect(document.querySelector('[aria-modal]')).not.toBeNull();
    cleanup();

    render(<Field initial="01.03.2026" />);
    openField(/1 Mar 2026/);
    fireEvent.click(dayCell('2026-03-07'));
    expect(valueText()).toBe('07.03.2026');
    expect(document.querySelector('[aria-modal]')).toBeNull();
  });

  it('clamps a complete 24-hour time as it is typed', () => {
    render(<Field includeTime initial="05.03.2026" />);
    openField(/5 Mar 2026/);
    const input = screen.getByLabelText('Time') as HTMLInputElement;
    fireEvent.change(input, { target: { value: '2575' } });
    expect(input.value).toBe('25:75');
    expect(valueText()).toBe('05.03.2026 23:59');
  });

  it('reads 12-hour typing and the AM/PM switch', () => {
    render(<Field includeTime initial="05.03.2026" timeFormat="12h" />);
    openField(/5 Mar 2026/);
    const input = screen.getByLabelText('Time') as HTMLInputElement;
    fireEvent.change(input, { target: { value: '930' } });
    expect(input.value).toBe('9:30');
    expect(valueText()).toBe('05.03.2026 09:30');
    fireEvent.click(screen.getByRole('tab', { name: 'Time, PM' }));
    expect(valueText()).toBe('05.03.2026 21:30');
    fireEvent.change(input, { target: { value: '12:00' } });
    expect(valueText()).toBe('05.03.2026 12:00');
    fireEvent.click(screen.getByRole('tab', { name: 'Time, AM' }));
    expect(valueText()).toBe('05.03.2026 00:00');
    // An impossible time is never applied.
    fireEvent.change(input, { target: { value: '24:00' } });
    expect(valueText()).toBe('05.03.2026 00:00');
  });

  it('in confirm mode applies only on Done', () => {
    const spy = vi.fn();
    render(<Field confirmMode initial="01.03.2026" spy={spy} />);
    openField(/1 Mar 2026/);
    fireEvent.click(dayCell('2026-03-09'));
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(valueText()).toBe('01.03.2026');
    expect(spy).not.toHaveBeenCalled();
    openField(/1 Mar 2026/);
    fireEvent.click(dayCell('2026-03-09'));
    act(() => void fireEvent.click(screen.getByText('Done')));
    expect(valueText()).toBe('09.03.2026');
  });

  it('shows an impossible value as an error, not as a date', () => {
    render(<Field initial="31.02.2026" />);
    const field = screen.getByRole('button', { name: 'Date' });
    expect(field.getAttribute('aria-invalid')).toBe('true');
  });
});

describe('DeadlineField', () => {
  it('clears the date when switched to No deadline', () => {
    const onChangeText = vi.fn();
    const onDatedChange = vi.fn();
    render(<DeadlineField dated value="07.03.2026" onChangeText={onChangeText} onDatedChange={onDatedChange} invalid />);
    expect(screen.getByText('Pick a date, or choose No deadline, to save')).toBeTruthy();
    fireEvent.click(screen.getByText('No deadline'));
    expect(onChangeText).toHaveBeenCalledWith('');
    expect(onDatedChange).toHaveBeenCalledWith(false);
  });
});
