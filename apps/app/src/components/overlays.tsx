// The layers that float above a screen: Dialog, BottomSheet, DropdownLayer and the per-screen Toast.
// Dialogs and sheets are exposed as modal dialogs named by their label or title.
import { useCallback, useEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { Pressable, ScrollView, StyleSheet, Text, View, useWindowDimensions, type DimensionValue } from 'react-native';
import { t, type TextTable } from '@/i18n';
import { Border, FloatSurface, OverlaySurface, Scrim, Shadow, Spring, Surface, TextColor, Typography } from '@/theme';
import { announce } from './announce';
import { ModalLayer, useFocusTrap } from './focus';
import { RevealView } from './motion';
import { OverlayScope, useOnOpenedAgain, useScreenShown } from './overlayScope';
import { useThemeColors, useUi } from './UiContext';
import { dataSet, webStyle, pageElement } from './web';

const hasDom = typeof document !== 'undefined';

/** A hidden marker: while it exists the shortcut host treats a modal layer as open. */
export const ShortcutsBlock = () => <View {...dataSet({ shortcutsBlock: '' })} style={styles.hidden} aria-hidden />;

/** The press-outside area behind a layer: pressed by the pointer only, neither in the tab order nor read out. */
export function Backdrop({ onPress, style }: { onPress?: () => void; style?: object }) {
  return <Pressable accessible={false} focusable={false} tabIndex={-1} aria-hidden style={style ?? StyleSheet.absoluteFill} onPress={onPress} {...dataSet({ backdrop: '' })} />;
}

/** The UI scale as CSS zoom, for layers drawn outside the app's zoomed wrapper. */
function ZoomLayer({ children, center }: { children: ReactNode; center?: boolean }) {
  const { uiScale } = useUi();
  const win = useWindowDimensions();
  const zoom = uiScale > 0 ? uiScale : 1;
  // The window size divided by the zoom, in pixels: zoom scales absolute lengths in every engine,
  // while engines disagree on whether it scales percentages.
  const size = { width: win.width / zoom, height: win.height / zoom };
  return (
    <View pointerEvents="box-none" style={[styles.zoom, center && styles.center, webStyle({ zoom }), size]}>
      {children}
    </View>
  );
}

export interface DialogProps {
  visible: boolean;
  /** Without it neither the backdrop nor Escape closes the dialog; its content must offer the way out. */
  onDismiss?: () => void;
  /** What Escape does when it differs from onDismiss: a dialog the backdrop must not close still answers the key. */
  onEscape?: () => void;
  maxWidth?: number;
  maxHeight?: DimensionValue;
  sheet?: boolean;
  /** Spoken name of the dialog. */
  label?: string;
  /**
   * How the dialog meets the single-key shortcuts: "block" pauses them (the default), "own" marks a
   * dialog of the shortcut system itself.
   */
  shortcuts?: 'block' | 'own';
  children?: ReactNode;
}

export function Dialog(props: DialogProps) {
  if (!props.visible) return null;
  return <OpenDialog {...props} />;
}

function OpenDialog({ onDismiss, onEscape, maxWidth = 400, maxHeight, sheet, label, shortcuts = 'block', children }: DialogProps) {
  const trap = useFocusTrap(onEscape ?? onDismiss);
  return (
    <ModalLayer onRequestClose={onDismiss} fade>
      <RevealView duration={150} style={[StyleSheet.absoluteFill, { backgroundColor: Scrim }]}>
        <Backdrop onPress={onDismiss} />
      </RevealView>
      <ZoomLayer center>
        {/* Painted without compositing (the window under software GL), a shadow under a scale costs about
            15 ms a frame: the card scales inside a frame that fades in and draws the shadow. */}
        <RevealView pointerEvents="box-none" style={[styles.cardFrame, { maxWidth }, maxHeight !== undefined && { maxHeight }]}>
          <RevealView
            ref={trap}
            fromOpacity={1}
            fromScale={0.94}
            role="dialog"
            aria-modal
            aria-label={label}
            style={[
              styles.card,
              { backgroundColor: sheet ? Surface.canvas : Surface.elevated },
              maxHeight === undefined ? styles.cardPadded : styles.cardClipped,
            ]}
          >
            {/* Tour highlights of targets inside the dialog are drawn in the dialog's own layer. */}
            <OverlayScope>{children}</OverlayScope>
            {shortcuts === 'own' ? <View {...dataSet({ shortcutsOwn: '' })} style={styles.hidden} aria-hidden /> : <ShortcutsBlock />}
          </RevealView>
        </RevealView>
      </ZoomLayer>
    </ModalLayer>
  );
}

export interface BottomSheetProps {
  open: boolean;
  onClose: () => void;
  title?: string;
  children?: ReactNode;
}

export function BottomSheet(props: BottomSheetProps) {
  if (!props.open) return null;
  return <OpenSheet {...props} />;
}

function OpenSheet({ onClose, title, children }: BottomSheetProps) {
  const trap = useFocusTrap(onClose);
  return (
    <ModalLayer onRequestClose={onClose}>
      <ZoomLayer>
        <View style={styles.sheetColumn} pointerEvents="box-none">
          <RevealView style={[StyleSheet.absoluteFill, { backgroundColor: Scrim }]}>
            <Backdrop onPress={onClose} />
          </RevealView>
          <RevealView ref={trap} fromY={24} role="dialog" aria-modal aria-label={title} style={[styles.sheetPanel, webStyle({ boxShadow: Shadow.float })]}>
            <View style={styles.handle} />
            {title ? (
              <Text role="heading" aria-level={2} style={styles.sheetTitle}>
                {title}
              </Text>
            ) : null}
            <ScrollView showsVerticalScrollIndicator={false} keyboardShouldPersistTaps="handled">
              <OverlayScope>{children}</OverlayScope>
            </ScrollView>
            <ShortcutsBlock />
          </RevealView>
        </View>
      </ZoomLayer>
    </ModalLayer>
  );
}

export interface DropdownLayerProps {
  anchor?: RefObject<unknown>;
  onClose: () => void;
  children: ReactNode;
}

/**
 * Holds an open dropdown panel. In the page the panel positions itself and its opener closes it
 * (Escape, click outside); the layer moves focus into the panel, keeps Tab there and gives focus back
 * to the opener.
 */
export function DropdownLayer({ children }: DropdownLayerProps) {
  const trap = useFocusTrap();
  if (!hasDom) return <>{children}</>;
  return (
    // No box of its own: the panel keeps positioning against the field.
    <View ref={trap} style={webStyle({ display: 'contents' })}>
      {children}
      <ShortcutsBlock />
    </View>
  );
}

export interface ToastState {
  text: string;
  onUndo?: () => void;
  /** Keeps the toast up while it holds focus or the pointer (true), and starts its time again after (false). */
  hold?: (held: boolean) => void;
}

export const TOAST_MS = 3000;
export const TOAST_UNDO_MS = 5000;

/** One toast per screen: a new one replaces the old, and it hides itself after 3 s (5 s with Undo). */
export function useToast() {
  const [toast, setToast] = useState<ToastState | null>(null);
  const [held, setHeld] = useState(false);
  // Leaving the screen discards it: a kept screen's timer stopped while hidden, so it would come back.
  useOnOpenedAgain(() => setToast(null));
  const hideToast = useCallback(() => setToast(null), []);
  const showToast = useCallback((text: string, onUndo?: () => void) => {
    setHeld(false);
    setToast(
      onUndo
        ? {
            text,
            onUndo: () => {
              // Hide first, so an undo that shows its own toast keeps it.
              setToast(null);
              onUndo();
            },
            hold: setHeld,
          }
        : { text },
    );
  }, []);
  useEffect(() => {
    if (!toast || held) return;
    const id = setTimeout(() => setToast(null), toast.onUndo ? TOAST_UNDO_MS : TOAST_MS);
    return () => clearTimeout(id);
  }, [toast, held]);
  return { toast, showToast, hideToast };
}

const TOAST_TEXT: TextTable<{ undo: string }> = {
  en: { undo: 'Undo' },
  ru: { undo: 'Отменить' },
  uk: { undo: 'Скасувати' },
  ro: { undo: 'Anulează' },
  de: { undo: 'Rückgängig' },
  fr: { undo: 'Annuler' },
  es: { undo: 'Deshacer' },
};

type Box = { x: number; y: number; w: number; h: number };
const TOAST_GAP = 8;

/**
 * How far (window pixels) the toast rises above its corner so that it covers nothing marked to stay clear: the tour's
 * bubble and pill (their buttons must stay usable) and the phone's tab bar. Without room above them it stays put.
 */
function toastLift(el: HTMLElement, zoom: number, rest: number): number {
  const r = el.getBoundingClientRect();
  const base = rest * zoom;
  const clearOf: Box[] = [];
  document.querySelectorAll('[data-toast-clear], [data-tab-bar]').forEach((o) => {
    const b = o.getBoundingClientRect();
    if (b.width > 0 && b.height > 0) clearOf.push({ x: b.left, y: b.top, w: b.width, h: b.height });
  });
  let bottom = base;
  for (let i = 0; i <= clearOf.length; i++) {
    const y = innerHeight - bottom - r.height;
    const hit = clearOf.find((o) => r.left < o.x + o.w + TOAST_GAP && o.x < r.right + TOAST_GAP && y < o.y + o.h + TOAST_GAP && o.y < y + r.height + TOAST_GAP);
    if (!hit) return innerHeight - bottom - r.height < TOAST_GAP ? 0 : bottom - base;
    bottom = innerHeight - hit.y + TOAST_GAP;
  }
  return 0;
}

export function Toast({ toast }: { toast: ToastState | null }) {
  const { locale, uiScale, bottomBar } = useUi();
  const { accent } = useThemeColors();
  const { width } = useWindowDimensions();
  const ref = useRef<View>(null);
  const [lift, setLift] = useState(0);
  const shown = useScreenShown();
  const zoom = uiScale > 0 ? uiScale : 1;
  // Its place at rest: above the phone's tab bar where there is one.
  const rest = bottomBar > 0 ? bottomBar + 12 : 24;
  // Placed again while shown: the tour's bubble may move in or out under it.
  useEffect(() => {
    if (!hasDom || !toast) return;
    const place = () => {
      const el = pageElement(ref.current);
      if (el?.getBoundingClientRect) setLift(Math.round(toastLift(el, zoom, rest)));
    };
    place();
    const timer = setInterval(place, 200);
    return () => clearInterval(timer);
  }, [toast, zoom, rest]);
  // While focus or the pointer is on an Undo toast its time stands still: a keyboard user reaches it with
  // the shortcut or Tab and reads it at leisure.
  const hold = toast?.hold;
  useEffect(() => {
    const el = hasDom && hold ? pageElement(ref.current) : null;
    if (!el?.addEventListener || !hold) return;
    let focus = el.contains(document.activeElement);
    let pointer = el.matches(':hover');
    const tell = () => hold(focus || pointer);
    const on = (e: Event) => {
      if (e.type === 'focusin') focus = true;
      else if (e.type === 'focusout') focus = el.contains((e as FocusEvent).relatedTarget as Node | null);
      else pointer = e.type === 'pointerenter';
      tell();
    };
    const kinds = ['focusin', 'focusout', 'pointerenter', 'pointerleave'];
    kinds.forEach((k) => el.addEventListener(k, on));
    if (focus || pointer) tell();
    return () => kinds.forEach((k) => el.removeEventListener(k, on));
  }, [toast, hold, shown]);
  // Read out by the page's live region, which is there before the words are: the bubble is drawn with them, so it
  // is no live region itself.
  const text = toast && shown ? toast.text : null;
  useEffect(() => (text === null ? undefined : announce(text)), [text, toast]);
  if (!toast || !shown) return null;
  const bubble = (
    <RevealView
      ref={ref}
      key={toast.text + (toast.onUndo ? '+undo' : '')}
      fromY={12}
      spring={Spring.snappy}
      role="status"
      aria-live="off"
      pointerEvents={toast.onUndo ? 'auto' : 'none'}
      style={[
        styles.toast,
        { maxWidth: Math.min(480, width - 48), bottom: rest + lift / zoom },
        webStyle({ boxShadow: Shadow.overlay, zoom }),
      ]}
    >
      <Text style={styles.toastText}>{toast.text}</Text>
      {toast.onUndo ? (
        <Pressable role="button" hitSlop={8} onPress={toast.onUndo} {...dataSet({ toastAction: '' })}>
          <Text style={[styles.toastUndo, { color: accent.primary }]}>{t(TOAST_TEXT, locale).undo}</Text>
        </Pressable>
      ) : null}
    </RevealView>
  );
  // Drawn into the body: a scroll view's transform would otherwise pin the bubble to the content.
  return hasDom ? createPortal(bubble, document.body) : bubble;
}

/**
 * Moves focus to the action of the newest toast on the page (its Undo), for the shortcut that reaches it; false
 * when no toast offers one. When the toast leaves, focus goes back to where it came from.
 */
export function focusToastAction(): boolean {
  if (!hasDom) return false;
  const all = document.querySelectorAll<HTMLElement>('[data-toast-action]');
  const action = all[all.length - 1];
  if (!action) return false;
  const from = document.activeElement as HTMLElement | null;
  action.focus();
  if (from && from !== document.body && from !== action) {
    const back = new MutationObserver(() => {
      if (action.isConnected) return;
      back.disconnect();
      const now = document.activeElement;
      if ((!now || now === document.body) && from.isConnected) from.focus();
    });
    back.observe(document.body, { childList: true });
  }
  return document.activeElement === action;
}

const styles = StyleSheet.create({
  hidden: { display: 'none' },
  zoom: { position: 'absolute', top: 0, left: 0 },
  center: { alignItems: 'center', justifyContent: 'center', paddingHorizontal: 16 },
  cardFrame: webStyle({ width: '100%', borderRadius: OverlaySurface.borderRadius, boxShadow: Shadow.overlay }),
  card: { borderRadius: OverlaySurface.borderRadius, borderWidth: OverlaySurface.borderWidth, borderColor: OverlaySurface.borderColor },
  cardPadded: { padding: 20, gap: 16 },
  // Held to the frame's height, which keeps the dialog's maxHeight.
  cardClipped: { flexShrink: 1, overflow: 'hidden' },
  sheetColumn: { flex: 1, justifyContent: 'flex-end' },
  sheetPanel: webStyle({
    ...(FloatSurface as object),
    borderBottomWidth: 0,
    borderBottomLeftRadius: 0,
    borderBottomRightRadius: 0,
    maxHeight: '85%',
    paddingTop: 8,
    paddingBottom: 12,
  }),
  handle: { alignSelf: 'center', width: 36, height: 4, borderRadius: 2, backgroundColor: Border.hover, marginBottom: 8 },
  sheetTitle: { ...Typography.h3, color: TextColor.primary, paddingHorizontal: 20, paddingVertical: 8 },
  toast: webStyle({
    position: 'fixed',
    right: 24,
    bottom: 24,
    zIndex: 200,
    minHeight: 36,
    paddingHorizontal: 14,
    paddingVertical: 9,
    borderRadius: 10,
    backgroundColor: Surface.elevated,
    borderWidth: 1,
    borderColor: Border.hover,
    flexDirection: 'row',
    alignItems: 'center',
    gap: 12,
  }),
  toastText: { flexShrink: 1, fontSize: 13, lineHeight: 18, fontWeight: '500', fontFamily: Typography.small.fontFamily, color: TextColor.primary },
  toastUndo: { fontSize: 13, lineHeight: 18, fontWeight: '600', fontFamily: Typography.small.fontFamily },
});
