// Small building blocks screens share: buttons, a dialog's body, a grouped card of rows and its divider.
import type { ReactNode } from 'react';
import { StyleSheet, Text, View } from 'react-native';
import { PressableScale } from './motion';
import { useThemeColors } from './UiContext';
import { Border, Functional, onFill, Radius, Surface, TextColor, Typography, withAlpha } from '@/theme';

const DISABLED_ALPHA = 0.45;

export function Button({ label, onPress, tone = 'accent', disabled }: { label: string; onPress: () => void; tone?: 'accent' | 'ghost' | 'tint' | 'danger'; disabled?: boolean }) {
  const { accent, tint, palette } = useThemeColors();
  // A destructive button is filled: the danger colour on its own tint is under 4.5:1 in the dark palettes.
  const bg = tone === 'accent' ? accent.primary : tone === 'tint' ? tint : tone === 'danger' ? Functional.danger : 'transparent';
  // Tinted buttons write in the text colour: accent text on its own tint is under 4.5:1 in the dark palettes.
  const fg = tone === 'accent' ? accent.onPrimary : tone === 'danger' ? onFill(palette.functional.danger) : tone === 'tint' ? TextColor.primary : TextColor.secondary;
  // Dimmed through its colours rather than the element's opacity, which would dim its focus ring too.
  const dim = (c: string) => (disabled ? withAlpha(c, DISABLED_ALPHA) : c);
  return (
    <PressableScale role="button" aria-disabled={disabled || undefined} onPress={onPress} style={[styles.btn, { backgroundColor: dim(bg) }]}>
      <Text style={[styles.btnText, { color: dim(fg) }]}>{label}</Text>
    </PressableScale>
  );
}

export function DialogBody({ title, subtitle, children }: { title: string; subtitle?: string; children?: ReactNode }) {
  return (
    <View style={styles.dialog}>
      <Text role="heading" aria-level={2} style={styles.dialogTitle}>
        {title}
      </Text>
      {subtitle ? <Text style={styles.dialogSub}>{subtitle}</Text> : null}
      {children}
    </View>
  );
}

export function ButtonRow({ children }: { children: ReactNode }) {
  return <View style={styles.row}>{children}</View>;
}

export function Card({ children, style }: { children: ReactNode; style?: object }) {
  return <View style={[styles.card, style]}>{children}</View>;
}

export const Hairline = () => <View style={styles.hairline} />;

const styles = StyleSheet.create({
  btn: { minHeight: 40, paddingHorizontal: 18, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  btnText: { ...Typography.bodyMed, fontWeight: '600' },
  dialog: { padding: 24, gap: 12 },
  dialogTitle: { ...Typography.h2, color: TextColor.primary },
  dialogSub: { ...Typography.body, color: TextColor.secondary },
  row: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, marginTop: 8, flexWrap: 'wrap' },
  card: { backgroundColor: Surface.card, borderRadius: Radius.card ?? 12, borderWidth: 0.5, borderColor: Border.hairline, overflow: 'hidden' },
  hairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline, marginLeft: 52 },
});
