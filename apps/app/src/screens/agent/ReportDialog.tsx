// The report dialog under an answer: a reason, optional details, then the outcome of sending.
import { useEffect, useRef, useState } from 'react';
import { ActivityIndicator, StyleSheet, Text, TextInput, View } from 'react-native';
import { Dialog, FieldLabel, PressableScale, SegmentedPills, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { Border, Surface, TextColor, Typography } from '@/theme';
import { REPORT_LIMITS, REPORT_REASONS, submitAiReport, type ReportReason } from './reports';
import { REPORT_TEXT } from './texts';

export interface ReportDialogProps {
  visible: boolean;
  onClose: () => void;
  answer: string;
  prompt: string;
  model: string;
  appVersion: string;
}

type Phase = 'form' | 'sending' | 'sent' | 'email';

export function ReportDialog(props: ReportDialogProps) {
  const { locale } = useUi();
  const tx = t(REPORT_TEXT, locale);
  const sending = useRef(false);
  // While sending, the backdrop and Escape do nothing.
  const dismiss = () => !sending.current && props.onClose();
  return (
    <Dialog visible={props.visible} onDismiss={dismiss} label={tx.title} maxWidth={480}>
      <ReportForm {...props} sending={sending} />
    </Dialog>
  );
}

function ReportForm({ onClose, answer, prompt, model, appVersion, sending: sendingRef }: ReportDialogProps & { sending: { current: boolean } }) {
  const { locale } = useUi();
  const tx = t(REPORT_TEXT, locale);
  const { accent, tint } = useThemeColors();
  const [reason, setReason] = useState<ReportReason>('offensive');
  const [comment, setComment] = useState('');
  const [phase, setPhase] = useState<Phase>('form');
  const busy = useRef(false);
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );

  const send = async () => {
    if (busy.current) return;
    busy.current = true;
    sendingRef.current = true;
    setPhase('sending');
    const result = await submitAiReport({ reason, comment, prompt, answer, model, appVersion });
    sendingRef.current = false;
    if (live.current) setPhase(result);
  };
  const close = () => phase !== 'sending' && onClose();

  if (phase === 'sent' || phase === 'email') {
    return (
      <View style={styles.body}>
        <Text role="heading" aria-level={2} style={styles.title}>
          {tx.title}
        </Text>
        <Text role="status" aria-live="polite" style={styles.text}>
          {phase === 'sent' ? tx.sent : tx.email}
        </Text>
        <View style={styles.footer}>
          <PressableScale role="button" onPress={onClose} style={[styles.button, { backgroundColor: accent.primary }]}>
            <Text style={[styles.buttonText, { color: accent.onPrimary }]}>{tx.close}</Text>
          </PressableScale>
        </View>
      </View>
    );
  }
  const sending = phase === 'sending';
  return (
    <View style={styles.body} {...({ dataSet: { reportDialog: phase } } as object)}>
      <Text role="heading" aria-level={2} style={styles.title}>
        {tx.title}
      </Text>
      <Text style={styles.text}>{tx.privacy}</Text>
      <View style={styles.field}>
        <FieldLabel label={tx.reasonLabel} />
        <SegmentedPills options={REPORT_REASONS.map((r) => ({ key: r, label: tx.reasons[r] }))} value={reason} onChange={(r) => !sending && setReason(r)} />
      </View>
      <View style={styles.field}>
        <FieldLabel label={tx.commentLabel} optional />
        <TextInput
          value={comment}
          onChangeText={setComment}
          editable={!sending}
          multiline
          maxLength={REPORT_LIMITS.comment}
          placeholder={tx.commentPlaceholder}
          placeholderTextColor={TextColor.muted}
          aria-label={tx.commentLabel}
          style={styles.input}
        />
      </View>
      <View style={styles.footer}>
        <PressableScale role="button" disabled={sending} aria-disabled={sending || undefined} onPress={close} style={[styles.button, { backgroundColor: tint }, sending && styles.dim]}>
          <Text style={[styles.buttonText, { color: TextColor.primary }]}>{tx.cancel}</Text>
        </PressableScale>
        <PressableScale
          role="button"
          disabled={sending}
          aria-disabled={sending || undefined}
          aria-busy={sending || undefined}
          onPress={send}
          style={[styles.button, styles.send, { backgroundColor: accent.primary }, sending && styles.dim]}
        >
          {sending ? <ActivityIndicator size="small" color={accent.onPrimary} /> : null}
          <Text style={[styles.buttonText, { color: accent.onPrimary }]}>{sending ? tx.sending : tx.send}</Text>
        </PressableScale>
      </View>
    </View>
  );
}

const styles = StyleSheet.create({
  body: { padding: 24, gap: 14 },
  title: { ...Typography.h2, color: TextColor.primary },
  text: { ...Typography.small, color: TextColor.secondary },
  field: { gap: 8 },
  input: { ...Typography.body, height: 96, padding: 10, borderRadius: 10, borderWidth: 1, borderColor: Border.hover, backgroundColor: Surface.sunken, color: TextColor.primary, textAlignVertical: 'top' },
  footer: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, flexWrap: 'wrap' },
  button: { minHeight: 40, paddingHorizontal: 18, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  send: { flexDirection: 'row', gap: 8 },
  buttonText: { ...Typography.bodyMed, fontWeight: '600' },
  dim: { opacity: 0.5 },
});
