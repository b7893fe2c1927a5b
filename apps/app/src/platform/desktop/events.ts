// Events the desktop shell's plugins send to the page.

/** Subscribes to a host event; outside the desktop shell it fails. Returns the unsubscribe function. */
export function listenDesktop<T>(event: string, handler: (payload: T) => void): () => void {
  const bridge = typeof window !== 'undefined' ? window.__TALLOWIND_DESKTOP__ : undefined;
  if (!bridge) throw new Error('not running in the desktop shell');
  return bridge.listen(event, (payload) => handler(payload as T));
}
