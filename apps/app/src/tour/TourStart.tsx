// The dialog before a full tour: one switch per section, all on; Start runs the chosen ones and the
// closing step.
import { useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { Dialog, Toggle, useUi } from '@/components';
import { dataSet } from '@/components/web';
import { t } from '@/i18n';
import { AccentColor, Border, OnAccentColor, TextColor, Typography } from '@/theme';
import { tourSections, type Shell, type TourSection } from './engine';
import { closeTourStart, startTour, useTourStartStore } from './start';
import { STEPS } from './steps';
import { TOUR_COPY } from './texts';

const ALL = tourSections(STEPS);

export function TourStart({ shell }: { shell: Shell }) {
  const open = useTourStartStore((s) => s.open);
  if (!open) return null;
  return <TourStartDialog shell={shell} />;
}

function TourStartDialog({ shell }: { shell: Shell }) {
  const { locale } = useUi();
  const copy = t(TOUR_COPY, locale);
  const [chosen, setChosen] = useState<TourSection[]>(ALL);
  const toggle = (sec: TourSection) => setChosen((c) => (c.includes(sec) ? c.filter((x) => x !== sec) : ALL.filter((x) => x === sec || c.includes(x))));
  const none = chosen.length === 0;
  const start = () => {
    if (none) return;
    startTour(chosen, undefined, shell);
    closeTourStart();
  };
  return (
    <Dialog visible onDismiss={closeTourStart} maxWidth={420} label={copy.ui.startTitle}>
      <View style={styles.body} {...dataSet({ tourStart: '' })}>
        <Text role="heading" aria-level={2} style={styles.title}>
          {copy.ui.startTitle}
        </Text>
        <Text style={styles.lead}>{copy.ui.startBody}</Text>
        <View>
          {ALL.map((sec, i) => (
            <Pressable
              key={sec}
              accessible={false}
              focusable={false}
              tabIndex={-1}
              onPress={() => toggle(sec)}
              style={[styles.row, i > 0 && styles.rowLine]}
            >
              <Text style={styles.rowLabel}>{copy.sections[sec]}</Text>
              <Toggle value={chosen.includes(sec)} onValueChange={() => toggle(sec)} label={copy.sections[sec]} />
            </Pressable>
          ))}
        </View>
        <View style={styles.buttons}>
          <Pressable role="button" onPress={closeTourStart} style={styles.notNow}>
            <Text style={styles.notNowText}>{copy.ui.notNow}</Text>
          </Pressable>
          <Pressable role="button" aria-disabled={none || undefined} disabled={none} onPress={start} style={[styles.start, none && styles.off]}>
            <Text style={styles.startText}>{copy.ui.start}</Text>
          </Pressable>
        </View>
      </View>
    </Dialog>
  );
}

const styles = StyleSheet.create({
  body: { padding: 24, gap: 12 },
  title: { ...Typography.h2, color: TextColor.primary },
  lead: { ...Typography.body, color: TextColor.secondary },
  row: { minHeight: 44, flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingVertical: 6 },
  rowLine: { borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
  rowLabel: { ...Typography.body, color: TextColor.primary },
  buttons: { flexDirection: 'row', justifyContent: 'flex-end', alignItems: 'center', gap: 12, marginTop: 8 },
  notNow: { minHeight: 44, paddingHorizontal: 12, justifyContent: 'center' },
  notNowText: { ...Typography.bodyMed, color: TextColor.secondary },
  start: { height: 44, paddingHorizontal: 24, borderRadius: 10, backgroundColor: AccentColor, alignItems: 'center', justifyContent: 'center' },
  startText: { ...Typography.bodyMed, fontWeight: '600', color: OnAccentColor },
  off: { opacity: 0.4 },
});
