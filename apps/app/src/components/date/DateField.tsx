// The form field for a date, optionally with a time, and the deadline choice built on it.
import { useRef, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { t } from '@/i18n';
import { localKeyOf } from '@/rules/dates';
import { formatDayKeyAbbr } from '@/rules/date-format';
import { NO_DEADLINE } from '@/rules/progress';
import { HM12_PLACEHOLDER, clampHm, formatHm, joinHm12, splitHm12 } from '@/rules/time-of-day';
import { formatRuDateTime, parseRuDateTime } from '@/rules/typed-dates';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';
import { AmPmToggle, SegmentedPills } from '../controls';
import { Icon } from '../icons/Icon';
import { Dialog } from '../overlays';
import { useThemeColors, useUi } from '../UiContext';
import { dataSet } from '../web';
import { completeTime, maskTime, readDateValue } from './dateText';
import { MonthCalendar, inputBox } from './MonthCalendar';
import { DATE_TEXT } from './texts';

export interface DateFieldProps {
  value: string;
  onChangeText: (text: string) => void;
  includeTime?: boolean;
  compact?: boolean;
  /** Changes apply only on Done. */
  confirmMode?: boolean;
  onOpenChange?: (open: boolean) => void;
  /** The field's name for screen readers ("Deadline"); the shown value follows it. */
  label?: string;
}

const firstOfMonth = (key: string) => `${key.slice(0, 7)}-01`;

/** The closed field's text: "10 Mar 2026, 09:30"; null when the value is empty or not a real date. */
export function dateFieldLabel(value: string, locale: Parameters<typeof formatDayKeyAbbr>[1], timeFormat: '24h' | '12h'): string | null {
  const v = readDateValue(value);
  if (!v) return null;
  const date = `${formatDayKeyAbbr(v.dayKey, locale)} ${v.dayKey.slice(0, 4)}`;
  return v.hm ? `${date}, ${formatHm(v.hm, timeFormat)}` : date;
}

export function DateField({ value, onChangeText, includeTime = false, compact = false, confirmMode = false, onOpenChange, label: name }: DateFieldProps) {
  const { locale, timeFormat } = useUi();
  const { accent } = useThemeColors();
  const tx = t(DATE_TEXT, locale);
  const twelve = timeFormat === '12h';
  // Today is the calendar date when the field was made, not the logical day.
  const today = useRef(localKeyOf(new Date())).current;
  const [open, setOpen] = useState(false);
  const [pending, setPending] = useState(value);
  const [anchor, setAnchor] = useState(firstOfMonth(today));
  const [timeText, setTimeText] = useState('');
  const [pm, setPm] = useState(false);

  const current = confirmMode ? pending : value;
  const label = dateFieldLabel(value, locale, timeFormat);
  const broken = !!value && !label;
  // A value that does not read says why: a day that does not exist, or a text of another shape.
  const problem = !broken ? null : parseRuDateTime(value) ? tx.noSuchDate.replace('{date}', value.trim()) : includeTime ? tx.useFormatDateTime : tx.useFormatDate;
  const shown = label ?? (includeTime ? tx.dateAndTime : tx.date);

  const apply = (text: string) => (confirmMode ? setPending(text) : onChangeText(text));
  const setOpenState = (next: boolean) => {
    setOpen(next);
    onOpenChange?.(next);
  };

  const fillTime = (hm: string) => {
    if (!hm) {
      setTimeText('');
      setPm(false);
    } else if (twelve) {
      const s = splitHm12(hm);
      setTimeText(s.text);
      setPm(s.pm);
    } else setTimeText(hm);
  };

  const openDialog = () => {
    const v = readDateValue(value);
    setPending(value);
    setAnchor(firstOfMonth(v?.dayKey ?? today));
    fillTime(v?.hm ?? '');
    setOpenState(true);
  };

  const normalizedTime = (text = timeText, flag = pm) => (twelve ? (joinHm12(text, flag) ?? '12:00') : clampHm(text));

  const pickDay = (dayKey: string) => {
    apply(formatRuDateTime(dayKey, includeTime ? normalizedTime() : undefined));
    if (!includeTime && !confirmMode) setOpenState(false);
  };

  const onTimeChange = (raw: string) => {
    const text = maskTime(raw, twelve);
    setTimeText(text);
    const v = readDateValue(current);
    const hm = completeTime(text, twelve, pm);
    if (v && hm) apply(formatRuDateTime(v.dayKey, hm));
  };

  const onTimeBlur = () => {
    const hm = completeTime(timeText, twelve, pm) ?? readDateValue(current)?.hm ?? '';
    fillTime(hm);
  };

  const onPm = (next: boolean) => {
    setPm(next);
    const v = readDateValue(current);
    const hm = joinHm12(timeText, next);
    if (v && hm) apply(formatRuDateTime(v.dayKey, hm));
  };

  const clear = () => {
    setTimeText('');
    apply('');
    if (!confirmMode) setOpenState(false);
  };

  const done = () => {
    if (confirmMode) onChangeText(pending);
    setOpenState(false);
  };

  const selected = readDateValue(current)?.dayKey ?? null;

  return (
    <>
      {/* The clear button sits beside the opener, not inside it: a button holds no other control. */}
      <View
        style={[
          compact ? styles.compact : styles.field,
          !compact && open && { borderColor: accent.primary },
          compact && open && { backgroundColor: Surface.active },
          broken && { borderColor: Functional.danger },
        ]}
      >
        <Pressable
          role="button"
          aria-expanded={open}
          aria-invalid={broken}
          aria-label={name ? `${name}, ${shown}` : shown}
          onPress={() => (open ? setOpenState(false) : openDialog())}
          style={[styles.opener, compact && styles.openerCompact]}
        >
          {!compact ? <Icon name="calendar_today" size={18} color={TextColor.secondary} /> : null}
          <Text numberOfLines={1} style={[compact ? styles.compactText : styles.fieldText, !label && { color: broken ? Functional.danger : TextColor.muted }]}>
            {label ?? (includeTime ? tx.dateAndTime : tx.date)}
          </Text>
        </Pressable>
        {!compact && value ? (
          <Pressable
            role="button"
            aria-label={tx.clearValue}
            hitSlop={10}
            {...dataSet({ hit: '44' })}
            onPress={() => {
              onChangeText('');
              setTimeText('');
            }}
            style={styles.clearX}
          >
            <Icon name="close" size={16} color={TextColor.secondary} />
          </Pressable>
        ) : null}
      </View>
      {problem ? (
        <Text role="alert" style={styles.invalid}>
          {problem}
        </Text>
      ) : null}
      <Dialog visible={open} onDismiss={() => setOpenState(false)} maxWidth={306} maxHeight="90%" label={includeTime ? tx.dateAndTime : tx.date}>
        <ScrollView contentContainerStyle={styles.dialogBody} keyboardShouldPersistTaps="handled">
          <MonthCalendar anchor={anchor} onAnchorChange={setAnchor} selected={selected} todayKey={today} locale={locale} accent={accent} onPick={pickDay} />
          {includeTime ? (
            <View style={styles.timeRow}>
              <Text style={styles.timeLabel}>{tx.time}</Text>
              <TextInput
                value={timeText}
                onChangeText={onTimeChange}
                onBlur={onTimeBlur}
                inputMode="numeric"
                maxLength={5}
                placeholder={twelve ? t(HM12_PLACEHOLDER, locale) : '12:00'}
                placeholderTextColor={TextColor.dim}
                aria-label={tx.time}
                style={styles.timeInput}
              />
              {twelve ? <AmPmToggle label={tx.time} pm={pm} onChange={onPm} /> : <Text style={styles.hint}>{tx.optional}</Text>}
            </View>
          ) : null}
        </ScrollView>
        <View style={styles.footer}>
          <Pressable role="button" onPress={clear} style={styles.footerBtn}>
            <Text style={[styles.footerText, { color: TextColor.secondary }]}>{tx.clear}</Text>
          </Pressable>
          <View style={styles.footerRight}>
            <Pressable
              role="button"
              onPress={() => {
                setAnchor(firstOfMonth(today));
                pickDay(today);
              }}
              style={styles.footerBtn}
            >
              <Text style={[styles.footerText, { color: accent.primary }]}>{tx.today}</Text>
            </Pressable>
            {includeTime || confirmMode ? (
              <Pressable role="button" onPress={done} style={[styles.footerBtn, styles.doneBtn, { backgroundColor: accent.primary }]}>
                <Text style={[styles.footerText, { color: accent.onPrimary, fontWeight: '600' }]}>{tx.done}</Text>
              </Pressable>
            ) : null}
          </View>
        </View>
      </Dialog>
    </>
  );
}

export interface DeadlineFieldProps {
  dated: boolean;
  onDatedChange: (dated: boolean) => void;
  value: string;
  onChangeText: (text: string) => void;
  onOpenChange?: (open: boolean) => void;
  invalid?: boolean;
}

export function DeadlineField({ dated, onDatedChange, value, onChangeText, onOpenChange, invalid }: DeadlineFieldProps) {
  const { locale } = useUi();
  const tx = t(DATE_TEXT, locale);
  return (
    <View style={styles.deadline}>
      <SegmentedPills
        options={[
          { key: false, label: t(NO_DEADLINE, locale) },
          { key: true, label: tx.date },
        ]}
        value={dated}
        onChange={(next) => {
          if (!next) onChangeText('');
          onDatedChange(next);
        }}
      />
      {dated ? <DateField value={value} onChangeText={onChangeText} onOpenChange={onOpenChange} /> : null}
      {invalid ? <Text style={styles.invalid}>{tx.pickOrNone}</Text> : null}
    </View>
  );
}

const styles = StyleSheet.create({
  field: {
    height: 40,
    flexDirection: 'row',
    alignItems: 'center',
    gap: 8,
    paddingRight: 12,
    borderWidth: 1,
    borderColor: Border.hairline,
    borderRadius: 10,
    backgroundColor: Surface.card,
  },
  // The opener fills the box, so a press anywhere but the clear button opens the picker.
  opener: { flex: 1, alignSelf: 'stretch', flexDirection: 'row', alignItems: 'center', gap: 8, paddingLeft: 12 },
  openerCompact: { paddingHorizontal: 8 },
  fieldText: { ...Typography.body, color: TextColor.primary, flex: 1 },
  compact: { height: 24, flexDirection: 'row', alignItems: 'center', borderRadius: 6, alignSelf: 'flex-start' },
  compactText: { ...Typography.small, color: TextColor.primary },
  clearX: { width: 20, height: 20, alignItems: 'center', justifyContent: 'center' },
  dialogBody: { width: 266, alignSelf: 'center', paddingTop: 20, gap: 12 },
  timeRow: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  timeLabel: { ...Typography.smallMed, color: TextColor.secondary },
  timeInput: { ...inputBox, width: 72 },
  hint: { ...Typography.caption, color: TextColor.muted },
  footer: { flexDirection: 'row', justifyContent: 'space-between', alignItems: 'center', paddingHorizontal: 14, paddingVertical: 12 },
  footerRight: { flexDirection: 'row', gap: 4 },
  footerBtn: { height: 36, paddingHorizontal: 12, borderRadius: 8, justifyContent: 'center' },
  doneBtn: {},
  footerText: { ...Typography.bodyMed },
  deadline: { gap: 8 },
  invalid: { ...Typography.small, color: Functional.danger },
});
