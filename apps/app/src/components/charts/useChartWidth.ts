// The chart's width: from layout, then re-measured every 150 ms after mounting until the same width has
// come back twice in a row after the last change (or 20 measurements), since a card that is still
// settling (fonts, a sibling wrapping) reports its final width a moment late.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { LayoutChangeEvent, View } from 'react-native';
import { pageElement } from '../web';

const STEP_MS = 150;
const MAX_MEASURES = 20;

export function useChartWidth() {
  const ref = useRef<View | null>(null);
  const [width, setWidth] = useState(0);
  const onLayout = useCallback((e: LayoutChangeEvent) => {
    const w = e.nativeEvent.layout.width;
    if (w > 0) setWidth(w);
  }, []);
  useEffect(() => {
    let count = 0;
    let last = -1;
    let same = 0;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const measure = () => {
      const node = pageElement(ref.current);
      const w = node ? node.getBoundingClientRect().width : -1;
      count++;
      if (w === 0 || w < 0) return;
      if (w === last) same++;
      else {
        same = 0;
        last = w;
        setWidth(w);
      }
      if (same >= 2 || count >= MAX_MEASURES) return;
      timer = setTimeout(measure, STEP_MS);
    };
    timer = setTimeout(measure, STEP_MS);
    return () => {
      if (timer) clearTimeout(timer);
    };
  }, []);
  return { ref, width, onLayout };
}
