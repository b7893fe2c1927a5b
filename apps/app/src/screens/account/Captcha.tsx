// The captcha block of the account forms. In the desktop window the vendor's widget runs in the
// framed captcha page and reaches the app only by window messages from that frame at our origin;
// in a browser tab the vendor's script renders into the block.
import { createElement, useEffect, useRef, useState } from 'react';
import { Pressable, Text, View } from 'react-native';
import { Icon, useThemeColors } from '@/components';
import { t } from '@/i18n';
import { isDesktopShell } from '@/platform/shell';
import { authSettings } from '@/auth/config';
import {
  CAPTCHA_LOAD_TIMEOUT_MS,
  CaptchaError,
  captchaPageUrl,
  createTokenSlot,
  isFromCaptchaFrame,
  parseCaptchaMessage,
  provideCaptcha,
  turnstileSiteKey,
} from '@/auth/captcha';
import { useAppStore } from '@/store';
import { resolveTheme } from '@/theme';
import { Functional } from '@/theme';
import { ACCOUNT_TEXT } from './texts';

type Theme = 'light' | 'dark';
interface WidgetProps {
  siteKey: string;
  theme: Theme;
  onFailedChange(failed: boolean): void;
}

function FramedWidget({ siteKey, theme, onFailedChange }: WidgetProps) {
  const frame = useRef<HTMLIFrameElement | null>(null);
  const url = captchaPageUrl(siteKey, theme);
  useEffect(() => {
    const pageOrigin = new URL(url).origin;
    const win = () => frame.current?.contentWindow ?? null;
    const slot = createTokenSlot(() => win()?.postMessage({ type: 'turnstile-reset' }, pageOrigin));
    let timer: ReturnType<typeof setTimeout> | null = setTimeout(() => {
      slot.fail();
      onFailedChange(true);
    }, CAPTCHA_LOAD_TIMEOUT_MS);
    const remove = provideCaptcha(() => slot.take());
    const onMessage = (ev: MessageEvent) => {
      if (!isFromCaptchaFrame(ev, pageOrigin, win())) return;
      const msg = parseCaptchaMessage(ev.data);
      if (!msg) return;
      if (timer) clearTimeout(timer);
      timer = null;
      if (msg.event === 'token') {
        slot.put(msg.token);
        onFailedChange(false);
      } else if (msg.event === 'error') {
        slot.fail();
        onFailedChange(true);
      } else if (msg.event === 'expired') slot.expire();
    };
    window.addEventListener('message', onMessage);
    return () => {
      if (timer) clearTimeout(timer);
      window.removeEventListener('message', onMessage);
      remove();
      slot.fail(new CaptchaError());
    };
  }, [url, onFailedChange]);
  return createElement('iframe', {
    ref: frame,
    src: url,
    title: 'Turnstile',
    style: { border: 'none', width: '100%', height: 72, display: 'block', colorScheme: 'normal' },
  });
}

interface TurnstileApi {
  render(el: HTMLElement, opts: Record<string, unknown>): string;
  reset(id?: string): void;
  remove(id?: string): void;
}
declare global {
  // Set by the captcha's own script once it has loaded.
  interface Window {
    turnstile?: TurnstileApi;
  }
}
let scriptLoad: Promise<TurnstileApi> | null = null;

function loadScript(): Promise<TurnstileApi> {
  const g = window;
  if (g.turnstile) return Promise.resolve(g.turnstile);
  if (!scriptLoad) {
    scriptLoad = new Promise<TurnstileApi>((resolve, reject) => {
      const el = document.createElement('script');
      const src = new URL(authSettings().captchaScript, location.href);
      src.searchParams.set('render', 'explicit');
      el.src = src.toString();
      el.async = true;
      const timer = setTimeout(() => {
        el.remove();
        reject(new Error('turnstile load timed out'));
      }, CAPTCHA_LOAD_TIMEOUT_MS);
      el.onload = () => {
        clearTimeout(timer);
        if (g.turnstile) resolve(g.turnstile);
        else reject(new Error('turnstile missing'));
      };
      el.onerror = () => {
        clearTimeout(timer);
        el.remove();
        reject(new Error('turnstile failed to load'));
      };
      document.head.appendChild(el);
    });
    scriptLoad.catch(() => {
      scriptLoad = null;
    });
  }
  return scriptLoad;
}

function ScriptWidget({ siteKey, theme, onFailedChange }: WidgetProps) {
  const box = useRef<HTMLDivElement | null>(null);
  useEffect(() => {
    let mounted = true;
    let api: TurnstileApi | null = null;
    let id: string | undefined;
    const slot = createTokenSlot(() => api?.reset(id));
    const remove = provideCaptcha(() => slot.take());
    loadScript().then(
      (ts) => {
        if (!mounted || !box.current) return;
        api = ts;
        id = ts.render(box.current, {
          sitekey: siteKey,
          appearance: 'always',
          theme,
          size: 'flexible',
          callback: (token: string) => {
            slot.put(token);
            onFailedChange(false);
          },
          'error-callback': () => {
            slot.fail();
            onFailedChange(true);
          },
          'timeout-callback': () => slot.expire(),
          'expired-callback': () => slot.expire(),
        });
      },
      () => {
        if (!mounted) return;
        slot.fail();
        onFailedChange(true);
      },
    );
    return () => {
      mounted = false;
      remove();
      slot.fail(new CaptchaError());
      try {
        api?.remove(id);
      } catch {
        // the widget may be gone already
      }
    };
  }, [siteKey, theme, onFailedChange]);
  return createElement('div', { ref: box, 'data-captcha': '' });
}

export function TurnstileWidget(props: WidgetProps) {
  return isDesktopShell() ? <FramedWidget {...props} /> : <ScriptWidget {...props} />;
}

export function Captcha() {
  const locale = useAppStore((s) => s.locale);
  const themeSetting = useAppStore((s) => s.settings.theme);
  const { accent } = useThemeColors();
  const [attempt, setAttempt] = useState(0);
  const [failed, setFailed] = useState(false);
  const tx = t(ACCOUNT_TEXT, locale);
  const siteKey = turnstileSiteKey();
  if (!siteKey) return null;
  const theme: Theme = resolveTheme(themeSetting) === 'light' ? 'light' : 'dark';
  return (
    <View testID="captcha">
      <TurnstileWidget key={attempt} siteKey={siteKey} theme={theme} onFailedChange={setFailed} />
      {failed ? (
        <View role="alert" style={{ flexDirection: 'row', gap: 8, alignItems: 'center', paddingTop: 6 }}>
          <Icon name="warning" size={16} color={Functional.danger} />
          <Text style={{ color: Functional.danger, fontSize: 13 }}>{tx.captchaFailed}</Text>
          <Pressable
            role="button"
            onPress={() => {
              setFailed(false);
              setAttempt((n) => n + 1);
            }}
          >
            <Text style={{ color: accent.primary, fontSize: 13, textDecorationLine: 'underline' }}>{tx.tryAgain}</Text>
          </Pressable>
        </View>
      ) : null}
    </View>
  );
}
