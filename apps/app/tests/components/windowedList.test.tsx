// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

// The list measures its scrolling view and itself: a 600 px view at the top of the page, the list at its
// top, and rows whose measured height is their estimate.
const VIEW = 600;
// Before the list's module loads: it looks for an observer to tell a laid-out page from a bare one. The
// reports come only when a test sends them: the rows' at the heights in `rowHeight`, and the list's own,
// which a page sends after its first layout.
const rowReports = new Set<() => void>();
const listReports = new Set<() => void>();
const reportRows = () => act(async () => {
  for (const r of rowReports) r();
  await new Promise((done) => requestAnimationFrame(() => done(undefined)));
});
const laidOut = () => act(() => {
  for (const r of listReports) r();
});
globalThis.ResizeObserver = class {
  #cb: () => void;
  constructor(cb: () => void) { this.#cb = cb; }
  observe(el: HTMLElement) { (el.dataset.rowKey !== undefined ? rowReports : listReports).add(this.#cb); }
  unobserve() {}
  disconnect() { rowReports.delete(this.#cb); listReports.delete(this.#cb); }
} as never;
// Drawn as a page draws it: the first frame's layout, then its report.
const draw = async (ui: Parameters<typeof render>[0]) => {
  const r = render(ui);
  await laidOut();
  return r;
};
const rowHeight = new Map<string, number>();
beforeAll(() => {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const row = this.dataset.rowKey;
    const h = this.dataset.scroller !== undefined ? VIEW : row !== undefined ? rowHeight.get(row) ?? 65 : 0;
    return { top: 0, bottom: h, left: 0, right: 0, width: 0, height: h, x: 0, y: 0, toJSON() {} } as DOMRect;
  });
});
afterEach(() => {
  cleanup();
  rowHeight.clear();
});

const { WindowedList } = await import('@/components/WindowedList');

type Item = { id: string; done?: boolean };
const many = (n: number): Item[] => Array.from({ length: n }, (_, i) => ({ id: `t${i}` }));
// onRender counts the commits in which the list drew anything (its rows are drawn again only when they change).
function List({ items, keep, onRender }: { items: Item[]; keep?: string | null; onRender?: () => void }) {
  return (
    <div data-scroller="" style={{ overflowY: 'auto' }}>
      <Profiler id="list" onRender={() => onRender?.()}>
        <WindowedList items={items} keyOf={(t) => t.id} estimate={65} keep={keep} renderItem={(t) => <button type="button">{t.id}</button>} />
      </Profiler>
    </div>
  );
}
const mounted = (c: HTMLElement) => Array.from(c.querySelectorAll('[data-row-key]')).map((e) => e.getAttribute('data-row-key'));

describe('WindowedList', () => {
  it('mounts only the rows near the view of a long list', async () => {
    const { container } = await draw(<List items={many(5000)} />);
    // The view and a margin of one view below it, rows of 65 px.
    const rows = mounted(container);
    expect(rows[0]).toBe('t0');
    expect(rows.length).toBeGreaterThanOrEqual((2 * VIEW) / 65);
    expect(rows.length).toBeLessThanOrEqual((2 * VIEW) / 65 + 2);
  });

  // A completed row that a sticky list moves to its end keeps the focus it had: it stays mounted, alone
  // after the rows in view, and the thousands between stay unmounted.
  it('keeps a focused row that moved to the end mounted without the rows between', async () => {
    const items = many(5000);
    const { container, rerender } = await draw(<List items={items} />);
    const shown = mounted(container).length;
    act(() => (container.querySelector('[data-row-key="t1"] button') as HTMLElement).focus());
    const moved = [items[0], ...items.slice(2), { ...items[1], done: true }];
    rerender(<List items={moved} />);
    expect(mounted(container)).toEqual([...moved.slice(0, shown), items[1]].map((t) => t.id));
    // The spacer keeps the row at its place, below the height of all the rows before it.
    const spacer = container.querySelector('[data-row-key="t1"]')!.previousElementSibling as HTMLElement;
    expect(spacer.style.height).toBe(`${(4999 - shown) * 65}px`);
    // Focus leaving the list lets the row go.
    act(() => (container.querySelector('[data-row-key="t1"] button') as HTMLElement).blur());
    await act(async () => {});
    expect(mounted(container)).not.toContain('t1');
  });

  // The row the tour points at must mount to be found and scrolled to, wherever it lies; with a focused row also out
  // of range, both are drawn alone, in list order, each after a spacer that keeps it at its place.
  it('draws the kept row out of range, in order with a focused one', async () => {
    const items = many(5000);
    const { container, rerender } = await draw(<List items={items} keep="t4000" />);
    const shown = mounted(container).length - 1;
    expect(mounted(container)).toEqual([...items.slice(0, shown).map((t) => t.id), 't4000']);
    const spacer = container.querySelector('[data-row-key="t4000"]')!.previousElementSibling as HTMLElement;
    expect(spacer.style.height).toBe(`${(4000 - shown) * 65}px`);
    act(() => (container.querySelector('[data-row-key="t2"] button') as HTMLElement).focus());
    const moved = [...items.slice(0, 2), ...items.slice(3), { ...items[2], done: true }];
    rerender(<List items={moved} keep="t4000" />);
    expect(mounted(container).slice(-2)).toEqual(['t4000', 't2']);
    // A kept row inside the range is drawn once; no kept row, none drawn apart.
    rerender(<List items={items} keep="t1" />);
    expect(mounted(container).filter((k) => k === 't1')).toHaveLength(1);
    act(() => (container.querySelector('[data-row-key="t2"] button') as HTMLElement).blur());
    rerender(<List items={items} keep={null} />);
    expect(mounted(container)).not.toContain('t4000');
  });

  // A completion replaces one record of a long list: with a renderItem that keeps its identity, that row
  // alone is drawn again, and a new renderItem draws them all (what it shows may have changed).
  it('draws again only the rows whose record changed', async () => {
    const drawn: string[] = [];
    const renderItem = (t: Item) => (drawn.push(t.id), <button type="button">{`${t.id}${t.done ? ' done' : ''}`}</button>);
    const items = many(5000);
    const { container, rerender } = await draw(<WindowedList items={items} keyOf={(t) => t.id} estimate={65} renderItem={renderItem} />);
    const shown = mounted(container).length;
    drawn.length = 0;
    const changed = items.map((t) => (t.id === 't3' ? { ...t, done: true } : t));
    rerender(<WindowedList items={changed} keyOf={(t) => t.id} estimate={65} renderItem={renderItem} />);
    expect(drawn).toEqual(['t3']);
    expect(container.querySelector('[data-row-key="t3"]')!.textContent).toBe('t3 done');
    drawn.length = 0;
    rerender(<WindowedList items={changed} keyOf={(t) => t.id} estimate={65} renderItem={(t) => renderItem(t)} />);
    expect(drawn).toHaveLength(shown);
  });

  it('shows each moved row as its place draws it: the same where that is the same, anew where it is not', async () => {
    const renderItem = (t: Item, i: number) => <button type="button">{`${t.id}${i === 0 ? ' first' : ''}${t.done ? ' done' : ''}`}</button>;
    const items = many(50);
    const { container, rerender } = await draw(<WindowedList items={items} keyOf={(t) => t.id} estimate={65} renderItem={renderItem} />);
    const texts = () => Array.from(container.querySelectorAll('[data-row-key]')).slice(0, 3).map((row) => row.textContent);
    expect(texts()).toEqual(['t0 first', 't1', 't2']);
    // The first row leaves: the next one moves up into the first place, the rest keep what they drew.
    rerender(<WindowedList items={items.slice(1)} keyOf={(t) => t.id} estimate={65} renderItem={renderItem} />);
    expect(texts()).toEqual(['t1 first', 't2', 't3']);
    const changed = items.slice(1).map((t) => (t.id === 't3' ? { ...t, done: true } : t));
    rerender(<WindowedList items={[items[0], ...changed]} keyOf={(t) => t.id} estimate={65} renderItem={renderItem} />);
    expect(texts()).toEqual(['t0 first', 't1', 't2']);
    expect(container.querySelector('[data-row-key="t3"]')!.textContent).toBe('t3 done');
  });

  // Reading the layout in a commit makes the page lay itself out there and again for the frame: the list
  // reads it only from the page's report after a layout, and a change of its rows reads none.
  it('reads no layout while it commits, only once the page has laid it out', async () => {
    const rect = vi.mocked(HTMLElement.prototype.getBoundingClientRect);
    const style = vi.spyOn(window, 'getComputedStyle');
    rect.mockClear();
    const items = many(5000);
    const { container, rerender } = render(<List items={items} />);
    expect(rect).not.toHaveBeenCalled();
    expect(style).not.toHaveBeenCalled();
    await laidOut();
    const shown = mounted(container);
    expect(shown.length).toBeGreaterThan(0);
    rect.mockClear();
    style.mockClear();
    rerender(<List items={[...items.slice(1), { ...items[0], done: true }]} />);
    expect(rect).not.toHaveBeenCalled();
    expect(style).not.toHaveBeenCalled();
    expect(mounted(container)).toEqual(shown.map((_, i) => `t${i + 1}`));
    style.mockRestore();
  });

  // Rows mounted on a scroll mostly measure what they were estimated at: that must not add up ten thousand
  // offsets and draw the list again, while a row of another height still moves what follows it.
  it('draws again for a measured row only when its height is not the one the list gave it', async () => {
    let renders = 0;
    const { container } = await draw(<List items={many(5000)} onRender={() => renders++} />);
    const tail = () => (container.querySelector('[data-row-key]')!.parentElement!.lastElementChild as HTMLElement).style.height;
    const before = { renders, tail: tail() };
    await reportRows();
    expect(renders).toBe(before.renders);
    rowHeight.set('t0', 130);
    await reportRows();
    expect(renders).toBeGreaterThan(before.renders);
    expect(parseFloat(tail())).toBe(parseFloat(before.tail) + 65);
  });
});
