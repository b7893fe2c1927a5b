// Pure rules of the rewards shop: a row's state, the cost field's reading, the history shown.
import { dayKeyOf } from '@/rules';
import type { DayKey, LifeSphere as Sphere, Redemption, Reward } from '@/rules/types';

export const HISTORY_ROWS = 10;

export interface RewardRowState {
  usedUp: boolean;
  affordable: boolean;
  redeemable: boolean;
  /** Coins still missing for a bonus; 0 when affordable. */
  missing: number;
}

export function rewardRowState(reward: Pick<Reward, 'category' | 'cost' | 'isRepeatable' | 'timesRedeemed'>, balance: number): RewardRowState {
  const usedUp = !reward.isRepeatable && reward.timesRedeemed > 0;
  const cost = reward.category === 'recovery' ? 0 : reward.cost;
  const affordable = balance >= cost;
  return { usedUp, affordable, redeemable: !usedUp && (reward.category === 'recovery' || affordable), missing: Math.max(0, cost - balance) };
}

/** The whole number at the start of the text; 0 when there is none. A minus sign reads as no number. */
export function readCost(text: string): number {
  const m = /^\s*(\d+)/.exec(text);
  if (!m) return 0;
  const n = Number(m[1]);
  return Number.isSafeInteger(n) ? n : Number.MAX_SAFE_INTEGER;
}

/** The name of the first sphere in store order whose colour is "rest", archived or not. */
export function restSphereName(spheres: readonly Sphere[]): string | null {
  return spheres.find((s) => s.colorKey === 'rest')?.name ?? null;
}

export interface HistoryRow {
  redemption: Redemption;
  day: DayKey;
}

/** The newest redemptions, newest first, each with its logical day under the user's day start. */
export function historyRows(redemptions: readonly Redemption[], dayStartHour: number, n = HISTORY_ROWS): HistoryRow[] {
  return [...redemptions]
    .sort((a, b) => (a.occurredAt < b.occurredAt ? 1 : a.occurredAt > b.occurredAt ? -1 : 0))
    .slice(0, n)
    .map((r) => ({ redemption: r, day: dayKeyOf(r.occurredAt, dayStartHour) }));
}
