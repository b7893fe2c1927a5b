// Reveal, press and haptic primitives. They run on React Native's own Animated driver with the
// platform's native driver off, which works the same in the browser, the desktop webview and tests.
import { forwardRef, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type ComponentProps, type ReactNode } from 'react';
import { Animated, Easing, Pressable, StyleSheet, type GestureResponderEvent, type MouseEvent, type StyleProp, type ViewStyle } from 'react-native';
import { Duration, Spring, prefersReducedMotion, REDUCED_MOTION_QUERY, type SpringConfig } from '@/theme';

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

export function RevealView({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay, style, ...rest }: RevealProps & ComponentProps<typeof Animated.View>) {
  const reveal = useReveal({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay });
  return <Animated.View {...rest} style={[style, reveal]} />;
}

export const AnimatedPressable = Animated.createAnimatedComponent(Pressable);

export function RevealPressable({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay, style, ...rest }: RevealProps & ComponentProps<typeof Pressable>) {
  const reveal = useReveal({ fromOpacity, fromScale, fromX, fromY, duration, spring, delay });
  return <AnimatedPressable {...(rest as object)} style={[style as StyleProp<ViewStyle>, reveal]} />;
}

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
