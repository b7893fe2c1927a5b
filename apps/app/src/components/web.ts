// Props that React Native Web understands but the native type definitions do not know.
import type { TextStyle } from 'react-native';

/** Data attributes, rendered as data-* on the web (camelCase keys become kebab-case). */
export const dataSet = (attrs: Record<string, string>) => ({ dataSet: attrs }) as object;

/** Style keys and values only the web style system knows. */
interface WebOnly {
  position?: TextStyle['position'] | 'fixed' | 'sticky';
  cursor?: string;
  outlineStyle?: string;
  boxShadow?: string;
  textShadow?: string;
  zoom?: number;
  pointerEvents?: TextStyle['pointerEvents'];
  width?: TextStyle['width'] | `${number}%`;
  transition?: string;
  userSelect?: string;
  backgroundImage?: string;
  touchAction?: string;
  scrollPaddingBottom?: number;
  whiteSpace?: string;
}

/** A style with keys only the web understands (fixed layers, cursors, shadows as text, zoom ...). */
export const webStyle = (s: Omit<TextStyle, keyof WebOnly> & WebOnly): TextStyle =>
  // The native style types lack these keys; React Native Web passes them to the page as they are.
  s as TextStyle;

declare module 'react-native' {
  // React Native Web passes these to a Pressable's style and children callbacks too.
  interface PressableStateCallbackType {
    readonly hovered?: boolean;
    readonly focused?: boolean;
  }
}

/** The page element a view's ref holds, else null: React Native types the ref as a native view, and on the web it is the element. */
export const pageElement = (ref: unknown): HTMLElement | null =>
  typeof HTMLElement !== 'undefined' && ref instanceof HTMLElement ? ref : null;
