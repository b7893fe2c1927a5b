// One authorisation-code exchange through a listener of the desktop shell on 127.0.0.1: the
// consent page opens in the system browser and its redirect comes back to the listener.

export const LOOPBACK_TIMEOUT_MS = 180000;

export interface LoopbackRequest {
  url: string;
  state: string;
}

export function parseLoopbackCallback(url: string, expectedState: string): string {
  const q = new URL(url, 'http://127.0.0.1').searchParams;
  if (!expectedState || q.get('state') !== expectedState) throw new Error('loopback callback state mismatch');
  const error = q.get('error');
  if (error) throw new Error(error);
  const code = q.get('code');
  if (!code) throw new Error('loopback callback carried neither a code nor an error');
  return code;
}

export interface LoopbackShell {
  start(): Promise<number>;
  onUrl(handler: (url: string) => void): () => void;
  cancel(port: number): Promise<void>;
  openUrl(url: string): Promise<void>;
}

async function desktopShell(): Promise<LoopbackShell> {
  const [loopback, opener] = await Promise.all([import('@/platform/desktop/loopback'), import('@/platform/desktop/opener')]);
  return { start: loopback.start, onUrl: loopback.onUrl, cancel: loopback.cancel, openUrl: opener.openUrl };
}

export async function runLoopbackAuth(
  buildRequest: (redirectUri: string) => Promise<LoopbackRequest>,
  shell?: LoopbackShell,
  timeoutMs = LOOPBACK_TIMEOUT_MS,
): Promise<{ code: string; redirectUri: string }> {
  const sh = shell ?? (await desktopShell());
  const port = await sh.start();
  const redirectUri = `http://127.0.0.1:${port}`;
  let unlisten: (() => void) | null = null;
  try {
    const { url, state } = await buildRequest(redirectUri);
    const code = await new Promise<string>((resolve, reject) => {
      let settled = false;
      const settle = (fn: () => void) => {
        if (settled) return;
        settled = true;
        clearTimeout(timer);
        fn();
      };
      const timer = setTimeout(
        () => settle(() => reject(new Error('Timed out waiting for the Google consent screen - the tab may have been closed'))),
        timeoutMs,
      );
      try {
        unlisten = sh.onUrl((address) => {
          try {
            const c = parseLoopbackCallback(address, state);
            settle(() => resolve(c));
          } catch (err) {
            settle(() => reject(err));
          }
        });
      } catch (err) {
        settle(() => reject(err));
        return;
      }
      sh.openUrl(url).catch((err) => settle(() => reject(err)));
    });
    return { code, redirectUri };
  } finally {
    (unlisten as (() => void) | null)?.();
    try {
      await sh.cancel(port);
    } catch {
      // the listener ends with the flow anyway
    }
  }
}
