// The XP and coin ledger: entries are made, never edited; totals are always computed from it.
import type { Instant } from './dates';
import { dayKeyOf, toDate } from './dates';
import { difficultyOf, DIFFICULTY_XP } from './difficulty';
import { uid } from './ids';
import { finiteOr, roundHalfUp, wholeAmount } from './math';
import type { DayKey, DifficultyLevel, LedgerEntry, LedgerSourceType, LedgerStatus, LedgerTotals } from './types';

export const REVERSAL_WINDOW_MS = 86_400_000;
const XP_PER_COIN = 5;

/** Default XP of a task; an unknown difficulty counts as medium. */
export function suggestXp(difficulty: DifficultyLevel): number {
  return DIFFICULTY_XP[difficultyOf(difficulty)];
}

/** One coin per 5 XP, rounded half up; a non-finite amount gives 0. */
export function suggestCoins(xp: number): number {
  return roundHalfUp(finiteOr(xp, 0) / XP_PER_COIN);
}

export function formatXpAmount(n: number): string {
  return `+${n} XP`;
}

function stamp(time: Instant | undefined): string {
  const d = time === undefined ? new Date() : toDate(time);
  return Number.isNaN(d.getTime()) ? new Date().toISOString() : d.toISOString();
}

export interface EntryFields {
  sourceType: LedgerSourceType;
  sourceId: string;
  xpDelta?: number;
  coinDelta?: number;
  status?: LedgerStatus;
  releaseOf?: string;
  sphereId?: string;
  goalId?: string;
  note?: string;
}

/** A new entry; deltas are rounded whole amounts (non-finite reads as 0); other fields are ignored. */
export function makeEntry(fields: EntryFields, time?: Instant): LedgerEntry {
  const at = stamp(time);
  const entry: LedgerEntry = {
    id: uid(),
    occurredAt: at,
    sourceType: fields.sourceType,
    sourceId: fields.sourceId,
    xpDelta: wholeAmount(fields.xpDelta),
    coinDelta: wholeAmount(fields.coinDelta),
    status: fields.status === 'held' ? 'held' : 'paid',
    updatedAt: at,
  };
  if (fields.releaseOf !== undefined) entry.releaseOf = fields.releaseOf;
  if (fields.sphereId !== undefined) entry.sphereId = fields.sphereId;
  if (fields.goalId !== undefined) entry.goalId = fields.goalId;
  if (fields.note !== undefined) entry.note = fields.note;
  return entry;
}

/** Paid share round(xp × percent / 100) and the held rest; the percent is limited to 0-100. */
export function escrowSplit(xp: number, percent: number): { paid: number; held: number } {
  const total = wholeAmount(xp);
  const pct = Math.min(100, Math.max(0, finiteOr(percent, 50)));
  const paid = roundHalfUp((total * pct) / 100);
  return { paid, held: total - paid };
}

export interface TaskPayout {
  sourceType: LedgerSourceType;
  sourceId: string;
  xp: number;
  sphereId?: string;
  goalId?: string;
  note?: string;
  inStage: boolean;
  escrowEnabled: boolean;
  payoutPercent: number;
}

export interface PayoutResult {
  xpPaid: number;
  xpHeld: number;
  coinsPaid: number;
  paidEntry: LedgerEntry;
  heldEntry?: LedgerEntry;
}

/**
 * The entries of a completed task. Coins are always paid at once; inside a stage with escrow on,
 * part of the XP is held. A negative or non-finite XP pays nothing: a completion never takes XP.
 */
export function payoutForTask(p: TaskPayout, time?: Instant): PayoutResult {
  const at = stamp(time);
  const xp = Math.max(0, wholeAmount(p.xp));
  const coins = suggestCoins(xp);
  const base = { sourceType: p.sourceType, sourceId: p.sourceId, sphereId: p.sphereId, goalId: p.goalId, note: p.note };
  const split = p.inStage && p.escrowEnabled && xp > 0 ? escrowSplit(xp, p.payoutPercent) : { paid: xp, held: 0 };
  const paidEntry = makeEntry({ ...base, xpDelta: split.paid, coinDelta: coins, status: 'paid' }, at);
  const heldEntry = split.held > 0 ? makeEntry({ ...base, xpDelta: split.held, coinDelta: 0, status: 'held' }, at) : undefined;
  const result: PayoutResult = { xpPaid: split.paid, xpHeld: split.held, coinsPaid: coins, paidEntry };
  if (heldEntry) result.heldEntry = heldEntry;
  return result;
}

const stageNote = (stageId: string) => `stage:${stageId}`;

/** Paid release entries for the stage's held task XP, in ledger order. */
export function releaseEscrow(ledger: readonly LedgerEntry[], stageId: string, time?: Instant): LedgerEntry[] {
  const at = stamp(time);
  const note = stageNote(stageId);
  const out: LedgerEntry[] = [];
  for (const e of ledger) {
    if (e.status !== 'held' || e.sourceType !== 'task' || e.note !== note) continue;
    out.push(
      makeEntry(
        { sourceType: 'escrow_release', sourceId: e.sourceId, xpDelta: e.xpDelta, coinDelta: 0, status: 'paid', releaseOf: e.id, sphereId: e.sphereId, goalId: e.goalId },
        at,
      ),
    );
  }
  return out;
}

/** The ledger without the stage's held entries (of any source); the input itself when none. */
export function burnEscrow(ledger: readonly LedgerEntry[], stageId: string): LedgerEntry[] {
  const note = stageNote(stageId);
  const kept = ledger.filter((e) => !(e.status === 'held' && e.note === note));
  return kept.length === ledger.length ? (ledger as LedgerEntry[]) : kept;
}

/** Open while no more than 24 hours have passed; a future time is open, an invalid one closed. */
export function reversalWindowOpen(time: Instant, now: Instant = Date.now()): boolean {
  const t = toDate(time).getTime();
  const n = toDate(now).getTime();
  if (Number.isNaN(t) || Number.isNaN(n)) return false;
  return n - t <= REVERSAL_WINDOW_MS;
}

export function makeReversalEntry(entry: LedgerEntry, time?: Instant): LedgerEntry {
  return makeEntry(
    {
      sourceType: 'reversal',
      sourceId: entry.sourceId,
      xpDelta: -wholeAmount(entry.xpDelta),
      coinDelta: -wholeAmount(entry.coinDelta),
      status: 'paid',
      sphereId: entry.sphereId,
      goalId: entry.goalId,
      note: `reversal:${entry.id}`,
    },
    time,
  );
}

function reversalNotes(ledger: readonly LedgerEntry[], sourceId?: string): Set<string> {
  const notes = new Set<string>();
  for (const e of ledger) {
    if (e.sourceType === 'reversal' && e.note && (sourceId === undefined || e.sourceId === sourceId)) notes.add(e.note);
  }
  return notes;
}

/** Paid entries of the source that no reversal has cancelled. */
export function unreversedEntries(ledger: readonly LedgerEntry[], sourceType: LedgerSourceType, sourceId: string): LedgerEntry[] {
  const notes = reversalNotes(ledger, sourceId);
  return ledger.filter(
    (e) => e.sourceType === sourceType && e.sourceId === sourceId && e.status === 'paid' && !notes.has(`reversal:${e.id}`),
  );
}

/**
 * Coins that penalties may still take in the current logical day. A cap that is not a finite
 * number, or is negative, allows nothing.
 */
export function penaltyAllowance(ledger: readonly LedgerEntry[], dailyCap: number, dayStartHour: number, now: Instant = Date.now()): number {
  const today = dayKeyOf(now, dayStartHour);
  const notes = reversalNotes(ledger);
  let taken = 0;
  for (const e of ledger) {
    if (e.sourceType !== 'penalty' || e.status !== 'paid' || notes.has(`reversal:${e.id}`)) continue;
    if (dayKeyOf(e.occurredAt, dayStartHour) !== today) continue;
    taken += -wholeAmount(e.coinDelta);
  }
  return Math.max(0, Math.max(0, wholeAmount(dailyCap)) - taken);
}

/**
 * Balance after a penalty, floored at 0 unless hardcore; a negative or non-finite penalty charges
 * nothing. A balance already below 0 (left from hardcore mode) also reads 0 after it without the flag:
 * the charge (old balance minus this) is then negative, which callers record as nothing.
 */
export function coinsAfterPenalty(balance: number, penalty: number, hardcore: boolean): number {
  const after = wholeAmount(balance) - Math.max(0, wholeAmount(penalty));
  return hardcore ? after : Math.max(0, after);
}

/** Non-finite deltas count 0; fractional ones are rounded, as an integer column would hold them. */
export function ledgerTotals(ledger: readonly LedgerEntry[]): LedgerTotals {
  let totalXp = 0;
  let earned = 0;
  let spent = 0;
  let heldXp = 0;
  for (let i = 0; i < ledger.length; i++) {
    const e = ledger[i];
    let xp = e.xpDelta;
    if (!Number.isInteger(xp)) xp = wholeAmount(xp);
    if (e.status === 'held') {
      heldXp += xp;
      continue;
    }
    totalXp += xp;
    let c = e.coinDelta;
    if (!Number.isInteger(c)) c = wholeAmount(c);
    if (c >= 0) earned += c;
    else spent -= c;
  }
  return { totalXp, totalCoinsEarned: earned, coinsSpent: spent, coinBalance: earned - spent, heldXp };
}

export interface NetPayout {
  /** The paid entry whose moment, sphere and goal the amounts count under. */
  entry: LedgerEntry;
  xp: number;
  coins: number;
}

const netCache = new WeakMap<readonly LedgerEntry[], NetPayout[]>();

/**
 * Every paid entry with its reversals folded in, in ledger order: a reversal counts against the entry
 * it names, at that entry's moment, sphere and goal, so a reopened task leaves nothing in any figure
 * that sums earnings. A reversal whose entry is not in the ledger counts on its own. The XP summed
 * over the list is the ledger's total XP. Ledger lists are never changed in place, so the result is
 * kept per list.
 */
export function netPayouts(ledger: readonly LedgerEntry[]): readonly NetPayout[] {
  const known = netCache.get(ledger);
  if (known) return known;
  const payouts = new Set<string>();
  for (const e of ledger) if (e.status === 'paid' && e.sourceType !== 'reversal') payouts.add(e.id);
  const out: NetPayout[] = [];
  const at = new Map<string, NetPayout>();
  const early = new Map<string, { xp: number; coins: number }>();
  for (const e of ledger) {
    if (e.status !== 'paid') continue;
    const xp = wholeAmount(e.xpDelta);
    const coins = wholeAmount(e.coinDelta);
    if (e.sourceType === 'reversal') {
      const target = typeof e.note === 'string' && e.note.startsWith('reversal:') ? e.note.slice(9) : '';
      if (payouts.has(target)) {
        const p = at.get(target);
        if (p) {
          p.xp += xp;
          p.coins += coins;
        } else {
          // A reversal stored before the entry it names (merged from another device).
          const q = early.get(target) ?? { xp: 0, coins: 0 };
          early.set(target, { xp: q.xp + xp, coins: q.coins + coins });
        }
        continue;
      }
    }
    const p: NetPayout = { entry: e, xp, coins };
    const q = early.get(e.id);
    if (q) {
      p.xp += q.xp;
      p.coins += q.coins;
    }
    at.set(e.id, p);
    out.push(p);
  }
  netCache.set(ledger, out);
  return out;
}

/** Net paid XP per given day key (a payout's day, its reversals included), in the order of the keys. */
export function xpByDay(
  ledger: readonly LedgerEntry[],
  dayKeys: readonly DayKey[],
  keyOf: (ts: string) => DayKey = (ts) => dayKeyOf(ts),
): number[] {
  const index = new Map<DayKey, number>();
  dayKeys.forEach((k, i) => {
    if (!index.has(k)) index.set(k, i);
  });
  const sums = dayKeys.map(() => 0);
  for (const p of netPayouts(ledger)) {
    if (p.xp === 0) continue;
    const i = index.get(keyOf(p.entry.occurredAt));
    if (i !== undefined) sums[i] += p.xp;
  }
  // A key listed twice shows the same sum in both places.
  return dayKeys.map((k, i) => sums[index.get(k) ?? i]);
}

/** Net paid XP per life-area id. */
export function xpBySphere(ledger: readonly LedgerEntry[]): Record<string, number> {
  const out: Record<string, number> = {};
  for (const p of netPayouts(ledger)) {
    const id = p.entry.sphereId;
    if (p.xp === 0 || !id) continue;
    out[id] = (out[id] ?? 0) + p.xp;
  }
  return out;
}

/** Net paid XP of a goal. */
export function xpOfGoal(ledger: readonly LedgerEntry[], goalId: string): number {
  let n = 0;
  for (const p of netPayouts(ledger)) if (p.entry.goalId === goalId) n += p.xp;
  return n;
}
