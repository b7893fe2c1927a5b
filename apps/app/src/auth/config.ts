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
}

const env = (v: string | undefined, fallback = '') => (typeof v === 'string' ? v.trim() : fallback) || fallback;

function fromBuild(): AuthSettings {
  const p = typeof process !== 'undefined' && process.env ? process.env : ({} as Record<string, string | undefined>);
  return {
    backendUrl: env(p.EXPO_PUBLIC_TALLOWIND_BACKEND_URL),
    publishableKey: env(p.EXPO_PUBLIC_TALLOWIND_BACKEND_KEY),
    captchaSiteKey: env(p.EXPO_PUBLIC_TALLOWIND_CAPTCHA_SITE_KEY),
    captchaPage: env(p.EXPO_PUBLIC_TALLOWIND_CAPTCHA_PAGE, '/captcha.html'),
    captchaScript: env(p.EXPO_PUBLIC_TALLOWIND_CAPTCHA_SCRIPT, 'https://challenges.cloudflare.com/turnstile/v0/api.js'),
    dohUrl: env(p.EXPO_PUBLIC_TALLOWIND_DOH_URL, 'https://cloudflare-dns.com/dns-query'),
  };
}

let settings: AuthSettings = fromBuild();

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
