// An address that matches no route.
import { StyleSheet, View } from 'react-native';
import { useRouter } from 'expo-router';
import { EmptyState, useUi } from '@/components';
import { t } from '@/i18n';
import { NAV_TEXT } from './texts';

export function NotFoundScreen() {
  const { locale } = useUi();
  const router = useRouter();
  const tx = t(NAV_TEXT, locale);
  return (
    <View style={styles.fill} {...({ dataSet: { notFound: '' } } as object)}>
      <EmptyState icon="search_off" pageTitle title={tx.notFound} subtitle={tx.notFoundHint} actionLabel={tx.goHome} accent onAction={() => router.replace('/')} />
    </View>
  );
}

const styles = StyleSheet.create({ fill: { flex: 1, alignItems: 'center', justifyContent: 'center', padding: 24 } });
