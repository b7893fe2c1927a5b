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

  const overlaps = (a: { x: number; y: number; w: number; h: number }, b: typeof a) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  const boxOf = (p: ReturnType<typeof placeBubble>, h: number, winH: number) => ({ x: p.left, y: 'top' in p ? p.top : winH - p.bottom - h, w: p.width, h });

  it.each([
    // The list that opens under a field: below the hole is taken, so the bubble goes below the list or beside it.
    ['desktop, a list under the field', { winW: 1440, winH: 900, hole: { x: 460, y: 350, w: 500, h: 52 }, avoid: [{ x: 466, y: 410, w: 488, h: 240 }] }],
    // A confirm dialog in the middle of the phone, a bottom dock that would cover it.
    ['phone, a confirm dialog', { winW: 390, winH: 844, shell: 'mobile', dockTop: 16, dockBottom: 74, hole: { x: 10, y: 90, w: 370, h: 80 }, avoid: [{ x: 16, y: 340, w: 358, h: 200 }] }],
    // A sheet's save button at the bottom and its name field at the top: the bubble goes between them.
    ['phone sheet, a named field above the button', { winW: 390, winH: 844, shell: 'mobile', dockTop: 16, dockBottom: 8, preferTop: true, hole: { x: 240, y: 760, w: 140, h: 56 }, avoid: [{ x: 20, y: 420, w: 350, h: 70 }] }],
  ] as const)('placeBubble keeps clear: %s', (_n, input) => {
    const p = placeBubble(input as never);
    const b = boxOf(p, 190, input.winH);
    expect(p.compact).toBeUndefined();
    for (const r of [input.hole, ...input.avoid]) expect(overlaps(b, r)).toBe(false);
    expect(b.y).toBeGreaterThanOrEqual(16);
    expect(b.y + b.h).toBeLessThanOrEqual(input.winH - ('dockBottom' in input ? input.dockBottom : 16));
  });

  it('placeBubble falls back to the compact bubble, then to where it covers least', () => {
    // A 390 x 500 window with the hole at the top and a layer below it: only a 100-high bubble fits between.
    const input = { winW: 390, winH: 500, shell: 'mobile' as const, dockTop: 16, dockBottom: 8, hole: { x: 10, y: 20, w: 370, h: 100 }, avoid: [{ x: 10, y: 252, w: 370, h: 230 }] };
    const compact = placeBubble({ ...input, compactH: 100 });
    expect(compact.compact).toBe(true);
    expect(overlaps(boxOf(compact, 100, 500), input.avoid[0])).toBe(false);
    expect(overlaps(boxOf(compact, 100, 500), input.hole)).toBe(false);
    // Nothing clear even compact: it stays in the window and off the hole, covering some of the layer.
    const least = placeBubble({ ...input, compactH: 150 });
    const b = boxOf(least, 150, 500);
    expect(least.compact).toBe(true);
    expect(overlaps(b, input.hole)).toBe(false);
    expect(b.y + b.h).toBeLessThanOrEqual(492);
    // Without a compact height the rule's own place stands.
    expect(placeBubble(input)).toEqual(placeBubble({ ...input, avoid: [] }));
  });
});
