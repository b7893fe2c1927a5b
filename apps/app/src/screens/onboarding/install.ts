// Which install the browser's device suits, and the browser's own install prompt: held when it is
// offered, so the install card can show it, and followed across installs and removals of the web app.
import { hasDom, readLocal, writeLocal } from '@/platform/env';
import { isDesktopShell } from '@/platform/shell';
import { isOverlayRoute } from '@/chrome/nav';

export type InstallTarget = 'ios' | 'android' | 'windows' | 'mac' | 'linux';

export const DISMISSED_KEY = 'install-offer-dismissed';
export const WEB_INSTALLED_KEY = 'install-offer-web-installed';
/** Set by end-to-end rounds that look at the install card; other automated pages start without it. */
export const AUTOMATION_INSTALL_KEY = 'tallowind-automation-install';

/** A page driven by automation keeps the card away unless its round asks for it. */
export const automationHoldsInstall = () =>
  hasDom && typeof navigator !== 'undefined' && navigator.webdriver === true && readLocal(AUTOMATION_INSTALL_KEY) !== '1';

/** The maker's download location as the build names it (EXPO_PUBLIC_TALLOWIND_DOWNLOAD_URL); a build that
 * names none offers no download, as one without a backend offers no sync. */
export const DOWNLOAD_BASE = (process.env.EXPO_PUBLIC_TALLOWIND_DOWNLOAD_URL ?? '').trim();

/** Set by the end-to-end rounds in place of a build's download location; read only on a page driven by automation. */
export const AUTOMATION_DOWNLOAD_KEY = 'tallowind-automation-download';
export const downloadBase = (): string =>
  DOWNLOAD_BASE || (hasDom && typeof navigator !== 'undefined' && navigator.webdriver === true ? (readLocal(AUTOMATION_DOWNLOAD_KEY) ?? '') : '');

type Installer = Exclude<InstallTarget, 'ios'>;
/** Each target's installer under a download location; none without a location. */
export function downloadUrls(base: string): Record<Installer, string> | null {
  if (!base) return null;
  const at = base.endsWith('/') ? base : `${base}/`;
  return { mac: at + 'tallowind-mac.dmg', windows: at + 'tallowind-windows-setup.exe', linux: at + 'tallowind-linux.AppImage', android: at + 'tallowind.apk' };
}

export function installTarget(userAgent: string, maxTouchPoints: number, standalone: boolean): InstallTarget | null {
  if (standalone) return null;
  const ua = userAgent;
  // An iPad presents itself as a Mac; its touch points give it away.
  if (/iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && maxTouchPoints > 1)) return 'ios';
  if (/Android/.test(ua)) return 'android';
  if (/CrOS/.test(ua)) return null;
  if (/Windows/.test(ua)) return 'windows';
  if (/Macintosh/.test(ua)) return 'mac';
  if (/Linux/.test(ua) && !/aarch64|arm/i.test(ua) && maxTouchPoints === 0) return 'linux';
  return null;
}

export function browserInstallTarget(standalone: boolean): InstallTarget | null {
  if (typeof navigator === 'undefined') return null;
  return installTarget(navigator.userAgent ?? '', navigator.maxTouchPoints ?? 0, standalone);
}

export interface InstallOptions {
  download: string | null;
  web: 'prompt' | 'steps' | null;
}

export function installOptions(target: InstallTarget | null, canPrompt: boolean, webInstalled: boolean, base = DOWNLOAD_BASE): InstallOptions {
  const urls = downloadUrls(base);
  switch (target) {
    case null:
      return { download: null, web: null };
    case 'ios':
      return { download: null, web: 'steps' };
    case 'android':
      if (webInstalled) return { download: null, web: null };
      return { download: urls?.android ?? null, web: canPrompt ? 'prompt' : 'steps' };
    default:
      return { download: urls?.[target] ?? null, web: canPrompt && !webInstalled ? 'prompt' : null };
  }
}

export interface InstallPromptState {
  canPrompt: boolean;
  webInstalled: boolean;
  standalone: boolean;
}

interface HeldPrompt extends Event {
  prompt(): Promise<void> | void;
  userChoice?: Promise<{ outcome: 'accepted' | 'dismissed' }>;
}

const STANDALONE_QUERY = '(display-mode: standalone)';
const inTab = hasDom && !isDesktopShell();
const standaloneNow = () =>
  inTab && ((typeof window.matchMedia === 'function' && window.matchMedia(STANDALONE_QUERY).matches) || (navigator as { standalone?: boolean }).standalone === true);

let held: HeldPrompt | null = null;
let state: InstallPromptState = { canPrompt: false, webInstalled: inTab && readLocal(WEB_INSTALLED_KEY) === '1', standalone: standaloneNow() };
const listeners = new Set<() => void>();

function put(next: Partial<InstallPromptState>) {
  state = { ...state, ...next };
  for (const l of [...listeners]) l();
}

export function subscribeInstallPrompt(listener: () => void): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export const getInstallPromptState = (): InstallPromptState => state;

function installed() {
  held = null;
  writeLocal(WEB_INSTALLED_KEY, '1');
  put({ canPrompt: false, webInstalled: true });
}

export async function promptInstall(): Promise<void> {
  const event = held;
  if (!event) return;
  held = null;
  put({ canPrompt: false });
  try {
    await event.prompt();
    const choice = await event.userChoice;
    if (choice?.outcome === 'accepted') installed();
  } catch (e) {
    console.warn('[install] prompt failed', e);
  }
}

/** The browser offering its install prompt; exported for tests, registered once below. */
export function onBeforeInstallPrompt(e: Event): void {
  // Offered again after an install: the web app was removed.
  if (state.webInstalled) writeLocal(WEB_INSTALLED_KEY, '0');
  if (readLocal(DISMISSED_KEY) !== '1' && browserInstallTarget(state.standalone) !== null) e.preventDefault();
  held = e as HeldPrompt;
  put({ canPrompt: true, webInstalled: false });
}

export const onAppInstalled = (): void => installed();

if (inTab) {
  window.addEventListener('beforeinstallprompt', onBeforeInstallPrompt);
  window.addEventListener('appinstalled', onAppInstalled);
  if (typeof window.matchMedia === 'function') {
    window.matchMedia(STANDALONE_QUERY).addEventListener?.('change', () => put({ standalone: standaloneNow() }));
  }
}

export interface InstallCardContext {
  desktopShell: boolean;
  dismissed: boolean;
  target: InstallTarget | null;
  options: InstallOptions;
  path: string;
  /** The tour's start dialog is open or a tour run exists. */
  tourBusy: boolean;
  windowHeight: number;
}

/** Whether the install card shows at all. */
export const installCardShows = (c: InstallCardContext): boolean =>
  !c.desktopShell && !c.dismissed && c.target !== null && (c.options.download !== null || c.options.web !== null) &&
  !isOverlayRoute(c.path) && !c.tourBusy && c.windowHeight >= 500;
