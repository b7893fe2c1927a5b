// A month grid with month and year pickers and a typed-date input; weeks start on Monday.
import { useEffect, useRef, useState } from 'react';
import { Pressable, StyleSheet, Text, TextInput, View } from 'react-native';
import { t, type Locale } from '@/i18n';
import { monthGridKeys } from '@/rules/dates';
import { formatDateFull, formatMonthAbbr, formatMonthNom, weekdayShort } from '@/rules/date-format';
import { formatRuDateTime, parseTypedDate } from '@/rules/typed-dates';
import { Border, Fonts, Functional, Radius, Surface, TextColor, Typography, type AccentPair } from '@/theme';
import { Icon } from '../icons/Icon';
import { useThemeColors, useUi } from '../UiContext';
import { maskTypedDate } from './dateText';
import { DATE_TEXT } from './texts';

type View3 = 'days' | 'months' | 'years';

export interface MonthCalendarProps {
  /** A day key whose year and month are shown. */
  anchor: string;
  onAnchorChange: (key: string) => void;
  selected?: string | null;
  todayKey: string;
  locale?: Locale;
  accent?: AccentPair;
  onPick: (key: string) => void;
}

const ymd = (key: string) => key.split('-').map(Number) as [number, number, number];
const firstOf = (y: number, m1: number) => `${String(y).padStart(4, '0')}-${String(m1).padStart(2, '0')}-01`;

/** The first year of the years page that shows a year. */
export const yearsPageStart = (year: number) => year - 4;

export function MonthCalendar({ anchor, onAnchorChange, selected, todayKey, locale: localeProp, accent: accentProp, onPick }: MonthCalendarProps) {
  const ui = useUi();
  const colors = useThemeColors();
  const locale = localeProp ?? ui.locale;
  const accent = accentProp ?? colors.accent;
  const tx = t(DATE_TEXT, locale);
  const [view, setView] = useState<View3>('days');
  const [pageStart, setPageStart] = useState(() => yearsPageStart(ymd(anchor)[0]));
  const [typed, setTyped] = useState('');
  const typedRef = useRef('');
  const [y, m] = ymd(anchor);
  const [ty, tm] = ymd(todayKey);
  const sel = selected ? ymd(selected) : null;

  useEffect(() => {
    setView('days');
    if (!selected || typedRef.current !== formatRuDateTime(selected)) {
      typedRef.current = '';
      setTyped('');
    }
  }, [selected]);

  const pick = (key: string) => {
    onAnchorChange(firstOf(...(ymd(key).slice(0, 2) as [number, number])));
    setView('days');
    onPick(key);
  };

  const onTyped = (raw: string) => {
    const prev = typedRef.current;
    const next = maskTypedDate(raw);
    typedRef.current = next;
    setTyped(next);
    const key = parseTypedDate(next);
    // Only while typing forward, so deleting a digit never picks a date.
    if (key && next !== prev && raw.startsWith(prev)) pick(key);
  };
  const invalid = typed.length === 10 && !parseTypedDate(typed);
  // Half-typed text is told about once the input is left; an impossible date at once.
  const [left, setLeft] = useState(false);
  const problem = invalid ? tx.noSuchDate.replace('{date}', typed) : left && typed.length > 0 && typed.length < 10 ? tx.useFormatDate : null;

  const openYears = () => {
    setPageStart(yearsPageStart(y));
    setView('years');
  };

  const header = (prevLabel: string, onPrev: () => void, nextLabel: string, onNext: () => void, middle: React.ReactNode) => (
    <View style={styles.header}>
      <Pressable role="button" aria-label={prevLabel} onPress={onPrev} style={styles.arrow}>
        <Icon name="chevron_left" size={20} color={TextColor.secondary} />
      </Pressable>
      <View style={styles.pills}>{middle}</View>
      <Pressable role="button" aria-label={nextLabel} onPress={onNext} style={styles.arrow}>
        <Icon name="chevron_right" size={20} color={TextColor.secondary} />
      </Pressable>
    </View>
  );
  const pill = (label: string, a11y: string, onPress: () => void) => (
    <Pressable role="button" aria-label={`${a11y}: ${label}`} onPress={onPress} style={styles.pill}>
      <Text style={styles.pillText}>{label}</Text>
    </Pressable>
  );
  const tile = (key: string | number, label: string, isSel: boolean, isCur: boolean, onPress: () => void) => (
    <Pressable key={key} role="button" aria-pressed={isSel} onPress={onPress} style={[styles.tile, isSel && { backgroundColor: accent.primary }]}>
      <Text style={[styles.tileText, isSel ? { color: accent.onPrimary, fontWeight: '700' } : isCur && { color: accent.primary, fontWeight: '700' }]}>{label}</Text>
    </Pressable>
  );

  let body: React.ReactNode;
  if (view === 'days') {
    const keys = monthGridKeys(anchor);
    body = (
      <>
        {header(
          tx.prevMonth,
          () => onAnchorChange(m === 1 ? firstOf(y - 1, 12) : firstOf(y, m - 1)),
          tx.nextMonth,
          () => onAnchorChange(m === 12 ? firstOf(y + 1, 1) : firstOf(y, m + 1)),
          <>
            {pill(formatMonthNom(m - 1, locale), tx.chooseMonth, () => setView('months'))}
            {pill(String(y), tx.chooseYear, openYears)}
          </>,
        )}
        <View style={styles.week}>
          {[0, 1, 2, 3, 4, 5, 6].map((i) => (
            <Text key={i} style={styles.weekday}>
              {weekdayShort(i, locale)}
            </Text>
          ))}
        </View>
        {/* A group of day buttons, each named by its full date (which starts with the number shown); a grid
            would need rows and cells, and its cells could not hold buttons. */}
        <View role="group" aria-label={`${formatMonthNom(m - 1, locale)} ${y}`} style={styles.grid}>
          {keys.map((key) => {
            const [ky, km, kd] = ymd(key);
            const isSel = key === selected;
            const isToday = key === todayKey;
            return (
              <Pressable key={key} role="button" aria-label={formatDateFull(new Date(ky, km - 1, kd), locale)} aria-pressed={isSel} aria-current={isToday ? 'date' : undefined} onPress={() => onPick(key)} style={styles.cell} {...({ dataSet: { pickDay: key } } as object)}>
                <View style={[styles.dayDot, isSel && { backgroundColor: accent.primary }]}>
                  <Text
                    style={[
                      styles.dayText,
                      km !== m && { color: TextColor.muted },
                      isSel ? { color: accent.onPrimary, fontWeight: '700' } : isToday && { color: accent.primary, fontWeight: '700' },
                    ]}
                  >
                    {kd}
                  </Text>
                </View>
              </Pressable>
            );
          })}
        </View>
      </>
    );
  } else if (view === 'months') {
    body = (
      <>
        {header(
          tx.prevYear,
          () => onAnchorChange(firstOf(y - 1, m)),
          tx.nextYear,
          () => onAnchorChange(firstOf(y + 1, m)),
          pill(String(y), tx.chooseYear, openYears),
        )}
        <View style={styles.tiles}>
          {Array.from({ length: 12 }, (_, i) =>
            tile(i, formatMonthAbbr(i, locale), !!sel && sel[0] === y && sel[1] === i + 1, ty === y && tm === i + 1, () => {
              onAnchorChange(firstOf(y, i + 1));
              setView('days');
            }),
          )}
        </View>
      </>
    );
  } else {
    body = (
      <>
        {header(
          tx.prevYears,
          () => setPageStart((p) => p - 12),
          tx.nextYears,
          () => setPageStart((p) => p + 12),
          <Text style={styles.pillText}>{`${pageStart}-${pageStart + 11}`}</Text>,
        )}
        <View style={styles.tiles}>
          {Array.from({ length: 12 }, (_, i) => {
            const year = pageStart + i;
            return tile(year, String(year), !!sel && sel[0] === year, ty === year, () => {
              onAnchorChange(firstOf(year, m));
              setView('months');
            });
          })}
        </View>
      </>
    );
  }

  return (
    <View style={styles.root}>
      <View style={styles.body}>{body}</View>
      <TextInput
        value={typed}
        onChangeText={(raw) => {
          setLeft(false);
          onTyped(raw);
        }}
        onBlur={() => setLeft(true)}
        onSubmitEditing={() => {
          const key = parseTypedDate(typed);
          if (key) pick(key);
        }}
        inputMode="numeric"
        maxLength={10}
        placeholder={tx.typedPlaceholder}
        placeholderTextColor={TextColor.dim}
        aria-label={tx.typedLabel}
        aria-invalid={problem !== null}
        style={[styles.typed, problem !== null && { borderColor: Functional.danger, color: Functional.danger }]}
      />
      {problem ? (
        <Text role="alert" style={styles.problem}>
          {problem}
        </Text>
      ) : null}
    </View>
  );
}

/** The look of the small text inputs of the date dialog. */
export const inputBox = {
  ...Typography.body,
  color: TextColor.primary,
  height: 36,
  borderWidth: 1,
  borderColor: Border.hairline,
  borderRadius: 8,
  paddingHorizontal: 10,
  backgroundColor: Surface.card,
} as const;

const styles = StyleSheet.create({
  root: { gap: 10 },
  body: { height: 252 },
  header: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', height: 36 },
  arrow: { width: 32, height: 32, borderRadius: 8, alignItems: 'center', justifyContent: 'center' },
  pills: { flexDirection: 'row', gap: 4, alignItems: 'center' },
  pill: { paddingHorizontal: 10, height: 28, borderRadius: 8, justifyContent: 'center', backgroundColor: Surface.hover },
  pillText: { ...Typography.smallMed, color: TextColor.primary },
  week: { flexDirection: 'row', marginTop: 4 },
  weekday: { ...Typography.caption, color: TextColor.muted, width: `${100 / 7}%`, textAlign: 'center' },
  grid: { flexDirection: 'row', flexWrap: 'wrap' },
  cell: { width: `${100 / 7}%`, height: 32, alignItems: 'center', justifyContent: 'center' },
  dayDot: { width: 28, height: 28, borderRadius: 14, alignItems: 'center', justifyContent: 'center' },
  dayText: { fontFamily: Fonts.mono, fontSize: 13, lineHeight: 18, color: TextColor.primary },
  tiles: { flexDirection: 'row', flexWrap: 'wrap', marginTop: 8, rowGap: 8 },
  tile: { width: '25%', height: 44, borderRadius: Radius.chip, alignItems: 'center', justifyContent: 'center' },
  tileText: { ...Typography.small, color: TextColor.primary },
  typed: inputBox,
  problem: { ...Typography.caption, color: Functional.danger, marginTop: 4 },
});
