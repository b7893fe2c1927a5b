// Layout geometry: width tiers, tour-bubble placement, scroll-into-view and a one-axis fit.

export const Breakpoint = Object.freeze({ mobile: 768, tablet: 1024 });
export type Tier = 'mobile' | 'tablet' | 'desktop';

export const tierForWidth = (width: number): Tier =>
  width < Breakpoint.mobile ? 'mobile' : width < Breakpoint.tablet ? 'tablet' : 'desktop';

export const BUBBLE_H = 190;
const BUBBLE_MAX_W = 340;
const GAP = 12;
const MARGIN = 16;

export interface Rect {
  x: number;
  y: number;
  w: number;
  h: number;
}
export interface BubbleInput {
  winW: number;
  winH: number;
  hole?: Rect | null;
  bubbleH?: number;
  shell?: 'mobile' | 'desktop';
  dockTop?: number;
  dockBottom?: number;
  /**
   * Phone shell: sit just above the hole first when it clears it (a sheet keeps its buttons at the bottom, and its
   * fields at the top stay free to type in).
   */
  preferTop?: boolean;
  /** What else the step needs to stay in sight: an open list or dialog, a field its text names. */
  avoid?: readonly Rect[];
  /** The bubble's height with its text cut short, tried when the whole bubble finds no clear place. */
  compactH?: number;
}
export type BubblePlacement = { left: number; width: number; compact?: true } & ({ top: number } | { bottom: number });

const overlapArea = (a: Rect, b: Rect) =>
  Math.max(0, Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x)) * Math.max(0, Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y));

/** The rule's own place: below, beside or above the hole on the desktop, a dock on the phone. */
function basePlace(input: BubbleInput, w: number, c: number, hole: Rect): BubblePlacement {
  const { winW, winH } = input;
  if (input.shell === 'mobile') {
    const dockBottom = input.dockBottom ?? 0;
    const dockTop = input.dockTop ?? MARGIN;
    const width = winW - 2 * MARGIN;
    const bottom = { left: MARGIN, width, bottom: dockBottom };
    const top = { left: MARGIN, width, top: dockTop };
    // How far each dock reaches into the hole (0 or less: it clears it).
    const overBottom = hole.y + hole.h + GAP - (winH - dockBottom - c);
    const overTop = dockTop + c + GAP - hole.y;
    if (input.preferTop && overTop <= 0) return { ...top, top: hole.y - GAP - c };
    if (overBottom <= 0) return bottom;
    // A hole too tall for either dock to clear gets the dock that covers less of it.
    return overTop <= 0 || overTop <= overBottom ? top : bottom;
  }
  const left = Math.max(MARGIN, Math.min(hole.x, winW - w - MARGIN));
  if (hole.y + hole.h + GAP + c < winH) return { left, width: w, top: hole.y + hole.h + GAP };
  if (hole.y - GAP - c <= 0 && hole.x + hole.w + GAP + w < winW) {
    return { left: hole.x + hole.w + GAP, width: w, top: Math.max(MARGIN, Math.min(hole.y, winH - MARGIN - c)) };
  }
  return { left, width: w, bottom: Math.min(winH - hole.y + GAP, winH - MARGIN - c) };
}

/**
 * Places the bubble next to the hole. When that place would cover the hole or anything in `avoid`, other places are
 * tried (next to each of them, then the window's corners or docks), then the same with the compact bubble; when none
 * is clear, the compact bubble goes where it covers least, the hole counting most.
 */
export function placeBubble(input: BubbleInput): BubblePlacement {
  const { winW, winH, hole } = input;
  const w = Math.min(BUBBLE_MAX_W, winW - 2 * MARGIN);
  const c = input.bubbleH || BUBBLE_H;
  const avoid = input.avoid ?? [];
  if (!hole && !avoid.length) return { left: (winW - w) / 2, width: w, top: Math.max(MARGIN, (winH - c) / 2) };
  const keep = hole ? [hole, ...avoid] : [...avoid];
  const phone = input.shell === 'mobile';
  const minY = phone ? (input.dockTop ?? MARGIN) : MARGIN;
  const maxY = winH - (phone ? (input.dockBottom ?? 0) : MARGIN);
  const boxOf = (p: BubblePlacement, h: number): Rect => ({ x: p.left, y: 'top' in p ? p.top : winH - p.bottom - h, w: p.width, h });
  const fits = (b: Rect) => b.x >= MARGIN - 0.5 && b.x + b.w <= winW - MARGIN + 0.5 && b.y >= minY - 0.5 && b.y + b.h <= maxY + 0.5;
  const clear = (b: Rect) => keep.every((r) => overlapArea(b, r) === 0);

  if (hole) {
    const base = basePlace(input, w, c, hole);
    const b = boxOf(base, c);
    if (clear(b) && (fits(b) || !avoid.length)) return base;
  }

  const candidates = (h: number): Rect[] => {
    const out: Rect[] = [];
    const clampX = (x: number) => Math.max(MARGIN, Math.min(x, winW - w - MARGIN));
    const clampY = (y: number) => Math.max(minY, Math.min(y, maxY - h));
    if (phone) {
      for (const r of keep) out.push({ x: MARGIN, y: r.y + r.h + GAP, w, h }, { x: MARGIN, y: r.y - GAP - h, w, h });
      out.push({ x: MARGIN, y: maxY - h, w, h }, { x: MARGIN, y: minY, w, h });
      if (input.preferTop && hole) out.unshift({ x: MARGIN, y: hole.y - GAP - h, w, h });
      return out;
    }
    for (const r of keep) {
      const lefts = [clampX(r.x), clampX(r.x + r.w - w), MARGIN, winW - w - MARGIN];
      for (const y of [r.y + r.h + GAP, r.y - GAP - h]) for (const x of lefts) out.push({ x, y, w, h });
      const tops = [clampY(r.y), clampY(r.y + r.h - h), minY, maxY - h];
      for (const x of [r.x + r.w + GAP, r.x - GAP - w]) for (const y of tops) out.push({ x, y, w, h });
    }
    for (const y of [minY, maxY - h]) for (const x of [MARGIN, winW - w - MARGIN]) out.push({ x, y, w, h });
    return out;
  };
  const placed = (b: Rect, compact: boolean): BubblePlacement => ({ left: b.x, width: b.w, top: b.y, ...(compact ? { compact: true as const } : {}) });

  const heights: [number, boolean][] = [[c, false]];
  if (input.compactH && input.compactH < c) heights.push([input.compactH, true]);
  for (const [h, compact] of heights) {
    const found = candidates(h).find((b) => fits(b) && clear(b));
    if (found) return placed(found, compact);
  }
  if (!input.compactH && hole) return basePlace(input, w, c, hole);
  const [h, compact] = heights[heights.length - 1];
  const cost = (b: Rect) => keep.reduce((sum, r, i) => sum + overlapArea(b, r) * (hole && i === 0 ? 4 : 1), 0);
  const inWindow = candidates(h).filter(fits);
  const best = inWindow.reduce<Rect | null>((a, b) => (!a || cost(b) < cost(a) ? b : a), null);
  return best ? placed(best, compact) : placed({ x: (winW - w) / 2, y: Math.max(minY, (winH - h) / 2), w, h }, compact);
}

export interface ScrollInput {
  target: { y: number; h: number };
  view: { y: number; h: number };
  contentY: number;
}
export function nearestScrollY({ target, view, contentY }: ScrollInput): number | null {
  if (target.y < view.y) return Math.max(0, contentY - MARGIN);
  if (target.y + target.h > view.y + view.h) return Math.max(0, contentY + target.h + MARGIN - view.h);
  return null;
}

/** The offset that brings the box [pos, pos + size] inside [min, max]; its start wins when it cannot fit. */
export function fit(pos: number, size: number, min: number, max: number): number {
  if (pos + size > max) return Math.max(min - pos, max - pos - size);
  if (pos < min) return min - pos;
  return 0;
}
