// A task's difficulty as a small pill in the difficulty's own colour. The tint stays light (4 %) so the
// 12-px label keeps 4.5:1 against it in every difficulty colour of the light and the dark palettes.
import { StyleSheet, Text, View } from 'react-native';
import { useUi } from '@/components';
import { t } from '@/i18n';
import { DIFFICULTY_LABELS } from '@/rules';
import type { DifficultyLevel } from '@/rules/types';
import { Difficulty, withAlpha } from '@/theme';

export function DifficultyBadge({ difficulty }: { difficulty: DifficultyLevel }) {
  const { locale } = useUi();
  const color = Difficulty[difficulty];
  return (
    <View style={[styles.pill, { backgroundColor: withAlpha(color, 0.04) }]}>
      <Text numberOfLines={1} style={[styles.text, { color }]}>
        {t(DIFFICULTY_LABELS, locale)[difficulty]}
      </Text>
    </View>
  );
}

const styles = StyleSheet.create({
  pill: { height: 24, borderRadius: 10, paddingHorizontal: 8, justifyContent: 'center', alignSelf: 'flex-start' },
  text: { fontSize: 12, lineHeight: 16, fontWeight: '500' },
});
