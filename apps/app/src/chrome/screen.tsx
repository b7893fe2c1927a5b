// What every screen uses of the shell: the page header (whose title moves into the top bar on phones),
// today's day key that follows the clock, remembered scroll offsets and opening outside links.
import { createContext, useContext, useEffect, useId, useLayoutEffect, useRef, useSyncExternalStore, type ReactNode, type RefObject } from 'react';
import { AppState, ScrollView, StyleSheet, Text, View, type NativeScrollEvent, type NativeSyntheticEvent, type LayoutChangeEvent } from 'react-native';
import { create } from 'zustand';
import { PressableScale, useThemeColors } from '@/components';
import { addWindowListener, hasDom, removeWindowListener } from '@/platform/env';
import { isDesktopShell } from '@/platform/shell';
import { todayKey } from '@/rules';
import { TextColor, TitleShadow, Typography } from '@/theme';
import { useIsMobileShell } from './breakpoint';
import { useCoachTarget } from './coach';
import { scrollKey } from './nav';
import { webStyle, pageElement } from '@/components/web';
import { useFirstScreenMounted } from '@/store/first-screen';

export const MOBILE_CONTENT_TOP = 28;

/** The route's content, the target of the skip link. */
export const CONTENT_ID = 'content';

/** The width of the routes' content (0 where unknown), for a screen drawn hidden, which cannot measure itself. */
export const contentWidth = (): number => (hasDom ? document.getElementById(CONTENT_ID)?.getBoundingClientRect().width ?? 0 : 0);

/** Spread on an element whose empty parts move the window in the desktop shell. */
export const windowDrag = { dataSet: { tallowindDragRegion: '' } } as object;

// Top-bar title.
interface TopBarTitle {
  owner: string | null;
  key: string;
  node: ReactNode;
}
export const useTopBarTitleStore = create<TopBarTitle>()(() => ({ owner: null, key: '', node: null }));

export function useTopBarTitle(node: ReactNode, key: string) {
  const id = useId();
  useLayoutEffect(() => {
    const s = useTopBarTitleStore.getState();
    if (s.owner !== id || s.key !== key || s.node !== node) useTopBarTitleStore.setState({ owner: id, key, node });
  });
  useEffect(
    () => () => {
      if (useTopBarTitleStore.getState().owner === id) useTopBarTitleStore.setState({ owner: null, key: '', node: null });
    },
    [id],
  );
}

const TITLE_MAX = 28;
const TITLE_MIN = 19.6;
// A title too long for one line at the smallest size goes on two lines, as large as fits in the bar.
const TWO_LINES_MAX = 19;
const TWO_LINES_MIN = 14;

/** A one-line title shrunk (at most four steps, to 70 %) until it fits its width, else set on two lines. */
export function TopBarTitleText({ children }: { children: ReactNode }) {
  const ref = useRef<Text>(null);
  useEffect(() => {
    if (!hasDom) return;
    const el = pageElement(ref.current);
    if (!el) return;
    const fit = () => {
      el.style.fontSize = '';
      el.style.lineHeight = '';
      el.style.whiteSpace = '';
      let size = TITLE_MAX;
      for (let i = 0; i < 4 && el.scrollWidth > el.clientWidth && size > TITLE_MIN; i++) {
        size = Math.max(TITLE_MIN, Math.floor(size * (el.clientWidth / el.scrollWidth) * 0.98));
        el.style.fontSize = `${size}px`;
      }
      if (el.scrollWidth <= el.clientWidth) return;
      el.style.whiteSpace = 'normal';
      for (let s = TWO_LINES_MAX; s >= TWO_LINES_MIN; s--) {
        const line = Math.round(s * 1.15);
        el.style.fontSize = `${s}px`;
        el.style.lineHeight = `${line}px`;
        if (el.scrollWidth <= el.clientWidth && el.scrollHeight <= line * 2 + 1) break;
      }
    };
    fit();
    void document.fonts?.ready.then(fit);
    addWindowListener('resize', fit);
    return () => removeWindowListener('resize', fit);
  }, [children]);
  return (
    <Text ref={ref} role="heading" aria-level={1} numberOfLines={1} style={styles.topTitle}>
      {children}
    </Text>
  );
}

export function LargeTitle({ children, leading }: { children: ReactNode; leading?: ReactNode }) {
  const node = leading ? (
    <View style={styles.titleGroup}>
      {leading}
      <TopBarTitleText>{children}</TopBarTitleText>
    </View>
  ) : (
    <TopBarTitleText>{children}</TopBarTitleText>
  );
  useTopBarTitle(node, typeof children === 'string' ? children : String(children ?? ''));
  return null;
}

export interface PageHeaderProps {
  title: string;
  leading?: ReactNode;
  action?: { label: string; onPress: () => void; coach?: string };
  right?: ReactNode;
  meta?: ReactNode;
}

function HeaderAction({ action }: { action: NonNullable<PageHeaderProps['action']> }) {
  const { accent } = useThemeColors();
  const ref = useCoachTarget(action.coach);
  return (
    <PressableScale ref={ref} role="button" onPress={action.onPress} style={[styles.action, { backgroundColor: accent.primary }]}>
      <Text style={[styles.actionText, { color: accent.onPrimary }]}>{action.label}</Text>
    </PressableScale>
  );
}

export function PageHeader({ title, leading, action, right, meta }: PageHeaderProps) {
  // A screen opened first by its own address counts as the first screen, as Today does.
  useFirstScreenMounted();
  const mobile = useIsMobileShell();
  if (mobile) {
    return (
      <>
        <LargeTitle leading={leading}>{title}</LargeTitle>
        {right || meta ? (
          <View style={styles.mobileBlock}>
            {right}
            {meta}
          </View>
        ) : null}
      </>
    );
  }
  return (
    <View style={styles.header}>
      <View style={styles.headerRow}>
        <View style={styles.titleGroup}>
          {leading}
          <Text role="heading" aria-level={1} style={styles.title}>
            {title}
          </Text>
        </View>
        <View style={styles.rightGroup}>
          {right}
          {action ? <HeaderAction action={action} /> : null}
        </View>
      </View>
      {meta}
    </View>
  );
}

// Today's day key: one clock for every user.
const clockUsers = new Set<() => void>();
let clockStop: (() => void) | null = null;
function subscribeClock(cb: () => void) {
  clockUsers.add(cb);
  if (!clockStop) {
    const tick = () => clockUsers.forEach((f) => f());
    const id = setInterval(tick, 60_000);
    const sub = AppState.addEventListener('change', (s) => s === 'active' && tick());
    clockStop = () => {
      clearInterval(id);
      sub.remove();
    };
  }
  return () => {
    clockUsers.delete(cb);
    if (clockUsers.size === 0 && clockStop) {
      clockStop();
      clockStop = null;
    }
  };
}

export function useTodayKey(dayStartHour: number): string {
  return useSyncExternalStore(subscribeClock, () => todayKey(dayStartHour), () => todayKey(dayStartHour));
}

/** The path of the screen drawn below it (the navigator's slot provides it): a kept tab screen keys its memory by
 * its own path, not the shown one's, and no screen follows the address itself, which would draw a kept screen
 * whole again at every route switch. */
export const ScreenPathContext = createContext<string | null>(null);

// Remembered scroll offsets, for the page's life.
const offsets = new Map<string, number>();
export const getScrollOffset = (path: string) => offsets.get(path) ?? 0;
export const setScrollOffset = (path: string, y: number) => void offsets.set(path, y);

export function useScrollMemory(external?: RefObject<ScrollView | null>) {
  // Outside the navigator's slot (a screen drawn on its own) the address is read once.
  const key = scrollKey(useContext(ScreenPathContext) ?? (hasDom ? window.location.pathname : '/'));
  const own = useRef<ScrollView | null>(null);
  const ref = external ?? own;
  const st = useRef({ target: getScrollOffset(key) || null as number | null, viewH: 0, contentH: 0, firstTry: 0, shown: false, live: false, unread: false, node: null as HTMLElement | null, seen: null as HTMLElement | null, detach: () => {} }).current;
  const nodeOf = () => (ref.current as { getScrollableNode?: () => HTMLElement | null } | null)?.getScrollableNode?.() ?? null;
  const remember = (y: number) => {
    if (st.target !== null) {
      if (y <= 0) return;
      st.target = null;
    }
    setScrollOffset(key, y);
  };
  // Every scroll is remembered, from the scroller's own events: the throttled scroll callback's last call
  // comes a tenth of a second after the scrolling and reads whatever offset the list has by then (0 once a
  // quick switch has moved the screen away). The scroller may be drawn after the screen's first commit, so
  // this is tried again when it is laid out or scrolled.
  // A scroll event only marks the offset unread: reading it there would make the page lay itself out in the
  // middle of the scroll. It is read once the frame is drawn, or before the screen is hidden or leaves (its
  // layout effect's cleanup, while it is still in the layout). A hidden scroller reads 0 and is never read.
  const readNow = () => {
    if (!st.unread) return;
    st.unread = false;
    if (st.live && st.seen) remember(st.seen.scrollTop);
  };
  const unread = () => {
    if (st.unread) return;
    st.unread = true;
    requestAnimationFrame(() => setTimeout(readNow, 0));
  };
  const listen = () => {
    const node = nodeOf();
    if (node === st.node || !node?.addEventListener) return;
    st.detach();
    node.addEventListener('scroll', unread, { passive: true });
    st.node = st.seen = node;
    st.detach = () => {
      node.removeEventListener('scroll', unread);
      st.node = null;
      st.detach = () => {};
    };
  };
  // Runs again each time a kept screen is shown: an engine that dropped the offset with the hidden
  // layout box gets it back, before the frame is drawn.
  useLayoutEffect(() => {
    if (st.shown) {
      const node = nodeOf();
      const y = getScrollOffset(key);
      if (node && Math.abs(node.scrollTop - y) > 1) node.scrollTop = y;
    }
    st.shown = true;
    st.live = true;
    listen();
    return () => {
      readNow();
      st.live = false;
      st.detach();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  const tryRestore = () => {
    if (st.target === null || st.viewH === 0 || st.contentH === 0) return;
    const now = Date.now();
    if (!st.firstTry) st.firstTry = now;
    if (st.contentH - st.viewH >= st.target - 1) {
      ref.current?.scrollTo({ y: st.target, animated: false });
      st.target = null;
    } else if (now - st.firstTry > 1000) st.target = null;
  };
  return {
    ref,
    scrollEventThrottle: 32,
    onScroll: (e: NativeSyntheticEvent<NativeScrollEvent>) => {
      // A list without a page node has only this; a scroller with one is heard directly (this call may be
      // the late one, of a screen already hidden, whose refs are let go: the scroller last seen is the one).
      const node = nodeOf() ?? st.seen;
      if (!node?.addEventListener) return remember(e.nativeEvent.contentOffset.y);
      if (st.node) return;
      st.seen = node;
      unread();
      listen();
    },
    onScrollBeginDrag: () => {
      st.target = null;
    },
    onLayout: (e: LayoutChangeEvent) => {
      // Overscrolling is off on the screen's own scroller only: set on every element, it made each
      // clipping card a scroll container that kept the wheel from the page.
      const node = nodeOf();
      if (node?.style) node.style.overscrollBehavior = 'none';
      listen();
      st.viewH = e.nativeEvent.layout.height;
      tryRestore();
    },
    onContentSizeChange: (_w: number, h: number) => {
      st.contentH = h;
      tryRestore();
    },
  };
}

/** No hardware back button here; overlays may still call it. */
export function useBackToClose(_active: boolean, _close: () => void): void {}

export async function openExternalUrl(url: string): Promise<void> {
  try {
    if (isDesktopShell()) {
      const { openUrl } = await import('@/platform/desktop/opener');
      await openUrl(url);
    } else if (/^mailto:/i.test(url)) {
      window.location.assign(url);
    } else if (/^tel:/i.test(url)) {
      window.location.replace(url);
    } else {
      window.open(url, '_blank', 'noopener,noreferrer');
    }
  } catch (err) {
    console.warn('[open-url] could not open', url, err);
  }
}

const styles = StyleSheet.create({
  topTitle: webStyle({ ...Typography.display, fontSize: 28, lineHeight: 34, color: TextColor.primary, textShadow: TitleShadow }),
  titleGroup: { flexDirection: 'row', alignItems: 'center', gap: 10, flexShrink: 1, minWidth: 0 },
  mobileBlock: { gap: 8 },
  header: { gap: 12, zIndex: 20 },
  headerRow: { flexDirection: 'row', flexWrap: 'wrap', alignItems: 'center', justifyContent: 'space-between', gap: 12 },
  title: { ...Typography.display, color: TextColor.primary },
  rightGroup: { flexDirection: 'row', alignItems: 'center', gap: 10 },
  action: { height: 40, paddingHorizontal: 20, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
  actionText: { fontSize: 14, lineHeight: 20, fontWeight: '600', fontFamily: Typography.body.fontFamily },
});
