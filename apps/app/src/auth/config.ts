// Build settings of the account features: the backend project, the captcha and the resolver of the
// sign-up address check. Expo inlines EXPO_PUBLIC_* at export time; tests set them with
// `configureAuth`.

export interface AuthSettings {
  backendUrl: string;
  publishableKey: string;
  captchaSiteKey: string;
  /** The captcha page on the program's web host (framed in the desktop window). */
  captchaPage: string;
  /** The vendor's widget script (explicit-render mode is added by the loader). */
  captchaScript: string;
  /** DNS-over-HTTPS JSON query address. */
  dohUrl: string;
  /** The program's web host, where the desktop window frames the captcha page from. */
  webHost: string;
}

export const VENDOR_CAPTCHA_SCRIPT = 'https://challenges.cloudflare.com/turnstile/v0/api.js';

const env = (v: string | undefined, fallback = '') => (typeof v === 'string' ? v.trim() : fallback) || fallback;

// Each variable is named in full: Expo inlines only the literal `process.env.EXPO_PUBLIC_…` form.
function fromBuild(): AuthSettings {
  return {
    backendUrl: env(process.env.EXPO_PUBLIC_TALLOWIND_BACKEND_URL),
    publishableKey: env(process.env.EXPO_PUBLIC_TALLOWIND_BACKEND_KEY),
    captchaSiteKey: env(process.env.EXPO_PUBLIC_TALLOWIND_CAPTCHA_SITE_KEY),
    captchaPage: env(process.env.EXPO_PUBLIC_TALLOWIND_CAPTCHA_PAGE, '/captcha.html'),
    captchaScript: env(process.env.EXPO_PUBLIC_TALLOWIND_CAPTCHA_SCRIPT, VENDOR_CAPTCHA_SCRIPT),
    dohUrl: env(process.env.EXPO_PUBLIC_TALLOWIND_DOH_URL, 'https://cloudflare-dns.com/dns-query'),
    webHost: env(process.env.EXPO_PUBLIC_TALLOWIND_WEB_HOST, 'https://tallowind.app'),
  };
}

function safeFromBuild(): AuthSettings {
  try {
    return fromBuild();
  } catch {
    // no process object in this bundle: nothing was configured
    return { backendUrl: '', publishableKey: '', captchaSiteKey: '', captchaPage: '/captcha.html', captchaScript: VENDOR_CAPTCHA_SCRIPT, dohUrl: 'https://cloudflare-dns.com/dns-query', webHost: 'https://tallowind.app' };
  }
}

let settings: AuthSettings = safeFromBuild();

export function authSettings(): Readonly<AuthSettings> {
  return settings;
}

/** Tests and the e2e harness page: replace some settings (before the first client is made). */
export function configureAuth(patch: Partial<AuthSettings>): void {
  settings = { ...settings, ...patch };
}

export function isSyncConfigured(): boolean {
  return settings.publishableKey.length > 0 && settings.backendUrl.length > 0;
}
