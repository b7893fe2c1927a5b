// The navigator's content: the current route, or a creation route drawn over the route below it.
// An overlay route always has a way out: Escape (and the platform's back request) closes it, through the
// screen's own close handler when it registered one (a form that asks before discarding), else by going back.
// A tab screen once visited stays mounted while another screen shows, hidden and with its effects stopped,
// so coming back to it shows it as it was instead of building it again. A screen can also be drawn that
// way before its first visit (prepareScreen), while the page is idle.
import { Activity, cloneElement, startTransition, useCallback, useEffect, useReducer, useRef, type ReactElement, type ReactNode } from 'react';
import { StyleSheet, View, useWindowDimensions } from 'react-native';
import { Navigator, usePathname } from 'expo-router';
import { ModalLayer, ScreenOpenedProvider, ScreenShownProvider, useFocusTrap, useUi, type OpenedCount } from '@/components';
import { webStyle } from '@/components/web';
import { CoachScope } from './coach';
import { isOverlayRoute } from './nav';
import { ScreenPathContext } from './screen';
import { isTabId } from '@/rules/tab-bar';

let closeHandler: (() => void) | null = null;

/** The overlay screen's own way of closing (Cancel with its checks), used for Escape while it is mounted. */
export function useOverlayClose(close: () => void) {
  const ref = useRef(close);
  ref.current = close;
  useEffect(() => {
    const mine = () => ref.current();
    closeHandler = mine;
    return () => {
      if (closeHandler === mine) closeHandler = null;
    };
  }, []);
}

const prepared = new Set<string>();
let onPrepared: (() => void) | null = null;

/** Draws a tab screen hidden, with its effects not yet run, so that its first visit only shows it. */
export function prepareScreen(name: string) {
  if (prepared.has(name)) return;
  prepared.add(name);
  onPrepared?.();
}

export function OverlaySlot() {
  const { state, descriptors, describe } = Navigator.useContext();
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    onPrepared = () => startTransition(redraw);
    if (prepared.size) onPrepared();
    return () => void (onPrepared = null);
  }, []);
  const { uiScale, goBack, replace } = useUi();
  const win = useWindowDimensions();
  const path = usePathname();
  // The last drawn element of each visited tab screen, by route name (a switch pushes a new route each time).
  const kept = useRef(new Map<string, ReactElement>()).current;
  // The kept screens still drawn from a stand-in route, and the key each is drawn under.
  const standIns = useRef(new Set<string>()).current;
  const keys = useRef(new Map<string, string>()).current;
  // Which kept screen was shown last, and how often each was opened (a holder a screen keeps for its life).
  const opened = useRef({ last: null as string | null, count: new Map<string, OpenedCount>() }).current;
  const openedOf = (name: string) => {
    let held = opened.count.get(name);
    if (!held) opened.count.set(name, (held = { count: 0 }));
    return held;
  };
  const current = state.routes[state.index];
  const below = state.index > 0 ? state.routes[state.index - 1] : null;
  const overlay = !!current && !!below && isOverlayRoute(current.name);
  const close = useCallback(() => {
    if (closeHandler) closeHandler();
    else if (!goBack()) replace('/today');
  }, [goBack, replace]);
  if (!current) return null;
  const zoom = uiScale > 0 ? uiScale : 1;
  // The route below sits at the same place in the tree with and without an overlay over it, so opening
  // or closing a form keeps the screen under it mounted instead of building it again.
  const base = overlay ? below! : current;
  const baseEl = (descriptors[base.key]?.render() ?? null) as ReactElement | null;
  const keep = isTabId(base.name) && baseEl !== null;
  // A screen drawn ahead knew no parameters of the address: a first visit that brings some builds it anew.
  if (keep && standIns.delete(base.name) && Object.values(base.params ?? {}).some((v) => v !== undefined)) keys.set(base.name, base.name);
  if (keep) kept.set(base.name, baseEl);
  // Its route is not in the state yet: drawn from a stand-in route, whose element the first visit's takes over.
  for (const name of prepared) {
    if (kept.has(name) || !isTabId(name) || !state.routeNames.includes(name)) continue;
    kept.set(name, describe({ key: `${name}-prepared`, name, params: undefined }, true).render() as ReactElement);
    standIns.add(name);
    keys.set(name, `${name}-prepared`);
  }
  // Counted while drawing: the screen must see the new count in the same pass that shows it.
  if (keep && opened.last !== base.name) openedOf(base.name).count++;
  opened.last = keep ? base.name : null;
  return (
    <>
      <View style={styles.fill}>
        {[...kept].map(([name, el]) => (
          <Activity key={keys.get(name) ?? name} mode={keep && name === base.name ? 'visible' : 'hidden'}>
            <ScreenShownProvider value={keep && name === base.name}>
              <ScreenOpenedProvider value={openedOf(name)}>
                <ScreenPathContext.Provider value={`/${name}`}>{cloneElement(el, { key: keys.get(name) ?? name })}</ScreenPathContext.Provider>
              </ScreenOpenedProvider>
            </ScreenShownProvider>
          </Activity>
        ))}
        {keep ? null : (
          <ScreenPathContext.Provider value={path}>
            {/* A creation form opened by its address, with no screen below it, holds focus all the same. */}
            {isOverlayRoute(base.name) ? (
              <OverlayLayer close={close} style={styles.fill} name={base.name}>
                {baseEl}
              </OverlayLayer>
            ) : (
              baseEl
            )}
          </ScreenPathContext.Provider>
        )}
      </View>
      {overlay ? (
        <ModalLayer onRequestClose={close}>
          <OverlayLayer close={close} style={[styles.layer, { width: win.width / zoom, height: win.height / zoom }, webStyle({ zoom })]} name={current.name}>
            <CoachScope>
              <ScreenPathContext.Provider value={path}>{descriptors[current.key]?.render() ?? null}</ScreenPathContext.Provider>
            </CoachScope>
          </OverlayLayer>
        </ModalLayer>
      ) : null}
    </>
  );
}

function OverlayLayer({ close, style, name, children }: { close: () => void; style: object; name: string; children: ReactNode }) {
  // Closed on the key's release, so that the screen's own Escape handlers (an open drop-down) have run.
  const trap = useFocusTrap(() => window.addEventListener('keyup', () => close(), { once: true, capture: true }));
  return (
    <View ref={trap} style={style} {...({ dataSet: { overlayRoute: name } } as object)}>
      {children}
    </View>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  layer: { position: 'absolute', top: 0, left: 0 },
});
