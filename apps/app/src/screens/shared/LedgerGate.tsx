// What a screen shows while the ledger is still being read after the first screen: a figure drawn from
// it would be wrong until then, so such screens wait for it and such cards say they are loading.
import { useEffect, type ComponentType, type ReactNode } from 'react';
import { StyleSheet, Text, View } from 'react-native';
import { useUi } from '@/components';
import { t, type TextTable } from '@/i18n';
import { useCoachHold } from '@/chrome/coach';
import { useAppStore } from '@/store';
import { firstScreenMounted } from '@/store/first-screen';
import { TextColor, Typography } from '@/theme';

export const LEDGER_LOADING_TEXT: TextTable<{ loading: string }> = {
  en: { loading: 'Loading your progress…' },
  ru: { loading: 'Загрузка прогресса…' },
  uk: { loading: 'Завантаження прогресу…' },
  ro: { loading: 'Se încarcă progresul…' },
  de: { loading: 'Fortschritt wird geladen…' },
  fr: { loading: 'Chargement de la progression…' },
  es: { loading: 'Cargando el progreso…' },
};

export const useLedgerPending = () => useAppStore((s) => s.ledgerPending);

/** The loading line in a card's place of a ledger figure. */
export function LedgerLoading({ style }: { style?: object }) {
  const { locale } = useUi();
  return (
    <Text role="status" aria-busy style={[styles.text, style]}>
      {t(LEDGER_LOADING_TEXT, locale).loading}
    </Text>
  );
}

/** `children` once the ledger is in; until then a loading line in the screen's place. */
export function LedgerGate({ children }: { children: ReactNode }) {
  const pending = useLedgerPending();
  useCoachHold(pending);
  // Opened first, its loading line is the first screen, and the ledger it waits for follows it.
  useEffect(() => {
    if (pending) firstScreenMounted();
  }, [pending]);
  if (pending) {
    return (
      <View style={styles.screen}>
        <LedgerLoading />
      </View>
    );
  }
  return children;
}

/** A route's screen that reads the ledger, drawn once it is in. */
export function withLedger<P extends object>(Screen: ComponentType<P>): ComponentType<P> {
  const Gated = (props: P) => (
    <LedgerGate>
      <Screen {...props} />
    </LedgerGate>
  );
  Gated.displayName = `withLedger(${Screen.displayName ?? Screen.name})`;
  return Gated;
}

const styles = StyleSheet.create({
  screen: { flex: 1, padding: 24 },
  text: { ...Typography.small, color: TextColor.secondary },
});
