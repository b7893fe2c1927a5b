// The beta mark beside the brand name; it draws nothing once the build is no beta.
import { StyleSheet, Text } from 'react-native';
import { AccentColor, IS_BETA, Typography, withAlpha } from '@/theme';
import { BETA_LABEL } from './texts';

export function BetaPill() {
  return IS_BETA ? <Text style={styles.pill}>{BETA_LABEL}</Text> : null;
}

const styles = StyleSheet.create({
  pill: { ...Typography.caption, fontWeight: '600', paddingHorizontal: 6, borderRadius: 8, color: AccentColor, backgroundColor: withAlpha(AccentColor, 0.08) },
});
