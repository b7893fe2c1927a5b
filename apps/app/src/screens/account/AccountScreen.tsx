// The account screen: sign in or create an account, see the account in use, sign out.
import { useEffect, useState } from 'react';
import { ActivityIndicator, Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { useLocalSearchParams, useRouter } from 'expo-router';
import { Icon, useThemeColors } from '@/components';
import { fill, t } from '@/i18n';
import { useAppStore } from '@/store';
import '@/auth';
import { useAuthStore } from '@/auth/store';
import { isSyncConfigured } from '@/auth/config';
import { PageHeader, openExternalUrl } from '@/chrome/screen';
import { Border, Functional, Surface, TextColor, accentTint } from '@/theme';
import { useSyncNow, useSyncStore } from '@/sync';
import { formatRelativeTime } from '@/rules/date-format';
import { unsentChangeCount } from '@/sync/adopt';
import { AdoptDialog } from './AdoptDialog';
import { ADOPT_TEXT } from './adoptTexts';
import { AuthForm } from './AuthForm';
import { SignOutDialog } from './SignOutDialog';
import { ACCOUNT_TEXT, PRIVACY_URL, TERMS_URL, resolveReturnTo } from './texts';

export function LegalFooter() {
  const tx = t(ACCOUNT_TEXT, useAppStore((s) => s.locale));
  return (
    <Text style={styles.footer}>
      <Text role="link" style={styles.footerLink} onPress={() => void openExternalUrl(PRIVACY_URL)}>
        {tx.legalPrivacy}
      </Text>
      {'  \u00b7  '}
      <Text role="link" style={styles.footerLink} onPress={() => void openExternalUrl(TERMS_URL)}>
        {tx.legalTerms}
      </Text>
    </Text>
  );
}

export function AccountScreen() {
  const locale = useAppStore((s) => s.locale);
  const tx = t(ACCOUNT_TEXT, locale);
  const sx = t(ADOPT_TEXT, locale);
  const { accent } = useThemeColors();
  const syncStatus = useSyncStore((s) => s.status);
  const lastSyncedAt = useSyncStore((s) => s.lastSyncedAt);
  const sync = useSyncNow();
  const themeSetting = useAppStore((s) => s.settings.theme);
  const user = useAuthStore((s) => s.user);
  const { returnTo } = useLocalSearchParams<{ returnTo?: string }>();
  const router = useRouter();
  const [signingOut, setSigningOut] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [asking, setAsking] = useState<number | null>(null);

  useEffect(() => {
    const target = resolveReturnTo(returnTo);
    if (user && target) router.replace(target);
  }, [user, returnTo, router]);

  // Changes this account has not received yet are named first, with a chance to send them.
  const askSignOut = async () => {
    if (signingOut || !user) return;
    let unsent = 0;
    try {
      unsent = await unsentChangeCount(user.id);
    } catch {
      // nothing known to name
    }
    if (unsent > 0) setAsking(unsent);
    else await signOut();
  };

  const signOut = async () => {
    setAsking(null);
    setError(null);
    setSigningOut(true);
    try {
      await useAuthStore.getState().signOut();
    } catch (err) {
      setError(err instanceof Error ? err.message : String(err));
    } finally {
      setSigningOut(false);
    }
  };

  return (
    <ScrollView contentContainerStyle={styles.content}>
      <View style={styles.column}>
        <PageHeader title={tx.title} meta={<Text style={styles.meta}>{tx.subtitle}</Text>} />
        {/* Without a configured service there is nothing to sign in to: the sentence is the whole screen. */}
        {!isSyncConfigured() ? (
          <Text style={styles.notice} testID="account-not-configured">
            {tx.notConfigured}
          </Text>
        ) : user ? (
          <View style={styles.card} testID="account-card">
            <View style={styles.identity}>
              <View style={[styles.avatar, { backgroundColor: accentTint(themeSetting) }]}>
                <Text style={{ color: accent.primary, fontWeight: '700' }}>{(user.email[0] ?? '?').toUpperCase()}</Text>
              </View>
              <View style={{ flex: 1, minWidth: 0 }}>
                <Text numberOfLines={1} style={styles.email} testID="account-email">
                  {user.email}
                </Text>
                <Text style={styles.meta} testID="account-sync-status">
                  {sync.busy
                    ? tx.syncing
                    : lastSyncedAt
                      ? fill(sx.lastSynced, { when: formatRelativeTime(lastSyncedAt, locale) })
                      : tx.notSynced}
                </Text>
              </View>
            </View>
            <View style={styles.hairline} />
            <Pressable role="button" testID="account-sync" disabled={sync.busy || signingOut} onPress={sync.press} style={styles.row}>
              {sync.busy ? (
                <ActivityIndicator size="small" color={accent.primary} />
              ) : (
                <Text style={{ color: accent.primary, fontSize: 15 }}>{sync.done ? sx.synced : tx.syncNow}</Text>
              )}
            </Pressable>
            <View style={styles.hairline} />
            <Pressable role="button" testID="account-signout" disabled={signingOut} onPress={() => void askSignOut()} style={styles.row}>
              {signingOut ? <ActivityIndicator size="small" color={Functional.danger} /> : <Text style={{ color: Functional.danger, fontSize: 15 }}>{tx.signOut}</Text>}
            </Pressable>
          </View>
        ) : (
          <View style={{ gap: 8 }}>
            {error ? <Text style={{ color: Functional.danger }}>{error}</Text> : null}
            <AuthForm />
          </View>
        )}
        {isSyncConfigured() ? (
          <>
            <View style={styles.footnote}>
              <Icon name="info" size={16} color={TextColor.muted} />
              <Text style={[styles.meta, { flex: 1 }]}>{tx.footnote}</Text>
            </View>
            <LegalFooter />
          </>
        ) : null}
      </View>
      <SignOutDialog unsent={user ? asking : null} userId={user?.id ?? ''} email={user?.email ?? ''} onClose={() => setAsking(null)} onSignOut={() => void signOut()} />
      <AdoptDialog visible={syncStatus === 'needs-adopt-choice'} userId={user?.id ?? ''} onDone={() => void useSyncStore.getState().syncNow()} />
    </ScrollView>
  );
}

const styles = StyleSheet.create({
  content: { padding: 16, alignItems: 'center' },
  column: { width: '100%', maxWidth: 560, gap: 16 },
  meta: { color: TextColor.muted, fontSize: 13 },
  notice: { color: TextColor.secondary, fontSize: 14, padding: 12, borderRadius: 10, backgroundColor: Surface.card },
  card: { backgroundColor: Surface.card, borderRadius: 12, borderWidth: StyleSheet.hairlineWidth, borderColor: Border.hairline },
  identity: { flexDirection: 'row', alignItems: 'center', gap: 12, padding: 14 },
  avatar: { width: 40, height: 40, borderRadius: 20, alignItems: 'center', justifyContent: 'center' },
  email: { color: TextColor.primary, fontSize: 15, fontWeight: '600' },
  hairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline },
  row: { padding: 14, minHeight: 48, justifyContent: 'center' },
  footnote: { flexDirection: 'row', gap: 8, alignItems: 'center' },
  footer: { textAlign: 'center', color: TextColor.muted, fontSize: 13 },
  footerLink: { textDecorationLine: 'underline' },
});
