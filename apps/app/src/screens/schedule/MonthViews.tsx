// The month grid (six Monday-first weeks with chips per day) and the year view (twelve mini months).
import { useRef, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { useThemeColors, useUi } from '@/components';
import { dataSet } from '@/components/web';
import { t } from '@/i18n';
import { formatDayKeyLong, formatMonthAbbr, formatMonthNom, formatTime, isoWeekNumber, monthGridKeys, weekdayShort } from '@/rules';
import { Border, Functional, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { visibleChipCount, type MonthCell, type ScheduleItem } from './grid';
import { fill, SCHEDULE_TEXT } from './texts';

const SIZES = { desktop: { header: 37, chip: 21, more: 17 }, mobile: { header: 27, chip: 17, more: 15 } };

export function MonthGridView({ cells, todayKey, mobile, onDayPress, onItemPress, onWheelTurn }: {
  cells: MonthCell[];
  todayKey: string;
  mobile: boolean;
  onDayPress: (day: string) => void;
  onItemPress: (item: ScheduleItem) => void;
  onWheelTurn?: (dir: 1 | -1) => void;
}) {
  const { locale, timeFormat } = useUi();
  const { accent } = useThemeColors();
  const tx = t(SCHEDULE_TEXT, locale);
  const [cellHeight, setCellHeight] = useState(0);
  const size = mobile ? SIZES.mobile : SIZES.desktop;
  const weeks = Array.from({ length: 6 }, (_, i) => cells.slice(i * 7, i * 7 + 7)).filter((w) => !mobile || w.some((c) => c.inMonth));
  const wheel = useRef({ sum: 0, at: 0 });
  const onWheel = (e: { nativeEvent: { deltaY?: number } }) => {
    if (!onWheelTurn) return;
    const w = wheel.current;
    w.sum += e.nativeEvent.deltaY ?? 0;
    const now = Date.now();
    if (Math.abs(w.sum) >= 60 && now - w.at > 260) {
      onWheelTurn(w.sum > 0 ? 1 : -1);
      w.sum = 0;
      w.at = now;
    }
  };
  return (
    <View style={styles.fill} {...dataSet({ monthGrid: cells[10]?.key.slice(0, 7) ?? '' })} {...({ onWheel } as object)}>
      <View style={styles.weekHead}>
        {!mobile ? <View style={styles.weekNumCol} /> : null}
        {Array.from({ length: 7 }, (_, i) => (
          <Text key={i} style={styles.weekHeadText}>
            {mobile ? weekdayShort(i, locale).slice(0, locale === 'en' ? 1 : 2) : weekdayShort(i, locale)}
          </Text>
        ))}
      </View>
      {weeks.map((week, wi) => (
        <View key={week[0].key} style={styles.week}>
          {!mobile ? <Text style={[styles.weekNumCol, styles.weekNum]}>{isoWeekNumber(week[0].key)}</Text> : null}
          {week.map((c) => {
            const isToday = c.key === todayKey;
            const max = cellHeight ? visibleChipCount(c.items.length, cellHeight, size.header, size.chip, size.more) : 3;
            const shown = c.items.slice(0, max);
            const hidden = c.items.length - shown.length;
            const d = Number(c.key.slice(8));
            const label = d === 1 ? `${d} ${formatMonthAbbr(Number(c.key.slice(5, 7)) - 1, locale)}` : String(d);
            // A control's name starts with what it shows: the 1st shows its month's abbreviation too.
            return (
              <View
                key={c.key}
                onLayout={wi === 0 && c === week[0] ? (e) => setCellHeight(e.nativeEvent.layout.height) : undefined}
                style={[styles.cell, isToday && { backgroundColor: withAlpha(accent.primary, 0.06) }]}
                {...dataSet({ monthCell: c.key })}
              >
                {/* A press anywhere in the cell opens its day; the day number is the cell's control for keys. */}
                <Pressable accessible={false} focusable={false} tabIndex={-1} aria-hidden onPress={() => onDayPress(c.key)} style={StyleSheet.absoluteFill} />
                <View style={[styles.cellHead, { height: size.header - 6 }]}>
                  <Pressable role="button" aria-label={`${d === 1 ? `${label}, ` : ''}${formatDayKeyLong(c.key, locale)} ${c.key.slice(0, 4)}`} onPress={() => onDayPress(c.key)} style={[styles.cellNum, isToday && { backgroundColor: accent.primary }]}>
                    <Text style={[styles.cellNumText, !c.inMonth && styles.outText, isToday && { color: accent.onPrimary }]}>{label}</Text>
                  </Pressable>
                </View>
                {shown.map((it) => (
                  <Pressable
                    key={it.key}
                    role="button"
                    onPress={() => onItemPress(it)}
                    style={[styles.mChip, { height: size.chip - 2 }, mobile && { backgroundColor: withAlpha(dotColor(it), 0.2) }]}
                    {...dataSet({ itemKey: it.key })}
                  >
                    {!mobile ? <View style={[styles.dot, { backgroundColor: dotColor(it) }]} /> : null}
                    <Text numberOfLines={1} style={styles.mChipText}>
                      {!it.allDay && !mobile ? `${formatTime(it.startIso, timeFormat)} ` : ''}
                      {it.title}
                    </Text>
                  </Pressable>
                ))}
                {hidden > 0 ? <Text style={styles.more}>{mobile ? `+${hidden}` : fill(tx.more, { n: hidden })}</Text> : null}
              </View>
            );
          })}
        </View>
      ))}
    </View>
  );
}

const dotColor = (it: ScheduleItem) => (it.kind === 'rest' ? Functional.success : it.kind === 'free' ? TextColor.dim : it.color);

export function YearView({ anchor, todayKey, mobile, width, onDayPress, onMonthPress }: {
  anchor: string;
  todayKey: string;
  mobile: boolean;
  width: number;
  onDayPress: (day: string) => void;
  onMonthPress: (monthKey: string) => void;
}) {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const year = anchor.slice(0, 4);
  const columns = width >= 1000 ? 4 : width >= 640 ? 3 : 2;
  return (
    <ScrollView style={styles.fill} contentContainerStyle={styles.yearGrid} {...dataSet({ yearView: year })}>
      {Array.from({ length: 12 }, (_, m) => {
        const first = `${year}-${String(m + 1).padStart(2, '0')}-01`;
        const keys = monthGridKeys(first);
        return (
          <View key={m} style={[styles.mini, { width: `${100 / columns}%` }]}>
            <Pressable role="button" onPress={() => onMonthPress(first)} style={styles.miniTitleBtn}>
              <Text style={[styles.miniTitle, first.slice(0, 7) === todayKey.slice(0, 7) && { color: accent.primary }]}>{formatMonthNom(m, locale)}</Text>
            </Pressable>
            <View style={styles.miniRow}>
              {!mobile ? <Text style={styles.miniWeek} /> : null}
              {Array.from({ length: 7 }, (_, i) => (
                <Text key={i} style={styles.miniWd}>{weekdayShort(i, locale).slice(0, locale === 'en' ? 1 : 2)}</Text>
              ))}
            </View>
            {Array.from({ length: 6 }, (_, w) => {
              const week = keys.slice(w * 7, w * 7 + 7);
              if (!week.some((k) => k.startsWith(first.slice(0, 7)))) return null;
              return (
                <View key={w} style={styles.miniRow}>
                  {!mobile ? <Text style={styles.miniWeek}>{isoWeekNumber(week[0])}</Text> : null}
                  {week.map((k) => {
                    const inMonth = k.startsWith(first.slice(0, 7));
                    if (!inMonth) return <View key={k} style={styles.miniDay} />;
                    const isToday = k === todayKey;
                    const isAnchor = k === anchor;
                    return (
                      <Pressable
                        key={k}
                        role="button"
                        aria-label={`${Number(k.slice(8))} ${formatMonthNom(m, locale)}`}
                        onPress={() => onDayPress(k)}
                        style={[styles.miniDay, isToday && { backgroundColor: accent.primary }, isAnchor && !isToday && { borderWidth: 1, borderColor: accent.primary }]}
                        {...dataSet({ yearDay: k })}
                      >
                        <Text style={[styles.miniDayText, isToday && { color: accent.onPrimary }]}>{Number(k.slice(8))}</Text>
                      </Pressable>
                    );
                  })}
                </View>
              );
            })}
          </View>
        );
      })}
    </ScrollView>
  );
}


const styles = StyleSheet.create({
  fill: { flex: 1 },
  weekHead: { flexDirection: 'row', borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  weekHeadText: { flex: 1, textAlign: 'center', ...Typography.caption, color: TextColor.secondary, paddingVertical: 6, fontWeight: '600' },
  weekNumCol: { width: 32 },
  weekNum: { ...Typography.caption, color: TextColor.secondary, textAlign: 'center', paddingTop: 8 },
  week: { flex: 1, flexDirection: 'row', borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.grid, minHeight: 56 },
  cell: { flex: 1, borderLeftWidth: StyleSheet.hairlineWidth, borderLeftColor: Border.grid, paddingHorizontal: 2, paddingBottom: 2, overflow: 'hidden' },
  cellHead: { flexDirection: 'row', alignItems: 'center', paddingTop: 4, paddingLeft: 2 },
  cellNum: { minWidth: 24, height: 24, borderRadius: 12, paddingHorizontal: 5, alignItems: 'center', justifyContent: 'center' },
  cellNumText: { ...Typography.caption, color: TextColor.primary, fontWeight: '600' },
  outText: { color: TextColor.secondary },
  mChip: { flexDirection: 'row', alignItems: 'center', gap: 4, borderRadius: 4, paddingHorizontal: 3, marginBottom: 2, backgroundColor: Surface.card },
  dot: { width: 6, height: 6, borderRadius: 3 },
  mChipText: { ...Typography.caption, color: TextColor.primary, flexShrink: 1 },
  more: { ...Typography.caption, color: TextColor.secondary, paddingLeft: 4 },
  yearGrid: { flexDirection: 'row', flexWrap: 'wrap', padding: 12, rowGap: 24 },
  mini: { paddingHorizontal: 12 },
  miniTitleBtn: { alignSelf: 'flex-start', paddingVertical: 4 },
  miniTitle: { ...Typography.bodyMed, color: TextColor.primary, fontWeight: '600' },
  miniRow: { flexDirection: 'row' },
  miniWeek: { width: 22, ...Typography.caption, color: TextColor.secondary, textAlign: 'center', lineHeight: 24 },
  miniWd: { flex: 1, ...Typography.caption, color: TextColor.secondary, textAlign: 'center' },
  miniDay: { flex: 1, height: 24, borderRadius: 12, alignItems: 'center', justifyContent: 'center' },
  miniDayText: { ...Typography.caption, color: TextColor.primary },
});
