// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Dimensions, Text, TextInput } from 'react-native';
import { Dialog, Toast, useToast } from '@/components/overlays';
import { UiProvider } from '@/components/UiContext';

// First renders pay for React Native Web's style set-up; on a loaded machine that passes the default 5 s.
vi.setConfig({ testTimeout: 30_000 });
afterEach(cleanup);

describe('useToast', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('hides after 3 s, or 5 s with Undo; a newer toast gets its full time', () => {
    const { result } = renderHook(() => useToast());
    act(() => result.current.showToast('Saved'));
    act(() => vi.advanceTimersByTime(2999));
    expect(result.current.toast?.text).toBe('Saved');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.toast).toBeNull();

    act(() => result.current.showToast('Deleted', () => {}));
    act(() => vi.advanceTimersByTime(4999));
    expect(result.current.toast?.text).toBe('Deleted');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.toast).toBeNull();

    act(() => result.current.showToast('First'));
    act(() => vi.advanceTimersByTime(2000));
    act(() => result.current.showToast('Second'));
    act(() => vi.advanceTimersByTime(2500));
    expect(result.current.toast?.text).toBe('Second');
    act(() => vi.advanceTimersByTime(500));
    expect(result.current.toast).toBeNull();
  });

  it('hides before running the undo, so the undo can show its own toast', () => {
    const { result } = renderHook(() => useToast());
    const undo = vi.fn(() => result.current.showToast('Restored'));
    act(() => result.current.showToast('Deleted', undo));
    act(() => result.current.toast!.onUndo!());
    expect(undo).toHaveBeenCalledOnce();
    expect(result.current.toast).toEqual({ text: 'Restored' });
  });

  it('renders one status bubble with a translated Undo', () => {
    const onUndo = vi.fn();
    const { rerender } = render(
      <UiProvider locale="de">
        <Toast toast={{ text: 'Aufgabe gelöscht', onUndo }} />
      </UiProvider>,
    );
    expect(screen.getAllByRole('status')).toHaveLength(1);
    fireEvent.click(screen.getByText('Rückgängig'));
    expect(onUndo).toHaveBeenCalled();
    rerender(<Toast toast={null} />);
    expect(screen.queryByRole('status')).toBeNull();
  });
});

describe('Dialog', () => {
  // The fade of the modal layer ends with an animationend event, which jsdom never fires itself.
  const settle = () => {
    for (let el = document.querySelector('[aria-modal]')?.parentElement; el && el !== document.body; el = el.parentElement) {
      fireEvent.animationEnd(el);
    }
  };
  const escape = () => fireEvent.keyUp(document, { key: 'Escape' });

  it('closes by Escape and by the backdrop when it has onDismiss', () => {
    const onDismiss = vi.fn();
    render(
      <Dialog visible onDismiss={onDismiss} label="Confirm">
        <Text>Body</Text>
      </Dialog>,
    );
    expect(screen.getByText('Body')).toBeTruthy();
    settle();
    escape();
    expect(onDismiss).toHaveBeenCalledTimes(1);
    fireEvent.click(document.querySelector('[data-backdrop]')!);
    expect(onDismiss).toHaveBeenCalledTimes(2);
    expect(document.querySelector('[data-shortcuts-block]')).not.toBeNull();
  });

  it('cannot be closed without onDismiss', () => {
    render(
      <Dialog visible>
        <Text>Stay</Text>
      </Dialog>,
    );
    settle();
    escape();
    fireEvent.click(document.querySelector('[data-backdrop]')!);
    expect(screen.getByText('Stay')).toBeTruthy();
  });

  it('moves focus inside and keeps it there', () => {
    render(
      <>
        <TextInput testID="outside" />
        <Dialog visible onDismiss={() => {}}>
          <TextInput testID="inside" />
        </Dialog>
      </>,
    );
    settle();
    const inside = screen.getByTestId('inside');
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(dialog.contains(document.activeElement)).toBe(true);
    (screen.getByTestId('outside') as HTMLElement).focus();
    expect(dialog.contains(document.activeElement)).toBe(true);
    expect(inside).toBeTruthy();
  });

  it('applies the UI scale as zoom on a wrapper covering the window', () => {
    render(
      <UiProvider uiScale={1.4}>
        <Dialog visible onDismiss={() => {}}>
          <Text>Scaled</Text>
        </Dialog>
      </UiProvider>,
    );
    const zoomed = Array.from(document.querySelectorAll<HTMLElement>('div')).find((d) => d.style.zoom === '1.4');
    expect(zoomed).toBeTruthy();
    // jsdom has no layout; the covering itself is measured in chromium.
    const win = Dimensions.get('window');
    expect(zoomed!.style.width).toBe(`${win.width / 1.4}px`);
    expect(zoomed!.style.height).toBe(`${win.height / 1.4}px`);
  });
});
