// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Dimensions, Pressable, Text, TextInput } from 'react-native';
import { followLinkOnEnter } from '@/components/focus';
import { Dialog, Toast, useToast } from '@/components/overlays';
import { UiProvider } from '@/components/UiContext';
import { holdKeysFor } from '@/chrome/typeAhead';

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
  const escape = () => fireEvent.keyDown(document.activeElement ?? document, { key: 'Escape' });
  const tab = (shiftKey = false) => fireEvent.keyDown(document.activeElement!, { key: 'Tab', shiftKey });

  it('closes by Escape and by the backdrop when it has onDismiss', () => {
    const onDismiss = vi.fn();
    render(
      <Dialog visible onDismiss={onDismiss} label="Confirm">
        <Text>Body</Text>
      </Dialog>,
    );
    expect(screen.getByText('Body')).toBeTruthy();
    escape();
    expect(onDismiss).toHaveBeenCalledTimes(1);
    fireEvent.click(document.querySelector('[data-backdrop]')!);
    expect(onDismiss).toHaveBeenCalledTimes(2);
    expect(document.querySelector('[data-shortcuts-block]')).not.toBeNull();
  });

  it('without onDismiss the backdrop does nothing, and Escape only runs onEscape when given', () => {
    const onEscape = vi.fn();
    const { rerender } = render(
      <Dialog visible>
        <Text>Stay</Text>
      </Dialog>,
    );
    escape();
    fireEvent.click(document.querySelector('[data-backdrop]')!);
    expect(screen.getByText('Stay')).toBeTruthy();
    rerender(
      <Dialog visible onEscape={onEscape}>
        <Text>Stay</Text>
      </Dialog>,
    );
    fireEvent.click(document.querySelector('[data-backdrop]')!);
    expect(onEscape).not.toHaveBeenCalled();
    escape();
    expect(onEscape).toHaveBeenCalledTimes(1);
  });

  it('is one named modal dialog that takes focus, keeps Tab inside and gives focus back on close', () => {
    function Host({ open }: { open: boolean }) {
      return (
        <>
          <Pressable role="button" testID="opener" onPress={() => {}}><Text>Open</Text></Pressable>
          <Dialog visible={open} onDismiss={() => {}} label="Delete task">
            <Pressable role="button" testID="first" onPress={() => {}}><Text>Cancel</Text></Pressable>
            <Pressable role="button" testID="last" onPress={() => {}}><Text>Delete</Text></Pressable>
          </Dialog>
        </>
      );
    }
    const { rerender } = render(<Host open={false} />);
    const opener = screen.getByTestId('opener');
    opener.focus();
    rerender(<Host open />);
    const dialogs = screen.getAllByRole('dialog');
    expect(dialogs).toHaveLength(1);
    expect(dialogs[0].getAttribute('aria-modal')).toBe('true');
    expect(dialogs[0].getAttribute('aria-label')).toBe('Delete task');
    const [first, last] = [screen.getByTestId('first'), screen.getByTestId('last')];
    expect(document.activeElement).toBe(first);
    tab(true);
    expect(document.activeElement).toBe(last);
    tab();
    expect(document.activeElement).toBe(first);
    // WebKitGTK's Shift+Tab.
    fireEvent.keyDown(first, { key: 'Unidentified', code: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
    rerender(<Host open={false} />);
    expect(document.activeElement).toBe(opener);
  });

  it('never lets focus out: a field blurred by Enter, a focus moved behind it, a focused button taken away', async () => {
    const settle = () => act(async () => { await Promise.resolve(); });
    function Host({ busy }: { busy: boolean }) {
      return (
        <>
          <Pressable role="button" testID="behind" onPress={() => {}}><Text>New habit</Text></Pressable>
          <Dialog visible onDismiss={() => {}} label="New habit">
            <TextInput testID="name" onSubmitEditing={() => {}} />
            {busy ? <Text>Saving</Text> : <Pressable role="button" testID="save" onPress={() => {}}><Text>Save</Text></Pressable>}
          </Dialog>
        </>
      );
    }
    const { rerender } = render(<Host busy={false} />);
    const name = screen.getByTestId('name') as HTMLInputElement;
    expect(document.activeElement).toBe(name);
    // React Native Web blurs a one-line field on Enter, a moment after the key.
    vi.useFakeTimers();
    fireEvent.keyDown(name, { key: 'Enter' });
    vi.runAllTimers();
    vi.useRealTimers();
    await settle();
    expect(document.activeElement).toBe(name);
    screen.getByTestId('behind').focus();
    expect(document.activeElement).toBe(name);
    screen.getByTestId('save').focus();
    rerender(<Host busy />);
    await settle();
    expect(document.activeElement).toBe(name);
  });

  it('lets the field that holds an opening form\'s keys take focus from the menu layer that opened it', () => {
    render(
      <Dialog visible onDismiss={() => {}} label="Create">
        <Pressable role="button" testID="task" onPress={() => {}}><Text>Task</Text></Pressable>
      </Dialog>,
    );
    screen.getByTestId('task').focus();
    holdKeysFor('/tasks/new');
    try {
      expect(document.activeElement?.hasAttribute('data-type-ahead')).toBe(true);
    } finally {
      // Ends the hold, so that a failure does not leave the two passing focus back and forth.
      fireEvent.keyDown(document.querySelector('[data-type-ahead]')!, { key: 'Escape' });
    }
  });

  it('stacks: Escape closes the newest layer only, and focus goes back into the one below', () => {
    const outer = vi.fn();
    const inner = vi.fn();
    function Host({ top }: { top: boolean }) {
      return (
        <Dialog visible onDismiss={outer} label="Form">
          <TextInput testID="field" />
          {top ? (
            <Dialog visible onDismiss={inner} label="Pick a date">
              <Pressable role="button" onPress={() => {}}><Text>Done</Text></Pressable>
            </Dialog>
          ) : null}
        </Dialog>
      );
    }
    const { rerender } = render(<Host top={false} />);
    const field = screen.getByTestId('field');
    expect(document.activeElement).toBe(field);
    rerender(<Host top />);
    expect(screen.getByRole('dialog', { name: 'Pick a date' }).contains(document.activeElement)).toBe(true);
    escape();
    expect(inner).toHaveBeenCalledTimes(1);
    expect(outer).not.toHaveBeenCalled();
    rerender(<Host top={false} />);
    expect(document.activeElement).toBe(field);
    escape();
    expect(outer).toHaveBeenCalledTimes(1);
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

describe('followLinkOnEnter', () => {
  beforeEach(() => window.addEventListener('keydown', followLinkOnEnter, true));
  afterEach(() => window.removeEventListener('keydown', followLinkOnEnter, true));

  it('follows a link that is not an anchor once per press, and leaves anchors and other keys alone', () => {
    const open = vi.fn();
    const anchor = vi.fn();
    render(
      <>
        <Pressable role="link" testID="row" onPress={open}><Text>Goals</Text></Pressable>
        <Pressable role="link" testID="anchor" {...({ href: '/goals' } as object)} onPress={(e) => (e.preventDefault?.(), anchor())}><Text>Goals</Text></Pressable>
      </>,
    );
    const row = screen.getByTestId('row');
    row.focus();
    for (const key of [' ', 'a']) fireEvent.keyDown(row, { key });
    fireEvent.keyDown(row, { key: 'Enter', ctrlKey: true });
    fireEvent.keyDown(row, { key: 'Enter', repeat: true });
    expect(open).not.toHaveBeenCalled();
    fireEvent.keyDown(row, { key: 'Enter' });
    fireEvent.keyUp(row, { key: 'Enter' });
    expect(open).toHaveBeenCalledTimes(1);
    // An anchor gets its click from the browser's own Enter, which jsdom does not give.
    const a = screen.getByTestId('anchor');
    fireEvent.keyDown(a, { key: 'Enter' });
    fireEvent.keyUp(a, { key: 'Enter' });
    expect(anchor).not.toHaveBeenCalled();
  });
});
