// The one component around every route: decides what the window shows, installs the providers, writes
// palette, fonts and UI scale into the page and keeps the document title.
import { lazy, memo, Suspense, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type RefObject } from 'react';
import { KeyboardAvoidingView, Pressable, StyleSheet, Text, View, useWindowDimensions } from 'react-native';
import { Navigator, router as appRouter, usePathname, useRouter } from 'expo-router';
import { StatusBar } from 'expo-status-bar';
import { SafeAreaProvider, useSafeAreaInsets } from 'react-native-safe-area-context';
import { focusShownHeading, followLinkOnEnter, installFocusKeeper, LiveRegion, OverlayScopeProvider, UiProvider, RevealView, useUi } from '@/components';
import { GoogleAutoPull } from '@/calendar/auto-pull';
import { t } from '@/i18n';
import { dataSet, webStyle } from '@/components/web';
import { addWindowListener, hasDom, readLocal, wheelHasNowhereToGo, wheelScroller, whenIdle, writeLocal } from '@/platform/env';
import { useAppStore } from '@/store';
import { AccentColor, applyFontVariables, applyThemeVariables, clampSidebarWidth, OnAccentColor, resolveTheme, SidebarWidth, Surface, subscribeSystemDark, surfacesFor, systemIsDark, Typography } from '@/theme';

/** Read by the index page's first script (public/index.html). */
const BOOT_CANVAS_KEY = 'tallowind-boot-canvas';
import { BootSplash } from './BootSplash';
import { BottomTabBar } from './BottomTabBar';
import { useBreakpoint } from './breakpoint';
import { CoachScope } from './coach';
import { RootCoach } from './coachRoot';
import { CommandPalette } from './CommandPalette';
import { CreateMenuSheet } from './CreateMenu';
import { DbErrorScreen } from './DbErrorScreen';
import { useDevicePrefs } from '@/platform/prefs';
import { MOBILE_BAR_OVERLAP, MOBILE_TOP_BAR_HEIGHT, MobileTopBar } from './MobileTopBar';
import { screenTitle } from './nav';
import { CONTENT_ID } from './screen';
import { storedSidebarWidth } from './chrome';
import { OverlaySlot } from './OverlaySlot';
import { NAV_TEXT } from './texts';
import { RouteTransition } from './RouteTransition';
import { ShortcutsHost } from './ShortcutsHost';
import { Sidebar } from './Sidebar';
import { TAB_BAR_HEIGHT } from './tabs';
import { TitleBar } from './TitleBar';
import { holdKeysFor } from './typeAhead';
import { useUpdateChecks } from './updateChecks';
import { welcomeOnStart } from '@/screens/onboarding/autoOpen';
import { useOnboardingStore } from '@/screens/onboarding/store';
import { InstallCard, UpdateCard } from '@/screens/onboarding/Cards';
import { ImportNotice } from '@/screens/settings/ImportNotice';
import { isRoute, type AppHref } from '@/routes';

// The welcome's code loads apart from the first screen's, only when it opens.
const Welcome = lazy(() => import('@/screens/onboarding/Welcome').then((m) => ({ default: m.Welcome })));

export const SIDEBAR_COLLAPSED_KEY = 'sidebar-collapsed';
export const SIDEBAR_WIDTH_KEY = 'sidebar-width';

// Through the theme's own subscription: the variables written on a change must resolve the new preference.
export const useOsDark = () => useSyncExternalStore(subscribeSystemDark, systemIsDark, () => false);

export const useAppFonts = () => true;

let guardsInstalled = false;
function installPageGuards() {
  if (guardsInstalled || !hasDom) return;
  guardsInstalled = true;
  // The page itself never scrolls or bounces: a wheel that nothing under it can take is dropped.
  const overflowOf = (el: Element) => {
    const cs = getComputedStyle(el);
    return { x: cs.overflowX, y: cs.overflowY };
  };
  addWindowListener(
    'wheel',
    (e: WheelEvent) => {
      if (e.ctrlKey) return;
      const target = e.target as Element | null;
      if (!wheelHasNowhereToGo(target, e.deltaX, e.deltaY, overflowOf)) return;
      e.preventDefault();
      // A layer that floats over a scroller (a side column, a floating button) is not inside it: the turn goes
      // to the scroller under the pointer.
      const layer = target?.closest?.('[data-wheel-through]');
      if (!layer) return;
      const below = document.elementsFromPoint(e.clientX, e.clientY).find((el) => !layer.contains(el));
      const scroller = below ? wheelScroller(below, e.deltaX, e.deltaY, overflowOf) : null;
      if (!scroller) return;
      const unit = e.deltaMode === 1 ? 40 : e.deltaMode === 2 ? scroller.clientHeight : 1;
      scroller.scrollBy({ left: e.deltaX * unit, top: e.deltaY * unit });
    },
    { passive: false },
  );
  addWindowListener('keydown', followLinkOnEnter, { capture: true });
  installFocusKeeper();
  if (navigator.maxTouchPoints > 0) addWindowListener('gesturestart', (e: Event) => e.preventDefault(), { passive: false });
}

const focusContent = () => {
  if (hasDom) document.getElementById(CONTENT_ID)?.focus();
};

/** The first Tab stop of the page: hidden until focused, it moves focus to the shown screen's title (else its content). */
function SkipLink() {
  const { locale } = useUi();
  return (
    <Pressable
      role="link"
      {...({ href: `#${CONTENT_ID}` } as object)}
      onPress={(e) => {
        e.preventDefault?.();
        if (hasDom && !focusShownHeading()) focusContent();
      }}
      style={styles.skip}
      {...dataSet({ skipLink: '' })}
    >
      <Text style={styles.skipText}>{t(NAV_TEXT, locale).skipToContent}</Text>
    </Pressable>
  );
}

const Chrome = memo(function Chrome() {
  const { tier } = useBreakpoint();
  const insets = useSafeAreaInsets();
  const theme = useAppStore((s) => s.settings.theme);
  const mobile = tier === 'mobile';
  const tablet = tier === 'tablet';
  const [collapsedPref, setCollapsedPref] = useState(() => readLocal(SIDEBAR_COLLAPSED_KEY) === '1');
  const [width, setWidth] = useState(() => storedSidebarWidth(readLocal(SIDEBAR_WIDTH_KEY)));
  const [drawerAt, setDrawerAt] = useState<string | null>(null);
  const collapsed = tablet || collapsedPref;
  // The address as the drawer last drew it: the chrome itself does not follow the route, so a switch
  // draws only what shows it.
  const drawerPath = useRef<string | null>(null);
  // Stable across route changes, so the title bar and the shortcut host need not redraw for them.
  const live = useRef({ tablet });
  live.current = { tablet };
  const toggle = useCallback(() => {
    const { tablet: onTablet } = live.current;
    const at = drawerPath.current;
    if (onTablet) setDrawerAt((open) => (open === at ? null : at));
    else
      setCollapsedPref((c) => {
        writeLocal(SIDEBAR_COLLAPSED_KEY, c ? '0' : '1');
        return !c;
      });
  }, []);
  const onResize = useCallback((w: number) => {
    const v = clampSidebarWidth(w);
    setWidth(v);
    writeLocal(SIDEBAR_WIDTH_KEY, String(v));
  }, []);
  const closeDrawer = useCallback(() => setDrawerAt(null), []);
  // The floating cards' reported heights: the content is padded so nothing stays behind them.
  const [installSpace, setInstallSpace] = useState(0);
  const [updateSpace, setUpdateSpace] = useState(0);
  const cardSpace = installSpace + updateSpace;
  return (
    <>
      <StatusBar style={resolveTheme(theme) === 'light' ? 'dark' : 'light'} />
      <View style={styles.rail} {...dataSet({ tier })}>
        <SkipLink />
        {mobile ? (
          <>
            <MobileTopBar />
            <CreateMenuSheet />
          </>
        ) : null}
        <View style={mobile ? [styles.bodyMobile, { marginTop: -MOBILE_BAR_OVERLAP }] : styles.body}>
          {!mobile ? <Sidebar collapsed={collapsed} width={width} onResize={tablet ? undefined : onResize} /> : null}
          <View style={[styles.main, !mobile && styles.canvas]}>
            {!mobile ? <TitleBar onToggle={toggle} railCollapsed={collapsed} /> : null}
            <ImportNotice onDismissed={focusContent} topInset={mobile ? MOBILE_BAR_OVERLAP : 0} />
            <View role="main" nativeID={CONTENT_ID} tabIndex={-1} style={[styles.fill, cardSpace > 0 && { paddingBottom: cardSpace }]}>
              <KeyboardAvoidingView style={styles.fill} keyboardVerticalOffset={MOBILE_TOP_BAR_HEIGHT - MOBILE_BAR_OVERLAP + insets.top}>
                <RouteTransition>
                  <OverlaySlot />
                </RouteTransition>
              </KeyboardAvoidingView>
            </View>
          </View>
        </View>
        {mobile ? <BottomTabBar /> : null}
        <InstallCard isMobile={mobile} onReserve={setInstallSpace} />
        <UpdateCard isMobile={mobile} onReserve={setUpdateSpace} />
        {tablet ? <TabletDrawer at={drawerAt} path={drawerPath} onClose={closeDrawer} /> : null}
        <RootCoach />
        <CommandPalette />
        <ShortcutsHost onToggleSidebar={mobile ? undefined : toggle} />
        <GoogleAutoPull />
      </View>
      <BootSplash />
    </>
  );
});

/** The tablet's sidebar over the content, open while the address is the one it was opened at. */
function TabletDrawer({ at, path, onClose }: { at: string | null; path: RefObject<string | null>; onClose: () => void }) {
  const now = usePathname();
  path.current = now;
  if (at !== now) return null;
  return (
    <>
      <Pressable aria-hidden style={styles.drawerBackdrop} onPress={onClose} {...dataSet({ shortcutsBlock: '' })} />
      <RevealView fromX={-24} duration={180} style={styles.drawer}>
        <Sidebar overlay onNavigate={onClose} />
      </RevealView>
    </>
  );
}

function Providers({ children }: { children: React.ReactNode }) {
  const router = useRouter();
  const locale = useAppStore((s) => s.locale);
  const theme = useAppStore((s) => s.settings.theme);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const uiScale = useDevicePrefs((s) => s.uiScale);
  const timeFormat = useDevicePrefs((s) => s.timeFormat);
  const { tier } = useBreakpoint();
  const insets = useSafeAreaInsets();
  const navigate = useCallback(
    (href: AppHref) => {
      holdKeysFor(href);
      router.push(href);
    },
    [router],
  );
  const replace = useCallback((href: AppHref) => router.replace(href), [router]);
  const goBack = useCallback(() => {
    if (!router.canGoBack()) return false;
    router.back();
    return true;
  }, [router]);
  return (
    <UiProvider locale={locale} theme={theme} uiScale={uiScale} timeFormat={timeFormat} dayStartHour={dayStartHour} isMobile={tier === 'mobile'}
      bottomBar={tier === 'mobile' ? TAB_BAR_HEIGHT + insets.bottom : 0} navigate={navigate} replace={replace} goBack={goBack}>
      <OverlayScopeProvider value={CoachScope}>{children}</OverlayScopeProvider>
    </UiProvider>
  );
}

function Shell() {
  const ready = useAppStore((s) => s.ready);
  const dbError = useAppStore((s) => s.dbError);
  const dbErrorDetail = useAppStore((s) => s.dbErrorDetail);
  const locale = useAppStore((s) => s.locale);
  const theme = useAppStore((s) => s.settings.theme);
  const font = useDevicePrefs((s) => s.font);
  const uiScale = useDevicePrefs((s) => s.uiScale);
  const osDark = useOsDark();
  const path = usePathname();
  const win = useWindowDimensions();
  const welcomeOpen = useOnboardingStore((s) => s.welcomeOpen);
  // Asked once per page load, as soon as the store is ready.
  const autoWelcome = useMemo(() => {
    if (!ready) return false;
    const s = useAppStore.getState();
    return welcomeOnStart({ path, goalCount: s.goals.length, taskCount: s.tasks.length });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ready]);
  const autoHandled = useRef(false);
  useLayoutEffect(() => {
    if (!autoWelcome || autoHandled.current) return;
    autoHandled.current = true;
    useOnboardingStore.getState().openWelcome();
  }, [autoWelcome]);
  useUpdateChecks();
  useEffect(() => void applyThemeVariables(theme), [theme, osDark]);
  // The index page paints its splash in the last chosen theme's canvas before the app has run; with the system
  // theme it follows the system's preference itself.
  useEffect(() => {
    if (ready) writeLocal(BOOT_CANVAS_KEY, theme === 'system' ? '' : surfacesFor(theme).surface.canvas);
  }, [ready, theme]);
  useEffect(() => applyFontVariables(font), [font]);
  // Screen readers pick their voice by the document's language.
  useEffect(() => {
    if (hasDom) document.documentElement.lang = locale;
  }, [locale]);
  // After the first, a title is set once the page is idle: written in a route switch's own turn, it
  // cost the switch's frame some 12 ms in one engine, and nothing reads it before the screen shows.
  const titled = useRef(false);
  useEffect(() => {
    if (!ready || !hasDom) return;
    const title = screenTitle(path, locale);
    const set = () => {
      document.title = title;
      titled.current = true;
    };
    if (!titled.current) return void set();
    return whenIdle(set, 500, 50);
  }, [ready, path, locale]);
  useEffect(installPageGuards, []);
  // The other tab screens' code loads while the page is idle after the first screen, then their forms'
  // and details', so that a first switch or a first "New task" does not wait for its chunk (a screen that
  // waits shows its fallback, and then stays on it for at least the 300 ms that React holds one). The
  // schedule's comes first: it is the largest, and it builds its first week's rows once it is in.
  useEffect(() => {
    if (!ready || !hasDom) return;
    const loads: (() => Promise<unknown>)[] = [
      () => import('../../app/schedule'),
      () => import('../../app/tasks'),
      () => Promise.all([import('../../app/tasks/new'), import('../../app/tasks/[id]')]),
      () => import('../../app/habits'), () => import('../../app/goals'), () => import('../../app/today'),
      () => Promise.all([import('../../app/goals/new'), import('../../app/goals/[id]'), import('../../app/habits/new'), import('../../app/habits/[id]')]),
    ];
    let live = true;
    // One step an idle period, each parsed apart from the others; only after the page's load event,
    // which a script added before it would hold back.
    const next = () => {
      const load = loads.shift();
      if (!live || !load) return;
      // Where the engine has no idle callbacks (WebKitGTK), half a second apart: a chunk's parse is short.
      whenIdle(() => void load().catch(() => undefined).then(next), 5000, 500);
    };
    if (document.readyState === 'complete') next();
    else window.addEventListener('load', next, { once: true });
    return () => {
      live = false;
      window.removeEventListener('load', next);
    };
  }, [ready]);
  // Account and automatic sync start once the store is ready; their code loads apart from the first screen's.
  useEffect(() => {
    if (!ready) return;
    let stop: (() => void) | null = null;
    let live = true;
    // The account module restores the session when it loads, so the signed-in user is known on every route.
    void Promise.all([import('@/auth'), import('@/sync/app')])
      .then(([, m]) => {
        if (live) stop = m.startSyncInApp();
      })
      .catch((e) => console.warn('[sync] could not start', e instanceof Error ? e.message : e));
    return () => {
      live = false;
      stop?.();
    };
  }, [ready]);
  // Reminders arm once the store is ready; a tapped reminder opens its screen. Their code loads apart
  // from the first screen's.
  useEffect(() => {
    if (!ready) return;
    let stop: (() => void) | null = null;
    let live = true;
    void Promise.all([import('@/reminders/loop'), import('@/reminders/notifications'), import('@/reminders/push')])
      .then(([loop, n, push]) => {
        if (!live) return;
        const stops = [loop.startNotificationReconcile(), n.notificationAdapter.listenForTaps((url) => void (isRoute(url) && appRouter.push(url))), push.startPushTokenSync()];
        stop = () => stops.forEach((f) => f());
      })
      .catch((e) => console.warn('[notifications] could not start', e instanceof Error ? e.message : e));
    return () => {
      live = false;
      stop?.();
    };
  }, [ready]);
  // The scale lives on the device; the store's settings carry it for the screens that read it there.
  useLayoutEffect(() => {
    if (!ready) return;
    const s = useAppStore.getState();
    if (s.settings.uiScale !== uiScale) useAppStore.setState({ settings: { ...s.settings, uiScale } });
  }, [ready, uiScale]);

  if (dbError) {
    return (
      <View style={styles.fill}>
        <DbErrorScreen kind={dbError} detail={dbErrorDetail} locale={locale} />
      </View>
    );
  }
  if (!ready) return null;
  const showWelcome = welcomeOpen || (autoWelcome && !autoHandled.current);
  return (
    <View style={[{ width: win.width / uiScale, height: win.height / uiScale }, webStyle({ zoom: uiScale })]} {...dataSet({ uiScale: String(uiScale) })}>
      {/* No gesture library root: no screen uses one, and it would load it and the animation
          library (a sixth of the first scripts) before the first paint. */}
      <SafeAreaProvider style={styles.fill}>
        {showWelcome ? (
          <Suspense fallback={null}>
            <Welcome />
            <BootSplash />
          </Suspense>
        ) : (
          <Chrome />
        )}
      </SafeAreaProvider>
      <LiveRegion />
    </View>
  );
}

export function RootLayout() {
  return (
    <Navigator>
      <Providers>
        <Shell />
      </Providers>
    </Navigator>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  rail: { flex: 1, backgroundColor: Surface.rail, overflow: 'hidden' },
  body: { flex: 1, flexDirection: 'row', minHeight: 0 },
  bodyMobile: { flex: 1, flexDirection: 'column', minHeight: 0 },
  main: { flex: 1, minWidth: 0, minHeight: 0 },
  canvas: { backgroundColor: Surface.canvas },
  skip: { position: 'absolute', top: 8, left: 8, zIndex: 1000, paddingHorizontal: 14, paddingVertical: 8, borderRadius: 8, backgroundColor: AccentColor },
  skipText: { ...Typography.bodyMed, color: OnAccentColor },
  drawerBackdrop: { position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: 'rgba(0,0,0,0.45)', zIndex: 40 },
  drawer: { position: 'absolute', top: 0, bottom: 0, left: 0, width: SidebarWidth.expanded, zIndex: 41 },
});
