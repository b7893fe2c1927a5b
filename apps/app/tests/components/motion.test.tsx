// @vitest-environment jsdom
// The page's own keyframe animations, as the browser and the desktop webview have them: the reveals and the
// check box's springs are handed over whole, never stepped by script frame by frame.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Text } from 'react-native';

type Played = { el: Element; keyframes: Keyframe[]; timing: KeyframeAnimationOptions; anim: { currentTime: number; cancelled: boolean } };
const played: Played[] = [];
// Before the components load: they look for the API once.
Element.prototype.animate = function (this: Element, keyframes: Keyframe[], timing: KeyframeAnimationOptions) {
  const anim = { currentTime: 0, cancelled: false, onfinish: null, cancel() { this.cancelled = true; } };
  played.push({ el: this, keyframes, timing, anim });
  return anim as unknown as Animation;
} as never;
const { Checkbox, Dialog, RevealView, springCurve } = await import('@/components');
const { Spring } = await import('@/theme');

vi.mock('react-native-svg', () => import('./svgStub'));
vi.setConfig({ testTimeout: 30_000 });
afterEach(() => {
  cleanup();
  played.length = 0;
});
const scaleOf = (k: Keyframe) => Number(/scale\(([-\d.e]+)\)/.exec(String(k.transform))![1]);

describe('motion on the page compositor', () => {
  it('a reveal plays once as keyframes from its start to its place, timed or by the spring', () => {
    const { rerender } = render(<RevealView fromY={-4} fromScale={0.98} duration={120} testID="menu"><Text>m</Text></RevealView>);
    const menu = screen.getByTestId('menu');
    expect(played).toHaveLength(1);
    const [{ el, keyframes, timing }] = played;
    expect(el).toBe(menu);
    expect(keyframes[0]).toMatchObject({ opacity: 0, transform: 'translateY(-4px) scale(0.98)' });
    expect(keyframes.at(-1)).toMatchObject({ opacity: 1, transform: 'translateY(0px) scale(1)' });
    expect(timing).toMatchObject({ duration: 120, delay: 0, fill: 'backwards' });
    // The element's own style carries no step of it.
    expect(menu.style.opacity).toBe('');
    expect(menu.style.transform).toBe('');
    rerender(<RevealView fromY={12} duration={300} testID="menu"><Text>m</Text></RevealView>);
    expect(played).toHaveLength(1);

    // A spring: its positions at 60 Hz to rest, the last in place.
    render(<RevealView fromY={12} spring delay={40} testID="toast"><Text>t</Text></RevealView>);
    const spring = played[1];
    const curve = springCurve(0, 1, Spring.snappy);
    expect(spring.timing).toMatchObject({ duration: curve.duration, delay: 40, easing: 'linear' });
    expect(spring.keyframes).toHaveLength(curve.values.length);
    expect(spring.keyframes[0]).toMatchObject({ opacity: 0, transform: 'translateY(12px)', offset: 0 });
    expect(spring.keyframes.at(-1)).toMatchObject({ opacity: 1, transform: 'translateY(0px)', offset: 1 });
  });

  it('springs settle where the driver does and take over from a running one at its place', () => {
    // The bouncy spring overshoots 1.3 and comes back; the snappy one barely; both end exactly there.
    const bounce = springCurve(1, 1.3, Spring.bouncy);
    expect(Math.max(...bounce.values)).toBeGreaterThan(1.33);
    expect(bounce.values.at(-1)).toBe(1.3);
    expect(bounce.duration).toBeGreaterThan(300);
    expect(bounce.duration).toBeLessThan(1200);
    expect(Math.max(...springCurve(0, 1, Spring.snappy).values)).toBeLessThan(1.01);
    const [p, v] = bounce.at(50);
    expect(p).toBeCloseTo(bounce.values[3], 6);
    expect(v).toBeGreaterThan(0);
    // Started at a speed, a spring keeps moving that way first.
    const carried = springCurve(0.9, 1, Spring.release, -2);
    expect(carried.values[1]).toBeLessThan(0.9);
  });

  it('the check box presses, springs back and bounces as it turns checked, without script frames', async () => {
    const { rerender } = render(<Checkbox checked={false} label="Buy milk" />);
    const pressable = screen.getByRole('checkbox', { name: 'Buy milk' });
    const box = pressable.firstElementChild as HTMLElement;
    fireEvent.mouseDown(pressable, { button: 0, buttons: 1 });
    // The responder starts a press a moment after the pointer goes down.
    const press = await vi.waitFor(() => played.find((x) => x.el === box) ?? Promise.reject(new Error('no press played on the box')));
    expect(scaleOf(press!.keyframes[0])).toBe(1);
    expect(scaleOf(press!.keyframes.at(-1)!)).toBe(0.86);
    expect(press!.timing).toMatchObject({ fill: 'forwards', duration: springCurve(1, 0.86, Spring.press).duration });

    // Turned checked part-way through the press: the bounce starts where the press stands.
    press!.anim.currentTime = 50;
    const at = springCurve(1, 0.86, Spring.press).at(50)[0];
    played.length = 0;
    act(() => rerender(<Checkbox checked label="Buy milk" />));
    expect(press!.anim.cancelled).toBe(true);
    const mark = box.firstElementChild as HTMLElement;
    const pop = played.find((x) => x.el === mark)!;
    expect(scaleOf(pop.keyframes[0])).toBe(0);
    expect(scaleOf(pop.keyframes.at(-1)!)).toBe(1);
    const bounce = played.find((x) => x.el === box)!;
    const scales = bounce.keyframes.map(scaleOf);
    expect(scales[0]).toBeCloseTo(at, 6);
    expect(Math.max(...scales)).toBeGreaterThan(1.3);
    expect(scales.at(-1)).toBe(1);
    expect(box.style.transform).toBe('');
    // Shown checked again, or drawn checked from the start: nothing plays.
    played.length = 0;
    act(() => rerender(<Checkbox checked label="Buy milk" />));
    render(<Checkbox checked label="Done already" />);
    expect(played).toHaveLength(0);
  });

  it("a dialog's card scales in without its shadow: the frame around it fades in and draws the shadow", () => {
    render(<Dialog visible onDismiss={() => {}} label="Delete task"><Text>Sure?</Text></Dialog>);
    const card = screen.getByRole('dialog', { name: 'Delete task' });
    const shadow = (el: Element) => getComputedStyle(el).boxShadow;
    const scaled = played.find((x) => x.el === card)!;
    expect(scaleOf(scaled.keyframes[0])).toBe(0.94);
    expect(scaled.keyframes.map((k) => k.opacity)).toEqual([1, 1]);
    expect(shadow(card)).toBe('');
    const frame = played.find((x) => x.el === card.parentElement)!;
    expect(frame.keyframes.map((k) => [k.opacity, k.transform])).toEqual([[0, 'none'], [1, 'none']]);
    expect(shadow(card.parentElement!)).toContain('40px');
  });
});
