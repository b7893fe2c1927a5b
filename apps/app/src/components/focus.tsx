// Keyboard focus of the layers that float above a screen: each open layer takes focus, keeps Tab
// inside, answers Escape and gives focus back to its opener when it closes. Layers stack: only the
// newest one listens.
import { useCallback, useEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { Modal, StyleSheet, View } from 'react-native';
import { dataSet, webStyle, pageElement } from './web';

const hasDom = typeof document !== 'undefined' && typeof window !== 'undefined';

const TABBABLE = 'a[href], button, input, select, textarea, [tabindex]';

/** Marks a control that floats above every layer (the tour's pill): Tab inside any layer visits it too. */
export const ABOVE_LAYERS = 'data-above-layers';

/** The elements of a layer that Tab visits, in document order. */
export function tabbablesIn(root: HTMLElement): HTMLElement[] {
  // jsdom lays nothing out; there every element counts as shown.
  const laidOut = document.body.getClientRects().length > 0;
  return Array.from(root.querySelectorAll<HTMLElement>(TABBABLE)).filter(
    (el) =>
      el.tabIndex >= 0 &&
      !(el as HTMLButtonElement).disabled &&
      el.closest('[aria-hidden="true"], [inert]') === null &&
      (!laidOut || el.getClientRects().length > 0),
  );
}

/** Tab or Shift+Tab: WebKitGTK names Shift+Tab's key "Unidentified" (its key code and physical key are Tab's). */
export const isTabKey = (e: KeyboardEvent) => e.key === 'Tab' || (e.key === 'Unidentified' && e.code === 'Tab');

interface Trap {
  root: () => HTMLElement | null;
  escape: () => boolean;
  /** The element inside the layer that last had focus: it gets it back when focus falls out to the page. */
  last: HTMLElement | null;
}
const traps: Trap[] = [];
let escapeTaken = false;

/** Marks the outer element of a full-window layer; a later one in the document is a newer layer. */
const LAYER = 'data-modal-layer';

/** Whether the last Escape press closed one of these layers (so a handler of its release should not act). */
export const layerTookEscape = () => escapeTaken;

function onKey(e: KeyboardEvent) {
  const top = traps[traps.length - 1];
  const root = top?.root();
  if (!top || !root) return;
  if (e.key === 'Escape' || e.key === 'Esc') {
    // Only the newest layer closes; the key still reaches the page, where an open drop-down closes itself.
    escapeTaken = false;
    if (e.isComposing || !top.escape()) return;
    escapeTaken = true;
    e.preventDefault();
    return;
  }
  if (!isTabKey(e) || e.altKey || e.ctrlKey || e.metaKey) return;
  const above = Array.from(document.querySelectorAll<HTMLElement>(`[${ABOVE_LAYERS}]`)).filter((el) => !root.contains(el));
  const list = [...tabbablesIn(root), ...above.flatMap(tabbablesIn)];
  if (!list.length) {
    e.preventDefault();
    root.focus();
    return;
  }
  const at = list.indexOf(document.activeElement as HTMLElement);
  if (e.shiftKey ? at <= 0 : at === -1 || at === list.length - 1) {
    e.preventDefault();
    (e.shiftKey ? list[list.length - 1] : list[0]).focus();
  }
}

function focusInto(root: HTMLElement) {
  if (root.contains(document.activeElement)) return;
  const first = tabbablesIn(root)[0];
  if (first) first.focus();
  else {
    if (!root.hasAttribute('tabindex')) root.setAttribute('tabindex', '-1');
    root.focus();
  }
}

/** The open layers' own roots, newest last. */
const roots = () => traps.map((t) => [t, t.root()] as const).filter((x): x is readonly [Trap, HTMLElement] => !!x[1] && x[1].isConnected);

/** Focus on nothing: the page itself, or an element no longer in the document. */
const onNothing = (el: Element | null) => !el || el === document.body || el === document.documentElement || !el.isConnected;

/** The newest layer that is a modal dialog (a drop-down's layer is not one: focus may leave it for the page). */
function modalTop(): readonly [Trap, HTMLElement] | null {
  const all = roots();
  for (let i = all.length - 1; i >= 0; i--) {
    const r = all[i][1];
    if (r.matches('[aria-modal="true"]') || r.querySelector('[aria-modal="true"]')) return all[i];
  }
  return null;
}

/** Whether focus on `el` is its own business while `root` is the newest modal layer. */
function mayHold(el: Element, root: HTMLElement): boolean {
  // The type-ahead field holds the keys of a form that is opening, while the layer that opened it goes.
  if (root.contains(el) || el.closest(`[${ABOVE_LAYERS}], [data-tour-bubble], [data-type-ahead]`)) return true;
  // A layer drawn after this one's opens above it; its own trap may not be set up yet.
  const mine = root.closest(`[${LAYER}]`);
  const theirs = el.closest(`[${LAYER}]`);
  return !!theirs && theirs !== mine && (!mine || (mine.compareDocumentPosition(theirs) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0);
}

/** Puts focus that fell out to the page back into the newest layer: on what had it last, else its first stop. */
function giveBack() {
  if (!onNothing(document.activeElement)) return;
  const all = roots();
  const top = all[all.length - 1];
  if (!top) return;
  const [trap, root] = top;
  const last = trap.last;
  if (last && last.isConnected && root.contains(last) && tabbablesIn(root).includes(last)) last.focus({ preventScroll: true });
  else focusInto(root);
}

let giveBackQueued = false;
function queueGiveBack() {
  if (giveBackQueued) return;
  giveBackQueued = true;
  // After the event that lost it: a field's blur on Enter, a press that disabled the focused button.
  queueMicrotask(() => {
    giveBackQueued = false;
    giveBack();
  });
}

function onFocusIn(e: FocusEvent) {
  const el = e.target as Element | null;
  if (!el || el === document.body) return;
  for (const [trap, root] of roots()) if (root.contains(el) && el instanceof HTMLElement) trap.last = el;
  const top = modalTop();
  // Nothing behind a modal layer takes focus: a heading focused by script, a click behind the scrim.
  if (top && !mayHold(el, top[1])) {
    const [trap, root] = top;
    const back = trap.last && trap.last.isConnected && root.contains(trap.last) ? trap.last : null;
    if (back) back.focus({ preventScroll: true });
    else focusInto(root);
  }
}

function onFocusOut(e: FocusEvent) {
  if (!e.relatedTarget) queueGiveBack();
}

// A focused element taken out of a layer leaves focus nowhere without any focus event.
const removals = typeof MutationObserver !== 'undefined' ? new MutationObserver(() => onNothing(document.activeElement) && queueGiveBack()) : null;

function listen(on: boolean) {
  const how = on ? 'addEventListener' : 'removeEventListener';
  window[how]('keydown', onKey as EventListener, true);
  document[how]('focusin', onFocusIn as EventListener, true);
  document[how]('focusout', onFocusOut as EventListener, true);
  if (on) removals?.observe(document.body, { childList: true, subtree: true });
  else removals?.disconnect();
}

/**
 * Focus handling of one open layer, for as long as the component lives. Attach the returned ref to
 * the layer's outer element. Escape calls onEscape when given; without it the key is left alone.
 */
export function useFocusTrap<T = View>(onEscape?: () => void): RefObject<T | null> {
  const ref = useRef<T>(null);
  // The element focused when the layer first renders opened it.
  const opener = useRef<Element | null>(hasDom ? document.activeElement : null);
  const escape = useRef(onEscape);
  escape.current = onEscape;
  useEffect(() => {
    if (!hasDom) return;
    const rootOf = () => pageElement(ref.current);
    const trap: Trap = {
      root: rootOf,
      escape: () => {
        if (!escape.current) return false;
        escape.current();
        return true;
      },
      last: null,
    };
    traps.push(trap);
    if (traps.length === 1) listen(true);
    const root = rootOf();
    if (root) {
      focusInto(root);
      if (root.contains(document.activeElement)) trap.last = document.activeElement as HTMLElement;
    }
    const back = opener.current as HTMLElement | null;
    return () => {
      const i = traps.indexOf(trap);
      if (i >= 0) traps.splice(i, 1);
      if (!traps.length) listen(false);
      const now = document.activeElement;
      const lost = !now || now === document.body || !now.isConnected || (root?.contains(now) ?? false);
      if (lost && back && back !== document.body && back.isConnected && typeof back.focus === 'function') back.focus();
    };
  }, []);
  return ref;
}

/**
 * Enter follows an element exposed as a link that is not an `<a href>` (the desktop shell's sidebar, a
 * card's title): React Native Web leaves such links to the browser's own Enter, which only anchors have.
 * Listen in the capture phase: the pressable stops the key's propagation.
 */
export function followLinkOnEnter(e: KeyboardEvent) {
  if (e.key !== 'Enter' || e.repeat || e.defaultPrevented || e.isComposing || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
  const el = e.target as HTMLElement | null;
  if (!el || typeof el.getAttribute !== 'function' || el.getAttribute('role') !== 'link') return;
  if (el.tagName === 'A' && el.hasAttribute('href')) return;
  if (el.getAttribute('aria-disabled') === 'true') return;
  e.preventDefault();
  el.click();
}

const MENU_ITEMS = '[role="menuitem"], [role="menuitemradio"], [role="menuitemcheckbox"]';

/** Where a menu key moves focus among `count` items from `at` (-1: none focused yet); null for another key. */
export function menuKeyTarget(key: string, at: number, count: number): number | null {
  if (count === 0) return null;
  if (key === 'ArrowDown') return at < 0 ? 0 : (at + 1) % count;
  if (key === 'ArrowUp') return at < 0 ? count - 1 : (at - 1 + count) % count;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  return null;
}

/**
 * A ref callback that wires listeners onto the page element it is given and takes them off when the
 * element changes or goes; `attach` returns the undo. Used where the element may mount after its owner.
 */
function useAttached(attach: (root: HTMLElement) => () => void): (node: unknown) => void {
  const detach = useRef<(() => void) | null>(null);
  return useCallback((node: unknown) => {
    detach.current?.();
    detach.current = null;
    const root = node as HTMLElement | null;
    if (!hasDom || !root || typeof root.addEventListener !== 'function') return;
    detach.current = attach(root);
    // The first render's `attach` serves for good: callers pass a new one each render, and a changed ref
    // callback would detach and attach again every time.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
}

/**
 * The arrow keys, Home and End of an open menu: focus moves between its items and wraps at the ends.
 * Escape and Tab stay with the layer that holds the menu. Give the returned callback as the ref of the
 * element with role "menu" (it may mount later than its owner).
 */
export function useMenuKeys(): (node: unknown) => void {
  return useAttached((root) => {
    const onKey = (e: KeyboardEvent) => {
      if (e.altKey || e.ctrlKey || e.metaKey || e.isComposing) return;
      const items = Array.from(root.querySelectorAll<HTMLElement>(MENU_ITEMS)).filter((el) => el.getAttribute('aria-disabled') !== 'true');
      const next = menuKeyTarget(e.key, items.indexOf(document.activeElement as HTMLElement), items.length);
      if (next === null) return;
      e.preventDefault();
      e.stopPropagation();
      items[next].focus();
    };
    root.addEventListener('keydown', onKey);
    return () => root.removeEventListener('keydown', onKey);
  });
}

/** Where an arrow key, Home or End moves focus along a row of `count` items from `at`; it stops at the ends. */
export function rowKeyTarget(key: string, at: number, count: number): number | null {
  if (count === 0 || at < 0) return null;
  if (key === 'ArrowRight' || key === 'ArrowDown') return Math.min(count - 1, at + 1);
  if (key === 'ArrowLeft' || key === 'ArrowUp') return Math.max(0, at - 1);
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  return null;
}

/**
 * A row of buttons that is one Tab stop: the item last reached (else `fallback`, else the first) takes Tab,
 * and the arrow keys, Home and End move between them. Each item carries `data-rove` with its key and the
 * tab index `tabIndexOf(key)` gives; `ref` goes on the row.
 */
export function useRovingRow(keys: readonly string[], fallback?: string) {
  const [at, setAt] = useState<string | null>(null);
  const current = at !== null && keys.includes(at) ? at : fallback !== undefined && keys.includes(fallback) ? fallback : keys[0];
  const ref = useAttached((root) => {
    const onKey = (e: KeyboardEvent) => {
      if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
      const items = Array.from(root.querySelectorAll<HTMLElement>('[data-rove]'));
      const from = (document.activeElement as HTMLElement | null)?.closest?.('[data-rove]') as HTMLElement | null;
      const next = rowKeyTarget(e.key, from ? items.indexOf(from) : -1, items.length);
      if (next === null) return;
      e.preventDefault();
      items[next].focus();
    };
    // A click focuses an item too: the Tab stop follows it.
    const onFocus = (e: FocusEvent) => {
      const key = (e.target as HTMLElement | null)?.closest?.('[data-rove]')?.getAttribute('data-rove');
      if (key) setAt(key);
    };
    root.addEventListener('keydown', onKey);
    root.addEventListener('focusin', onFocus);
    return () => {
      root.removeEventListener('keydown', onKey);
      root.removeEventListener('focusin', onFocus);
    };
  });
  const tabIndexOf = (key: string) => (key === current ? 0 : -1);
  return { ref, tabIndexOf };
}

/**
 * A full-window layer above the app. In the page it is a plain layer at the end of the body, so that
 * the dialog inside it is the only element exposed as one; elsewhere it is a native modal.
 */
export function ModalLayer({ children, onRequestClose, fade }: { children: ReactNode; onRequestClose?: () => void; fade?: boolean }) {
  if (hasDom) return createPortal(<View style={styles.layer} {...dataSet({ modalLayer: '' })}>{children}</View>, document.body);
  return (
    <Modal transparent visible animationType={fade ? 'fade' : 'none'} onRequestClose={onRequestClose} statusBarTranslucent>
      {children}
    </Modal>
  );
}

const styles = StyleSheet.create({
  layer: webStyle({ position: 'fixed', top: 0, right: 0, bottom: 0, left: 0 }),
});

/** The level-one heading of the screen now shown (a kept screen hidden behind it has no boxes), or null. */
export function shownScreenHeading(doc: Document = document): HTMLElement | null {
  const shown = (el: HTMLElement) => el.getClientRects().length > 0 && !el.closest('[aria-hidden="true"], [inert], [aria-modal="true"]');
  const headings = (root: ParentNode | null) =>
    root ? Array.from(root.querySelectorAll<HTMLElement>('h1, [role="heading"][aria-level="1"]')).filter(shown) : [];
  // The content's own title before the phone's top bar, which names the same screen.
  return headings(doc.getElementById('content'))[0] ?? headings(doc)[0] ?? null;
}

/** Focuses the shown screen's title (made focusable from script first); false when the screen shows none. */
export function focusShownHeading(options?: FocusOptions): boolean {
  const heading = shownScreenHeading();
  if (!heading) return false;
  if (!heading.hasAttribute('tabindex')) heading.setAttribute('tabindex', '-1');
  heading.focus(options);
  return true;
}

/** True when focus has nowhere to be read from: on the page itself, or on an element gone or hidden. */
const focusLost = (el: Element | null) =>
  !el || el === document.body || el === document.documentElement || !el.isConnected || el.getClientRects().length === 0;

/**
 * After a key or a click moves to another screen, or takes away the control that had focus (a row that
 * opened its page, an Undo, the tour's end), focus is put on the shown screen's heading, so a screen
 * reader reads where the user now is instead of nothing. A layer that takes focus itself is left alone.
 */
export function installFocusKeeper() {
  if (!hasDom) return () => {};
  // Watched for a while after each key or click: the screen left may stay shown for a moment, and its heading
  // lose focus again; a new screen's code may take seconds to arrive on a busy machine. Focus is read again
  // whenever the document changes or focus leaves an element, at most once a frame.
  let watching = false;
  let end = 0;
  let before: Element | null = null;
  let moved = false;
  // The address when the watched keys began: a shortcut's second key may move the app before this listener
  // hears it, so a watch started again keeps the address the first key saw.
  let since: string | null = null;
  let frame = 0;
  const stopWatch = () => {
    watching = false;
    since = null;
    changes.disconnect();
    window.removeEventListener('focusout', soon, true);
  };
  const check = () => {
    frame = 0;
    if (!watching) return;
    if (!moved && since !== null && location.pathname !== since) {
      moved = true;
      end = Date.now() + 8000;
      // Keys from here on start here: a move straight back to where these keys began is a move too.
      since = location.pathname;
    }
    if (Date.now() > end) return stopWatch();
    const now = document.activeElement;
    // Focus that sits on something, or a layer that holds it, is left alone.
    if (!focusLost(now) || document.querySelector('[aria-modal="true"]')) return;
    if (!moved && (before === now || !focusLost(before))) return;
    focusShownHeading({ preventScroll: true });
  };
  const soon = () => {
    if (!frame) frame = requestAnimationFrame(check);
  };
  const changes = new MutationObserver(soon);
  const start = () => {
    if (watching && Date.now() > end) stopWatch();
    before = document.activeElement;
    since = since ?? location.pathname;
    end = Date.now() + 2000;
    moved = false;
    if (!watching) {
      watching = true;
      // Hiding a kept screen or a row changes a style or a class; a new screen adds its nodes.
      changes.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['style', 'class', 'hidden', 'inert', 'aria-hidden'] });
      window.addEventListener('focusout', soon, true);
    }
    soon();
  };
  const onKey = (e: KeyboardEvent) => {
    if (!isTabKey(e) && e.key !== 'Shift' && e.key !== 'Control' && e.key !== 'Alt' && e.key !== 'Meta') start();
  };
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('click', start, true);
  return () => {
    window.removeEventListener('keydown', onKey, true);
    window.removeEventListener('click', start, true);
    if (frame) cancelAnimationFrame(frame);
    stopWatch();
  };
}
