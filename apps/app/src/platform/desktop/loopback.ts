// Listener on 127.0.0.1 for the redirect at the end of a sign-in made in the system browser.
import { invoke } from '@/platform/shell';
import { listenDesktop } from './events';

export const LOOPBACK_URL_EVENT = 'loopback://url';

/** Opens a new listener and answers its port; the redirect address is http://127.0.0.1:<port>. */
export function start(): Promise<number> {
  return invoke<number>('plugin:loopback|start');
}

/** Every redirect that reaches a listener, as the full address the browser asked for. */
export function onUrl(handler: (url: string) => void): () => void {
  return listenDesktop<string>(LOOPBACK_URL_EVENT, handler);
}

export async function cancel(port: number): Promise<void> {
  await invoke('plugin:loopback|cancel', { port });
}
