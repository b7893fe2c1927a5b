// Reveal, press and haptic primitives. In a page that has the web animation API, reveals and the check
// box's springs are handed to the page's compositor as keyframes, so a busy main thread cannot stretch
// them; elsewhere (tests without it) they run on React Native's own Animated driver.
import { forwardRef, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type ComponentProps, type ReactNode, type Ref } from 'react';
import { Animated, Easing, Pressable, StyleSheet, type GestureResponderEvent, type MouseEvent, type StyleProp, type ViewStyle } from 'react-native';
import { Duration, Spring, prefersReducedMotion, REDUCED_MOTION_QUERY, type SpringConfig } from '@/theme';
import { pageElement } from './web';

// One media-query listener for the whole page, however many components ask.
let reducedNow = prefersReducedMotion();
const reducedListeners = new Set<() => void>();
let reducedQuery: MediaQueryList | null = null;
function subscribeReduced(listener: () => void) {
  if (!reducedQuery && typeof window !== 'undefined' && typeof window.matchMedia === 'function') {
    reducedQuery = window.matchMedia(REDUCED_MOTION_QUERY);
    reducedQuery.addEventListener?.('change', () => {
      reducedNow = !!reducedQuery?.matches;
      reducedListeners.forEach((l) => l());
    });
  }
  reducedListeners.add(listener);
  return () => void reducedListeners.delete(listener);
}

/** Whether the system asks for reduced motion; follows changes of the media query. */
export function useReducedMotion(): boolean {
  return useSyncExternalStore(subscribeReduced, () => reducedNow, () => false);
}

// With reduced motion asked for, every motion of the primitives lands at once.
const instant = (v: Animated.Value, toValue: number): Animated.CompositeAnimation => ({
  start: (done) => {
    v.setValue(toValue);
    done?.({ finished: true });
  },
  stop: () => {},
  reset: () => {},
});
export const springTo = (v: Animated.Value, toValue: number, spring: SpringConfig) =>
  reducedNow ? instant(v, toValue) : Animated.spring(v, { toValue, ...spring, useNativeDriver: false });
export const timeTo = (v: Animated.Value, toValue: number, duration: number, easing = Easing.out(Easing.cubic), delay = 0) =>
  reducedNow ? instant(v, toValue) : Animated.timing(v, { toValue, duration, easing, delay, useNativeDriver: false });

/** Whether the page can run keyframe animations itself (the browser and the desktop webview can). */
export const compositorMotion = typeof Element !== 'undefined' && typeof Element.prototype.animate === 'function';

const FRAME_MS = 1000 / 60;

/**
 * A spring as React Native's driver moves it (its closed form, damped or critical), from `from` at
 * `velocity` per second to `to`: the positions at 60 Hz until both speed and distance fall under its rest
 * thresholds (0.001), then `to`; `at`(ms) gives the position and velocity in between.
 */
export function springCurve(from: number, to: number, { damping, stiffness, mass }: SpringConfig, velocity = 0) {
  const zeta = damping / (2 * Math.sqrt(stiffness * mass));
  const w0 = Math.sqrt(stiffness / mass);
  const w1 = w0 * Math.sqrt(Math.max(0, 1 - zeta * zeta));
  const x0 = to - from;
  const v0 = -velocity;
  const state = (t: number): [number, number] => {
    if (zeta < 1) {
      const env = Math.exp(-zeta * w0 * t);
      const a = (v0 + zeta * w0 * x0) / w1;
      const sin = Math.sin(w1 * t);
      const cos = Math.cos(w1 * t);
      return [to - env * (a * sin + x0 * cos), zeta * w0 * env * (a * sin + x0 * cos) - env * (a * w1 * cos - w1 * x0 * sin)];
    }
    const env = Math.exp(-w0 * t);
    return [to - env * (x0 + (v0 + w0 * x0) * t), env * (v0 * (t * w0 - 1) + t * x0 * w0 * w0)];
  };
  const values = [from];
  for (let i = 1; i < 600; i++) {
    const [p, v] = state(i / 60);
    if (Math.abs(v) <= 0.001 && Math.abs(to - p) <= 0.001) break;
    values.push(p);
  }
  values.push(to);
  const duration = (values.length - 1) * FRAME_MS;
  return { values, duration, at: (ms: number): [number, number] => (ms >= duration ? [to, 0] : state(Math.max(0, ms) / 1000)) };
}

const scaleFrame = (v: number): Keyframe => ({ transform: `scale(${v})` });

/**
 * A scale driven by springs on the compositor: each `to` starts from where the running one stands, at its
 * speed, as the driver's springs do when one takes over from another; a chain plays its springs one after
 * the other. The last value is held; a chain that ends at 1 lets go of the element.
 */
export class SpringScale {
  private anim: Animation | null = null;
  private segs: { start: number; curve: ReturnType<typeof springCurve> }[] = [];
  private value = 1;
  constructor(private readonly node: () => HTMLElement | null) {}
  private now(): [number, number] {
    const anim = this.anim;
    if (!anim) return [this.value, 0];
    const t = Number(anim.currentTime ?? 0);
    for (let i = this.segs.length - 1; i >= 0; i--) if (t >= this.segs[i].start || i === 0) return this.segs[i].curve.at(t - this.segs[i].start);
    return [this.value, 0];
  }
  to(chain: [number, SpringConfig][]) {
    const el = this.node();
    if (!el || !chain.length) return;
    let [v, speed] = this.now();
    const end = chain[chain.length - 1][0];
    this.anim?.cancel();
    this.anim = null;
    this.value = end;
    if (reducedNow || typeof el.animate !== 'function') {
      el.style.transform = end === 1 ? '' : `scale(${end})`;
      return;
    }
    const values: number[] = [];
    this.segs = [];
    let start = 0;
    for (const [to, spring] of chain) {
      const curve = springCurve(v, to, spring, speed);
      this.segs.push({ start, curve });
      values.push(...(values.length ? curve.values.slice(1) : curve.values));
      start += curve.duration;
      v = to;
      speed = 0;
    }
    const anim = el.animate(values.map((x, i) => ({ ...scaleFrame(x), offset: i / (values.length - 1) })), { duration: start, easing: 'linear', fill: 'forwards' });
    this.anim = anim;
    anim.onfinish = () => {
      if (this.anim !== anim || end !== 1) return;
      anim.cancel();
      this.anim = null;
    };
  }
}

/** Plays a spring of the scale once from `from` to 1 on the element (the pop of a mark shown anew). */
export function popScale(el: HTMLElement | null, from: number, spring: SpringConfig) {
  if (!el || reducedNow || typeof el.animate !== 'function') return;
  const { values, duration } = springCurve(from, 1, spring);
  el.animate(values.map((x, i) => ({ ...scaleFrame(x), offset: i / (values.length - 1) })), { duration, easing: 'linear' });
}

export interface RevealOptions {
  fromOpacity?: number;
  fromScale?: number;
  fromX?: number;
  fromY?: number;
  duration?: number;
  /** true plays the snappy spring; a config plays that spring. */
  spring?: boolean | SpringConfig;
  delay?: number;
}

/** An animated style that moves an element into place once, when it mounts. */
export function useReveal(options: RevealOptions = {}) {
  // Read at mount only: later changes of the options do not replay the reveal.
  const opts = useRef(options).current;
  const reduced = useRef(prefersReducedMotion()).current;
  const p = useRef(new Animated.Value(reduced ? 1 : 0)).current;
  useEffect(() => {
    if (reduced) return;
    const delay = opts.delay && opts.delay > 0 ? opts.delay : 0;
    const anim = opts.spring
      ? Animated.spring(p, { toValue: 1, ...(opts.spring === true ? Spring.snappy : opts.spring), delay, useNativeDriver: false })
      : timeTo(p, 1, opts.duration ?? Duration.base, Easing.out(Easing.cubic), delay);
    anim.start();
    return () => anim.stop();
  }, [p, opts, reduced]);
  return useMemo(() => {
    const { fromOpacity = 0, fromScale = 1, fromX = 0, fromY = 0 } = opts;
    const lerp = (from: number, to: number, clamp = false) =>
      p.interpolate({ inputRange: [0, 1], outputRange: [from, to], extrapolate: clamp ? 'clamp' : 'extend' });
    const transform: object[] = [];
    if (fromX) transform.push({ translateX: lerp(fromX, 0) });
    if (fromY) transform.push({ translateY: lerp(fromY, 0) });
    if (fromScale !== 1) transform.push({ scale: lerp(fromScale, 1) });
    return { opacity: lerp(fromOpacity, 1, true), ...(transform.length ? { transform } : {}) } as unknown as ViewStyle;
  }, [p, opts]);
}

type RevealProps = RevealOptions & { style?: StyleProp<ViewStyle>; children?: ReactNode };

// Easing.out(Easing.cubic), as the page's timing function.
export const OUT_CUBIC = 'cubic-bezier(0.33, 1, 0.68, 1)';

/** The reveal as keyframes of the element's opacity and transform, ending at its own style. */
export function revealKeyframes(opts: RevealOptions): { keyframes: Keyframe[]; timing: KeyframeAnimationOptions } {
  const { fromOpacity = 0, fromScale = 1, fromX = 0, fromY = 0 } = opts;
  const frame = (p: number): Keyframe => {
    const parts: string[] = [];
    if (fromX) parts.push(`translateX(${fromX * (1 - p)}px)`);
    if (fromY) parts.push(`translateY(${fromY * (1 - p)}px)`);
    if (fromScale !== 1) parts.push(`scale(${fromScale + (1 - fromScale) * p})`);
    return { opacity: Math.min(1, Math.max(0, fromOpacity + (1 - fromOpacity) * p)), transform: parts.length ? parts.join(' ') : 'none' };
  };
  const delay = opts.delay && opts.delay > 0 ? opts.delay : 0;
  if (opts.spring) {
    const { values, duration } = springCurve(0, 1, opts.spring === true ? Spring.snappy : opts.spring);
    return {
      keyframes: values.map((p, i) => ({ ...frame(p), offset: i / (values.length - 1) })),
      timing: { duration, delay, easing: 'linear', fill: 'backwards' },
    };
  }
  return { keyframes: [frame(0), frame(1)], timing: { duration: opts.duration ?? Duration.base, delay, easing: OUT_CUBIC, fill: 'backwards' } };
}

// The reveal on the compositor: played once, before the element's first paint.
function useCompositorReveal(options: RevealOptions, ref: Ref<unknown> | undefined) {
  const opts = useRef(options).current;
  const node = useRef<unknown>(null);
  const played = useRef(false);
  useLayoutEffect(() => {
    if (played.current) return;
    played.current = true;
    const el = pageElement(node.current);
    if (!el || prefersReducedMotion()) return;
    const { keyframes, timing } = revealKeyframes(opts);
    el.animate(keyframes, timing);
  }, [opts]);
  return useCallback(
    (v: unknown) => {
      node.current = v;
      if (typeof ref === 'function') ref(v);
      else if (ref) (ref as { current: unknown }).current = v;
    },
    [ref],
  );
}

type WithRef = { ref?: Ref<unknown> };

function CompositorRevealView({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay, style, ref, ...rest }: RevealProps & ComponentProps<typeof Animated.View> & WithRef) {
  const setRef = useCompositorReveal({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay }, ref);
  return <Animated.View {...rest} ref={setRef} style={style} />;
}

function DriverRevealView({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay, style, ...rest }: RevealProps & ComponentProps<typeof Animated.View>) {
  const reveal = useReveal({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay });
  return <Animated.View {...rest} style={[style, reveal]} />;
}

export const RevealView = compositorMotion ? CompositorRevealView : DriverRevealView;

export const AnimatedPressable = Animated.createAnimatedComponent(Pressable);

function CompositorRevealPressable({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay, style, ref, ...rest }: RevealProps & ComponentProps<typeof Pressable> & WithRef) {
  const setRef = useCompositorReveal({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay }, ref);
  return <AnimatedPressable {...(rest as object)} ref={setRef} style={style as StyleProp<ViewStyle>} />;
}

function DriverRevealPressable({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay, style, ...rest }: RevealProps & ComponentProps<typeof Pressable>) {
  const reveal = useReveal({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay });
  return <AnimatedPressable {...(rest as object)} style={[style as StyleProp<ViewStyle>, reveal]} />;
}

export const RevealPressable = compositorMotion ? CompositorRevealPressable : DriverRevealPressable;

/** The scale part of the press effect, for any animated element. */
export function usePressScale(scaleTo = 0.94) {
  const scale = useRef(new Animated.Value(1)).current;
  return useMemo(
    () => ({
      style: { transform: [{ scale }] } as unknown as ViewStyle,
      handlers: {
        onPressIn: () => springTo(scale, scaleTo, Spring.press).start(),
        onPressOut: () => springTo(scale, 1, Spring.release).start(),
      },
    }),
    [scale, scaleTo],
  );
}

export type PressableScaleProps = ComponentProps<typeof Pressable> & {
  scaleTo?: number;
  hoverStyle?: StyleProp<ViewStyle>;
  style?: StyleProp<ViewStyle>;
  children?: ReactNode;
};

/** A pressable element that shrinks and dims while pressed and springs back. */
export const PressableScale = forwardRef<unknown, PressableScaleProps>(function PressableScale(
  { scaleTo = 0.96, hoverStyle, style, onPressIn, onPressOut, onHoverIn, onHoverOut, ...rest },
  ref,
) {
  const scale = useRef(new Animated.Value(1)).current;
  const dim = useRef(new Animated.Value(1)).current;
  const [hovered, setHovered] = useState(false);
  // Pressable writes aria-disabled from its disabled prop only; a control that stays pressable while
  // it reads as disabled (to explain why on press) keeps its own aria-disabled in the page.
  const node = useRef<unknown>(null);
  const softDisabled = !rest.disabled && !!(rest as { 'aria-disabled'?: boolean })['aria-disabled'];
  useLayoutEffect(() => {
    const el = node.current as HTMLElement | null;
    if (!el || typeof el.setAttribute !== 'function' || rest.disabled) return;
    if (softDisabled) el.setAttribute('aria-disabled', 'true');
    else el.removeAttribute('aria-disabled');
  });
  const setRef = useCallback(
    (v: unknown) => {
      node.current = v;
      if (typeof ref === 'function') ref(v);
      else if (ref) (ref as { current: unknown }).current = v;
    },
    [ref],
  );
  const flat = StyleSheet.flatten([style, hovered && hoverStyle]) as ViewStyle;
  const base = typeof flat?.opacity === 'number' ? flat.opacity : 1;
  const opacity = useMemo(() => Animated.multiply(dim, base), [dim, base]);
  return (
    <AnimatedPressable
      ref={setRef}
      {...(rest as object)}
      onPressIn={(e: GestureResponderEvent) => {
        springTo(scale, scaleTo, Spring.press).start();
        timeTo(dim, 0.7, Duration.fast).start();
        onPressIn?.(e);
      }}
      onPressOut={(e: GestureResponderEvent) => {
        springTo(scale, 1, Spring.release).start();
        timeTo(dim, 1, Duration.base).start();
        onPressOut?.(e);
      }}
      onHoverIn={(e: MouseEvent) => {
        setHovered(true);
        onHoverIn?.(e);
      }}
      onHoverOut={(e: MouseEvent) => {
        setHovered(false);
        onHoverOut?.(e);
      }}
      style={[flat, { opacity, transform: [{ scale }] } as unknown as ViewStyle]}
    />
  );
});

export type HapticKind = 'tick' | 'longPress' | 'lift' | 'drop';
/** Tactile feedback; the web and desktop builds have none. */
export function haptic(_kind: HapticKind): void {}
