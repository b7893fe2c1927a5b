// The tour's runtime, mounted once by the root layout: it follows the run (navigates to each step's
// route, notices when a step is done, pauses when the user wanders off, skips a target that never
// shows, measures the highlighted element), draws the root coach layer, the paused pill and the start
// dialog.
import { useEffect, useRef } from 'react';
import { createPortal } from 'react-dom';
import { Pressable, StyleSheet, Text, View, useWindowDimensions } from 'react-native';
import { router, usePathname } from 'expo-router';
import { useSafeAreaInsets } from 'react-native-safe-area-context';
import { RevealView, useReducedMotion, useUi } from '@/components';
import { dataSet, pageElement, webStyle } from '@/components/web';
import { t } from '@/i18n';
import { hasDom } from '@/platform/env';
import { useAppStore } from '@/store';
import { AccentColor, Shadow, Surface, TextColor, toastEnter, Typography } from '@/theme';
import { advanceByRoute, capture, isAhead, isDone, isOnPath, normalizePath, reopensGroup, type Shell } from '@/tour/engine';
import { waitForMissing } from '@/tour/missingWait';
import { STEPS } from '@/tour/steps';
import { runStep, useTourStore } from '@/tour/store';
import { currentSnapshot } from '@/tour/start';
import { TOUR_COPY } from '@/tour/texts';
import { TourStart } from '@/tour/TourStart';
import { CoachInsets, CoachLayer, pillTakesFocus, TAB_BAR_H, useRunningStep, useShell } from './coach';
import { loadRouteCode, routeCodeIn } from './routeCode';

export const NAVIGATION_DELAY_MS = 450;
export const MEASURE_EVERY_MS = 400;
const SETTLE_MEASURES = 4;

const registeredIds = () => new Set(Object.keys(useTourStore.getState().targets));

/** The runtime: completion check, navigation, pause, missing targets and measuring. */
function useTourRuntime(shell: Shell) {
  const rawPath = usePathname();
  const at = normalizePath(rawPath ?? '/');
  const step = useRunningStep();
  const ctx = useTourStore((s) => s.run?.ctx);
  const route = step && ctx ? step.route(ctx, shell) : null;
  const targetLive = useTourStore((s) => (step?.target ? !!s.targets[step.target] : false));
  const targetsVersion = useTourStore((s) => s.targets);
  const pathRef = useRef(at);
  pathRef.current = at;
  // The path the running step began on. Going on by route needs a move away from it: a step that
  // begins on the screen of the step after it (the level card on Today, the period on Stats, then
  // the finish on Today) would otherwise be passed over before the tour had navigated to it.
  const began = useRef<{ id: string; path: string } | null>(null);
  if (!step) began.current = null;
  else if (began.current?.id !== step.id) began.current = { id: step.id, path: at };

  // Completion: whenever the step, shell or path changes, the targets change, or the app store does.
  useEffect(() => {
    if (!step) return;
    const check = () => {
      const { run, complete } = useTourStore.getState();
      if (!run || run.status !== 'running') return;
      const cur = runStep(run);
      if (!cur) return;
      const snap = currentSnapshot();
      const ids = registeredIds();
      if (isDone(cur, snap, run.baseline, run.ctx, ids)) complete(cur.id, snap, shell, capture(cur, snap, run.baseline));
      else if (began.current?.id === cur.id && began.current.path !== pathRef.current && advanceByRoute(run, STEPS, pathRef.current, shell, ids)) complete(cur.id, snap, shell);
    };
    check();
    return useAppStore.subscribe(check);
  }, [step, shell, at, targetsVersion]);

  // Navigation to the step's route, a moment after the step begins; its code loads meanwhile. A user quicker than
  // the delay may have moved on to the next step's screen (the create menu's pick opens the list, then the form,
  // whose fields register a moment later): taken back to the list, they would lose the form they opened.
  useEffect(() => {
    if (!step || !route) return;
    void loadRouteCode(route);
    const from = began.current?.path;
    const timer = setTimeout(() => {
      const run = useTourStore.getState().run;
      const movedOn = pathRef.current !== from && !!run && isAhead(run, STEPS, pathRef.current, shell);
      if (pathRef.current !== route && !movedOn) router.push(route);
    }, NAVIGATION_DELAY_MS);
    return () => clearTimeout(timer);
  }, [step, route, shell]);

  // Pause when the user goes somewhere off the tour's way.
  const firstPath = useRef(true);
  useEffect(() => {
    if (firstPath.current) {
      firstPath.current = false;
      return;
    }
    const { run, pause } = useTourStore.getState();
    if (run?.status === 'running' && !isOnPath(run, STEPS, at, shell)) pause();
  }, [at, shell]);

  // Missing targets.
  const seen = useRef<string | null>(null);
  // Steps sent back to their group's start for a target that never showed, since any target last showed: a second
  // time means the start could not open the dialog either, and the step is skipped instead of circling.
  const sentBack = useRef(new Set<string>());
  // A pause forgets that the target was seen: it went away because the user left the step's screen, not because the
  // step's dialog closed, and Continue must take the tour back to the same step rather than past it.
  if (!step) seen.current = null;
  useEffect(() => {
    if (!step?.target) return;
    const report = () => useTourStore.getState().missing(step.id, currentSnapshot(), shell);
    if (!route) return report();
    if (targetLive) {
      seen.current = step.id;
      sentBack.current.clear();
      return;
    }
    // A target that went away is given the same wait to come back: a busy page may mount its screen
    // anew (a list drawing its rows again) between two frames.
    const gone = seen.current === step.id;
    if (!gone && at !== route) return;
    // A target that never showed in a dialog that is not open (the user came back to the step, or reloaded)
    // goes back to the group's start, which opens it; otherwise the step is skipped.
    const skip = () => {
      const t2 = useTourStore.getState();
      if (t2.run?.stepId !== step.id || t2.targets[step.target!]) return;
      if (gone) return report();
      if (t2.run && !sentBack.current.has(step.id) && reopensGroup(t2.run, STEPS, shell, registeredIds())) {
        sentBack.current.add(step.id);
        return report();
      }
      console.warn(`[tour] step "${step.id}": target "${step.target}" never showed; the step is skipped`);
      t2.skipStep(step.id, currentSnapshot(), shell);
    };
    return waitForMissing({
      settled: () => routeCodeIn(route) && useTourStore.getState().loading === 0,
      watch: (changed) => {
        let live = true;
        void loadRouteCode(route).then(() => live && changed());
        const unsubscribe = useTourStore.subscribe((s, was) => s.loading !== was.loading && changed());
        return () => {
          live = false;
          unsubscribe();
        };
      },
      giveUp: skip,
    });
  }, [step, route, targetLive, at, shell]);

  // Measuring the target while it is registered.
  const win = useWindowDimensions();
  useEffect(() => {
    const { setShown } = useTourStore.getState();
    if (!step?.target || !targetLive) {
      setShown(null);
      return;
    }
    let first = true;
    // A screen that restores its remembered scroll offset after mounting can carry the target out of
    // view again: the first few measurements bring it back (a no-op while it is in view).
    let settling = SETTLE_MEASURES;
    let live = true;
    const measure = () => {
      if (!live) return;
      const st = useTourStore.getState();
      const handle = st.targets[step.target!];
      if (!handle || st.run?.stepId !== step.id) return;
      const rect = handle.measure();
      if (!rect) return st.setShown(null);
      if (first) {
        first = false;
        if (rect.y < 0 || rect.y + rect.height > (hasDom ? window.innerHeight : win.height)) {
          handle.reveal('center');
          return;
        }
        handle.reveal('nearest');
      } else if (settling > 0) {
        settling -= 1;
        handle.reveal('nearest');
      }
      st.setShown({ stepId: step.id, hostId: handle.hostId, rect });
    };
    measure();
    const timer = setInterval(measure, MEASURE_EVERY_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [step, targetLive, win.height]);
}

/** "Continue tour" while a run is paused. */
function PausedPill({ shell }: { shell: Shell }) {
  const paused = useTourStore((s) => s.run?.status === 'paused');
  const { locale, uiScale } = useUi();
  const insets = useSafeAreaInsets();
  const reduced = useReducedMotion();
  const resume = useRef<View>(null);
  useEffect(() => {
    if (!paused || !pillTakesFocus.next) return;
    pillTakesFocus.next = false;
    pageElement(resume.current)?.focus({ preventScroll: true });
  }, [paused]);
  if (!paused) return null;
  const copy = t(TOUR_COPY, locale).ui;
  const place = shell === 'mobile' ? [styles.pillMobile, { bottom: insets.bottom + TAB_BAR_H + 8 }] : styles.pillDesktop;
  const enter = reduced ? {} : toastEnter;
  // Drawn above every layer, the open form's too, and visited by Tab from inside one: a tour paused in a form
  // goes on from there.
  const pill = (
    <View pointerEvents="box-none" style={[place, webStyle({ position: 'fixed', zIndex: 300, zoom: uiScale > 0 ? uiScale : 1 })]} {...dataSet({ tourPill: '', toastClear: '', aboveLayers: '' })}>
      <RevealView {...enter} style={[styles.pill, webStyle({ boxShadow: Shadow.overlay })]}>
        <Pressable ref={resume} role="button" onPress={() => useTourStore.getState().resume()} style={styles.pillResume}>
          <Text style={styles.pillResumeText}>{copy.resume}</Text>
        </Pressable>
        <Pressable role="button" aria-label={copy.endTour} onPress={() => useTourStore.getState().end()} style={styles.pillClose}>
          <Text style={styles.pillCloseText} aria-hidden>
            {'\u00d7'}
          </Text>
        </Pressable>
      </RevealView>
    </View>
  );
  return hasDom ? createPortal(pill, document.body) : pill;
}

export function RootCoach() {
  const shell = useShell();
  const insets = useSafeAreaInsets();
  useTourRuntime(shell);
  return (
    <CoachInsets.Provider value={{ top: insets.top, bottom: insets.bottom }}>
      <CoachLayer hostId="root" />
      <PausedPill shell={shell} />
      <TourStart shell={shell} />
    </CoachInsets.Provider>
  );
}

const styles = StyleSheet.create({
  pillDesktop: { position: 'absolute', right: 24, bottom: 24, zIndex: 100 },
  pillMobile: { position: 'absolute', left: 0, right: 0, alignItems: 'center', zIndex: 100 },
  pill: { height: 44, borderRadius: 22, backgroundColor: Surface.elevated, flexDirection: 'row', alignItems: 'center', paddingLeft: 18, paddingRight: 4, gap: 4 },
  pillResume: { height: 44, justifyContent: 'center' },
  pillResumeText: { ...Typography.bodyMed, fontWeight: '600', color: AccentColor },
  pillClose: { width: 40, height: 40, borderRadius: 20, alignItems: 'center', justifyContent: 'center' },
  pillCloseText: { ...Typography.h2, color: TextColor.secondary },
});
