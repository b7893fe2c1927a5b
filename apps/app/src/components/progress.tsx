// Progress bars, rings and labels, and the two XP displays.
import { useEffect, useRef, type ReactNode } from 'react';
import { Animated, StyleSheet, Text, View } from 'react-native';
import Svg, { Circle } from 'react-native-svg';
import { formatPercent } from '@/i18n';
import { clampPercent } from '@/rules/progress';
import { Border, Duration, Fonts, Functional, TextColor, Typography } from '@/theme';
import { timeTo, useReducedMotion } from './motion';
import { useThemeColors, useUi } from './UiContext';

const safePercent = (p: unknown) => clampPercent(typeof p === 'number' ? p : NaN);

/** An animated value that follows a target over the slow duration. */
function useAnimatedNumber(target: number) {
  const reduced = useReducedMotion();
  const v = useRef(new Animated.Value(target)).current;
  const aimed = useRef(target);
  useEffect(() => {
    // The effect runs again each time a kept screen shows: a value already at its target does not run
    // an animation of every frame for nothing.
    if (aimed.current === target) return;
    aimed.current = target;
    if (reduced) v.setValue(target);
    else timeTo(v, target, Duration.slow).start();
  }, [target, reduced, v]);
  return v;
}

function useFillColor(color: string | undefined, done: boolean | undefined) {
  const { accent } = useThemeColors();
  return color ?? (done ? Functional.success : accent.primary);
}

export interface ProgressBarProps {
  percent: number;
  color?: string;
  done?: boolean;
  label?: ReactNode;
  /** Spoken name of the bar: an unnamed progress bar says nothing of what it measures. */
  name: string;
}

export function ProgressBar({ percent, color, done, label, name }: ProgressBarProps) {
  const p = safePercent(percent);
  const fill = useFillColor(color, done);
  const width = useAnimatedNumber(p).interpolate({ inputRange: [0, 100], outputRange: ['0%', '100%'] });
  return (
    <View style={styles.barCol}>
      <View role="progressbar" aria-label={name} aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(p)} style={styles.track}>
        <Animated.View style={[styles.fill, { backgroundColor: fill, width }]} />
      </View>
      {label ?? null}
    </View>
  );
}

const AnimatedCircle = Animated.createAnimatedComponent(Circle);

export interface ProgressRingProps {
  size?: number;
  strokeWidth?: number;
  progress: number;
  color?: string;
  done?: boolean;
  children?: ReactNode;
  /** Spoken name of the ring. */
  name?: string;
}

export function ProgressRing({ size = 120, strokeWidth = 10, progress, color, done, children, name }: ProgressRingProps) {
  const p = safePercent(progress);
  const fill = useFillColor(color, done);
  const r = (size - strokeWidth) / 2;
  const circumference = 2 * Math.PI * r;
  const offset = useAnimatedNumber(p).interpolate({ inputRange: [0, 100], outputRange: [circumference, 0] });
  return (
    <View role="progressbar" aria-label={name} aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.round(p)} style={{ width: size, height: size }}>
      {/* Turned -90 degrees so the arc starts at the top and runs clockwise. */}
      <Svg width={size} height={size} style={{ transform: [{ rotate: '-90deg' }] }}>
        <Circle cx={size / 2} cy={size / 2} r={r} strokeWidth={strokeWidth} fill="none" {...({ style: { stroke: Border.hairline } } as object)} />
        <AnimatedCircle
          cx={size / 2}
          cy={size / 2}
          r={r}
          strokeWidth={strokeWidth}
          fill="none"
          strokeLinecap="round"
          strokeDasharray={`${circumference} ${circumference}`}
          strokeDashoffset={offset}
          {...({ style: { stroke: fill } } as object)}
        />
      </Svg>
      <View style={[StyleSheet.absoluteFill, styles.center]} pointerEvents="box-none">
        {children}
      </View>
    </View>
  );
}

export interface ProgressLabelProps {
  percent: number;
  detail?: ReactNode;
  size?: 'sm' | 'lg';
  percentColor?: string;
  detailColor?: string;
}

export function ProgressLabel({ percent, detail, size = 'sm', percentColor = TextColor.primary, detailColor = TextColor.muted }: ProgressLabelProps) {
  const { locale } = useUi();
  return (
    <View style={styles.labelRow}>
      <Text style={[size === 'lg' ? styles.pctLg : styles.pctSm, { color: percentColor }]}>
        {formatPercent(Math.round(safePercent(percent)), locale)}
      </Text>
      {detail !== undefined && detail !== null ? (
        <>
          <Text style={[styles.detail, { color: detailColor }]}>·</Text>
          <Text style={[styles.detail, { color: detailColor }]}>{detail}</Text>
        </>
      ) : null}
    </View>
  );
}

export function XPBadge({ xp, trailingWord }: { xp: number; trailingWord?: string }) {
  const zero = !(xp > 0);
  const color = zero ? TextColor.muted : Functional.xpGold;
  return (
    <View style={styles.badge}>
      <Text numberOfLines={1} style={[styles.badgeText, { color }]}>
        {zero ? '0 XP' : `+${xp} XP`}
      </Text>
      {trailingWord ? <Text style={[styles.trailing, { color }]}>{trailingWord}</Text> : null}
    </View>
  );
}

export function XPInline({ xp, color, children }: { xp: number; color?: string; children?: ReactNode }) {
  const zero = !(xp > 0);
  const c = zero ? TextColor.muted : (color ?? Functional.xpGold);
  return (
    <Text style={[styles.inline, { color: c }]}>
      {zero ? null : <Text style={styles.plus}>+</Text>}
      {children ?? String(zero ? 0 : xp)}
      <Text style={styles.xpWord}>XP</Text>
    </Text>
  );
}

const styles = StyleSheet.create({
  barCol: { gap: 8 },
  track: { height: 8, borderRadius: 4, backgroundColor: Border.hairline, overflow: 'hidden' },
  fill: { height: 8, borderRadius: 4 },
  center: { alignItems: 'center', justifyContent: 'center' },
  labelRow: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'baseline', gap: 8 },
  pctSm: { fontSize: 13, lineHeight: 18, fontWeight: '600', fontFamily: Fonts.sans },
  pctLg: { fontSize: 20, lineHeight: 26, fontWeight: '600', fontFamily: Fonts.sans },
  detail: { fontSize: 13, lineHeight: 18, fontFamily: Fonts.sans },
  badge: { flexDirection: 'row', alignItems: 'baseline', gap: 4 },
  badgeText: { fontSize: 14, lineHeight: 20, fontWeight: '500', fontFamily: Fonts.sans },
  trailing: { ...Typography.small },
  inline: { fontSize: 13, lineHeight: 18, fontWeight: '600', fontFamily: Fonts.mono },
  plus: { marginRight: 1 },
  xpWord: { marginLeft: 4 },
});
