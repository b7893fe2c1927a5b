// The page's one polite live region. It is in the document from the start and only its words change: a region
// mounted together with its text is not read out by several screen readers.
import { useSyncExternalStore } from 'react';
import { StyleSheet, Text, View } from 'react-native';
import { dataSet, webStyle } from './web';

interface Said {
  text: string;
  /** Counts the messages, so that the same words said again are a new node, which is read again. */
  n: number;
}

let said: Said = { text: '', n: 0 };
const listeners = new Set<() => void>();
const set = (next: Said) => {
  said = next;
  listeners.forEach((l) => l());
};
const subscribe = (l: () => void) => {
  listeners.add(l);
  return () => void listeners.delete(l);
};
const read = () => said;

/**
 * Says `text` through the live region, in place of what it said before. The returned call takes the words out
 * again if nothing newer replaced them; given `ms`, that happens by itself after so long.
 */
export function announce(text: string, ms?: number): () => void {
  const mine: Said = { text, n: said.n + 1 };
  set(mine);
  let timer: ReturnType<typeof setTimeout> | null = null;
  const withdraw = () => {
    if (timer) clearTimeout(timer);
    timer = null;
    if (said === mine) set({ text: '', n: mine.n });
  };
  if (ms !== undefined) timer = setTimeout(withdraw, ms);
  return withdraw;
}

/** The region itself, drawn once at the root of the app; it takes no room and shows nothing. */
export function LiveRegion() {
  const { text, n } = useSyncExternalStore(subscribe, read, read);
  return (
    <View aria-live="polite" aria-atomic style={styles.region} {...dataSet({ liveRegion: '' })}>
      {text ? <Text key={n}>{text}</Text> : null}
    </View>
  );
}

const styles = StyleSheet.create({
  // Out of sight but not out of the accessibility tree, as a hidden heading is.
  region: webStyle({ position: 'absolute', top: 0, left: 0, width: 1, height: 1, overflow: 'hidden', opacity: 0, whiteSpace: 'nowrap', pointerEvents: 'none' }),
});
