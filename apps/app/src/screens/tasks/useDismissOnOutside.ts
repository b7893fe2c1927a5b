// Closes an open menu on Escape or on a click outside the elements carrying its marker attribute.
import { useEffect } from 'react';
import { hasDom } from '@/platform/env';

export function useDismissOnOutside(open: boolean, marker: string, close: () => void) {
  useEffect(() => {
    if (!open || !hasDom) return;
    const onKey = (e: KeyboardEvent) => e.key === 'Escape' && close();
    const onClick = (e: MouseEvent) => {
      const el = e.target as Element | null;
      if (!el?.closest?.(`[${marker}]`)) close();
    };
    window.addEventListener('keydown', onKey);
    // One tick later, so the click that opened the menu does not close it.
    const id = setTimeout(() => document.addEventListener('click', onClick, true), 0);
    return () => {
      clearTimeout(id);
      window.removeEventListener('keydown', onKey);
      document.removeEventListener('click', onClick, true);
    };
  }, [open, marker, close]);
}
