// @vitest-environment jsdom
// The remembered offset of a screen's list: a scroll event reads no layout; the offset is read once the
// frame is drawn, or at once when the screen is hidden or leaves before that.
import { act, cleanup, render } from '@testing-library/react';
import { useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ScrollView, View } from 'react-native';
import { ScreenPathContext, getScrollOffset, useScrollMemory } from '@/chrome/screen';
import { scrollKey } from '@/chrome/nav';

vi.mock('react-native-svg', () => import('../components/svgStub'));
afterEach(cleanup);

function List({ onNode }: { onNode: (el: HTMLElement) => void }) {
  const scroll = useScrollMemory();
  const seen = useRef(false);
  return (
    <ScrollView
      {...scroll}
      ref={(v) => {
        scroll.ref.current = v;
        const el = (v as unknown as { getScrollableNode?: () => HTMLElement } | null)?.getScrollableNode?.();
        if (el && !seen.current) {
          seen.current = true;
          onNode(el);
        }
      }}
    >
      <View style={{ height: 5000 }} />
    </ScrollView>
  );
}

// The scroller's offset and every read of it or of its boxes, counted.
function instrument(el: HTMLElement) {
  const reads = { n: 0 };
  let top = 0;
  Object.defineProperty(el, 'scrollTop', { configurable: true, get: () => (reads.n++, top), set: (v: number) => void (top = v) });
  for (const m of ['getClientRects', 'getBoundingClientRect'] as const) {
    const own = el[m].bind(el);
    (el as unknown as Record<string, () => unknown>)[m] = () => (reads.n++, own());
  }
  return { reads, scrollTo: (y: number) => { top = y; el.dispatchEvent(new Event('scroll')); } };
}

describe('scroll memory', () => {
  it('a scroll reads no layout in its event; the offset is read after the frame, or before the screen goes', async () => {
    const key = scrollKey('/tasks');
    let node: HTMLElement | null = null;
    const ui = (shown: boolean) => (
      <ScreenPathContext.Provider value="/tasks">{shown ? <List onNode={(el) => (node = el)} /> : null}</ScreenPathContext.Provider>
    );
    const { rerender } = render(ui(true));
    const { reads, scrollTo } = instrument(node!);
    act(() => { scrollTo(300); scrollTo(420); });
    expect(reads.n).toBe(0);
    await vi.waitFor(() => expect(getScrollOffset(key)).toBe(420));
    expect(reads.n).toBe(1);

    // Left before the frame is drawn: read as it goes, while still laid out.
    act(() => scrollTo(900));
    expect(reads.n).toBe(1);
    act(() => rerender(ui(false)));
    expect(getScrollOffset(key)).toBe(900);
  });
});
