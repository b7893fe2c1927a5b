// @vitest-environment jsdom
// The first-run welcome against the real store: when it opens by itself, how its steps are chosen and
// walked, what Next and Skip save, which life areas can be switched off, and that every way out marks
// it seen and opens the tour's start prompt.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { getOnboardingSeen, setOnboardingSeen } from '@/platform/prefs';
import { spherePresets } from '@/rules';
import type { LifeSphere } from '@/rules/types';
import { initialData, useAppStore } from '@/store';
import { welcomeOnStart } from '@/screens/onboarding/autoOpen';
import { useOnboardingStore } from '@/screens/onboarding/store';
import { Welcome } from '@/screens/onboarding/Welcome';
import { useTourStartStore } from '@/tour';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ router: { push() {} }, usePathname: () => '/', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2026-03-01T10:00:00.000Z';
const spheres = (): LifeSphere[] =>
  spherePresets('en').map((p: { name: string; colorKey: LifeSphere['colorKey']; icon: string }, i: number) => ({
    id: `s${i}`, name: p.name, colorKey: p.colorKey, icon: p.icon, order: i, isArchived: false, createdAt: T0, updatedAt: T0,
  }));

beforeAll(async () => {
  await setupStore({ hydrate: false });
});
beforeEach(() => {
  localStorage.clear();
  useAppStore.setState({ ...initialData(), ready: true, spheres: spheres() } as never);
  useOnboardingStore.setState({ welcomeOpen: true, tourStartOpen: false });
});
afterEach(cleanup);

describe('opening by itself', () => {
  it.each([
    ['a fresh device', false, 0, '/today', true],
    ['a device that has seen it, even with no data', true, 0, '/today', false],
    ['a fresh device with one task (a restored backup)', false, 1, '/today', false],
    ['the public account-deletion page', false, 0, '/delete-account', false],
  ])('%s', (_name, seen, taskCount, path, opens) => {
    setOnboardingSeen(seen);
    expect(welcomeOnStart({ path, goalCount: 0, taskCount })).toBe(opens);
  });
});

const mount = () => render(<UiProvider locale="en"><Welcome /></UiProvider>);
const button = (name: string | RegExp) => screen.getByRole('button', { name });

describe('the flow, in a browser without notifications and without an account service', () => {
  it('goes from the language page through name and spheres; Next on the last step closes and opens the tour prompt', async () => {
    mount();
    fireEvent.click(button(/English/));
    expect(screen.getByText('Step 1 of 2')).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Welcome to tallowind' })).toBeTruthy();
    fireEvent.click(button('Back'));
    expect(screen.getByText('Choose your language')).toBeTruthy();
    fireEvent.click(button(/Deutsch/));
    await waitFor(() => expect(screen.getByText('Schritt 1 von 2')).toBeTruthy());
    expect(useAppStore.getState().locale).toBe('de');
    fireEvent.click(button('Weiter'));
    expect(screen.getByText('Schritt 2 von 2')).toBeTruthy();
    expect(getOnboardingSeen()).toBe(false);
    fireEvent.click(button('Weiter'));
    expect(useOnboardingStore.getState()).toMatchObject({ welcomeOpen: false, tourStartOpen: true });
    expect(useTourStartStore.getState().open).toBe(true);
    expect(getOnboardingSeen()).toBe(true);
  });

  it.each([
    ['Next stores a typed name trimmed', '  Ada  ', 'Next', 'Ada'],
    ['Next with blanks only stores nothing', '   ', 'Next', 'Old'],
    ['Skip stores nothing', 'Ada', 'Skip', 'Old'],
  ])('%s', (_name, typed, press, stored) => {
    useAppStore.setState({ profile: { ...useAppStore.getState().profile, name: 'Old' } });
    mount();
    fireEvent.click(button(/English/));
    fireEvent.change(screen.getByLabelText('Your name'), { target: { value: typed } });
    fireEvent.click(button(press));
    expect(useAppStore.getState().profile.name).toBe(stored);
  });

  it('Close on any step closes the flow and opens the tour prompt', () => {
    mount();
    fireEvent.click(button(/English/));
    fireEvent.click(button('Close'));
    expect(useOnboardingStore.getState()).toMatchObject({ welcomeOpen: false, tourStartOpen: true });
  });

  it('switches a life area off and on, but never the rest area or the last visible one', () => {
    mount();
    fireEvent.click(button(/English/));
    fireEvent.click(button('Next'));
    const toggle = (name: string) => screen.getByRole('switch', { name: `Shown: ${name}` });
    const [rest] = useAppStore.getState().spheres.filter((s) => s.colorKey === 'rest');
    const others = useAppStore.getState().spheres.filter((s) => s.colorKey !== 'rest');
    expect(toggle(rest.name).getAttribute('aria-disabled') === 'true' || (toggle(rest.name) as HTMLInputElement).disabled).toBe(true);
    fireEvent.click(toggle(rest.name));
    expect(useAppStore.getState().spheres.find((s) => s.id === rest.id)?.isArchived).toBe(false);
    for (const s of others) fireEvent.click(toggle(s.name));
    const visible = useAppStore.getState().spheres.filter((s) => !s.isArchived).map((s) => s.id);
    // Every other area can go; the rest area stays.
    expect(visible).toEqual([rest.id]);
    fireEvent.click(toggle(others[0].name));
    expect(useAppStore.getState().spheres.find((s) => s.id === others[0].id)?.isArchived).toBe(false);
  });
});
