// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFocusKeeper } from '@/components/focus';

// A two-key shortcut that moves the app on its second key, heard by the app before or after the keeper.
describe('the focus keeper after a screen shortcut', () => {
  let stop = () => {};
  beforeEach(() => {
    vi.useFakeTimers();
    // jsdom lays nothing out: an element is shown unless hidden.
    vi.spyOn(Element.prototype, 'getClientRects').mockImplementation(function (this: Element) {
      return (this.closest('[hidden]') ? [] : [{}]) as unknown as DOMRectList;
    });
    history.replaceState(null, '', '/today');
    document.body.innerHTML = '<main id="content"><section id="today"><h1>Today</h1></section><section id="habits" hidden><h1>Habits</h1></section></main>';
  });
  afterEach(() => {
    stop();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([['before', true], ['after', false]])('puts focus on the new screen\'s heading when the app hears the key %s the keeper', (_, appFirst) => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'h') return;
      history.pushState(null, '', '/habits');
      document.getElementById('today')!.hidden = true;
      document.getElementById('habits')!.hidden = false;
    };
    if (appFirst) window.addEventListener('keydown', onKey, true);
    stop = installFocusKeeper();
    if (!appFirst) window.addEventListener('keydown', onKey, true);
    const remove = stop;
    stop = () => { remove(); window.removeEventListener('keydown', onKey, true); };

    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'g' }));
    vi.advanceTimersByTime(100);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'h' }));
    vi.advanceTimersByTime(200);
    expect(document.activeElement?.textContent).toBe('Habits');
  });

  it('waits with no timer of its own, and still sees a focused row go a second after the key', async () => {
    document.getElementById('today')!.insertAdjacentHTML('beforeend', '<button id="row">Water the plants</button>');
    stop = installFocusKeeper();
    const row = document.getElementById('row')!;
    row.focus();
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    vi.advanceTimersByTime(100);
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(900);
    row.remove();
    await vi.advanceTimersByTimeAsync(20);
    expect(document.activeElement?.textContent).toBe('Today');
  });
});
