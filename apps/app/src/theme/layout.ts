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
}
export type BubblePlacement = { left: number; width: number } & ({ top: number } | { bottom: number });

export function placeBubble(input: BubbleInput): BubblePlacement {
  const { winW, winH, hole } = input;
  const w = Math.min(BUBBLE_MAX_W, winW - 2 * MARGIN);
  const c = input.bubbleH || BUBBLE_H;
  if (!hole) return { left: (winW - w) / 2, width: w, top: Math.max(MARGIN, (winH - c) / 2) };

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
