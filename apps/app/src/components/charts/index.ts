export { XpBarChart, describeDays, type DayChartProps } from './XpBarChart';
export { GrowthChart, type GrowthMode } from './GrowthChart';
export { barAxisTop, barLayout, groupThin, lineAxisTop, lineLayout, gridLabel } from './scale';
export { useChartWidth } from './useChartWidth';
