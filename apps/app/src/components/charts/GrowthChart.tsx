// XP growth over days: a line with a filled area ("graph"), or one candle a day from the day before's
// value to the day's own ("candles").
import { useMemo } from 'react';
import { View } from 'react-native';
import Svg, { Line, Path, Rect, Text as SvgText } from 'react-native-svg';
import { formatDayKeyAbbr } from '@/rules';
import { AccentColor, Border, Fonts, Functional, Surface, TextColor } from '@/theme';
import { useUi } from '../UiContext';
import { describeDays, type DayChartProps } from './XpBarChart';
import { CHART_HEIGHT, lineLayout, PLOT_HEIGHT, PLOT_TOP, plotWidth, yOf } from './scale';
import { paint, stroke } from './paint';
import { useChartWidth } from './useChartWidth';

export type GrowthMode = 'graph' | 'candles';

export function GrowthChart({ values, days, title, mode = 'graph' }: DayChartProps & { mode?: GrowthMode }) {
  const { locale } = useUi();
  const { ref, width, onLayout } = useChartWidth();
  const layout = useMemo(() => lineLayout(values, width), [values, width]);
  const label = useMemo(() => describeDays(values, days, title, locale), [values, days, title, locale]);
  const mono = { fontFamily: Fonts.mono, fontSize: 12 } as object;
  const pw = plotWidth(width, layout.left);
  const slot = values.length ? pw / values.length : 0;
  return (
    <View ref={ref} onLayout={onLayout} role="img" aria-label={label} style={{ width: '100%', height: CHART_HEIGHT }} {...({ dataSet: { chart: `growth-${mode}` } } as object)}>
      {width > 0 ? (
        <Svg width={width} height={CHART_HEIGHT} aria-hidden>
          <Rect x={layout.left} y={PLOT_TOP} width={pw} height={PLOT_HEIGHT} rx={8} ry={8} {...paint(Surface.canvas)} />
          {layout.grid.map((g, i) => (
            <Line key={`g${i}`} x1={layout.left} x2={width - 10} y1={g.y} y2={g.y} {...stroke(Border.hairline)} strokeWidth={1} />
          ))}
          {layout.grid.map((g, i) => (
            <SvgText key={`l${i}`} x={layout.labelX} y={g.y + 4} textAnchor="end" {...paint(TextColor.secondary)} {...mono}>
              {g.label}
            </SvgText>
          ))}
          {mode === 'graph' ? (
            <>
              <Path d={layout.area} fillOpacity={0.15} {...paint(AccentColor)} />
              <Path d={layout.line} strokeWidth={2} fill="none" strokeLinejoin="round" {...stroke(AccentColor)} />
            </>
          ) : (
            values.map((v, i) => {
              const open = i > 0 ? values[i - 1] : 0;
              const up = v >= open;
              const y1 = yOf(Math.max(v, open), layout.top);
              const y2 = yOf(Math.min(v, open), layout.top);
              const bw = Math.min(14, Math.max(2, slot - 4));
              const x = layout.left + slot * i + (slot - bw) / 2;
              return (
                <Rect
                  key={`c${i}`}
                  x={x}
                  y={y1}
                  width={bw}
                  height={Math.max(2, y2 - y1)}
                  rx={Math.min(2, bw / 2)}
                  {...paint(up ? Functional.success : Functional.danger)}
                />
              );
            })
          )}
          {layout.peak && mode === 'graph' ? (
            <SvgText x={layout.peak.x} y={layout.peak.y} textAnchor="middle" {...paint(AccentColor)} fontWeight="600" {...mono}>
              {layout.peak.text}
            </SvgText>
          ) : null}
          {layout.labelDays.map((d) => (
            <SvgText key={`d${d.anchor}`} x={d.x} y={198} textAnchor={d.anchor} {...paint(TextColor.secondary)} {...mono}>
              {formatDayKeyAbbr(days[d.index], locale)}
            </SvgText>
          ))}
        </Svg>
      ) : null}
    </View>
  );
}
