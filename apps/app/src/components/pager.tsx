// The pager of the phone layout's "progress" tab: the segmented switch at the top of each section,
// the swipeable section page and the sideways page motion, also used by the schedule's paging.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Animated, Easing, PanResponder, Pressable, StyleSheet, Text, View, type LayoutChangeEvent, type StyleProp, type ViewStyle } from 'react-native';
import { Duration, Shadow, ControlFill, Surface, TextColor, Typography, prefersReducedMotion } from '@/theme';
import { readLocal, writeLocal } from '@/platform/env';
import type { AppHref } from '@/routes';
import { Icon, type IconName } from './icons/Icon';
import { useUi } from './UiContext';
import { useRovingOptions } from './controls';
import { webStyle } from './web';

export const PROGRESS_SECTIONS = ['goals', 'rewards', 'stats'] as const;
export type ProgressSection = (typeof PROGRESS_SECTIONS)[number];
export const PROGRESS_SECTION_KEY = 'progress-section';

/** The progress sections that are not tabs of their own, in their order. */
export const progressSections = (tabs: readonly string[]): ProgressSection[] => PROGRESS_SECTIONS.filter((s) => !tabs.includes(s));
export const sectionHref = (s: ProgressSection): AppHref => `/${s}`;

export function progressStartHref(tabs: readonly string[], stored: string | null = readLocal(PROGRESS_SECTION_KEY)): AppHref {
  const sections = progressSections(tabs);
  const kept = sections.find((s) => s === stored);
  if (kept) return sectionHref(kept);
  return sections.length ? sectionHref(sections[0]) : '/goals';
}

/** Whether the progress tab hosts the current screen: the phone shell, its tab, and two sections at least. */
export const isProgressHosted = (isMobileShell: boolean, activeTab: string | null | undefined, sections: readonly string[]) =>
  isMobileShell && activeTab === 'progress' && sections.length >= 2;

// Thresholds of a sideways drag, shared with the schedule's gestures.
export const claimsSwipe = (dx: number, dy: number) => Math.abs(dx) > 12 && Math.abs(dx) > 2 * Math.abs(dy);
export const swipeStep = (dx: number): 'next' | 'prev' | null => (dx < -60 ? 'next' : dx > 60 ? 'prev' : null);

export type SlideDir = 'next' | 'prev';

/** Sideways page motion; distances are fractions of the page width. */
export function usePageSlide() {
  const shift = useRef(new Animated.Value(0)).current;
  const opacity = useRef(new Animated.Value(1)).current;
  const scale = useRef(new Animated.Value(1)).current;
  const width = useRef(360);
  return useMemo(() => {
    const reduced = () => prefersReducedMotion();
    const run = (v: Animated.Value, to: number, duration: number, easing: (t: number) => number) =>
      Animated.timing(v, { toValue: to, duration, easing, useNativeDriver: false });
    const easeIn = Easing.in(Easing.quad);
    const easeOut = Easing.out(Easing.cubic);
    const sign = (dir: SlideDir) => (dir === 'next' ? -1 : 1);
    const leave = (dir: SlideDir, then?: () => void, d = 0.5) => {
      if (reduced()) {
        shift.setValue(0);
        opacity.setValue(1);
        then?.();
        return;
      }
      Animated.parallel([run(shift, sign(dir) * width.current * d, 140, easeIn), run(opacity, 0, 140, easeIn)]).start(() => then?.());
    };
    const enter = (dir: SlideDir, d = 0.5, fromTransparent = false) => {
      if (reduced()) return;
      shift.setValue(-sign(dir) * width.current * d * 0.5);
      if (fromTransparent) opacity.setValue(0);
      Animated.parallel([run(shift, 0, 220, easeOut), run(opacity, 1, 220, easeOut)]).start();
    };
    const slide = (dir: SlideDir, between: () => void, d = 0.5) =>
      leave(dir, () => {
        between();
        enter(dir, d);
      }, d);
    const swap = (between: () => void) => {
      if (reduced()) return between();
      Animated.parallel([run(opacity, 0, 90, easeIn), run(scale, 0.98, 90, easeIn)]).start(() => {
        between();
        shift.setValue(0);
        Animated.parallel([run(opacity, 1, 200, easeOut), run(scale, 1, 200, easeOut)]).start();
      });
    };
    const follow = (dx: number) => {
      if (reduced()) return;
      shift.setValue(dx);
      opacity.setValue(1 - Math.min(0.5, Math.abs(dx) / width.current));
    };
    const settle = () => {
      Animated.parallel([
        Animated.spring(shift, { toValue: 0, damping: 20, stiffness: 260, mass: 0.5, useNativeDriver: false }),
        run(opacity, 1, 220, easeOut),
      ]).start();
    };
    const onLayout = (e: LayoutChangeEvent) => {
      width.current = e.nativeEvent.layout.width || 360;
    };
    const style = { opacity, transform: [{ translateX: shift }, { scale }] } as unknown as ViewStyle;
    return { style, onLayout, leave, enter, slide, swap, follow, settle, width: () => width.current };
  }, [shift, opacity, scale]);
}

export interface SectionTab {
  id: ProgressSection;
  label: string;
  icon: IconName;
}

// The switch's thumb and the direction of a swipe live beyond one screen's mount.
let rememberedIndex = -1;
let entering: { step: SlideDir; href: string } | null = null;

export interface ProgressSectionsProps {
  sections: readonly SectionTab[];
  /** The current path. */
  path: string;
}

export const activeSectionIndex = (sections: readonly { id: ProgressSection }[], path: string) =>
  Math.max(0, sections.findIndex((s) => path.startsWith(sectionHref(s.id))));

/** The segmented switch between the hosted sections. */
export function ProgressSections({ sections, path }: ProgressSectionsProps) {
  const { replace } = useUi();
  const active = activeSectionIndex(sections, path);
  const [trackW, setTrackW] = useState(0);
  const pos = useRef(new Animated.Value(rememberedIndex >= 0 ? rememberedIndex : active)).current;
  useEffect(() => {
    Animated.timing(pos, { toValue: active, duration: Duration.base, easing: Easing.out(Easing.cubic), useNativeDriver: false }).start();
    rememberedIndex = active;
    if (sections[active]) writeLocal(PROGRESS_SECTION_KEY, sections[active].id);
  }, [active, pos, sections]);
  const segW = sections.length ? (trackW - 4) / sections.length : 0;
  const tab = useRovingOptions(sections.length, active, (i) => i !== active && replace(sectionHref(sections[i].id)));
  return (
    <View role="tablist" onLayout={(e) => setTrackW(e.nativeEvent.layout.width)} style={styles.track}>
      {trackW > 0 ? (
        <Animated.View
          style={[styles.thumb, webStyle({ boxShadow: Shadow.thumb }), { width: segW, transform: [{ translateX: Animated.multiply(pos, segW) }] }]}
        />
      ) : null}
      {sections.map((s, i) => {
        const on = i === active;
        return (
          <Pressable key={s.id} role="tab" aria-selected={on} onPress={() => !on && replace(sectionHref(s.id))} {...tab(i)} style={styles.segment}>
            <Icon name={s.icon} size={16} color={on ? TextColor.primary : TextColor.secondary} />
            <Text style={[styles.segText, on && styles.segTextOn]}>{s.label}</Text>
          </Pressable>
        );
      })}
    </View>
  );
}

export interface SectionPageProps {
  hosted: boolean;
  sections: readonly { id: ProgressSection }[];
  path: string;
  style?: StyleProp<ViewStyle>;
  children?: ReactNode;
}

/** A section's page; while hosted, a sideways swipe moves to the neighbouring section. */
export function SectionPage({ hosted, sections, path, style, children }: SectionPageProps) {
  const { replace } = useUi();
  const slide = usePageSlide();
  const mounted = useRef(true);
  const index = activeSectionIndex(sections, path);
  const latest = useRef({ index, sections, replace });
  latest.current = { index, sections, replace };

  // A page slides in only when it mounts, from what it was hosted with then.
  const atMount = useRef({ hosted, path, slide });
  useEffect(() => {
    mounted.current = true;
    const e = entering;
    entering = null;
    const { hosted: h, path: p, slide: s } = atMount.current;
    if (h && e && p.startsWith(e.href)) s.enter(e.step, 0.6, true);
    return () => {
      mounted.current = false;
    };
  }, []);

  const responder = useMemo(() => {
    const neighbour = (dx: number) => {
      const { index: i, sections: list } = latest.current;
      const j = dx < 0 ? i + 1 : i - 1;
      return list[j] ?? null;
    };
    const move = (dx: number) => slide.follow(neighbour(dx) ? dx : dx / 4);
    return PanResponder.create({
      // The gesture's dx counts from the touch start, so the distance moved before the claim is kept.
      onMoveShouldSetPanResponder: (_e, g) => claimsSwipe(g.dx, g.dy),
      onPanResponderMove: (_e, g) => move(g.dx),
      onPanResponderRelease: (_e, g) => {
        const step = swipeStep(g.dx);
        const target = step ? neighbour(g.dx) : null;
        if (!step || !target) return slide.settle();
        const href = sectionHref(target.id);
        slide.leave(step, () => {
          if (!mounted.current) return;
          entering = { step, href };
          latest.current.replace(href);
        }, 0.6);
      },
      onPanResponderTerminate: () => slide.settle(),
    });
  }, [slide]);

  if (!hosted) return <View style={style}>{children}</View>;
  return (
    <Animated.View {...responder.panHandlers} onLayout={slide.onLayout} style={[style, slide.style]}>
      {children}
    </Animated.View>
  );
}

const styles = StyleSheet.create({
  track: { ...ControlFill, flexDirection: 'row', borderRadius: 10, padding: 2, position: 'relative' },
  thumb: { position: 'absolute', top: 2, bottom: 2, left: 2, borderRadius: 8, backgroundColor: Surface.active },
  segment: { flex: 1, height: 32, flexDirection: 'row', alignItems: 'center', justifyContent: 'center', gap: 6 },
  segText: { ...Typography.smallMed, color: TextColor.secondary },
  segTextOn: { fontWeight: '600', color: TextColor.primary },
});
