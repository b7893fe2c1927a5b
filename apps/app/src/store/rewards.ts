// The rewards shop: rewards and their redemption history (newest 200 kept).
import type { LedgerEntry, Redemption, Reward } from '@/rules/types';
import type { AppActions, GetState, RedeemResult, SetState } from './types';
import { makeEntry, nowIso, REST_BLOCK_XP, uid } from '@/rules';
import { W, trimRedemptions } from './db';
import { addRecord, updateRecord } from './records';
import { replaceById, totalsOf } from './util';

export const KEPT_REDEMPTIONS = 200;

const refuse = (reason: RedeemResult['reason']): RedeemResult => ({ ok: false, reason, coinsSpent: 0, xpEarned: 0 });

export function rewardActions(get: GetState, set: SetState): Pick<AppActions, 'addReward' | 'updateReward' | 'deleteReward' | 'redeemReward'> {
  return {
    addReward(input) {
      const now = nowIso();
      const category = input.category;
      const cost = category === 'recovery' ? 0 : input.cost ?? 0;
      const reward = {
        id: uid(), title: input.title, category, cost: typeof cost === 'number' && cost < 0 ? 0 : cost, icon: input.icon ?? 'gift',
        isRepeatable: input.isRepeatable ?? true, timesRedeemed: 0, createdAt: now, updatedAt: now,
      } as Reward;
      return addRecord(get, set, 'rewards', reward);
    },

    updateReward: (id, patch) => updateRecord(get, set, 'rewards', id, patch),

    deleteReward(id) {
      const s = get();
      if (!s.rewards.some((r) => r.id === id)) return;
      set({ rewards: s.rewards.filter((r) => r.id !== id) });
      W.remove('rewards', id);
    },

    redeemReward(id) {
      const s = get();
      const reward = s.rewards.find((r) => r.id === id);
      if (!reward) return refuse('not-found');
      if (!reward.isRepeatable && reward.timesRedeemed > 0) return refuse('already-redeemed');
      if (reward.category === 'bonus' && reward.cost > totalsOf(s.ledger).coinBalance) return refuse('not-enough-coins');
      const now = nowIso();
      const xp = reward.category === 'recovery' ? REST_BLOCK_XP : 0;
      const coins = reward.category === 'bonus' ? reward.cost : 0;
      const rest = reward.category === 'recovery' ? s.spheres.find((a) => a.colorKey === 'rest') : undefined;
      const entry = makeEntry({ sourceType: 'reward', sourceId: id, xpDelta: xp, coinDelta: -coins, sphereId: rest?.id }, now) as LedgerEntry;
      const redemption: Redemption = {
        id: uid(), rewardId: id, rewardTitle: reward.title, category: reward.category, coinsSpent: coins, xpEarned: xp, occurredAt: now,
      } as Redemption;
      set({
        redemptions: [redemption, ...s.redemptions].slice(0, KEPT_REDEMPTIONS),
        rewards: replaceById(s.rewards, id, { ...reward, timesRedeemed: reward.timesRedeemed + 1, updatedAt: now }),
        ledger: [...s.ledger, entry],
      });
      W.patch('rewards', id, { timesRedeemed: reward.timesRedeemed + 1, updatedAt: now });
      W.insert('redemptions', { ...redemption, updatedAt: now });
      trimRedemptions(KEPT_REDEMPTIONS);
      W.insert('ledger', entry);
      return { ok: true, coinsSpent: coins, xpEarned: xp };
    },
  };
}
