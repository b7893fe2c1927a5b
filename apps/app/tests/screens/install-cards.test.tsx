// @vitest-environment jsdom
// The install offer's rules (which device gets which offer, when the card shows, the browser's
// install prompt across installs and removals) and the update card following the update store.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { UiProvider } from '@/components';
import {
  DISMISSED_KEY, downloadUrls, getInstallPromptState, installCardShows, installOptions, installTarget, WEB_INSTALLED_KEY,
  type InstallCardContext,
} from '@/screens/onboarding/install';
import { setUpdateAdapter, useUpdateStore, type UpdateAdapter } from '@/update';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ usePathname: () => '/today' }));
vi.mock('react-native-safe-area-context', () => ({ useSafeAreaInsets: () => ({ top: 0, bottom: 0, left: 0, right: 0 }) }));
const shell = vi.hoisted(() => ({ desktop: false }));
vi.mock('@/platform/shell', () => ({ isDesktopShell: () => shell.desktop, invoke: vi.fn(async () => null) }));

afterEach(cleanup);

const UA = {
  iphone: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148',
  mac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Version/17.0 Safari/605.1.15',
  android: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36',
  cros: 'Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 Chrome/120.0 Safari/537.36',
  windows: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36',
  linux: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36',
  linuxArm: 'Mozilla/5.0 (X11; Linux aarch64) AppleWebKit/537.36 Chrome/120.0 Safari/537.36',
};

test.each([
  ['an iPhone', UA.iphone, 0, false, 'ios'],
  ['an iPad presenting itself as a Mac', UA.mac, 5, false, 'ios'],
  ['a Mac', UA.mac, 0, false, 'mac'],
  ['Android (its agent also names Linux)', UA.android, 5, false, 'android'],
  ['ChromeOS (its agent also names X11)', UA.cros, 0, false, null],
  ['Windows', UA.windows, 0, false, 'windows'],
  ['Linux on x86', UA.linux, 0, false, 'linux'],
  ['Linux on Arm', UA.linuxArm, 0, false, null],
  ['Linux with a touch screen', UA.linux, 10, false, null],
  ['an installed app', UA.windows, 0, true, null],
])('install target of %s', (_name, ua, touch, standalone, want) => {
  expect(installTarget(ua, touch, standalone)).toBe(want);
});

const AT = 'https://downloads.example/tallowind';
const DOWNLOAD_URLS = downloadUrls(AT)!;

test.each([
  ['ios', true, false, { download: null, web: 'steps' }],
  ['android', true, false, { download: DOWNLOAD_URLS.android, web: 'prompt' }],
  ['android', false, false, { download: DOWNLOAD_URLS.android, web: 'steps' }],
  ['android', true, true, { download: null, web: null }],
  ['linux', true, false, { download: DOWNLOAD_URLS.linux, web: 'prompt' }],
  ['mac', true, true, { download: DOWNLOAD_URLS.mac, web: null }],
  ['windows', false, false, { download: DOWNLOAD_URLS.windows, web: null }],
  [null, true, false, { download: null, web: null }],
] as const)('options for %s (can prompt %s, web installed %s)', (target, canPrompt, webInstalled, want) => {
  expect(installOptions(target, canPrompt, webInstalled, AT)).toEqual(want);
});

test('a build that names no download location offers no download, so a desktop target without a prompt gets no card', () => {
  expect(downloadUrls('')).toBeNull();
  expect(DOWNLOAD_URLS.linux).toBe('https://downloads.example/tallowind/tallowind-linux.AppImage');
  expect(installOptions('linux', false, false, '')).toEqual({ download: null, web: null });
  expect(installOptions('android', false, false, '')).toEqual({ download: null, web: 'steps' });
  expect(installCardShows({ desktopShell: false, dismissed: false, target: 'linux', options: installOptions('linux', false, false, ''),
    path: '/today', tourBusy: false, windowHeight: 800 })).toBe(false);
});

describe('the install card shows', () => {
  const base: InstallCardContext = {
    desktopShell: false, dismissed: false, target: 'linux', options: { download: DOWNLOAD_URLS.linux, web: null },
    path: '/today', tourBusy: false, windowHeight: 800,
  };
  test.each<[string, Partial<InstallCardContext>, boolean]>([
    ['in a browser tab with an offer', {}, true],
    ['not in the desktop shell', { desktopShell: true }, false],
    ['not once dismissed', { dismissed: true }, false],
    ['not without a target', { target: null }, false],
    ['not when nothing is offered', { target: 'android', options: { download: null, web: null } }, false],
    ['not on a creation overlay', { path: '/goals/new' }, false],
    ['not while the tour is busy', { tourBusy: true }, false],
    ['not in a window 480 high', { windowHeight: 480 }, false],
    ['in a window 520 high', { windowHeight: 520 }, true],
  ])('%s', (_name, change, want) => {
    expect(installCardShows({ ...base, ...change })).toBe(want);
  });
});

test('the browser offering installation again after an install clears the installed flag; an install sets it', () => {
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(UA.linux);
  localStorage.setItem(WEB_INSTALLED_KEY, '1');
  window.dispatchEvent(new Event('appinstalled'));
  expect(getInstallPromptState()).toMatchObject({ canPrompt: false, webInstalled: true });
  const offer = new Event('beforeinstallprompt', { cancelable: true });
  window.dispatchEvent(offer);
  expect(localStorage.getItem(WEB_INSTALLED_KEY)).toBe('0');
  expect(getInstallPromptState()).toMatchObject({ canPrompt: true, webInstalled: false });
  // A Linux desktop has a target: the card offers the prompt, so the browser's banner is held back.
  expect(offer.defaultPrevented).toBe(true);
  localStorage.setItem(DISMISSED_KEY, '1');
  const again = new Event('beforeinstallprompt', { cancelable: true });
  window.dispatchEvent(again);
  expect(again.defaultPrevented).toBe(false);
  localStorage.removeItem(DISMISSED_KEY);
  vi.restoreAllMocks();
});

test('the update card follows a download, then offers the restart', async () => {
  shell.desktop = true;
  let report: (f: number | null) => void = () => {};
  let finish: () => void = () => {};
  const restart = vi.fn(async () => {});
  const adapter: UpdateAdapter = {
    check: async () => ({ version: '2.0.0' }),
    download: (r) => new Promise<void>((done) => ((report = r), (finish = done))),
    install: async () => 'needs-restart',
    restart,
  };
  setUpdateAdapter(adapter);
  const { UpdateCard } = await import('@/screens/onboarding/Cards');
  const reserve = vi.fn();
  render(<UiProvider locale="en"><UpdateCard isMobile={false} onReserve={reserve} /></UiProvider>);
  expect(screen.queryByRole('heading')).toBeNull();
  await act(() => useUpdateStore.getState().check({ manual: true }));
  expect(screen.getByRole('heading').textContent).toBe('Version 2.0.0 is ready');
  fireEvent.click(screen.getByRole('button', { name: 'Update' }));
  await act(async () => {});
  expect(screen.getByRole('heading').textContent).toBe('Downloading update...');
  expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('0');
  expect(screen.queryByText('0%')).toBeNull();
  act(() => report(0.4));
  expect(screen.getByText('40%')).toBeTruthy();
  expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe('40');
  await act(async () => finish());
  await act(async () => {});
  fireEvent.click(screen.getByRole('button', { name: 'Restart' }));
  await act(async () => {});
  expect(restart).toHaveBeenCalledTimes(1);
  setUpdateAdapter(null);
  await act(async () => {});
  expect(screen.queryByRole('heading')).toBeNull();
  expect(reserve).toHaveBeenLastCalledWith(0);
  shell.desktop = false;
});
