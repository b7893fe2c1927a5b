// @vitest-environment jsdom
// The rewards shop against the real store: row states and the cost field's reading, a double press
// that must charge once, a bonus the balance cannot pay, and history dates under the user's day start.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { UiProvider } from '@/components';
import { ledgerTotals } from '@/rules';
import type { LedgerEntry, Redemption, Reward } from '@/rules/types';
import { initialData, useAppStore } from '@/store';
import { readCost, rewardRowState } from '@/screens/rewards/logic';
import { RewardsScreen } from '@/screens/rewards/RewardsScreen';
import { setupStore } from '../store/harness';

vi.mock('react-native-svg', () => import('../components/svgStub'));
vi.mock('expo-router', () => ({ useLocalSearchParams: () => ({}), usePathname: () => '/rewards', useRouter: () => ({ push() {}, replace() {}, back() {}, canGoBack: () => false }) }));
vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });

const T0 = '2026-03-01T10:00:00.000Z';
const reward = (p: Partial<Reward>): Reward => ({
  id: 'r1', title: 'Movie night', category: 'bonus', cost: 30, icon: 'gift', isRepeatable: true, timesRedeemed: 0, createdAt: T0, updatedAt: T0, ...p,
});
const coins = (n: number): LedgerEntry => ({ id: `c${n}`, occurredAt: T0, updatedAt: T0, sourceType: 'task', sourceId: 't1', xpDelta: 0, coinDelta: n, status: 'paid' });
const st = () => useAppStore.getState();
const mount = () => render(<UiProvider locale="en"><RewardsScreen /></UiProvider>);

beforeAll(async () => {
  await setupStore({ hydrate: false });
});
beforeEach(() => {
  useAppStore.setState({ ...initialData(), ready: true } as never);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('row state and cost reading', () => {
  it.each([
    // category, cost, repeatable, times, balance → usedUp, redeemable, missing
    ['bonus', 30, true, 0, 12, false, false, 18],
    ['bonus', 30, true, 0, 30, false, true, 0],
    ['bonus', 0, true, 0, 0, false, true, 0],
    ['bonus', 30, false, 1, 100, true, false, 0],
    ['recovery', 0, true, 5, 0, false, true, 0],
    ['recovery', 0, false, 1, 0, true, false, 0],
  ] as const)('%s cost %i repeatable %s redeemed %i at balance %i', (category, cost, isRepeatable, timesRedeemed, balance, usedUp, redeemable, missing) => {
    expect(rewardRowState({ category, cost, isRepeatable, timesRedeemed }, balance)).toMatchObject({ usedUp, redeemable, missing });
  });

  it.each([
    ['12.9', 12], ['', 0], ['0', 0], ['-5', 0], ['  40 coins', 40], ['abc', 0], ['99999999999999999999', Number.MAX_SAFE_INTEGER],
  ])('cost text %j reads as %i', (text, n) => expect(readCost(text)).toBe(n));
});

describe('redeeming from the shop', () => {
  it('a double press on a repeatable bonus makes one redemption and one charge; a later press buys again', () => {
    vi.useFakeTimers();
    useAppStore.setState({ rewards: [reward({})], ledger: [coins(100)] });
    mount();
    const buy = screen.getByRole('button', { name: 'Buy for 30' });
    fireEvent.click(buy);
    fireEvent.click(buy);
    expect(st().redemptions).toHaveLength(1);
    expect(ledgerTotals(st().ledger).coinBalance).toBe(70);
    expect(screen.getByRole('status').textContent).toBe('-30 coins, Movie night');
    act(() => void vi.advanceTimersByTime(1000));
    fireEvent.click(screen.getByRole('button', { name: 'Buy for 30' }));
    expect(st().redemptions).toHaveLength(2);
    expect(ledgerTotals(st().ledger).coinBalance).toBe(40);
  });

  it('a bonus costing more than the balance is shown as short, and a press charges nothing', () => {
    useAppStore.setState({ rewards: [reward({ cost: 30 })], ledger: [coins(12)] });
    mount();
    expect(screen.getByText('Need 18 more')).toBeTruthy();
    const buy = screen.getByRole('button', { name: 'Buy for 30' });
    expect(buy.getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(buy);
    expect(st().redemptions).toHaveLength(0);
    expect(st().ledger).toHaveLength(1);
    // The store refuses too, whatever calls it.
    expect(st().redeemReward('r1')).toMatchObject({ ok: false, reason: 'not-enough-coins' });
  });

  it('a recovery reward credits 8 XP to the rest sphere and a one-time reward shows "Used" after it', () => {
    const rest = st().spheres.find((s) => s.colorKey === 'rest');
    useAppStore.setState({ rewards: [reward({ id: 'r2', title: 'Walk', category: 'recovery', cost: 0, isRepeatable: false })] });
    mount();
    fireEvent.click(screen.getByRole('button', { name: 'Check off' }));
    expect(screen.getByRole('status').textContent).toBe('Credited, +8 XP');
    expect(st().ledger.at(-1)).toMatchObject({ xpDelta: 8, sphereId: rest?.id });
    expect(screen.getByText('Used')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Check off' })).toBeNull();
  });
});

describe('history', () => {
  it('shows the 10 newest of many; deleting a reward through its dialog keeps its redemptions under the old title', () => {
    const reds: Redemption[] = Array.from({ length: 205 }, (_, i) => {
      const at = new Date(Date.UTC(2026, 0, 1) + i * 3_600_000).toISOString();
      return { id: `h${i}`, rewardId: 'r1', rewardTitle: `Movie ${i}`, category: 'bonus', coinsSpent: 1, xpEarned: 0, occurredAt: at, updatedAt: at };
    });
    useAppStore.setState({ rewards: [reward({}), reward({ id: 'r2', title: 'Walk', category: 'recovery', cost: 0 })], redemptions: reds.reverse() });
    const { container } = mount();
    const shown = () => Array.from(container.querySelectorAll('[data-redemption]'), (e) => e.getAttribute('data-redemption'));
    expect(shown()).toEqual(Array.from({ length: 10 }, (_, i) => `h${204 - i}`));
    // Rows: Walk (recovery) first, then Movie night (bonus).
    fireEvent.click(screen.getAllByRole('button', { name: 'Delete' })[1]);
    expect(screen.getByRole('dialog', { name: 'Delete this reward?' })).toBeTruthy();
    fireEvent.click(screen.getAllByRole('button', { name: 'Delete' }).at(-1)!);
    expect(st().rewards.map((r) => r.id)).toEqual(['r2']);
    expect(screen.getByText('Movie 204')).toBeTruthy();
    expect(shown()).toHaveLength(10);
    expect(st().redemptions).toHaveLength(205);
  });
});

describe('history dates', () => {
  it('take the user\'s day start: 05:30 local is still the day before when the day starts at 6', () => {
    const at = new Date(2026, 2, 7, 5, 30).toISOString();
    const red: Redemption = { id: 'h1', rewardId: 'gone', rewardTitle: 'Old title', category: 'bonus', coinsSpent: 10, xpEarned: 0, occurredAt: at, updatedAt: at };
    useAppStore.setState({ rewards: [reward({})], redemptions: [red], settings: { ...st().settings, dayStartHour: 6 } });
    mount();
    expect(screen.getByText('Old title')).toBeTruthy();
    expect(screen.getByText('6 March')).toBeTruthy();
    cleanup();
    useAppStore.setState({ settings: { ...st().settings, dayStartHour: 4 } });
    mount();
    expect(screen.getByText('7 March')).toBeTruthy();
  });
});

describe('words agree with their counts', () => {
  it.each([
    ['en', 1, '1 coin', 'Need 1 more', '-1 coin, Tea'],
    ['en', 2, '2 coins', 'Need 2 more', '-1 coin, Tea'],
    ['ru', 1, '1 монета', 'Не хватает 1', '−1 монета, Tea'],
    ['ru', 22, '22 монеты', 'Не хватает 22', '−1 монета, Tea'],
    ['es', 1, '1 moneda', 'Falta 1', '-1 moneda, Tea'],
    ['es', 2, '2 monedas', 'Faltan 2', '-1 moneda, Tea'],
  ] as const)('%s with %i coins: the balance, the missing coins and the spend toast', (locale, n, chip, need, toast) => {
    useAppStore.setState({ ledger: [coins(n)], rewards: [reward({ id: 'big', title: 'Trip', cost: 2 * n }), reward({ id: 'tea', title: 'Tea', cost: 1 })] });
    render(<UiProvider locale={locale}><RewardsScreen /></UiProvider>);
    expect(document.body.textContent).toContain(chip);
    expect(document.body.textContent).toContain(need);
    const buyFor = { en: 'Buy for 1', ru: 'Купить за 1', es: 'Comprar por 1' }[locale];
    fireEvent.click(screen.getByRole('button', { name: buyFor }));
    expect(screen.getByRole('status').textContent).toContain(toast);
  });
});
