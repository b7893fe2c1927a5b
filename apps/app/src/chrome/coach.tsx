// The guided tour in the interface: screens name the elements the tour points at; the runtime follows
// the run (navigates to each step's route, notices when a step is done, pauses when the user wanders
// off, skips a target that never shows) and each coach layer draws the highlight and the bubble in the
// scope (root, a dialog or an overlay route) that holds the element.
import { createContext, forwardRef, useContext, useEffect, useId, useLayoutEffect, useRef, useState, type ComponentProps, type ReactNode, type RefObject } from 'react';
import { Animated, Pressable, StyleSheet, Text, View, useWindowDimensions } from 'react-native';
import { Icon, RevealView, useReducedMotion, useUi } from '@/components';
import { dataSet, webStyle, pageElement } from '@/components/web';
import { fill, t } from '@/i18n';
import { hasDom } from '@/platform/env';
import { AccentColor, BUBBLE_H, OnAccentColor, placeBubble, Radius, Scrim, Shadow, Spring, Surface, TextColor, Typography } from '@/theme';
import { sectionProgress, type Shell, type TourStep } from '@/tour/engine';
import { STEPS } from '@/tour/steps';
import { useTourStore, type TargetHandle, type TargetRect } from '@/tour/store';
import { currentSnapshot } from '@/tour/start';
import { TOUR_COPY } from '@/tour/texts';
import { useBreakpoint } from './breakpoint';

export type { TargetRect };
export { useTourStepId } from '@/tour/store';

export const HIGHLIGHT_MARGIN = 6;
export const TAB_BAR_H = 58;

const CoachHost = createContext<string>('root');
/** The window's safe-area insets, handed down by the root runtime (the layers dock the bubble by them). */
export const CoachInsets = createContext({ top: 0, bottom: 0 });

function elementOf(ref: RefObject<unknown>): HTMLElement | null {
  const el = ref.current as HTMLElement | null;
  return el && typeof el.getBoundingClientRect === 'function' ? el : null;
}

// The element each scope's content sits in, by scope id. A target belongs to the innermost scope
// around its element, wherever the component that registers it sits (a form registers the fields of
// the dialog it renders).
const scopeBoxes = new Map<HTMLElement, string>();

function hostOf(el: HTMLElement, fallback: string): string {
  for (let n = el.parentElement; n; n = n.parentElement) {
    const id = scopeBoxes.get(n);
    if (id) return id;
  }
  return scopeBoxes.size ? 'root' : fallback;
}

/** Registers the view the returned ref is attached to as the tour target `id` while mounted and enabled. */
export function useCoachTarget<T = View>(id: string | null | undefined, enabled = true, _scrollRef?: RefObject<unknown>) {
  const ref = useRef<T | null>(null);
  const contextHost = useContext(CoachHost);
  useEffect(() => {
    if (!id || !enabled) return;
    // The element names the target it stands for, so the page shows what the tour can point at.
    let marked: HTMLElement | null = null;
    const mark = () => {
      const el = elementOf(ref);
      if (el && el.dataset.tourTarget !== id) el.dataset.tourTarget = id;
      if (el) marked = el;
      return el;
    };
    mark();
    const handle: TargetHandle = {
      get hostId() {
        const el = elementOf(ref);
        return el ? hostOf(el, contextHost) : contextHost;
      },
      measure: () => {
        const el = mark();
        if (!el) return null;
        const r = el.getBoundingClientRect();
        return r.width > 0 && r.height > 0 ? { x: r.left, y: r.top, width: r.width, height: r.height } : null;
      },
      reveal: (block) => elementOf(ref)?.scrollIntoView?.({ block, inline: 'nearest' }),
    };
    useTourStore.getState().register(id, handle);
    return () => {
      if (marked?.dataset.tourTarget === id) delete marked.dataset.tourTarget;
      useTourStore.getState().unregister(id, handle);
    };
  }, [id, enabled, contextHost]);
  return ref;
}

/** While `active`, the screen is still loading what its targets sit in: the tour does not count them as missing. */
export function useCoachHold(active: boolean) {
  useEffect(() => (active ? useTourStore.getState().holdLoading() : undefined), [active]);
}

export const CoachView = forwardRef<View, ComponentProps<typeof View> & { target: string | null | undefined; enabled?: boolean; scrollRef?: RefObject<unknown> }>(
  function CoachView({ target, enabled = true, scrollRef, ...rest }, forwarded) {
    const ref = useCoachTarget<View>(target, enabled, scrollRef);
    return (
      <View
        {...rest}
        ref={(node) => {
          ref.current = node;
          if (typeof forwarded === 'function') forwarded(node);
          else if (forwarded) forwarded.current = node;
        }}
      />
    );
  },
);

/** Gives its content a highlight layer of its own (sheets, dialogs, overlay routes). */
export function CoachScope({ children }: { children: ReactNode }) {
  const id = useId();
  const marker = useRef<View>(null);
  useLayoutEffect(() => {
    const box = pageElement(marker.current)?.parentElement;
    if (!box) return;
    scopeBoxes.set(box, id);
    return () => void scopeBoxes.delete(box);
  }, [id]);
  return (
    <CoachHost.Provider value={id}>
      <View ref={marker} style={styles.marker} aria-hidden />
      {children}
      <CoachLayer hostId={id} />
    </CoachHost.Provider>
  );
}

/** Placed inside a view: the tour's bubble stays off that view where it has room to. */
export const TourKeep = () => <View {...dataSet({ tourKeep: '' })} style={styles.marker} aria-hidden />;

/** Which route set the tour's steps follow. */
export function useShell(): Shell {
  const { tier } = useBreakpoint();
  return tier !== 'mobile' && hasDom ? 'desktop' : 'mobile';
}

const stepOf = (id: string | undefined): TourStep | null => (id ? (STEPS.find((s) => s.id === id) ?? null) : null);

/** The running step, or null while no run is running. */
export function useRunningStep(): TourStep | null {
  const stepId = useTourStore((s) => (s.run?.status === 'running' ? s.run.stepId : undefined));
  return stepOf(stepId);
}

// Escape inside a bubble pauses the tour. Listening on the window's capture phase from the start puts
// this listener ahead of the dialogs' focus traps, which would otherwise close the dialog around it.
let escapeInstalled = false;
/** Set by that pause: the pill that comes up takes focus, so the keyboard user is on the way back in. */
export const pillTakesFocus = { next: false };
function installBubbleEscape() {
  if (escapeInstalled || !hasDom) return;
  escapeInstalled = true;
  window.addEventListener(
    'keydown',
    (e) => {
      if (e.key !== 'Escape' || e.isComposing) return;
      const inBubble = (e.target as Element | null)?.closest?.('[data-tour-bubble]');
      if (!inBubble) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      pillTakesFocus.next = useTourStore.getState().run?.status === 'running';
      useTourStore.getState().pause();
    },
    true,
  );
}

/** Where a layer sits in the window and how much it is zoomed, so window rectangles map into it. */
interface Frame {
  x: number;
  y: number;
  scale: number;
  /** The layer's size, and whether its scope cuts off what reaches outside it (a dialog's rounded box). */
  w: number;
  h: number;
  clips: boolean;
}

function useFrame(ref: RefObject<View | null>): Frame {
  const [frame, setFrame] = useState<Frame>({ x: 0, y: 0, scale: 1, w: 0, h: 0, clips: false });
  // Measured after every render and while the step shows: a dialog that is still growing in moves the
  // layer after its first measurement.
  useLayoutEffect(() => {
    const read = () => {
      const el = pageElement(ref.current);
      if (!el || typeof el.getBoundingClientRect !== 'function') return;
      const r = el.getBoundingClientRect();
      const scale = el.offsetWidth > 0 ? r.width / el.offsetWidth || 1 : 1;
      const box = el.parentElement;
      const clips = !!box && getComputedStyle(box).overflow !== 'visible';
      const [w, h] = [el.offsetWidth, el.offsetHeight];
      setFrame((f) => (f.x === r.left && f.y === r.top && f.scale === scale && f.w === w && f.h === h && f.clips === clips ? f : { x: r.left, y: r.top, scale, w, h, clips }));
    };
    read();
    const timer = setInterval(read, 400);
    return () => clearInterval(timer);
  }, [ref]);
  return frame;
}

type Box = { x: number; y: number; w: number; h: number };

/** The hole cut to the window, so a target that touches an edge keeps its whole ring on screen. */
function inWindow(b: Box, winW: number, winH: number): Box {
  const x = Math.max(0, b.x);
  const y = Math.max(0, b.y);
  return { x, y, w: Math.max(0, Math.min(winW, b.x + b.w) - x), h: Math.max(0, Math.min(winH, b.y + b.h) - y) };
}

const overlaps = (a: Box, b: Box) => Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x) > 0 && Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y) > 0;

const sameBoxes = (a: readonly Box[], b: readonly Box[]) =>
  a.length === b.length && a.every((r, i) => r.x === b[i].x && r.y === b[i].y && r.w === b[i].w && r.h === b[i].h);

/**
 * What the bubble must leave in sight besides the target, in window pixels: every open layer that does not hold the
 * target (a dialog, sheet, drop-down panel or menu; the first three leave a shortcuts mark inside their box) and the
 * fields the step's text names.
 */
function keepClearBoxes(step: TourStep): Box[] {
  const target = step.target ? document.querySelector(`[data-tour-target="${step.target}"]`) : null;
  const out: Box[] = [];
  const add = (el: Element) => {
    const r = el.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) out.push({ x: r.left, y: r.top, w: r.width, h: r.height });
  };
  const layers = new Set<Element>();
  document.querySelectorAll('[data-shortcuts-block]').forEach((m) => m.parentElement && layers.add(m.parentElement));
  document.querySelectorAll('[role="alertdialog"], [role="menu"], [role="listbox"]').forEach((el) => layers.add(el));
  for (const layer of Array.from(layers)) {
    if ((target && layer.contains(target)) || layer.closest('[data-tour-bubble]')) continue;
    // A drop-down's holder draws no box of its own; its panel does.
    if (getComputedStyle(layer).display === 'contents') {
      for (const child of Array.from(layer.children)) if (!child.hasAttribute('data-shortcuts-block')) add(child);
    } else add(layer);
  }
  for (const id of step.keepClear ?? []) document.querySelectorAll(`[data-tour-target="${id}"]`).forEach(add);
  return out;
}

/**
 * What the bubble stays off when it has room to: a screen's view switches and the cards marked for it (Today's first
 * steps), neither holding the target nor inside it.
 */
function roomBoxes(step: TourStep): Box[] {
  const target = step.target ? document.querySelector(`[data-tour-target="${step.target}"]`) : null;
  const out: Box[] = [];
  const marked = Array.from(document.querySelectorAll('[data-tour-keep]'), (m) => m.parentElement);
  [...Array.from(document.querySelectorAll('[role="tablist"]')), ...marked].forEach((el) => {
    if (!el) return;
    if (target && (el.contains(target) || target.contains(el))) return;
    if (el.closest('[data-tour-bubble], [aria-hidden="true"]')) return;
    const r = el.getBoundingClientRect();
    if (r.width > 0 && r.height > 0) out.push({ x: r.left, y: r.top, w: r.width, h: r.height });
  });
  return out;
}

interface Keep {
  /** Kept clear whatever it costs. */
  must: Box[];
  /** Kept clear while the whole bubble finds a place. */
  room: Box[];
}

/** The step's keep-clear boxes, measured again whenever the page changes (a list opens, a dialog comes up). */
function useKeepClear(step: TourStep): Keep {
  const [boxes, setBoxes] = useState<Keep>({ must: [], room: [] });
  useEffect(() => {
    if (!hasDom) return;
    let raf: number | null = null;
    const read = () => {
      raf = null;
      const now = { must: keepClearBoxes(step), room: roomBoxes(step) };
      setBoxes((was) => (sameBoxes(was.must, now.must) && sameBoxes(was.room, now.room) ? was : now));
    };
    const soon = () => {
      if (raf === null) raf = requestAnimationFrame(read);
    };
    read();
    const watch = new MutationObserver(soon);
    watch.observe(document.body, { childList: true, subtree: true });
    // Layers that slide or grow in and scrolled content change no nodes.
    const timer = setInterval(soon, 250);
    window.addEventListener('scroll', soon, true);
    window.addEventListener('resize', soon);
    return () => {
      watch.disconnect();
      clearInterval(timer);
      window.removeEventListener('scroll', soon, true);
      window.removeEventListener('resize', soon);
      if (raf !== null) cancelAnimationFrame(raf);
    };
  }, [step]);
  return boxes;
}

type Mode = 'show' | 'do' | 'form';
function modeOf(step: TourStep): Mode {
  if (step.kind === 'show') return step.group ? 'form' : 'show';
  const waits = step.until.type === 'created' || step.until.type === 'updated';
  return step.group && waits ? 'form' : 'do';
}

/** The layer a running tour draws into: the spotlight around the target and the bubble. */
export function CoachLayer({ hostId }: { hostId: string }) {
  const step = useRunningStep();
  const shown = useTourStore((s) => s.shown);
  const mine = !!step && (step.target ? shown?.hostId === hostId && shown.stepId === step.id : hostId === 'root');
  if (!mine || !step) return null;
  return <DrawnStep step={step} rect={step.target ? shown!.rect : null} root={hostId === 'root'} />;
}

function DrawnStep({ step, rect, root }: { step: TourStep; rect: TargetRect | null; root: boolean }) {
  const ref = useRef<View>(null);
  const win = useWindowDimensions();
  const insets = useContext(CoachInsets);
  const shell = useShell();
  const frame = useFrame(ref);
  // The bubble's whole height and how much its compact form saves, both from its last whole layout.
  // A new step is first laid out whole: what the last step's compact form saved says nothing of this one's text.
  const [sized, setSize] = useState({ stepId: step.id, full: BUBBLE_H, cut: 0 });
  const size = sized.stepId === step.id ? sized : { ...sized, cut: 0 };
  const keep = useKeepClear(step);
  const s = frame.scale;
  // Everything below is in the layer's own units: the window's rectangle moved to the layer and unzoomed.
  const winW = win.width / s;
  const winH = win.height / s;
  const hole = rect
    ? inWindow({ x: rect.x / s - HIGHLIGHT_MARGIN, y: rect.y / s - HIGHLIGHT_MARGIN, w: rect.width / s + 2 * HIGHLIGHT_MARGIN, h: rect.height / s + 2 * HIGHLIGHT_MARGIN }, winW, winH)
    : null;
  const unzoom = (b: Box) => ({ x: b.x / s, y: b.y / s, w: b.w / s, h: b.h / s });
  const avoid = keep.must.map(unzoom);
  const ox = frame.x / s;
  const oy = frame.y / s;
  const compactH = size.cut > 0 ? size.full - size.cut : undefined;
  const placing = {
    winW,
    winH,
    hole,
    bubbleH: size.full,
    compactH,
    shell,
    dockTop: insets.top + 16,
    dockBottom: insets.bottom + 8 + (root && shell === 'mobile' ? TAB_BAR_H : 0),
    preferTop: !root,
  };
  let inWin = placeBubble({ ...placing, avoid });
  // The switches and cards around the target are left in sight where the desktop has room for the whole bubble.
  if (shell === 'desktop' && keep.room.length) {
    const all = [...(hole ? [hole] : []), ...avoid, ...keep.room.map(unzoom)];
    const roomy = placeBubble({ ...placing, avoid: all.slice(hole ? 1 : 0) });
    const h = roomy.compact && compactH ? compactH : size.full;
    const box = { x: roomy.left, y: 'top' in roomy ? roomy.top : winH - roomy.bottom - h, w: roomy.width, h };
    if ((!roomy.compact || inWin.compact) && all.every((b) => !overlaps(box, b))) inWin = roomy;
  }
  let compact = !!inWin.compact;
  const heightOf = (p: { compact?: true }) => (p.compact && compactH ? compactH : size.full);
  const winTop = 'top' in inWin ? inWin.top : winH - inWin.bottom - heightOf(inWin);
  let bubbleStyle = { left: inWin.left - ox, width: inWin.width, top: winTop - oy };
  // A scope that cuts off what reaches outside it gets the bubble placed inside its own box.
  const outside = bubbleStyle.left < 0 || bubbleStyle.top < 0 || bubbleStyle.left + inWin.width > frame.w || bubbleStyle.top + heightOf(inWin) > frame.h;
  if (frame.clips && frame.w > 0 && outside) {
    const local = placeBubble({
      winW: frame.w,
      winH: frame.h,
      hole: hole && { ...hole, x: hole.x - ox, y: hole.y - oy },
      avoid: avoid.map((b) => ({ ...b, x: b.x - ox, y: b.y - oy })),
      bubbleH: size.full,
      compactH,
      shell,
      dockTop: 16,
      dockBottom: 8,
      preferTop: true,
    });
    compact = !!local.compact;
    bubbleStyle = { left: local.left, width: local.width, top: 'top' in local ? local.top : frame.h - local.bottom - heightOf(local) };
  }
  const stepId = step.id;
  const onSize = (full: number, cut: number) => setSize((was) => (was.stepId === stepId && was.full === full && was.cut === cut ? was : { stepId, full, cut }));
  const mode = modeOf(step);
  const catchTouches = mode !== 'form';
  return (
    <View ref={ref} pointerEvents="box-none" style={styles.layer} {...dataSet({ tourLayer: root ? 'root' : 'scope' })}>
      {hole ? (
        <>
          <Panes hole={{ ...hole, x: hole.x - ox, y: hole.y - oy }} winW={winW} winH={winH} ox={ox} oy={oy} catchTouches={catchTouches} coverHole={mode === 'show'} />
          <Ring hole={{ ...hole, x: hole.x - ox, y: hole.y - oy }} stepId={step.id} target={step.target} />
        </>
      ) : (
        <View style={[styles.fixedFill, { left: -ox, top: -oy, width: winW, height: winH, backgroundColor: Scrim }]} />
      )}
      <Bubble step={step} style={bubbleStyle} compact={compact} onSize={onSize} />
    </View>
  );
}

function Panes({ hole, winW, winH, ox, oy, catchTouches, coverHole }: { hole: { x: number; y: number; w: number; h: number }; winW: number; winH: number; ox: number; oy: number; catchTouches: boolean; coverHole: boolean }) {
  const pe = catchTouches ? 'auto' : 'none';
  const left = -ox;
  const top = -oy;
  const panes = [
    { left, top, width: winW, height: Math.max(0, hole.y - top) },
    { left, top: hole.y + hole.h, width: winW, height: Math.max(0, top + winH - hole.y - hole.h) },
    { left, top: hole.y, width: Math.max(0, hole.x - left), height: hole.h },
    { left: hole.x + hole.w, top: hole.y, width: Math.max(0, left + winW - hole.x - hole.w), height: hole.h },
  ];
  return (
    <>
      {panes.map((p, i) => (
        <View key={i} pointerEvents={pe} style={[styles.pane, p]} aria-hidden />
      ))}
      {coverHole ? <View pointerEvents="auto" style={[styles.pane, { left: hole.x, top: hole.y, width: hole.w, height: hole.h }]} aria-hidden {...dataSet({ tourCover: '' })} /> : null}
    </>
  );
}

function Ring({ hole, stepId, target }: { hole: { x: number; y: number; w: number; h: number }; stepId: string; target: string | null }) {
  const reduced = useReducedMotion();
  const v = useRef({ x: new Animated.Value(hole.x), y: new Animated.Value(hole.y), w: new Animated.Value(hole.w), h: new Animated.Value(hole.h) }).current;
  useEffect(() => {
    const to = { x: hole.x, y: hole.y, w: hole.w, h: hole.h };
    if (reduced) {
      (Object.keys(to) as (keyof typeof to)[]).forEach((k) => v[k].setValue(to[k]));
      return;
    }
    const anims = (Object.keys(to) as (keyof typeof to)[]).map((k) => Animated.spring(v[k], { toValue: to[k], ...Spring.snappy, useNativeDriver: false }));
    Animated.parallel(anims).start();
  }, [hole.x, hole.y, hole.w, hole.h, reduced, v]);
  return (
    <Animated.View
      pointerEvents="none"
      aria-hidden
      style={[styles.ring, { left: v.x, top: v.y, width: v.w, height: v.h }, webStyle({ boxShadow: `0 0 0 9999px ${Scrim}` })]}
      {...dataSet({ tourRing: stepId, tourFor: target ?? '' })}
    />
  );
}

const BODY_LINES = 2;

/** The bubble; `compact`, for a window with little room, drops the progress line and, above a two-line text, the title. */
function Bubble({ step, style, compact, onSize }: { step: TourStep; style: object; compact: boolean; onSize: (full: number, cut: number) => void }) {
  const { locale } = useUi();
  const copy = t(TOUR_COPY, locale);
  const shell = useShell();
  const run = useTourStore((s) => s.run);
  const [more, setMore] = useState(false);
  const primary = useRef<View>(null);
  const parts = useRef({ whole: 0, progress: 0, title: 0, body: 0, long: false });
  const finish = step.section === 'finish';
  const progress = run && !finish ? sectionProgress(run, STEPS, shell) : null;
  const [title, body] = copy.steps[step.id] ?? ['', ''];
  const act = (fn: 'complete' | 'skipStep' | 'skipSection') => useTourStore.getState()[fn](step.id, currentSnapshot(), shell);
  useEffect(() => setMore(false), [step.id]);
  // A step to read takes the focus on its Next button; a step to do leaves it with the page.
  useEffect(() => {
    if (!hasDom || step.kind !== 'show') return;
    const el = pageElement(primary.current);
    if (!el) return;
    el.focus({ preventScroll: true });
  }, [step.id, step.kind]);
  useEffect(installBubbleEscape, []);
  const lineH = styles.body.lineHeight ?? 20;
  // The compact bubble keeps the whole text, which ends in what to do: a text of more than two lines gives up the
  // title instead (it stays the bubble's name). Each part reports its layout, in no set order: the sizes are told
  // again after each.
  const measured = (part: 'whole' | 'progress' | 'title' | 'body' | null, height = 0) => {
    // Only a whole bubble tells its whole height; its parts keep their sizes in both forms.
    if (compact && part === 'whole') return;
    const m = parts.current;
    if (part) m[part] = height;
    m.long = m.body > BODY_LINES * lineH + 1;
    if (m.whole > 0) onSize(m.whole, (m.progress > 0 ? m.progress + 8 : 0) + (m.long ? m.title + 8 : 0));
  };
  // A part whose size stays the same from one step to the next reports no layout: the sizes are told for each step.
  useLayoutEffect(() => measured(null), [step.id]); // eslint-disable-line react-hooks/exhaustive-deps
  return (
    <RevealView
      fromScale={0.94}
      fromOpacity={0}
      duration={180}
      role="dialog"
      aria-label={title}
      onLayout={(e) => measured('whole', e.nativeEvent.layout.height)}
      style={[styles.bubble, style, webStyle({ boxShadow: Shadow.overlay })]}
      {...dataSet({ tourBubble: step.id, toastClear: '', ...(compact ? { tourCompact: '' } : {}) })}
    >
      {progress && !compact ? (
        <Text style={styles.progress} onLayout={(e) => measured('progress', e.nativeEvent.layout.height)}>
          {fill(copy.ui.progress, { section: copy.sections[step.section], index: progress.index, total: progress.total })}
        </Text>
      ) : null}
      {compact && parts.current.long ? null : (
        <Text role="heading" aria-level={2} style={styles.title} onLayout={(e) => measured('title', e.nativeEvent.layout.height)}>
          {title}
        </Text>
      )}
      <Text style={styles.body} aria-live="polite" onLayout={(e) => measured('body', e.nativeEvent.layout.height)}>
        {body}
      </Text>
      <View style={styles.actions}>
        {!finish ? (
          <>
            <TextButton label={copy.ui.skipStep} onPress={() => act('skipStep')} />
            <Pressable role="button" aria-label={copy.ui.more} aria-expanded={more} onPress={() => setMore((m) => !m)} style={styles.moreBtn}>
              <Icon name="more_horiz" size={22} color={TextColor.secondary} />
            </Pressable>
          </>
        ) : null}
        <View style={styles.spacer} />
        {step.kind === 'show' ? (
          <Pressable
            ref={primary}
            role="button"
            onPress={() => (finish ? useTourStore.getState().end() : act('complete'))}
            style={styles.primary}
            {...dataSet({ tourPrimary: '' })}
          >
            <Text style={styles.primaryText}>{finish ? copy.ui.finish : copy.ui.next}</Text>
          </Pressable>
        ) : null}
      </View>
      {/* Under the buttons, so Tab goes on from the more button into its options. */}
      {more ? (
        <View style={styles.options}>
          <TextButton label={copy.ui.skipSection} onPress={() => act('skipSection')} />
          <TextButton label={copy.ui.endTour} onPress={() => useTourStore.getState().end()} />
        </View>
      ) : null}
    </RevealView>
  );
}

function TextButton({ label, onPress }: { label: string; onPress: () => void }) {
  return (
    <Pressable role="button" onPress={onPress} style={styles.textBtn}>
      <Text style={styles.textBtnText}>{label}</Text>
    </Pressable>
  );
}

const styles = StyleSheet.create({
  marker: { display: 'none' },
  layer: { position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, zIndex: 100 },
  fixedFill: { position: 'absolute' },
  pane: { position: 'absolute' },
  ring: { position: 'absolute', borderWidth: 2, borderColor: AccentColor, borderRadius: Radius.card },
  bubble: { position: 'absolute', backgroundColor: Surface.elevated, borderRadius: Radius.card, padding: 16, gap: 8 },
  progress: { ...Typography.caption, color: TextColor.muted },
  title: { ...Typography.h2, color: TextColor.primary },
  body: { ...Typography.body, color: TextColor.secondary },
  options: { flexDirection: 'row', gap: 8, flexWrap: 'wrap' },
  actions: { flexDirection: 'row', alignItems: 'center', gap: 4 },
  spacer: { flex: 1 },
  textBtn: { minHeight: 44, paddingHorizontal: 10, justifyContent: 'center', borderRadius: 10 },
  textBtnText: { ...Typography.smallMed, color: TextColor.secondary },
  moreBtn: { width: 44, height: 44, alignItems: 'center', justifyContent: 'center', borderRadius: 10 },
  primary: { height: 44, paddingHorizontal: 20, borderRadius: 10, backgroundColor: AccentColor, alignItems: 'center', justifyContent: 'center' },
  primaryText: { ...Typography.bodyMed, fontWeight: '600', color: OnAccentColor },
});
