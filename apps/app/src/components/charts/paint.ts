// Colours of chart shapes as styles, so the palette's CSS variables reach them and a change of palette
// (or of the system's dark mode) repaints the chart without a render.
export const paint = (fill: string) => ({ style: { fill } }) as object;
export const stroke = (color: string) => ({ style: { stroke: color } }) as object;
