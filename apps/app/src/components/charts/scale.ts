// Axis scales and geometry of the charts, as pure functions of the values and the measured width.

export const CHART_HEIGHT = 205;
export const PLOT_LEFT = 40;
export const PLOT_RIGHT = 10;
export const PLOT_TOP = 10;
export const PLOT_HEIGHT = 170;
export const PLOT_BOTTOM = PLOT_TOP + PLOT_HEIGHT;
/** Estimated width of one character of a chart label. */
export const CHAR_WIDTH = 7.2;

const THIN = '\u2009';

/** A whole number grouped by threes with a thin space. */
export function groupThin(n: number): string {
  const s = String(Math.round(Math.abs(n)));
  const grouped = s.replace(/\B(?=(\d{3})+(?!\d))/g, THIN);
  return n < 0 ? `-${grouped}` : grouped;
}

/** The power of ten not above x (x > 0), safe against the rounding of log10. */
function powerOfTenBelow(x: number): number {
  let k = Math.pow(10, Math.floor(Math.log10(x)));
  if (k * 10 <= x) k *= 10;
  if (k > x) k /= 10;
  return k;
}

/** Bar chart axis top: the first of 1, 2, 4, 5, 10 × 10^k at least 1.25 × the largest value; 100 for none. */
export function barAxisTop(max: number): number {
  if (!(max > 0)) return 100;
  const target = 1.25 * max;
  const k = powerOfTenBelow(target);
  for (const m of [1, 2, 4, 5, 10]) if (m * k >= target - 1e-9 * k) return m * k;
  return 10 * k;
}

/** Line chart axis top: 1.25 f / 10^k raised to the next whole number, times 10^k (f at least 1). */
export function lineAxisTop(max: number): number {
  const f = Math.max(1, Number.isFinite(max) ? max : 1);
  const k = powerOfTenBelow(f);
  const x = Math.round(((1.25 * f) / k) * 1e9) / 1e9;
  return Math.ceil(x) * k;
}

/** A grid label: whole values plainly, any other with one decimal. */
export const gridLabel = (v: number) => (Number.isInteger(v) ? String(v) : v.toFixed(1));

export const yOf = (v: number, top: number) => PLOT_TOP + PLOT_HEIGHT * (1 - v / top);

export const plotWidth = (width: number, left: number = PLOT_LEFT) => Math.max(0, width - left - PLOT_RIGHT);

/** Space between a grid label's end and the plot. */
export const LABEL_GAP = 8;

/**
 * The plot's left edge: the usual margin, widened until the longest grid label fits before it
 * ("10000" is wider than the margin, and was cut at the chart's edge).
 */
export function plotLeftFor(labels: readonly string[]): number {
  const longest = labels.reduce((n, l) => Math.max(n, l.length), 0);
  return Math.max(PLOT_LEFT, Math.ceil(longest * CHAR_WIDTH) + LABEL_GAP + 2);
}

export interface BarShape {
  x: number;
  y: number;
  width: number;
  height: number;
  radius: number;
  /** A zero day: a 2 px stub in the hairline colour. */
  stub: boolean;
}

export interface BarLayout {
  top: number;
  /** The plot's left edge and where the grid labels end. */
  left: number;
  labelX: number;
  grid: { y: number; label: string }[];
  bars: BarShape[];
  /** The peak label, when some day holds XP. */
  peak: { x: number; y: number; text: string; anchor: 'start' | 'middle' | 'end' } | null;
  /** Indexes of the first, middle and last day. */
  labelDays: { index: number; x: number; anchor: 'start' | 'middle' | 'end' }[];
}

export function barLayout(values: readonly number[], width: number): BarLayout {
  const n = values.length;
  const max = n ? Math.max(0, ...values) : 0;
  const top = barAxisTop(max);
  const grid = [1, 0.75, 0.5, 0.25, 0].map((f) => ({ y: yOf(top * f, top), label: gridLabel(top * f) }));
  const left = plotLeftFor(grid.map((g) => g.label));
  const pw = plotWidth(width, left);
  const slot = n ? pw / n : 0;
  const bw = Math.min(24, Math.max(2, slot - 4));
  const bars = values.map((v, i) => {
    const x = left + slot * i + (slot - bw) / 2;
    if (!(v > 0)) return { x, y: PLOT_BOTTOM - 2, width: bw, height: 2, radius: 0, stub: true };
    const y = yOf(v, top);
    return { x, y, width: bw, height: PLOT_BOTTOM - y, radius: Math.min(3, bw / 2), stub: false };
  });
  let peak: BarLayout['peak'] = null;
  if (max > 0) {
    const i = values.indexOf(max);
    const text = `${max} XP`;
    const cx = left + slot * i + slot / 2;
    const half = (text.length * CHAR_WIDTH) / 2;
    const y = bars[i].y - 8;
    if (cx + half > width - PLOT_RIGHT) peak = { x: width - PLOT_RIGHT, y, text, anchor: 'end' };
    else if (cx - half < left) peak = { x: left, y, text, anchor: 'start' };
    else peak = { x: cx, y, text, anchor: 'middle' };
  }
  const labelDays: BarLayout['labelDays'] = n
    ? [
        { index: 0, x: left, anchor: 'start' },
        { index: Math.floor((n - 1) / 2), x: left + pw / 2, anchor: 'middle' },
        { index: n - 1, x: width - PLOT_RIGHT, anchor: 'end' },
      ]
    : [];
  return { top, left, labelX: left - LABEL_GAP, grid, bars, peak, labelDays };
}

export interface LineLayout {
  top: number;
  left: number;
  labelX: number;
  grid: { y: number; label: string }[];
  points: { x: number; y: number }[];
  /** SVG path of the line and of the filled area under it. */
  line: string;
  area: string;
  peak: { x: number; y: number; text: string } | null;
  labelDays: { index: number; x: number; anchor: 'start' | 'middle' | 'end' }[];
}

const two = (v: number) => v.toFixed(2);

export function lineLayout(values: readonly number[], width: number): LineLayout {
  const n = values.length;
  const f = Math.max(1, ...values.map((v) => (Number.isFinite(v) ? v : 0)));
  const top = lineAxisTop(f);
  const grid = [1, 0.5, 0].map((s) => ({ y: yOf(top * s, top), label: String(Math.round(top * s)) }));
  const left = plotLeftFor(grid.map((g) => g.label));
  const pw = plotWidth(width, left);
  const points = values.map((v, i) => ({ x: n === 1 ? left + pw / 2 : left + (pw * i) / (n - 1), y: yOf(Math.max(0, v), top) }));
  const line = points.map((p, i) => `${i ? 'L' : 'M'}${two(p.x)} ${two(p.y)}`).join(' ');
  const area = points.length ? `${line} L${two(points[points.length - 1].x)} ${two(PLOT_BOTTOM)} L${two(points[0].x)} ${two(PLOT_BOTTOM)} Z` : '';
  let peak: LineLayout['peak'] = null;
  const i = values.indexOf(f);
  if (i >= 0) {
    const text = `${f} XP`;
    const w = (text.length * CHAR_WIDTH) / 2;
    const x = Math.min(Math.max(points[i].x, left + w), width - PLOT_RIGHT - w);
    peak = { x, y: Math.max(22, points[i].y - 8), text };
  }
  const labelDays: LineLayout['labelDays'] = [];
  if (n) {
    labelDays.push({ index: 0, x: points[0].x, anchor: 'start' });
    const mid = Math.floor((n - 1) / 2);
    if (pw >= 240 && mid > 0 && mid < n - 1) labelDays.push({ index: mid, x: points[mid].x, anchor: 'middle' });
    if (n > 1) labelDays.push({ index: n - 1, x: points[n - 1].x, anchor: 'end' });
  }
  return { top, left, labelX: left - LABEL_GAP, grid, points, line, area, peak, labelDays };
}
