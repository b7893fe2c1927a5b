// A long list that mounts only the rows on screen plus a margin, inside whatever scrolling view holds it.
//
//   <WindowedList items={tasks} keyOf={(t) => t.id} estimate={64} renderItem={(t, i) => <Row task={t} />} />
//
// - items / keyOf / renderItem: the rows, a stable key per row, and how one row is drawn.
// - estimate: a row's usual height in px (a number, or per item); rows not yet drawn take it, drawn rows
//   keep the height they were measured at, so the scroll height settles as the list is read.
// - margin: px mounted above and below the view (default: one view height each way).
// - keep: the key of a row drawn even out of range (the row the tour points at, which must mount to be found).
// The list finds its nearest scrolling ancestor (a ScrollView, or the page) and listens to its scroll and
// size, so other content may sit above and below it. Rows out of range are spacers.
// A focused row stays mounted, drawn alone at its place when it is out of range (a completed row that
// moved to the end of the list keeps its focus without mounting every row between). Every mounted row is painted normally: no lazy-paint styles, which one
// engine leaves blank until the row is clicked.
import { isValidElement, memo, useCallback, useEffect, useInsertionEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { View, type ViewStyle } from 'react-native';
import { pageElement } from './web';

export interface WindowedListProps<T> {
  items: readonly T[];
  keyOf: (item: T, index: number) => string;
  renderItem: (item: T, index: number) => ReactNode;
  estimate: number | ((item: T, index: number) => number);
  margin?: number;
  keep?: string | null;
  style?: ViewStyle | ViewStyle[];
}

const hasDom = typeof window !== 'undefined' && typeof document !== 'undefined' && typeof ResizeObserver !== 'undefined';
// Without a view to measure (tests without layout) this many rows are drawn. With one, the first render
// draws none: the rows on screen are found before the first paint, so a list far below the view (Today's
// later sections under a long overdue one) never draws rows only to drop them.
const FIRST_ROWS = 30;

function scrollParent(el: HTMLElement): HTMLElement | null {
  for (let p = el.parentElement; p; p = p.parentElement) {
    const o = getComputedStyle(p).overflowY;
    if ((o === 'auto' || o === 'scroll') && p.scrollHeight >= p.clientHeight) return p;
  }
  return null;
}

/** The first index whose row ends below `y` (offsets has one more entry than there are rows). */
function firstEndingBelow(offsets: Float64Array, y: number): number {
  let lo = 0;
  let hi = offsets.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (offsets[mid + 1] > y) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

export function WindowedList<T>({ items, keyOf, renderItem, estimate, margin, keep, style }: WindowedListProps<T>) {
  const box = useRef<View>(null);
  const heights = useRef(new Map<string, number>());
  const [measured, setMeasured] = useState(0);
  const [range, setRange] = useState<[number, number]>([0, hasDom ? 0 : Math.min(items.length, FIRST_ROWS)]);
  // The focused row's key, as state too: a row that moves out of range while focused is drawn apart.
  const focused = useRef<string | null>(null);
  const focusedNode = useRef<HTMLElement | null>(null);
  const [kept, setKept] = useState<string | null>(null);
  // A focused row that moves (a completed row going to the end) leaves the focus as the page moves its
  // node. Given back at once, with the node in its new place: React's own restore after the commit
  // reads every ancestor's scroll position first, a layout of the whole page in the middle of the commit.
  const keepFocus = useCallback((key: string) => {
    const el = focusedNode.current;
    if (focused.current !== key || !el || !el.isConnected || document.activeElement === el) return;
    el.focus({ preventScroll: true });
  }, []);

  const keys = useMemo(() => items.map(keyOf), [items, keyOf]);
  // Built only when a measured row asks for its place: a change of the rows (a completion) needs none.
  const indexOf = useMemo(() => {
    let map: Map<string, number> | null = null;
    return { get: (k: string) => (map ??= new Map(keys.map((key, i) => [key, i]))).get(k) };
  }, [keys]);
  const offsets = useMemo(() => {
    const out = new Float64Array(items.length + 1);
    for (let i = 0; i < items.length; i++) {
      const h = heights.current.get(keys[i]) ?? (typeof estimate === 'number' ? estimate : estimate(items[i], i));
      out[i + 1] = out[i] + h;
    }
    return out;
  }, [items, keys, estimate, measured]); // eslint-disable-line react-hooks/exhaustive-deps

  const latest = useRef({ offsets, indexOf, margin });
  latest.current = { offsets, indexOf, margin };
  // Looked up once: reading the ancestors' styles and sizes in every scroll frame forced a layout each.
  const scrollerOf = useRef<HTMLElement | null | undefined>(undefined);
  const scroller = useCallback((el: HTMLElement) => {
    const known = scrollerOf.current;
    if (known === undefined || (known && !known.contains(el))) scrollerOf.current = scrollParent(el);
    return scrollerOf.current ?? null;
  }, []);

  // Where the view lies over the list (its top less the list's, and its height), as last measured: a change
  // of the rows alone places the range from it, without reading the page's layout in the middle of a commit.
  const win = useRef<{ above: number; height: number } | null>(null);
  // The rows between the view's top and bottom, each widened by the margin.
  const place = useCallback(() => {
    const w = win.current;
    if (!w) return;
    const { offsets: off, margin: m } = latest.current;
    const n = off.length - 1;
    const pad = m ?? w.height;
    const from = w.above - pad;
    const to = w.above + w.height + pad;
    const a = firstEndingBelow(off, from);
    let b = Math.min(n, firstEndingBelow(off, to) + 1);
    if (to < 0) b = Math.min(n, a + 1);
    setRange((r) => (r[0] === a && r[1] === b ? r : [a, b]));
  }, []);
  // Reads the layout: only where the page has laid itself out already (an observer's report, a frame's start).
  const measure = useCallback(() => {
    const el = pageElement(box.current);
    if (!el || !hasDom) return;
    const sc = scroller(el);
    const view = sc ? sc.getBoundingClientRect() : { top: 0, bottom: window.innerHeight };
    win.current = { above: view.top - el.getBoundingClientRect().top, height: view.bottom - view.top };
    place();
  }, [scroller, place]);

  const frame = useRef(0);
  const soon = useCallback(() => {
    if (!frame.current) frame.current = requestAnimationFrame(() => { frame.current = 0; measure(); });
  }, [measure]);
  useLayoutEffect(() => {
    if (!win.current) return;
    place();
    // The rows above may have moved the list: looked at again at the next frame's start.
    soon();
  }, [place, soon, offsets]);

  // The first report of the list's size comes after the first frame's layout, before its paint: the rows on
  // screen are found and drawn then, in the same frame, from the layout the page has just made.
  useLayoutEffect(() => {
    const el = pageElement(box.current);
    if (!el || !hasDom) return;
    let first = true;
    const ro = new ResizeObserver(() => {
      if (!first) return soon();
      first = false;
      flushSync(measure);
      const sc = scroller(el);
      if (sc) ro.observe(sc);
      (sc ?? window).addEventListener('scroll', soon, { passive: true });
    });
    // The list's own height changes when a drawn row grows or shrinks (a row opened in place): the rows
    // in range are found again then, not only on the next scroll.
    ro.observe(el);
    window.addEventListener('resize', soon);
    return () => {
      (scrollerOf.current ?? window).removeEventListener('scroll', soon);
      window.removeEventListener('resize', soon);
      ro.disconnect();
      cancelAnimationFrame(frame.current);
      frame.current = 0;
    };
  }, [measure, soon, scroller]);

  // Drawn rows report their height; a change moves the spacers once per frame, not per row. A row drawn
  // at the height the offsets already give it (its estimate, mostly) changes nothing: each newly mounted
  // row on a scroll through ten thousand would otherwise add them all up again and draw the list again.
  const pending = useRef(0);
  const onHeight = useCallback((key: string, h: number) => {
    if (h <= 0 || heights.current.get(key) === h) return;
    heights.current.set(key, h);
    const { offsets: off, indexOf: at } = latest.current;
    const i = at.get(key);
    if (i !== undefined && Math.abs(off[i + 1] - off[i] - h) < 1e-3) return;
    if (!pending.current) pending.current = requestAnimationFrame(() => { pending.current = 0; setMeasured((x) => x + 1); });
  }, []);
  useEffect(() => () => cancelAnimationFrame(pending.current), []);

  const n = items.length;
  const a = Math.min(range[0], n);
  const b = Math.min(Math.max(range[1], a), n);
  // The pieces in order: spacers, the rows in range, and the focused and the kept row alone where they lie outside it.
  const alone = [kept, keep].map((k) => (k == null ? -1 : keys.indexOf(k))).filter((i) => i >= 0 && (i < a || i >= b));
  const spans: [number, number][] = [[a, b] as [number, number], ...[...new Set(alone)].map((i): [number, number] => [i, i + 1])].sort((x, y) => x[0] - y[0]);
  const parts: ReactNode[] = [];
  let at = 0;
  for (const [from, to] of spans) {
    if (from > at) parts.push(<View key={`gap-${at}`} style={{ height: offsets[from] - offsets[at] }} />);
    for (let i = from; i < to; i++) {
      parts.push(<Measured key={keys[i]} id={keys[i]} onHeight={onHeight} keepFocus={keepFocus} item={items[i]} index={i} render={renderItem as (item: unknown, index: number) => ReactNode} />);
    }
    at = Math.max(at, to);
  }
  if (at < n) parts.push(<View key={`gap-${at}`} style={{ height: offsets[n] - offsets[at] }} />);
  const onFocus = (e: { target: unknown }) => {
    const row = (e.target as HTMLElement | null)?.closest?.('[data-row-key]');
    focused.current = row?.getAttribute('data-row-key') ?? null;
    focusedNode.current = row ? (e.target as HTMLElement) : null;
    if (focused.current !== kept) setKept(focused.current);
  };
  const onBlur = () => {
    focused.current = null;
    focusedNode.current = null;
    // Focus going to another row sets it again in the same turn; only a focus that left the list drops it.
    queueMicrotask(() => { if (focused.current === null) setKept(null); });
  };
  return (
    <View ref={box} style={style} {...({ onFocus, onBlur } as object)}>
      {parts}
    </View>
  );
}

/** The same element: its type, key and props (each compared by identity), as a memo'd component would take it. */
function sameElement(a: ReactNode, b: ReactNode): boolean {
  if (Object.is(a, b)) return true;
  if (!isValidElement(a) || !isValidElement(b) || a.type !== b.type || a.key !== b.key) return false;
  const pa = a.props as Record<string, unknown>;
  const pb = b.props as Record<string, unknown>;
  const ka = Object.keys(pa);
  return ka.length === Object.keys(pb).length && ka.every((k) => Object.prototype.hasOwnProperty.call(pb, k) && Object.is(pa[k], pb[k]));
}

// Drawn again only when its record, its place or the list's renderItem changes: with a renderItem that
// keeps its identity, a change to one row of a long list draws that row alone. A row whose place alone
// moved (those after a completed one) that draws the same element as before keeps its wrapper as it was.
const Measured = memo(function Measured({ id, onHeight, keepFocus, item, index, render }: {
  id: string;
  onHeight: (key: string, h: number) => void;
  keepFocus: (key: string) => void;
  item: unknown;
  index: number;
  render: (item: unknown, index: number) => ReactNode;
}) {
  const ref = useRef<View>(null);
  // Runs as the row's node is placed, before React looks at where the focus went.
  useInsertionEffect(() => keepFocus(id));
  useLayoutEffect(() => {
    const el = pageElement(ref.current);
    if (!el || !hasDom) return;
    // The observer's first report comes after the frame's layout, before its paint: measuring here
    // instead would force a layout of the page for every commit that mounts rows.
    const ro = new ResizeObserver(() => onHeight(id, el.getBoundingClientRect().height));
    ro.observe(el);
    return () => ro.disconnect();
  }, [id, onHeight]);
  const child = render(item, index);
  const drawn = useRef<{ id: string; child: ReactNode; out: ReactNode } | null>(null);
  if (!drawn.current || drawn.current.id !== id || !sameElement(drawn.current.child, child)) {
    drawn.current = { id, child, out: <View ref={ref} {...({ dataSet: { rowKey: id } } as object)}>{child}</View> };
  }
  return drawn.current.out;
});
