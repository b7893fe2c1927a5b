// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { announce, LiveRegion } from '@/components/announce';
import { Toast, useToast, type ToastState } from '@/components/overlays';
import { UiProvider } from '@/components/UiContext';

vi.setConfig({ testTimeout: 30_000 });
afterEach(cleanup);

const region = () => document.querySelector<HTMLElement>('[aria-live="polite"]');

describe('the live region', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("is in the document before a toast's words, which it then holds while the toast shows", () => {
    let show: (text: string) => void = () => {};
    function Screen() {
      const { toast, showToast } = useToast();
      show = showToast;
      return <Toast toast={toast} />;
    }
    render(
      <UiProvider locale="en">
        <LiveRegion />
        <Screen />
      </UiProvider>,
    );
    const before = region();
    expect(before?.textContent).toBe('');
    act(() => show('+25 XP'));
    // The same element, not one mounted with the words; the bubble itself is no live region.
    expect(region()).toBe(before);
    expect(before?.textContent).toBe('+25 XP');
    expect(document.querySelectorAll('[aria-live="polite"]')).toHaveLength(1);
    expect(document.querySelector('[role="status"]')?.getAttribute('aria-live')).toBe('off');
    act(() => vi.advanceTimersByTime(3000));
    expect(document.querySelector('[role="status"]')).toBeNull();
    expect(before?.textContent).toBe('');
  });

  it('says the same words again as a new node, and an older message does not take a newer one out', () => {
    render(<LiveRegion />);
    act(() => void announce('Added: Water the plants'));
    const first = region()?.firstElementChild;
    let withdraw = () => {};
    act(() => void (withdraw = announce('Added: Water the plants', 3000)));
    expect(region()?.textContent).toBe('Added: Water the plants');
    expect(region()?.firstElementChild).not.toBe(first);
    act(() => void announce('Added: Call the clinic'));
    act(() => withdraw());
    expect(region()?.textContent).toBe('Added: Call the clinic');
    act(() => void announce('Added: Stretch', 3000));
    act(() => vi.advanceTimersByTime(3000));
    expect(region()?.textContent).toBe('');
  });

  it('takes out the words of a toast that stops showing before its time', () => {
    const { rerender } = render(
      <UiProvider locale="en">
        <LiveRegion />
        <Toast toast={{ text: 'Deleted' } satisfies ToastState} />
      </UiProvider>,
    );
    expect(region()?.textContent).toBe('Deleted');
    rerender(
      <UiProvider locale="en">
        <LiveRegion />
        <Toast toast={null} />
      </UiProvider>,
    );
    expect(region()?.textContent).toBe('');
  });
});
