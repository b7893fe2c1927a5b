// The short rise-and-fade the content plays when the route changes.
import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { StyleSheet, View } from 'react-native';
import { usePathname } from 'expo-router';
import { hasDom } from '@/platform/env';
import { Duration, prefersReducedMotion } from '@/theme';
import { useDevicePrefs } from '@/platform/prefs';
import { routeAnimates } from './chrome';
import { pageElement } from '@/components/web';

export function RouteTransition({ children }: { children: ReactNode }) {
  const path = usePathname();
  const tabs = useDevicePrefs((s) => s.tabBar.tabs);
  const ref = useRef<View>(null);
  const prev = useRef<string | null>(null);
  useLayoutEffect(() => {
    const before = prev.current;
    prev.current = path;
    if (!hasDom || !routeAnimates(before, path, tabs, prefersReducedMotion())) return;
    const el = pageElement(ref.current);
    el?.animate?.(
      [{ opacity: 0, transform: 'translateY(8px)' }, { opacity: 1, transform: 'translateY(0)' }],
      { duration: Duration.slow, easing: 'ease-out' },
    );
  }, [path, tabs]);
  return (
    <View ref={ref} style={styles.fill} {...({ dataSet: { routeTransition: '' } } as object)}>
      {children}
    </View>
  );
}

const styles = StyleSheet.create({ fill: { flex: 1, width: '100%', height: '100%' } });
