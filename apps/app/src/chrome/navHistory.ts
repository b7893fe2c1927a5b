// The in-app back and forward history of the top bars, following the window history.
import { useEffect, useRef, useState } from 'react';
import { usePathname } from 'expo-router';
import { hasDom } from '@/platform/env';
import { resolveNavStep, type HistoryCall, type NavStack } from './nav';

let lastCall: HistoryCall = null;
let wrapped = false;
function wrapHistory() {
  if (wrapped || !hasDom || typeof history === 'undefined') return;
  wrapped = true;
  const push = history.pushState.bind(history);
  const replace = history.replaceState.bind(history);
  history.pushState = (...args: Parameters<History['pushState']>) => {
    lastCall = 'push';
    push(...args);
  };
  history.replaceState = (...args: Parameters<History['replaceState']>) => {
    lastCall = 'replace';
    replace(...args);
  };
}

export function useNavHistory() {
  wrapHistory();
  const path = usePathname();
  const [nav, setNav] = useState<NavStack>(() => ({ stack: [path], pos: 0 }));
  const seen = useRef(path);
  useEffect(() => {
    if (seen.current === path) return;
    seen.current = path;
    const call = lastCall;
    lastCall = null;
    setNav((n) => resolveNavStep(n, path, call));
  }, [path]);
  return {
    canGoBack: nav.pos > 0,
    canGoForward: nav.pos < nav.stack.length - 1,
    goBack: () => hasDom && history.back(),
    goForward: () => hasDom && history.forward(),
  };
}
