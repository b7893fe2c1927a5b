// A stand-in for react-native-svg in jsdom: its web build pulls in react-native internals that only the
// app bundler resolves. Draws the same DOM elements with the props passed through.
import { createElement, forwardRef, type ReactNode } from 'react';

type Props = { children?: ReactNode; style?: unknown; [prop: string]: unknown };
const el = (tag: string) =>
  forwardRef<Element, Props>(function SvgElement({ children, style, ...rest }, ref) {
    const css = Array.isArray(style) ? Object.assign({}, ...style) : style;
    return createElement(tag, { ...rest, style: css, ref }, children as ReactNode);
  });

const Svg = el('svg');
export default Svg;
export { Svg };
export const Path = el('path');
export const Circle = el('circle');
export const Rect = el('rect');
export const G = el('g');
export const Line = el('line');
export const Text = el('text');
export const Defs = el('defs');
export const LinearGradient = el('linearGradient');
export const Stop = el('stop');
