// XP per day as vertical bars: one slot a day, a peak label, grid lines and three day labels.
import { useMemo } from 'react';
import { View } from 'react-native';
import Svg, { Line, Rect, Text as SvgText } from 'react-native-svg';
import { fill, t } from '@/i18n';
import { formatDayKeyAbbr } from '@/rules';
import type { DayKey, Locale } from '@/rules/types';
import { AccentColor, Border, Fonts, Functional, TextColor } from '@/theme';
import { useUi } from '../UiContext';
import { barLayout, CHART_HEIGHT, groupThin } from './scale';
import { CHART_TEXT } from './texts';
import { paint, stroke } from './paint';
import { useChartWidth } from './useChartWidth';

export interface DayChartProps {
  values: readonly number[];
  days: readonly DayKey[];
  /** The chart's name, spoken before its description. */
  title: string;
}

/** A spoken equivalent of a day chart: range, total, peak, then every day that has XP. */
export function describeDays(values: readonly number[], days: readonly DayKey[], title: string, locale: Locale): string {
  const tx = t(CHART_TEXT, locale);
  if (!days.length) return title;
  const total = values.reduce((a, b) => a + b, 0);
  const max = Math.max(0, ...values);
  const parts = [title, fill(tx.range, { first: formatDayKeyAbbr(days[0], locale), last: formatDayKeyAbbr(days[days.length - 1], locale) })];
  if (max <= 0) parts.push(tx.none);
  else {
    parts.push(fill(tx.total, { xp: groupThin(total) }));
    parts.push(fill(tx.peak, { xp: groupThin(max), day: formatDayKeyAbbr(days[values.indexOf(max)], locale) }));
    values.forEach((v, i) => {
      if (v > 0) parts.push(fill(tx.day, { day: formatDayKeyAbbr(days[i], locale), xp: groupThin(v) }));
    });
  }
  return parts.join('. ');
}

export function XpBarChart({ values, days, title }: DayChartProps) {
  const { locale } = useUi();
  const { ref, width, onLayout } = useChartWidth();
  const layout = useMemo(() => barLayout(values, width), [values, width]);
  const label = useMemo(() => describeDays(values, days, title, locale), [values, days, title, locale]);
  const mono = { fontFamily: Fonts.mono, fontSize: 12 } as object;
  return (
    <View ref={ref} onLayout={onLayout} role="img" aria-label={label} style={{ width: '100%', height: CHART_HEIGHT }} {...({ dataSet: { chart: 'xp-day' } } as object)}>
      {width > 0 ? (
        <Svg width={width} height={CHART_HEIGHT} aria-hidden>
          {layout.grid.map((g, i) => (
            <Line key={`g${i}`} x1={layout.left} x2={width - 10} y1={g.y} y2={g.y} {...stroke(Border.hairline)} strokeWidth={1} />
          ))}
          {layout.grid.map((g, i) => (
            <SvgText key={`l${i}`} x={layout.labelX} y={g.y + 4} textAnchor="end" {...paint(TextColor.secondary)} {...mono}>
              {g.label}
            </SvgText>
          ))}
          {layout.bars.map((b, i) => (
            <Rect
              key={`b${i}`}
              x={b.x}
              y={b.y}
              width={b.width}
              height={b.height}
              rx={b.radius}
              ry={b.radius}
              {...paint(b.stub ? Border.hairline : AccentColor)}
            />
          ))}
          {layout.peak ? (
            <SvgText x={layout.peak.x} y={layout.peak.y} textAnchor={layout.peak.anchor} {...paint(Functional.xpGold)} fontWeight="600" {...mono}>
              {layout.peak.text}
            </SvgText>
          ) : null}
          {layout.labelDays.map((d) => (
            <SvgText key={`d${d.anchor}`} x={d.x} y={197} textAnchor={d.anchor} {...paint(TextColor.secondary)} {...mono}>
              {formatDayKeyAbbr(days[d.index], locale)}
            </SvgText>
          ))}
        </Svg>
      ) : null}
    </View>
  );
}
