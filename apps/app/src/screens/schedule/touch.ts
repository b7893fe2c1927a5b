// Touch on the hour grid: a long press selects a range or opens what lies under the finger, two fingers
// pinch the hour height, and a horizontal pan over the page turns it (the screen's pager). Touch events
// rather than pointer events: a running selection or pinch has to cancel the scroller's own panning.
import { useEffect, useRef, type RefObject } from 'react';
import {
  AUTOSCROLL_EDGE, AUTOSCROLL_STEP, clampHourHeight, claimsSwipe, columnAt, DAY_MINUTES, gridMinuteAt, itemAtPoint,
  lanesForItems, LONG_PRESS_MS, slotRange, swipeStep, TAP_SLOP, TOUCH_CLICK_MS, type ScheduleItem,
} from './grid';

export interface TouchGridProps {
  dayKeys: string[];
  dayStartHour: number;
  hourHeight: number;
  itemsForDay: (day: string) => ScheduleItem[];
  onSlotPress: (day: string, hour: number) => void;
  onItemPress: (item: ScheduleItem) => void;
  onSelectRange?: (day: string, startMinute: number, endMinute: number) => void;
  onZoom?: (height: number) => void;
  onSelectingChange?: (on: boolean) => void;
}

interface GhostSink {
  set(v: { day: string; start: number; length: number; title: string; color: string } | null): void;
}

const dist = (a: Touch, b: Touch) => Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY);

/** Swallows the click that follows a touch gesture, for TOUCH_CLICK_MS. */
function swallowNextClick() {
  const until = Date.now() + TOUCH_CLICK_MS;
  const onClick = (e: MouseEvent) => {
    window.removeEventListener('click', onClick, true);
    if (Date.now() > until) return;
    e.stopPropagation();
    e.preventDefault();
  };
  window.addEventListener('click', onClick, true);
  setTimeout(() => window.removeEventListener('click', onClick, true), TOUCH_CLICK_MS);
}

export function useTouchGrid({ scroller, cols, ghost, propsRef, accent, zoomAround }: {
  scroller: () => HTMLElement | null;
  cols: () => HTMLElement | null;
  ghost: GhostSink;
  propsRef: RefObject<TouchGridProps>;
  accent: string;
  /** Sets the hour height, keeping the time at clientY where it is. */
  zoomAround: (height: number, clientY: number) => void;
}) {
  const accentRef = useRef(accent);
  accentRef.current = accent;
  useEffect(() => {
    const sc = scroller();
    if (!sc || typeof window === 'undefined') return;
    type Press = { x: number; y: number; fx: number; fy: number; timer: ReturnType<typeof setTimeout> | null; active: boolean; moved: boolean; day: string; minute: number; item: ScheduleItem | null; scroll: ReturnType<typeof setInterval> | null };
    let press: Press | null = null;
    let pinch: { d0: number; h0: number } | null = null;

    const selecting = (on: boolean) => propsRef.current?.onSelectingChange?.(on);
    const minuteAt = (clientY: number) => {
      const el = cols();
      if (!el) return NaN;
      const r = el.getBoundingClientRect();
      return gridMinuteAt(clientY, r.top, r.height);
    };
    const clear = () => {
      if (!press) return;
      if (press.timer) clearTimeout(press.timer);
      if (press.scroll) clearInterval(press.scroll);
      const wasActive = press.active;
      press = null;
      ghost.set(null);
      if (wasActive) selecting(false);
    };

    const activate = () => {
      const p = propsRef.current;
      const el = cols();
      if (!press || !p || !el) return;
      press.timer = null;
      const r = el.getBoundingClientRect();
      // A press in the gutter, before the columns are measured or outside the day is ignored.
      if (r.width <= 0 || press.x < r.left || press.x > r.right) return clear();
      const minute = minuteAt(press.y);
      if (!(minute >= 0 && minute <= DAY_MINUTES)) return clear();
      const colWidth = r.width / p.dayKeys.length;
      const i = columnAt(press.x, r.left, colWidth, p.dayKeys.length);
      const day = p.dayKeys[i];
      const items = p.itemsForDay(day);
      const xFraction = (press.x - r.left - i * colWidth) / colWidth;
      const y = (minute / DAY_MINUTES) * 24 * p.hourHeight;
      const item = itemAtPoint(items, lanesForItems(items, p.dayStartHour, p.hourHeight), xFraction, y, p.dayStartHour, p.hourHeight);
      Object.assign(press, { active: true, day, minute, item });
      if (item) return;
      (navigator as { vibrate?: (ms: number) => boolean }).vibrate?.(10);
      selecting(true);
      // Near the scroller's top or bottom edge the grid scrolls while the finger rests there.
      press.scroll = setInterval(() => {
        if (!press?.moved) return;
        const b = sc.getBoundingClientRect();
        if (press.fy < b.top + AUTOSCROLL_EDGE) sc.scrollTop -= AUTOSCROLL_STEP;
        else if (press.fy > b.bottom - AUTOSCROLL_EDGE) sc.scrollTop += AUTOSCROLL_STEP;
        else return;
        showRange();
      }, 16);
    };
    const showRange = () => {
      if (!press?.active || press.item || !press.moved) return;
      const r = slotRange(press.minute, Math.max(0, Math.min(DAY_MINUTES - 1, minuteAt(press.fy))));
      ghost.set({ day: press.day, start: r.start, length: r.end - r.start, title: '', color: accentRef.current });
    };

    const onStart = (e: TouchEvent) => {
      const p = propsRef.current;
      if (!p) return;
      if (e.touches.length === 2 && p.onZoom) {
        clear();
        pinch = { d0: dist(e.touches[0], e.touches[1]) || 1, h0: p.hourHeight };
        return;
      }
      if (e.touches.length !== 1 || !p.onSelectRange) return clear();
      const t = e.touches[0];
      clear();
      press = { x: t.clientX, y: t.clientY, fx: t.clientX, fy: t.clientY, timer: setTimeout(activate, LONG_PRESS_MS), active: false, moved: false, day: '', minute: 0, item: null, scroll: null };
    };
    const onMove = (e: TouchEvent) => {
      if (pinch && e.touches.length === 2) {
        e.preventDefault();
        const [a, b] = [e.touches[0], e.touches[1]];
        zoomAround(clampHourHeight(pinch.h0 * (dist(a, b) / pinch.d0)), (a.clientY + b.clientY) / 2);
        return;
      }
      if (!press || e.touches.length !== 1) return;
      const t = e.touches[0];
      press.fx = t.clientX;
      press.fy = t.clientY;
      const far = Math.hypot(t.clientX - press.x, t.clientY - press.y) >= TAP_SLOP;
      if (!press.active) {
        // Moving before the long press is a scroll or a swipe, not a selection.
        if (far) clear();
        return;
      }
      if (e.cancelable) e.preventDefault();
      if (far) press.moved = true;
      showRange();
    };
    const onEnd = (e: TouchEvent) => {
      if (pinch) {
        if (e.touches.length < 2) pinch = null;
        return;
      }
      const p = propsRef.current;
      const pr = press;
      if (!pr || !p) return clear();
      if (!pr.active) return clear();
      if (e.cancelable) e.preventDefault();
      swallowNextClick();
      if (!pr.moved) {
        if (pr.item) p.onItemPress(pr.item);
        else p.onSlotPress(pr.day, (p.dayStartHour + Math.floor(pr.minute / 60)) % 24);
      } else if (!pr.item) {
        const r = slotRange(pr.minute, Math.max(0, Math.min(DAY_MINUTES - 1, minuteAt(pr.fy))));
        p.onSelectRange?.(pr.day, r.start, r.end);
      }
      clear();
    };
    const onCancel = () => {
      pinch = null;
      clear();
    };
    sc.addEventListener('touchstart', onStart, { passive: true });
    sc.addEventListener('touchmove', onMove, { passive: false });
    sc.addEventListener('touchend', onEnd, { passive: false });
    sc.addEventListener('touchcancel', onCancel);
    return () => {
      onCancel();
      sc.removeEventListener('touchstart', onStart);
      sc.removeEventListener('touchmove', onMove);
      sc.removeEventListener('touchend', onEnd);
      sc.removeEventListener('touchcancel', onCancel);
    };
  }, []); // eslint-disable-line react-hooks/exhaustive-deps
}

/**
 * The screen's pager: a horizontal pan over the page is claimed by `claimsSwipe` (unless a range selection
 * runs), the page follows the finger, and on release `swipeStep` turns it or it snaps back.
 */
export function useSwipePager(target: RefObject<unknown>, { enabled, blocked, onStep }: { enabled: boolean; blocked: () => boolean; onStep: (dir: 1 | -1) => void }) {
  const stepRef = useRef(onStep);
  stepRef.current = onStep;
  const blockedRef = useRef(blocked);
  blockedRef.current = blocked;
  useEffect(() => {
    const el = target.current as HTMLElement | null;
    if (!enabled || !el || typeof el.addEventListener !== 'function') return;
    let pan: { x: number; y: number; dx: number; claimed: boolean } | null = null;
    const reset = () => {
      el.style.transform = '';
      el.style.transition = '';
    };
    const onStart = (e: TouchEvent) => {
      pan = e.touches.length === 1 ? { x: e.touches[0].clientX, y: e.touches[0].clientY, dx: 0, claimed: false } : null;
      if (!pan) reset();
    };
    const onMove = (e: TouchEvent) => {
      if (!pan || e.touches.length !== 1) return;
      const dx = e.touches[0].clientX - pan.x;
      const dy = e.touches[0].clientY - pan.y;
      if (!pan.claimed) {
        if (blockedRef.current()) return void (pan = null);
        if (!claimsSwipe(dx, dy)) return;
        pan.claimed = true;
      }
      if (e.cancelable) e.preventDefault();
      pan.dx = dx;
      el.style.transition = 'none';
      el.style.transform = `translateX(${dx}px)`;
    };
    const onEnd = () => {
      const p = pan;
      pan = null;
      if (!p?.claimed) return;
      swallowNextClick();
      const step = swipeStep(p.dx);
      reset();
      if (step) stepRef.current(step === 'next' ? 1 : -1);
    };
    el.addEventListener('touchstart', onStart, { passive: true });
    el.addEventListener('touchmove', onMove, { passive: false });
    el.addEventListener('touchend', onEnd);
    el.addEventListener('touchcancel', onEnd);
    return () => {
      reset();
      el.removeEventListener('touchstart', onStart);
      el.removeEventListener('touchmove', onMove);
      el.removeEventListener('touchend', onEnd);
      el.removeEventListener('touchcancel', onEnd);
    };
  }, [enabled]); // eslint-disable-line react-hooks/exhaustive-deps
}
