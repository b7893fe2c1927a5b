// "How much?": the XP and coins each difficulty earns, computed from the same tables the store pays by.
import { useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { Button, ButtonRow, Dialog, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { DIFFICULTY_LABELS, DIFFICULTY_LEVELS, DIFFICULTY_XP, suggestCoins } from '@/rules';
import { Border, Difficulty, Functional, TextColor, Typography } from '@/theme';
import { XP_GUIDE_TEXT } from './texts';

export function XpGuideHint() {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const tx = t(XP_GUIDE_TEXT, locale);
  const names = t(DIFFICULTY_LABELS, locale);
  const [open, setOpen] = useState(false);
  return (
    <>
      <Pressable role="button" aria-label={tx.title} onPress={() => setOpen(true)}>
        <Text style={[styles.link, { color: accent.primary }]}>{tx.open}</Text>
      </Pressable>
      <Dialog visible={open} onDismiss={() => setOpen(false)} label={tx.title}>
        <View style={styles.body}>
          <Text role="heading" aria-level={2} style={styles.title}>
            {tx.title}
          </Text>
          <Text style={styles.para}>{tx.intro}</Text>
          <View>
            <View style={[styles.row, styles.headRow]}>
              <Text style={[styles.head, styles.nameCol]}>{tx.difficulty}</Text>
              <Text style={[styles.head, styles.num]}>XP</Text>
              <Text style={[styles.head, styles.num]}>{tx.coins}</Text>
            </View>
            {DIFFICULTY_LEVELS.map((d) => (
              <View key={d} style={styles.row} {...({ dataSet: { xpGuideRow: d } } as object)}>
                <Text style={[styles.name, styles.nameCol, { color: Difficulty[d] }]}>{names[d]}</Text>
                <Text style={[styles.xp, styles.num]}>{DIFFICULTY_XP[d]}</Text>
                <Text style={[styles.coins, styles.num]}>{suggestCoins(DIFFICULTY_XP[d])}</Text>
              </View>
            ))}
          </View>
          <Text style={styles.para}>{tx.bonus}</Text>
          <Text style={styles.para}>{tx.pace}</Text>
          <ButtonRow>
            <Button label={tx.gotIt} onPress={() => setOpen(false)} />
          </ButtonRow>
        </View>
      </Dialog>
    </>
  );
}

const styles = StyleSheet.create({
  link: { ...Typography.caption, fontWeight: '600' },
  body: { padding: 24, gap: 12 },
  title: { ...Typography.h2, color: TextColor.primary },
  para: { ...Typography.small, color: TextColor.secondary },
  row: { flexDirection: 'row', alignItems: 'center', minHeight: 32, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  headRow: { minHeight: 28 },
  head: { ...Typography.caption, color: TextColor.secondary },
  nameCol: { flex: 1 },
  num: { width: 64, textAlign: 'right' },
  name: { ...Typography.smallMed },
  xp: { ...Typography.mono, fontWeight: '600', color: Functional.xpGold },
  coins: { ...Typography.mono, color: TextColor.primary },
});
