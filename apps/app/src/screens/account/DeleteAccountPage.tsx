// The public deletion page: what is deleted, the deletion itself, and a mail request instead.
import { useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { useRouter } from 'expo-router';
import { t } from '@/i18n';
import { useAppStore } from '@/store';
import '@/auth';
import { useAuthStore } from '@/auth/store';
import { isSyncConfigured } from '@/auth/config';
import { PageHeader, openExternalUrl } from '@/chrome/screen';
import { Border, Functional, Surface, TextColor } from '@/theme';
import { useThemeColors } from '@/components';
import { DeleteAccountDialog } from './DeleteAccountDialog';
import { ACCOUNT_TEXT, SUPPORT_EMAIL } from './texts';

export function DeleteAccountPage() {
  const tx = t(ACCOUNT_TEXT, useAppStore((s) => s.locale));
  const { accent } = useThemeColors();
  const user = useAuthStore((s) => s.user);
  const router = useRouter();
  const [open, setOpen] = useState(false);
  const [deleted, setDeleted] = useState(false);
  const bullets = [tx.what1, tx.what2];
  return (
    <ScrollView contentContainerStyle={styles.content}>
      <View style={styles.column}>
        <PageHeader title={tx.pageTitle} />
        <Text style={styles.body}>{tx.pageIntro}</Text>
        <View style={styles.card}>
          <Text style={styles.heading}>{tx.whatHeading}</Text>
          {bullets.map((b) => (
            <Text key={b} style={styles.body}>{`\u2022 ${b}`}</Text>
          ))}
          <Text style={styles.note}>{tx.whatNote}</Text>
        </View>
        <View style={styles.card}>
          <Text style={styles.heading}>{tx.howHeading}</Text>
          {deleted ? (
            <Text style={styles.body} testID="deleted-note">
              {tx.deletedNote}
            </Text>
          ) : null}
          {user ? (
            <Pressable role="button" testID="page-delete" onPress={() => setOpen(true)} style={styles.row}>
              <Text style={{ color: Functional.danger, fontSize: 15 }}>{tx.deleteAccount}</Text>
            </Pressable>
          ) : !deleted && isSyncConfigured() ? (
            <Pressable role="link" testID="page-signin" onPress={() => router.push({ pathname: '/account', params: { returnTo: '/delete-account' } })} style={styles.row}>
              <Text style={{ color: accent.primary, fontSize: 15 }}>{tx.signInToDelete}</Text>
            </Pressable>
          ) : null}
          <View style={styles.hairline} />
          <Text style={styles.note}>{tx.mailNote}</Text>
          <Text role="link" style={{ color: accent.primary, textDecorationLine: 'underline' }} onPress={() => void openExternalUrl(`mailto:${SUPPORT_EMAIL}?subject=${encodeURIComponent(tx.mailSubject)}`)}>
            {SUPPORT_EMAIL}
          </Text>
        </View>
      </View>
      <DeleteAccountDialog visible={open} onClose={() => setOpen(false)} onDeleted={() => setDeleted(true)} />
    </ScrollView>
  );
}

const styles = StyleSheet.create({
  content: { padding: 16, alignItems: 'center' },
  column: { width: '100%', maxWidth: 560, gap: 16 },
  body: { color: TextColor.primary, fontSize: 14, lineHeight: 20 },
  note: { color: TextColor.muted, fontSize: 13, lineHeight: 18 },
  heading: { color: TextColor.primary, fontSize: 16, fontWeight: '600' },
  card: { backgroundColor: Surface.card, borderRadius: 12, padding: 14, gap: 8, borderWidth: StyleSheet.hairlineWidth, borderColor: Border.hairline },
  row: { paddingVertical: 10 },
  hairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline },
});
