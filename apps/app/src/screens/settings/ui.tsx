// Pieces shared by the settings dialogs: title and text, a hidden-text field, the footer buttons and
// a progress bar for long work.
import { forwardRef } from 'react';
import { ActivityIndicator, Pressable, StyleSheet, Text, TextInput, View, type TextInputProps } from 'react-native';
import { useThemeColors } from '@/components';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';

export function DialogTitle({ title, text }: { title: string; text?: string }) {
  return (
    <View style={{ gap: 6 }}>
      <Text role="heading" aria-level={2} style={styles.title}>
        {title}
      </Text>
      {text ? <Text style={styles.text}>{text}</Text> : null}
    </View>
  );
}

export const SecretField = forwardRef<TextInput, TextInputProps & { label: string }>(function SecretField({ label, ...input }, ref) {
  return <TextInput ref={ref} secureTextEntry autoCapitalize="none" autoCorrect={false} aria-label={label} placeholder={label} placeholderTextColor={TextColor.muted} style={styles.input} {...input} />;
});

export function DialogButtons({
  cancel,
  onCancel,
  cancelDisabled,
  submit,
  onSubmit,
  disabled,
  busy,
  busyLabel,
  danger,
  testID,
}: {
  cancel: string;
  onCancel(): void;
  cancelDisabled?: boolean;
  submit: string;
  onSubmit(): void;
  disabled?: boolean;
  busy?: boolean;
  busyLabel?: string;
  danger?: boolean;
  testID?: string;
}) {
  const { accent } = useThemeColors();
  const inert = !!disabled || !!busy;
  const bg = danger ? Functional.danger : accent.primary;
  const fg = danger ? '#ffffff' : accent.onPrimary;
  return (
    <View style={styles.footer}>
      <Pressable role="button" disabled={cancelDisabled} onPress={onCancel} style={[styles.button, cancelDisabled && styles.half]}>
        <Text style={styles.cancel}>{cancel}</Text>
      </Pressable>
      <Pressable
        role="button"
        aria-label={busy && busyLabel ? busyLabel : submit}
        aria-disabled={inert}
        aria-busy={busy}
        disabled={inert}
        onPress={onSubmit}
        testID={testID}
        style={[styles.button, { backgroundColor: bg }, inert && styles.half]}
      >
        {busy ? (
          <View style={styles.busy}>
            <ActivityIndicator size="small" color={fg} />
            {busyLabel ? <Text style={[styles.submit, { color: fg }]}>{busyLabel}</Text> : null}
          </View>
        ) : (
          <Text style={[styles.submit, { color: fg }]}>{submit}</Text>
        )}
      </Pressable>
    </View>
  );
}

/** A labelled bar for work that takes a while; an unknown fraction shows an empty bar. */
export function ProgressLine({ label, fraction }: { label: string; fraction: number | null }) {
  const { accent } = useThemeColors();
  const pct = fraction === null ? null : Math.round(Math.min(1, Math.max(0, fraction)) * 100);
  return (
    <View style={{ gap: 4 }} role="progressbar" aria-label={label} aria-valuemin={0} aria-valuemax={100} aria-valuenow={pct ?? undefined}>
      <Text style={styles.text}>{pct === null ? label : `${label} ${pct}%`}</Text>
      <View style={styles.track}>
        <View style={[styles.bar, { width: `${pct ?? 0}%`, backgroundColor: accent.primary }]} />
      </View>
    </View>
  );
}

export const dialogStyles = StyleSheet.create({
  body: { gap: 14 },
  error: { ...Typography.small, color: Functional.danger },
  hint: { ...Typography.small, color: TextColor.secondary },
});

const styles = StyleSheet.create({
  title: { ...Typography.h3, color: TextColor.primary },
  text: { ...Typography.body, color: TextColor.secondary },
  input: {
    ...Typography.body,
    color: TextColor.primary,
    minHeight: 44,
    paddingHorizontal: 12,
    borderRadius: 10,
    borderWidth: StyleSheet.hairlineWidth,
    borderColor: Border.hover,
    backgroundColor: Surface.card,
  },
  footer: { flexDirection: 'row', justifyContent: 'flex-end', gap: 8, marginTop: 4 },
  button: { minHeight: 40, minWidth: 88, paddingHorizontal: 16, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  cancel: { ...Typography.bodyMed, color: TextColor.primary },
  submit: { ...Typography.bodyMed, fontWeight: '600' },
  half: { opacity: 0.5 },
  busy: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  track: { height: 6, borderRadius: 3, backgroundColor: Surface.hover, overflow: 'hidden' },
  bar: { height: 6 },
});
