// Asks what becomes of this device's data when it signs in to an account that did not write it.
import { useEffect, useState } from 'react';
import { ActivityIndicator, Pressable, StyleSheet, Text, View } from 'react-native';
import { Dialog, useThemeColors } from '@/components';
import { fill, t } from '@/i18n';
import type { Locale } from '@/rules/types';
import { useAppStore } from '@/store';
import { AUTHORED_TABLES, applyAdoptChoice, keptChangeCount, localRowCounts, remoteRowCount, unsentChangeCount, type AdoptChoice } from '@/sync/adopt';
import { SYNC_TABLES } from '@/sync/state';
import { Border, Functional, TextColor } from '@/theme';
import { ADOPT_TEXT, countWith, type AdoptTexts } from './adoptTexts';

export interface AdoptDialogProps {
  visible: boolean;
  userId: string;
  onDone: () => void;
}

export function localSummary(counts: Record<string, number>, locale: Locale, tx: AdoptTexts, unsent = 0): string {
  const parts = SYNC_TABLES.map(([name]) => name)
    .filter((name) => AUTHORED_TABLES.includes(name) && (counts[name] ?? 0) > 0)
    .map((name) => countWith(counts[name]!, name, locale));
  // Deletions leave no row to count, yet an erase loses them as well.
  if (unsent > 0) parts.push(countWith(unsent, 'unsent', locale));
  return parts.length ? parts.join(', ') : tx.nothing;
}

export function AdoptDialog({ visible, userId, onDone }: AdoptDialogProps) {
  const tx = t(ADOPT_TEXT, useAppStore((s) => s.locale));
  if (!visible) return null;
  return (
    <Dialog visible maxWidth={440} label={tx.title}>
      <AdoptContent key={userId} userId={userId} onDone={onDone} />
    </Dialog>
  );
}

function AdoptContent({ userId, onDone }: { userId: string; onDone: () => void }) {
  const locale = useAppStore((s) => s.locale);
  const tx = t(ADOPT_TEXT, locale);
  const { accent, tint } = useThemeColors();
  const [local, setLocal] = useState<{ counts: Record<string, number>; unsent: number; kept: number } | null>(null);
  const [remote, setRemote] = useState<number | null>(null);
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const [confirming, setConfirming] = useState(false);

  useEffect(() => {
    let live = true;
    // A failed local count keeps "...": claiming "nothing" would misstate what an erase removes.
    void Promise.all([localRowCounts(), unsentChangeCount(), keptChangeCount(userId)]).then(
      ([c, n, kept]) => live && setLocal({ counts: c, unsent: n, kept }),
      () => {},
    );
    void remoteRowCount().then(
      (n) => live && setRemote(n),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [userId]);

  const summary = local ? localSummary(local.counts, locale, tx, local.unsent) : '...';
  // The previous account's unsent changes are kept for it whatever the answer: an erase removes the rest.
  const erased = local ? localSummary(local.counts, locale, tx) : '...';
  const remoteText = remote === null ? tx.unknown : countWith(remote, 'item', locale);

  const choose = async (choice: AdoptChoice) => {
    setBusy(true);
    setFailed(false);
    try {
      await applyAdoptChoice(choice, userId);
      onDone();
    } catch {
      setFailed(true);
      setBusy(false);
    }
  };

  const card = (testID: string, title: string, body: string, onPress: () => void, titleColor: string, bg?: string) => (
    <Pressable role="button" testID={testID} disabled={busy} onPress={onPress} style={[styles.card, bg ? { backgroundColor: bg } : null]}>
      <Text style={[styles.cardTitle, { color: titleColor }]}>{title}</Text>
      <Text style={styles.cardBody}>{body}</Text>
    </Pressable>
  );

  return (
    <View style={{ gap: 12 }} testID="adopt-dialog">
      <Text style={styles.title}>{tx.title}</Text>
      <Text style={styles.body} testID="adopt-summary">
        {fill(tx.body, { local: summary, remote: remoteText })}
      </Text>
      {local && local.unsent > 0 ? (
        <Text style={styles.body} testID="adopt-kept-away">
          {fill(tx.keptAway, { unsent: countWith(local.unsent, 'unsent', locale) })}
        </Text>
      ) : null}
      {local && local.kept > 0 ? (
        <Text style={styles.body} testID="adopt-kept-here">
          {fill(tx.keptHere, { kept: countWith(local.kept, 'unsent', locale) })}
        </Text>
      ) : null}
      {failed ? <Text style={{ color: Functional.danger }}>{tx.failed}</Text> : null}
      {confirming ? (
        <>
          <Text style={styles.body}>{erased === tx.nothing ? tx.confirmEmpty : fill(tx.confirm, { local: erased })}</Text>
          <View style={styles.buttons}>
            <Pressable role="button" testID="adopt-cancel" disabled={busy} onPress={() => setConfirming(false)} style={styles.button}>
              <Text style={{ color: TextColor.secondary }}>{tx.cancel}</Text>
            </Pressable>
            <Pressable
              role="button"
              testID="adopt-erase"
              disabled={busy}
              onPress={() => void choose('discard')}
              style={[styles.button, { backgroundColor: Functional.danger }]}
            >
              {busy ? <ActivityIndicator size="small" color="#fff" /> : <Text style={{ color: '#fff', fontWeight: '600' }}>{tx.erase}</Text>}
            </Pressable>
          </View>
        </>
      ) : (
        <>
          {card('adopt-merge', tx.mergeTitle, tx.mergeBody, () => void choose('merge'), accent.primary, tint)}
          {card('adopt-upload', tx.uploadTitle, tx.uploadBody, () => void choose('upload'), TextColor.primary)}
          {card('adopt-discard', tx.discardTitle, tx.discardBody, () => setConfirming(true), Functional.danger)}
          {busy ? (
            <View style={styles.working}>
              <ActivityIndicator size="small" color={accent.primary} />
              <Text style={styles.body}>{tx.working}</Text>
            </View>
          ) : null}
        </>
      )}
    </View>
  );
}

const styles = StyleSheet.create({
  title: { color: TextColor.primary, fontSize: 18, fontWeight: '700' },
  body: { color: TextColor.secondary, fontSize: 14, lineHeight: 20 },
  card: { padding: 12, borderRadius: 10, gap: 4, borderWidth: StyleSheet.hairlineWidth, borderColor: Border.hairline },
  cardTitle: { fontSize: 15, fontWeight: '600' },
  cardBody: { color: TextColor.secondary, fontSize: 13, lineHeight: 18 },
  buttons: { flexDirection: 'row', justifyContent: 'flex-end', gap: 8 },
  button: { paddingVertical: 10, paddingHorizontal: 14, borderRadius: 8, minHeight: 40, justifyContent: 'center' },
  working: { flexDirection: 'row', alignItems: 'center', gap: 8 },
});
