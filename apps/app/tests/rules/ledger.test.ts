// The XP and coin ledger: payouts with escrow, releases, burns, reversals, penalties and totals.
import { describe, expect, it } from 'vitest';
import {
  burnEscrow,
  coinsAfterPenalty,
  escrowSplit,
  formatXpAmount,
  ledgerTotals,
  makeEntry,
  makeReversalEntry,
  payoutForTask,
  penaltyAllowance,
  releaseEscrow,
  reversalWindowOpen,
  suggestCoins,
  suggestXp,
  unreversedEntries,
  netPayouts,
  xpByDay,
  xpBySphere,
} from '@/rules';
import type { DifficultyLevel, LedgerEntry } from '@/rules';
import { local } from './helpers';

const T0 = '2026-03-05T10:00:00.000Z';

function stagePayout(xp: number, percent: number, stage = 's1', task = 't1') {
  return payoutForTask(
    { sourceType: 'task', sourceId: task, xp, sphereId: 'sp', goalId: 'g', note: `stage:${stage}`, inStage: true, escrowEnabled: true, payoutPercent: percent },
    T0,
  );
}

describe('amounts', () => {
  it('suggests XP by difficulty, with unknown difficulty read as medium', () => {
    expect(['trivial', 'easy', 'medium', 'hard', 'epic'].map((d) => suggestXp(d as DifficultyLevel))).toEqual([5, 15, 25, 40, 60]);
    expect(suggestXp('legendary' as DifficultyLevel)).toBe(25);
  });

  it('pays a coin per 5 XP, halves up', () => {
    expect([0, 2, 3, 5, 12, 13, 25, 40].map(suggestCoins)).toEqual([0, 0, 1, 1, 2, 3, 5, 8]);
    expect(suggestCoins(Number.NaN)).toBe(0);
    expect(formatXpAmount(25)).toBe('+25 XP');
  });
});

describe('payouts and escrow', () => {
  it.each([
    [25, 50, 13, 12, 5],
    [15, 50, 8, 7, 3],
    [5, 50, 3, 2, 1],
    [1, 50, 1, 0, 0],
    [25, 70, 18, 7, 5],
    [40, 70, 28, 12, 8],
  ])('%i XP at %i%% pays %i, holds %i, %i coins', (xp, pct, paid, held, coins) => {
    const r = stagePayout(xp, pct);
    expect([r.xpPaid, r.xpHeld, r.coinsPaid]).toEqual([paid, held, coins]);
    expect(r.paidEntry).toMatchObject({ xpDelta: paid, coinDelta: coins, status: 'paid', note: 'stage:s1', occurredAt: T0, updatedAt: T0 });
    if (held > 0) expect(r.heldEntry).toMatchObject({ xpDelta: held, coinDelta: 0, status: 'held', note: 'stage:s1', occurredAt: T0 });
    else expect(r.heldEntry).toBeUndefined();
  });

  it('pays everything at once outside a stage, and one zero entry for 0 XP', () => {
    const out = payoutForTask({ sourceType: 'task', sourceId: 't', xp: 25, inStage: false, escrowEnabled: true, payoutPercent: 50 }, T0);
    expect([out.xpPaid, out.xpHeld, out.heldEntry]).toEqual([25, 0, undefined]);
    const zero = payoutForTask({ sourceType: 'task', sourceId: 't', xp: 0, inStage: true, escrowEnabled: true, payoutPercent: 50 }, T0);
    expect(zero.paidEntry).toMatchObject({ xpDelta: 0, coinDelta: 0 });
    expect(zero.heldEntry).toBeUndefined();
  });

  it('never takes XP for a negative or unreadable task XP', () => {
    for (const xp of [-40, Number.NaN, Infinity]) {
      const r = payoutForTask({ sourceType: 'task', sourceId: 't', xp, inStage: true, escrowEnabled: true, payoutPercent: 50 }, T0);
      expect([r.xpPaid, r.xpHeld, r.coinsPaid]).toEqual([0, 0, 0]);
    }
    expect(escrowSplit(25, Number.NaN)).toEqual({ paid: 13, held: 12 });
    expect(escrowSplit(25, 250)).toEqual({ paid: 25, held: 0 });
  });

  it('releases a stage’s held task XP and burns only that stage’s holds', () => {
    const a = stagePayout(25, 50, 's1', 'ta');
    const b = stagePayout(15, 50, 's2', 'tb');
    const ledger = [a.paidEntry, a.heldEntry!, b.paidEntry, b.heldEntry!];
    const rel = releaseEscrow(ledger, 's1', T0);
    expect(rel).toHaveLength(1);
    expect(rel[0]).toMatchObject({ sourceType: 'escrow_release', sourceId: 'ta', xpDelta: 12, coinDelta: 0, status: 'paid', releaseOf: a.heldEntry!.id, sphereId: 'sp', goalId: 'g' });
    expect(rel[0].note).toBeUndefined();
    expect(releaseEscrow(ledger, 'nope')).toEqual([]);
    const burnt = burnEscrow(ledger, 's1');
    expect(burnt.map((e) => e.id)).toEqual([a.paidEntry.id, b.paidEntry.id, b.heldEntry!.id]);
    expect(burnEscrow(ledger, 'nope')).toBe(ledger);
  });
});

describe('reversals', () => {
  it('cancels an entry once and is open for exactly 24 hours', () => {
    const e = makeEntry({ sourceType: 'task', sourceId: 't', xpDelta: 25, coinDelta: 5 }, T0);
    const r = makeReversalEntry(e, T0);
    expect(r).toMatchObject({ sourceType: 'reversal', sourceId: 't', xpDelta: -25, coinDelta: -5, status: 'paid', note: `reversal:${e.id}` });
    expect(unreversedEntries([e], 'task', 't')).toEqual([e]);
    expect(unreversedEntries([e, r], 'task', 't')).toEqual([]);
    const t = Date.parse(T0);
    expect(reversalWindowOpen(T0, t + 86_400_000)).toBe(true);
    expect(reversalWindowOpen(T0, t + 86_400_001)).toBe(false);
    expect(reversalWindowOpen(T0, t - 5_000)).toBe(true);
    expect(reversalWindowOpen('not a date', t)).toBe(false);
  });

  it('ignores fields it does not know and rounds deltas', () => {
    const e = makeEntry({ sourceType: 'task', sourceId: 't', xpDelta: 12.5, coinDelta: -12.5, extra: 1 } as never, T0);
    expect(e.xpDelta).toBe(13);
    expect(e.coinDelta).toBe(-12);
    expect('extra' in e).toBe(false);
    expect(makeEntry({ sourceType: 'task', sourceId: 't', xpDelta: Number.NaN }, T0).xpDelta).toBe(0);
  });
});

describe('penalties', () => {
  const penalty = (coins: number, at: string) => makeEntry({ sourceType: 'penalty', sourceId: 'manual', coinDelta: -coins }, at);

  it('counts penalties of the current logical day only', () => {
    const now = local(2026, 3, 5, 10);
    const early = penalty(30, local(2026, 3, 5, 3)); // still 4 March's logical day
    expect(penaltyAllowance([early], 100, 4, now)).toBe(100);
    const today = penalty(30, local(2026, 3, 5, 4));
    expect(penaltyAllowance([early, today], 100, 4, now)).toBe(70);
    const undone = penalty(50, local(2026, 3, 5, 9));
    expect(penaltyAllowance([today, undone, makeReversalEntry(undone, now)], 100, 4, now)).toBe(70);
    expect(penaltyAllowance([today, penalty(90, local(2026, 3, 5, 8))], 100, 4, now)).toBe(0);
    expect(penaltyAllowance([], Number.NaN, 4, now)).toBe(0);
  });

  it.each([
    // balance, penalty, hardcore, balance after
    [20, 30, false, 0],
    [20, 30, true, -10],
    [0, 30, false, 0],
    [50, -10, false, 50],
    // a balance left below 0 by hardcore mode reads 0 after it: the charge is then negative, so nothing
    [-5, 5, false, 0],
    [-5, 5, true, -10],
  ])('balance %d after a penalty of %d (hardcore %s) is %d', (balance, penalty, hardcore, after) => {
    expect(coinsAfterPenalty(balance, penalty, hardcore)).toBe(after);
  });
});

describe('totals', () => {
  it('keeps held XP apart', () => {
    const ledger = [
      makeEntry({ sourceType: 'task', sourceId: 'a', xpDelta: 13, coinDelta: 5 }, T0),
      makeEntry({ sourceType: 'task', sourceId: 'a', xpDelta: 12, status: 'held' }, T0),
      makeEntry({ sourceType: 'reward', sourceId: 'r', coinDelta: -3 }, T0),
    ];
    expect(ledgerTotals(ledger)).toEqual({ totalXp: 13, totalCoinsEarned: 5, coinsSpent: 3, coinBalance: 2, heldXp: 12 });
  });

  it('never lets an unreadable amount reach a balance', () => {
    const bad = { ...makeEntry({ sourceType: 'task', sourceId: 'x' }, T0), xpDelta: Number.NaN, coinDelta: 'ten' as unknown as number };
    const t = ledgerTotals([bad, makeEntry({ sourceType: 'task', sourceId: 'y', xpDelta: 5, coinDelta: 1 }, T0)]);
    expect(t).toEqual({ totalXp: 5, totalCoinsEarned: 1, coinsSpent: 0, coinBalance: 1, heldXp: 0 });
  });

  it('balances equal paid entries minus reversals for random ledgers in any order', () => {
    let seed = 12345;
    const rand = () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff);
    const pick = <T,>(xs: T[]) => xs[Math.floor(rand() * xs.length)];
    for (let round = 0; round < 200; round++) {
      const ledger: LedgerEntry[] = [];
      let xp = 0;
      let coins = 0;
      let held = 0;
      const stages = ['s1', 's2', 's3'];
      for (let i = 0; i < 40; i++) {
        const kind = pick(['task', 'stageTask', 'reverse', 'release', 'burn', 'penalty', 'reward']);
        if (kind === 'task' || kind === 'stageTask') {
          const amount = Math.floor(rand() * 80);
          const stage = pick(stages);
          const p = payoutForTask({ sourceType: 'task', sourceId: `t${i}`, xp: amount, note: kind === 'stageTask' ? `stage:${stage}` : undefined, inStage: kind === 'stageTask', escrowEnabled: true, payoutPercent: pick([50, 70]) }, T0);
          ledger.push(p.paidEntry);
          xp += p.xpPaid;
          coins += p.coinsPaid;
          if (p.heldEntry) {
            ledger.push(p.heldEntry);
            held += p.xpHeld;
          }
        } else if (kind === 'reverse') {
          const candidates = ledger.filter((e) => e.status === 'paid' && e.sourceType === 'task' && unreversedEntries(ledger, 'task', e.sourceId).includes(e));
          if (candidates.length === 0) continue;
          const e = pick(candidates);
          ledger.push(makeReversalEntry(e, T0));
          xp -= e.xpDelta;
          coins -= e.coinDelta;
        } else if (kind === 'release' || kind === 'burn') {
          const stage = pick(stages);
          const holds = ledger.filter((e) => e.status === 'held' && e.note === `stage:${stage}`);
          const releases = kind === 'release' ? releaseEscrow(ledger, stage, T0) : [];
          const kept = [...burnEscrow(ledger, stage)];
          ledger.length = 0;
          ledger.push(...kept, ...releases);
          for (const h of holds) held -= h.xpDelta;
          for (const r of releases) xp += r.xpDelta;
        } else if (kind === 'penalty') {
          const c = Math.floor(rand() * 20);
          ledger.push(makeEntry({ sourceType: 'penalty', sourceId: 'manual', coinDelta: -c }, T0));
          coins -= c;
        } else {
          const c = Math.floor(rand() * 15);
          ledger.push(makeEntry({ sourceType: 'reward', sourceId: 'r', coinDelta: -c }, T0));
          coins -= c;
        }
      }
      // Shuffle: totals do not depend on the order of the entries.
      for (let i = ledger.length - 1; i > 0; i--) {
        const j = Math.floor(rand() * (i + 1));
        [ledger[i], ledger[j]] = [ledger[j], ledger[i]];
      }
      const t = ledgerTotals(ledger);
      expect(t.totalXp).toBe(xp);
      expect(t.coinBalance).toBe(coins);
      expect(t.heldXp).toBe(held);
      expect(t.coinBalance).toBe(t.totalCoinsEarned - t.coinsSpent);
      expect(Number.isInteger(t.totalXp) && Number.isInteger(t.coinBalance)).toBe(true);
    }
  });
});

describe('aggregates', () => {
  it('sums net paid XP per day and per life area, a reversal on the day of what it reverses', () => {
    const a = makeEntry({ sourceType: 'task', sourceId: 'a', xpDelta: 10, sphereId: 'x' }, local(2026, 3, 5, 9));
    const ledger = [
      a,
      makeEntry({ sourceType: 'task', sourceId: 'b', xpDelta: 7, sphereId: 'x' }, local(2026, 3, 6, 3)), // logical 5 March
      makeReversalEntry(a, local(2026, 3, 6, 10)),
      makeEntry({ sourceType: 'task', sourceId: 'c', xpDelta: 9, status: 'held', sphereId: 'y' }, local(2026, 3, 5, 10)),
      makeEntry({ sourceType: 'task', sourceId: 'd', xpDelta: 4, sphereId: 'y' }, local(2026, 3, 1, 10)),
      // A reversal of an entry not in the ledger counts on its own.
      makeEntry({ sourceType: 'reversal', sourceId: 'e', xpDelta: -3, sphereId: 'y', note: 'reversal:gone' }, local(2026, 3, 6, 12)),
    ];
    expect(xpByDay(ledger, ['2026-03-04', '2026-03-05', '2026-03-06'])).toEqual([0, 7, -3]);
    expect(xpBySphere(ledger)).toEqual({ x: 7, y: 1 });
    expect(netPayouts(ledger).reduce((n, p) => n + p.xp, 0)).toBe(ledgerTotals(ledger).totalXp);
  });
});
