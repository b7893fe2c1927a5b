// A small "?" beside a term that explains it in a dialog.
import { memo, useState } from 'react';
import { Pressable, StyleSheet, Text } from 'react-native';
import { t, type TextTable } from '@/i18n';
import { Border, TextColor, Typography } from '@/theme';
import { helpTopic, type HelpTopicId } from './helpTopics';
import { Dialog } from './overlays';
import { useThemeColors, useUi } from './UiContext';
import { dataSet } from './web';

const TEXT: TextTable<{ whatIsThis: string; gotIt: string }> = {
  en: { whatIsThis: 'What is this', gotIt: 'Got it' },
  ru: { whatIsThis: 'Что это', gotIt: 'Понятно' },
  uk: { whatIsThis: 'Що це', gotIt: 'Зрозуміло' },
  ro: { whatIsThis: 'Ce este asta', gotIt: 'Am înțeles' },
  de: { whatIsThis: 'Was ist das', gotIt: 'Verstanden' },
  fr: { whatIsThis: "Qu'est-ce que c'est", gotIt: 'Compris' },
  es: { whatIsThis: '¿Qué es esto?', gotIt: 'Entendido' },
};

/** A small "?" that explains a term in a dialog. */
export const HelpHint = memo(function HelpHint({ id }: { id: HelpTopicId }) {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const [open, setOpen] = useState(false);
  const tx = t(TEXT, locale);
  const topic = helpTopic(id, locale);
  return (
    <>
      <Pressable role="button" aria-label={tx.whatIsThis} hitSlop={10} onPress={() => setOpen(true)} {...dataSet({ hit: '44' })} style={styles.help}>
        <Text style={styles.helpMark}>?</Text>
      </Pressable>
      <Dialog visible={open} onDismiss={() => setOpen(false)} label={topic?.title}>
        {topic ? (
          <>
            <Text role="heading" aria-level={2} style={styles.h2}>
              {topic.title}
            </Text>
            <Text style={styles.helpBody}>{topic.body}</Text>
          </>
        ) : null}
        <Pressable role="button" onPress={() => setOpen(false)} style={[styles.gotIt, { backgroundColor: accent.primary }]}>
          <Text style={[styles.gotItText, { color: accent.onPrimary }]}>{tx.gotIt}</Text>
        </Pressable>
      </Dialog>
    </>
  );
});

const styles = StyleSheet.create({
  h2: { ...Typography.h2, color: TextColor.primary },
  help: { width: 16, height: 16, borderRadius: 8, borderWidth: 1, borderColor: Border.hover, alignItems: 'center', justifyContent: 'center' },
  helpMark: { fontSize: 10, lineHeight: 12, fontWeight: '700', fontFamily: Typography.small.fontFamily, color: TextColor.secondary },
  helpBody: { ...Typography.body, color: TextColor.secondary },
  gotIt: { alignSelf: 'flex-end', height: 44, paddingHorizontal: 20, borderRadius: 10, justifyContent: 'center' },
  gotItText: { ...Typography.bodyMed, fontWeight: '600' },
});
