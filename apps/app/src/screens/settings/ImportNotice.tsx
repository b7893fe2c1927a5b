// The notice a failed import leaves above every screen until the user dismisses it: that the import
// failed, why, and whether the data is as it was.
import { StyleSheet, Text, View } from 'react-native';
import { RowButton, useUi } from '@/components';
import { dataSet } from '@/components/web';
import { fill, t } from '@/i18n';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';
import { IMPORT_NOTICE_TEXT } from './importNoticeTexts';
import { useImportOutcome, type HeldImportOutcome } from './importOutcome';

/** The notice's lines: its title, what it says of the data, and the database's own words. */
export function importNoticeLines(o: HeldImportOutcome, locale: unknown): { title: string; body: string; detail: string | null } {
  const tx = t(IMPORT_NOTICE_TEXT, locale);
  const reason = tx.reasons[o.reason] ?? tx.reasons.other;
  const detail = o.detail ? fill(tx.detail, { detail: o.detail }) : null;
  return o.result === 'write-failed'
    ? { title: tx.failedTitle, body: `${reason} ${tx.failedKept}`, detail }
    : { title: tx.rollbackTitle, body: `${reason} ${tx.rollbackBody}`, detail };
}

/**
 * `onDismissed` puts focus somewhere: the pressed button goes with the notice. `topInset` is the part of the
 * notice that a bar above lies over.
 */
export function ImportNotice({ onDismissed, topInset = 0 }: { onDismissed?: () => void; topInset?: number }) {
  const { locale } = useUi();
  const outcome = useImportOutcome((s) => s.outcome);
  const dismiss = useImportOutcome((s) => s.dismiss);
  if (!outcome) return null;
  const lines = importNoticeLines(outcome, locale);
  return (
    <View role="alert" style={[styles.bar, topInset > 0 && { paddingTop: 10 + topInset }]} {...dataSet({ importNotice: outcome.result })}>
      <View style={styles.text}>
        <Text style={styles.title}>{lines.title}</Text>
        <Text style={styles.body}>{lines.body}</Text>
        {lines.detail ? <Text style={styles.detail} selectable>{lines.detail}</Text> : null}
      </View>
      <RowButton
        label={t(IMPORT_NOTICE_TEXT, locale).dismiss}
        onPress={() => {
          dismiss();
          onDismissed?.();
        }}
      />
    </View>
  );
}

const styles = StyleSheet.create({
  bar: {
    flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', gap: 12, paddingHorizontal: 16, paddingVertical: 10,
    backgroundColor: Surface.card, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hover,
    borderLeftWidth: 4, borderLeftColor: Functional.danger,
  },
  text: { flex: 1, minWidth: 220, gap: 2 },
  title: { ...Typography.bodyMed, color: TextColor.primary },
  body: { ...Typography.body, color: TextColor.secondary },
  detail: { ...Typography.caption, color: TextColor.muted },
});
