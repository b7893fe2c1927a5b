import { describe, expect, it } from 'vitest';
import { fit, nearestScrollY, placeBubble, tierForWidth } from '@/theme/layout';

describe('layout maths', () => {
  it.each([
    [0, 'mobile'], [767, 'mobile'], [768, 'tablet'], [1023, 'tablet'], [1024, 'desktop'], [2560, 'desktop'],
  ])('tier of %i is %s', (w, tier) => expect(tierForWidth(w)).toBe(tier));

  it.each([
    // pos, size, min, max, offset
    [10, 50, 0, 100, 0],
    [-5, 50, 0, 100, 5],
    [80, 50, 0, 100, -30],
    [10, 120, 0, 100, -10],
    // a 300-wide dropdown at x 200 on a 360 window with 8 px margins
    [200, 300, 8, 352, -148],
  ])('fit(%i, %i, %i, %i) = %i', (pos, size, min, max, want) => expect(fit(pos, size, min, max)).toBe(want));

  it.each([
    [{ y: 100, h: 20 }, { y: 50, h: 300 }, 200, null],
    [{ y: 20, h: 20 }, { y: 50, h: 300 }, 40, 24],
    [{ y: 20, h: 20 }, { y: 50, h: 300 }, 10, 0],
    [{ y: 340, h: 40 }, { y: 50, h: 300 }, 500, 500 + 40 + 16 - 300],
  ])('nearestScrollY %#', (target, view, contentY, want) => expect(nearestScrollY({ target, view, contentY })).toBe(want));

  it.each([
    ['no hole, narrow window', { winW: 360, winH: 640 }, { left: 16, width: 328, top: 225 }],
    ['no hole, tiny window keeps the margin', { winW: 1280, winH: 100 }, { left: 470, width: 340, top: 16 }],
    ['desktop below', { winW: 1280, winH: 800, hole: { x: 100, y: 100, w: 200, h: 40 } }, { left: 100, width: 340, top: 152 }],
    ['desktop above', { winW: 1280, winH: 800, hole: { x: 100, y: 700, w: 200, h: 40 } }, { left: 100, width: 340, bottom: 112 }],
    ['desktop beside a tall hole', { winW: 1280, winH: 400, hole: { x: 50, y: 100, w: 300, h: 280 } }, { left: 362, width: 340, top: 100 }],
    ['desktop left edge clamped', { winW: 1280, winH: 800, hole: { x: 1200, y: 100, w: 60, h: 40 } }, { left: 924, width: 340, top: 152 }],
    ['phone bottom dock', { winW: 390, winH: 800, shell: 'mobile', dockTop: 60, dockBottom: 90, hole: { x: 0, y: 100, w: 390, h: 50 } }, { left: 16, width: 358, bottom: 90 }],
    ['phone top dock', { winW: 390, winH: 800, shell: 'mobile', dockTop: 60, dockBottom: 90, hole: { x: 0, y: 600, w: 390, h: 50 } }, { left: 16, width: 358, top: 60 }],
    // A tall hole neither dock clears: the bottom covers 24 px of it, the top 42.
    ['phone tall hole, bottom covers less', { winW: 390, winH: 844, shell: 'mobile', dockTop: 16, dockBottom: 8, bubbleH: 182, hole: { x: 27, y: 168, w: 336, h: 498 } }, { left: 16, width: 358, bottom: 8 }],
    ['phone tall hole, top covers less', { winW: 390, winH: 844, shell: 'mobile', dockTop: 16, dockBottom: 8, bubbleH: 182, hole: { x: 27, y: 190, w: 336, h: 520 } }, { left: 16, width: 358, top: 16 }],
    // In a sheet the bubble sits right above the hole when it clears it, so the sheet's buttons stay free and
    // so do the fields at its top (the save step asks for a title while it points at the button below).
    ['phone sheet prefers above', { winW: 390, winH: 844, shell: 'mobile', dockTop: 16, dockBottom: 8, bubbleH: 182, preferTop: true, hole: { x: 12, y: 216, w: 366, h: 142 } }, { left: 16, width: 358, top: 22 }],
    ['phone sheet, button at the bottom', { winW: 390, winH: 844, shell: 'mobile', dockTop: 16, dockBottom: 8, bubbleH: 182, preferTop: true, hole: { x: 246, y: 768, w: 136, h: 56 } }, { left: 16, width: 358, top: 574 }],
    ['phone sheet, top blocked', { winW: 390, winH: 844, shell: 'mobile', dockTop: 16, dockBottom: 8, bubbleH: 182, preferTop: true, hole: { x: 12, y: 130, w: 366, h: 142 } }, { left: 16, width: 358, bottom: 8 }],
  ] as const)('placeBubble: %s', (_n, input, want) => expect(placeBubble(input as never)).toEqual(want));
});
