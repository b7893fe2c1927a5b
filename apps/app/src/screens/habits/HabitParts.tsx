// Pieces the habit list and the habit page share: the strip of the last 30 days and the slip button.
import { memo } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { useThemeColors } from '@/components';
import { Border, Functional, Typography } from '@/theme';
import type { StripDay } from './logic';

/** Squares of the last 30 days: checked filled green, an open due day filled grey, other days outlined, today ringed. */
export const DayStrip = memo(function DayStrip({ days, size, label }: { days: readonly StripDay[]; size: 'small' | 'large'; label: string }) {
  const { accent } = useThemeColors();
  const large = size === 'large';
  const box = large ? styles.large : styles.small;
  const checked = days.filter((d) => d.checked).length;
  return (
    <View role="img" aria-label={`${label}: ${checked}/${days.length}`} style={[styles.strip, { gap: large ? 4 : 3 }]} {...({ dataSet: { dayStrip: String(checked) } } as object)}>
      {days.map((d) => (
        <View
          key={d.key}
          style={[
            box,
            d.checked ? styles.checked : d.due ? styles.due : styles.other,
            d.today && { borderWidth: large ? 2 : 1.5, borderColor: accent.primary },
          ]}
          {...({ dataSet: { day: d.key, dayState: d.checked ? 'checked' : d.due ? 'due' : 'free' } } as object)}
        />
      ))}
    </View>
  );
});

/**
 * "Mark a slip" in the danger colour. With penalties off it is disabled for real, looks so and is
 * announced so; the row or page beside it says that penalties are off.
 */
export function SlipButton({ label, enabled, onPress, big }: { label: string; enabled: boolean; onPress: () => void; big?: boolean }) {
  return (
    <Pressable
      role="button"
      aria-label={label}
      aria-disabled={!enabled || undefined}
      disabled={!enabled}
      onPress={onPress}
      style={[big ? styles.slipBig : styles.slip, !enabled && styles.off]}
      {...({ dataSet: { slip: enabled ? 'on' : 'off' } } as object)}
    >
      <Text style={[styles.slipText, big && styles.slipTextBig]}>{label}</Text>
    </Pressable>
  );
}

const styles = StyleSheet.create({
  strip: { flexDirection: 'row', flexWrap: 'wrap' },
  small: { width: 9, height: 9, borderRadius: 2 },
  large: { width: 16, height: 16, borderRadius: 4 },
  checked: { backgroundColor: Functional.success },
  due: { backgroundColor: Border.hairline },
  other: { borderWidth: 1, borderColor: Border.hairline },
  slip: { paddingHorizontal: 10, paddingVertical: 8, borderRadius: 8 },
  slipBig: { paddingHorizontal: 16, paddingVertical: 12, borderRadius: 12, alignItems: 'center', borderWidth: 1, borderColor: Functional.danger },
  off: { opacity: 0.4 },
  slipText: { ...Typography.smallMed, fontWeight: '600', color: Functional.danger },
  slipTextBig: { ...Typography.bodyMed, fontWeight: '600', color: Functional.danger },
});
