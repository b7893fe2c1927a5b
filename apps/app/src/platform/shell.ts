// The desktop shell's marker object and its command bridge.

export type DesktopBridge = {
  invoke(command: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
};

declare global {
  interface Window {
    __TALLOWIND_DESKTOP__?: DesktopBridge;
  }
}

export function isDesktopShell(): boolean {
  return typeof window !== 'undefined' && !!window.__TALLOWIND_DESKTOP__;
}

/** Calls a host command. The host rejects with one plain error text; it becomes an Error's message. */
export async function invoke<T = unknown>(command: string, args?: object): Promise<T> {
  const bridge = typeof window !== 'undefined' ? window.__TALLOWIND_DESKTOP__ : undefined;
  if (!bridge) throw new Error('not running in the desktop shell');
  try {
    return (await bridge.invoke(command, args)) as T;
  } catch (e) {
    if (e instanceof Error) throw e;
    throw new Error(typeof e === 'string' ? e : String(e), { cause: e });
  }
}
