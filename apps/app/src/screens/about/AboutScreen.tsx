// Who makes the program, how to reach them, the legal pages and the way to the licence list.
import { router } from 'expo-router';
import { ScrollView, StyleSheet, Text, View } from 'react-native';
import { RowDivider, SettingRow, SettingsSection, SettingsGroup, useUi } from '@/components';
import { useBreakpoint } from '@/chrome/breakpoint';
import { MOBILE_CONTENT_TOP, openExternalUrl, PageHeader, useScrollMemory } from '@/chrome/screen';
import { BetaPill } from '@/chrome/BetaPill';
import { BRAND_NAME } from '@/chrome/texts';
import { t } from '@/i18n';
import { LEGAL_STR, PRIVACY_URL, REFUND_URL, TERMS_URL } from '@/screens/account/legal';
import { SUPPORT_EMAIL } from '@/screens/account/texts';
import { BrandMark } from '@/screens/onboarding/BrandMark';
import { Fonts, TextColor, Typography } from '@/theme';
import { useAppVersion } from '@/platform/version';
import { hostOf, MAKERS } from './makers';
import { ABOUT_TEXT, fill } from './texts';


export function AboutScreen() {
  const { locale } = useUi();
  const tx = t(ABOUT_TEXT, locale);
  const legal = t(LEGAL_STR, locale);
  const { isMobile } = useBreakpoint();
  const version = useAppVersion();
  const scroll = useScrollMemory();
  const rows = (items: { title: string; desc?: string; onPress: () => void }[]) => (
    <SettingsGroup>
      {items.map((r, i) => (
        <View key={r.title}>
          {i > 0 ? <RowDivider /> : null}
          <SettingRow title={r.title} desc={r.desc} onPress={r.onPress} />
        </View>
      ))}
    </SettingsGroup>
  );
  return (
    <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isMobile && styles.contentMobile]} {...({ dataSet: { screen: 'about' } } as object)}>
      <View style={styles.column}>
        <PageHeader title={tx.title} />
        <View style={styles.hero}>
          <BrandMark size={56} />
          <View style={styles.nameLine}>
            <Text role="heading" aria-level={2} style={styles.name}>
              {BRAND_NAME}
            </Text>
            <BetaPill />
          </View>
          <Text style={styles.version} {...({ dataSet: { appVersion: version } } as object)}>
            {fill(tx.version, { v: version })}
          </Text>
          <Text style={styles.tagline}>{tx.tagline}</Text>
        </View>
        <SettingsSection title={tx.madeBy}>{rows(MAKERS.map((m) => ({ title: m.name, desc: hostOf(m.url), onPress: () => void openExternalUrl(m.url) })))}</SettingsSection>
        <SettingsSection title={tx.contact}>
          {rows([{ title: SUPPORT_EMAIL, desc: tx.contactDesc, onPress: () => void openExternalUrl(`mailto:${SUPPORT_EMAIL}`) }])}
        </SettingsSection>
        <SettingsSection title={legal.section}>
          {rows([
            { title: legal.privacy, onPress: () => void openExternalUrl(PRIVACY_URL) },
            { title: legal.terms, onPress: () => void openExternalUrl(TERMS_URL) },
            { title: legal.refund, onPress: () => void openExternalUrl(REFUND_URL) },
          ])}
        </SettingsSection>
        <SettingsSection title={tx.openSource}>{rows([{ title: tx.licenses, desc: tx.licensesDesc, onPress: () => router.push('/licenses') }])}</SettingsSection>
        <Text style={styles.notice}>{fill(tx.notice, { year: String(new Date().getFullYear()), names: MAKERS.map((m) => m.name).join(', ') })}</Text>
      </View>
    </ScrollView>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { paddingVertical: 28, paddingHorizontal: 36, paddingBottom: 64 },
  contentMobile: { paddingHorizontal: 16, paddingTop: MOBILE_CONTENT_TOP, paddingBottom: 32 },
  column: { width: '100%', maxWidth: 560, alignSelf: 'center', gap: 24 },
  hero: { alignItems: 'center', gap: 6, paddingVertical: 8 },
  nameLine: { flexDirection: 'row', alignItems: 'center', gap: 8, marginTop: 6 },
  name: { fontFamily: Fonts.brand, fontWeight: '700', fontSize: 28, lineHeight: 34, letterSpacing: -0.5, color: TextColor.primary },
  version: { ...Typography.small, color: TextColor.secondary },
  tagline: { ...Typography.body, color: TextColor.secondary, textAlign: 'center' },
  notice: { ...Typography.caption, color: TextColor.secondary, textAlign: 'center' },
});
