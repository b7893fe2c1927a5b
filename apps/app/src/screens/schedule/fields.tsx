// Small form parts of the schedule's dialogs: a labelled text field, a time field (with AM/PM in 12-hour
// format) and a single-choice list spoken as a radio group.
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { AmPmToggle, useRovingOptions, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { NAME_TOO_LONG } from '@/i18n/names';
import { HM12_PLACEHOLDER, joinHm12, splitHm12 } from '@/rules';
import { nameTooLong } from '@/store/validate';
import { Border, Surface, TextColor, Typography } from '@/theme';

/** `isName`: the field names something, so a name past the limit is said under it. */
export function LabeledInput({ label, value, onChange, placeholder, maxLength, autoFocus, isName }: {
  label: string; value: string; onChange: (v: string) => void; placeholder?: string; maxLength?: number; autoFocus?: boolean; isName?: boolean;
}) {
  const { locale } = useUi();
  const long = !!isName && nameTooLong(value.trim());
  return (
    <View style={styles.field}>
      <Text style={styles.label}>{label}</Text>
      <TextInput
        aria-label={label}
        value={value}
        onChangeText={onChange}
        placeholder={placeholder}
        placeholderTextColor={TextColor.muted}
        maxLength={maxLength}
        autoFocus={autoFocus}
        aria-invalid={long || undefined}
        style={styles.input}
      />
      {long ? <Text role="alert" style={styles.label}>{t(NAME_TOO_LONG, locale)}</Text> : null}
    </View>
  );
}

/** A wall-time field; gives the 24-hour text on, or the typed text when it cannot be joined. */
export function TimeField({ label, value, onChange, placeholder }: { label: string; value: string; onChange: (v: string) => void; placeholder: string }) {
  const { timeFormat, locale } = useUi();
  if (timeFormat !== '12h') return <LabeledInput label={label} value={value} onChange={onChange} placeholder={placeholder} maxLength={5} />;
  const { text, pm } = splitHm12(value);
  const set = (tx: string, p: boolean) => onChange(joinHm12(tx, p) ?? tx);
  return (
    <View style={styles.field}>
      <Text style={styles.label}>{label}</Text>
      <View style={styles.row}>
        <TextInput aria-label={label} value={text} onChangeText={(v) => set(v, pm)} placeholder={HM12_PLACEHOLDER[locale]} placeholderTextColor={TextColor.muted} maxLength={5} style={[styles.input, styles.grow]} />
        <AmPmToggle label={label} pm={pm} onChange={(p) => set(text, p)} />
      </View>
    </View>
  );
}

export interface Choice<K extends string> {
  id: K;
  label: string;
  color?: string;
}

export function ChoiceList<K extends string>({ label, choices, value, onChange, empty }: {
  label: string; choices: readonly Choice<K>[]; value: K | null; onChange: (id: K) => void; empty?: string;
}) {
  const { accent, tint } = useThemeColors();
  const option = useRovingOptions(choices.length, choices.findIndex((c) => c.id === value), (i) => onChange(choices[i].id));
  return (
    <View style={styles.field}>
      <Text style={styles.label}>{label}</Text>
      {choices.length === 0 ? (
        <Text style={styles.empty}>{empty}</Text>
      ) : (
        <ScrollView role="radiogroup" aria-label={label} style={styles.list} nestedScrollEnabled>
          {choices.map((c, i) => {
            const on = c.id === value;
            return (
              <Pressable key={c.id} role="radio" aria-checked={on} aria-label={c.label} onPress={() => onChange(c.id)} {...option(i)} style={[styles.option, on && { backgroundColor: tint }]}>
                {c.color ? <View style={[styles.dot, { backgroundColor: c.color }]} /> : null}
                <Text numberOfLines={1} style={[styles.optionText, on && { color: TextColor.primary, fontWeight: '600' }]}>{c.label}</Text>
                {on ? <View style={[styles.mark, { backgroundColor: accent.primary }]} /> : null}
              </Pressable>
            );
          })}
        </ScrollView>
      )}
    </View>
  );
}

const styles = StyleSheet.create({
  field: { gap: 6 },
  label: { ...Typography.smallMed, color: TextColor.secondary },
  input: { ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 1, borderColor: Border.hover, borderRadius: 8, paddingHorizontal: 10, height: 40 },
  row: { flexDirection: 'row', gap: 8, alignItems: 'center' },
  grow: { flex: 1 },
  list: { maxHeight: 180, borderWidth: StyleSheet.hairlineWidth, borderColor: Border.hairline, borderRadius: 8 },
  option: { flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 10, minHeight: 36 },
  optionText: { ...Typography.body, color: TextColor.secondary, flex: 1 },
  dot: { width: 8, height: 8, borderRadius: 4 },
  mark: { width: 8, height: 8, borderRadius: 4 },
  empty: { ...Typography.small, color: TextColor.secondary },
});
