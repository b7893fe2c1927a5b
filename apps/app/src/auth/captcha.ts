// Captcha tokens for the requests that need one. A mounted widget registers a provider; each
// request takes exactly one token. The framed captcha page talks to the app only by window
// messages, checked for source and origin.
import { authSettings, VENDOR_CAPTCHA_SCRIPT } from './config';
import { CaptchaError } from './errors';

export { CaptchaError };

export const CAPTCHA_LOAD_TIMEOUT_MS = 20000;

export type CaptchaEvent = 'ready' | 'token' | 'error' | 'expired' | 'interactive' | 'done';
export type CaptchaMessage = { event: 'token'; token: string } | { event: Exclude<CaptchaEvent, 'token'> };

export function turnstileSiteKey(): string {
  return authSettings().captchaSiteKey;
}

/**
 * The framed page is resolved against the web host, never the app's own origin: a same-origin
 * frame could reach the parent's bridge object directly, and the vendor's script runs in it.
 */
export function captchaPageUrl(siteKey: string, theme: 'light' | 'dark'): string {
  const s = authSettings();
  const url = new URL(s.captchaPage, s.webHost);
  url.searchParams.set('sitekey', siteKey);
  url.searchParams.set('theme', theme);
  // A stand-in vendor (tests); the page honours it only when it is itself served from this machine.
  if (s.captchaScript !== VENDOR_CAPTCHA_SCRIPT) url.searchParams.set('vendor', s.captchaScript);
  return url.toString();
}

const BARE_EVENTS = new Set(['ready', 'error', 'expired', 'interactive', 'done']);

export function parseCaptchaMessage(data: unknown): CaptchaMessage | null {
  if (!data || typeof data !== 'object') return null;
  const d = data as { type?: unknown; event?: unknown; token?: unknown };
  if (d.type !== 'turnstile' || typeof d.event !== 'string') return null;
  if (d.event === 'token') return typeof d.token === 'string' && d.token.length > 0 ? { event: 'token', token: d.token } : null;
  return BARE_EVENTS.has(d.event) ? ({ event: d.event } as CaptchaMessage) : null;
}

export function isFromCaptchaFrame(ev: Pick<MessageEvent, 'source' | 'origin'>, pageOrigin: string, frame: Window | null | undefined): boolean {
  return !!frame && ev.source === frame && ev.origin === pageOrigin;
}

type Provider = () => Promise<string>;
const providers: Provider[] = [];

export function provideCaptcha(provider: Provider): () => void {
  providers.push(provider);
  return () => {
    const i = providers.lastIndexOf(provider);
    if (i >= 0) providers.splice(i, 1);
  };
}

export function getCaptchaToken(): Promise<string | undefined> {
  const p = providers[providers.length - 1];
  return p ? p() : Promise.resolve(undefined);
}

export interface TokenSlot {
  put(token: string): void;
  fail(error?: Error): void;
  expire(): void;
  take(): Promise<string>;
}

export function createTokenSlot(onConsumed: () => void): TokenSlot {
  let token: string | null = null;
  let error: Error | null = null;
  const takers: { resolve(t: string): void; reject(e: Error): void }[] = [];
  return {
    put(t) {
      error = null;
      const taker = takers.shift();
      if (taker) {
        taker.resolve(t);
        onConsumed();
      } else token = t;
    },
    fail(e = new CaptchaError()) {
      token = null;
      error = e;
      for (const taker of takers.splice(0)) taker.reject(e);
    },
    expire() {
      token = null;
    },
    take() {
      if (token !== null) {
        const t = token;
        token = null;
        onConsumed();
        return Promise.resolve(t);
      }
      if (error) return Promise.reject(error);
      return new Promise((resolve, reject) => takers.push({ resolve, reject }));
    },
  };
}
