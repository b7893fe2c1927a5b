// Shared look of the account forms: one card of fields, buttons, error and info boxes.
import { createElement, forwardRef, useImperativeHandle, useRef, type ReactNode } from 'react';
import { ActivityIndicator, Pressable, StyleSheet, Text, TextInput, View, type TextInputProps } from 'react-native';
import { Icon, RevealView, useThemeColors } from '@/components';
import { Border, Duration, Functional, Surface, TextColor } from '@/theme';
import { webStyle } from '@/components/web';

export interface CredentialFormHandle {
  submit(): void;
}

/** A real form element: every submission goes through the browser's form submission. */
export const CredentialForm = forwardRef<CredentialFormHandle, { onSubmit(): void; children: ReactNode; label?: string }>(function CredentialForm(
  { onSubmit, children, label },
  ref,
) {
  const el = useRef<HTMLFormElement | null>(null);
  useImperativeHandle(ref, () => ({
    submit() {
      const f = el.current;
      if (!f) return onSubmit();
      if (typeof f.requestSubmit === 'function') f.requestSubmit();
      else f.dispatchEvent(new Event('submit', { cancelable: true, bubbles: true }));
    },
  }));
  return createElement(
    'form',
    {
      ref: el,
      noValidate: true,
      'aria-label': label,
      style: { display: 'flex', flexDirection: 'column', gap: 12 },
      onSubmit: (e: { preventDefault(): void }) => {
        e.preventDefault();
        onSubmit();
      },
    },
    children,
    // A hidden submit button lets Enter in any field submit the form.
    createElement('button', { type: 'submit', hidden: true, tabIndex: -1, 'aria-hidden': true }),
  );
});

export function FieldCard({ children }: { children: ReactNode }) {
  return <View style={styles.card}>{children}</View>;
}

export function Hairline() {
  return <View style={styles.hairline} />;
}

export function Field({ label, required, testID, ...input }: TextInputProps & { label: string; required?: boolean; testID?: string }) {
  return (
    <View style={styles.field}>
      <Text style={styles.label}>
        {label}
        {required ? <Text style={{ color: Functional.danger }}> *</Text> : null}
      </Text>
      <TextInput {...input} testID={testID} aria-label={label} placeholderTextColor={TextColor.muted} style={styles.input} />
    </View>
  );
}

export function MainButton({ label, busy, disabled, onPress, danger, testID }: { label: string; busy?: boolean; disabled?: boolean; onPress(): void; danger?: boolean; testID?: string }) {
  const { accent } = useThemeColors();
  const inert = !!busy || !!disabled;
  return (
    <Pressable
      role="button"
      testID={testID}
      aria-disabled={inert}
      disabled={inert}
      onPress={onPress}
      style={[styles.button, { backgroundColor: danger ? Functional.danger : accent.primary, opacity: inert ? 0.5 : 1 }]}
    >
      {busy ? <ActivityIndicator size="small" color={accent.onPrimary} /> : <Text style={[styles.buttonText, { color: danger ? '#fff' : accent.onPrimary }]}>{label}</Text>}
    </Pressable>
  );
}

export function LinkButton({ label, onPress, disabled, testID }: { label: string; onPress(): void; disabled?: boolean; testID?: string }) {
  const { accent } = useThemeColors();
  return (
    <Pressable role="button" testID={testID} disabled={disabled} aria-disabled={disabled} onPress={onPress} style={{ paddingVertical: 6, opacity: disabled ? 0.5 : 1 }}>
      <Text style={{ color: accent.primary, fontSize: 14 }}>{label}</Text>
    </Pressable>
  );
}

export function ErrorBox({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <RevealView role="alert" testID="auth-error" fromY={4} duration={Duration.fast} style={styles.errorBox}>
      <Icon name="warning" size={18} color={Functional.danger} />
      <Text style={[styles.boxText, { color: Functional.danger }]}>{text}</Text>
    </RevealView>
  );
}

export function InfoBox({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <RevealView role="status" testID="auth-info" fromY={4} duration={Duration.fast} style={styles.infoBox}>
      <Text style={styles.boxText}>{text}</Text>
    </RevealView>
  );
}

export const authFormStyles = StyleSheet.create({
  body: { color: TextColor.secondary, fontSize: 14, lineHeight: 20 },
  title: { color: TextColor.primary, fontSize: 20, fontWeight: '600' },
});

const styles = StyleSheet.create({
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: StyleSheet.hairlineWidth, borderColor: Border.hairline, overflow: 'hidden' },
  hairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline, marginLeft: 14 },
  field: { paddingHorizontal: 14, paddingTop: 8, paddingBottom: 4 },
  label: { color: TextColor.secondary, fontSize: 12 },
  input: webStyle({ height: 36, color: TextColor.primary, fontSize: 15, outlineStyle: 'none' }),
  button: { height: 44, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  buttonText: { fontSize: 15, fontWeight: '600' },
  errorBox: { flexDirection: 'row', gap: 8, alignItems: 'flex-start', padding: 12, borderRadius: 10, backgroundColor: 'rgba(220, 38, 38, 0.1)' },
  infoBox: { padding: 12, borderRadius: 10, backgroundColor: Surface.card },
  boxText: { flex: 1, color: TextColor.primary, fontSize: 14, lineHeight: 20 },
});
