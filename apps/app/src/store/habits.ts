// Habit actions: create, change, delete, check in and undo a check-in, slips and their undo.
import type { Block, Habit, LedgerEntry, PauseRange } from '@/rules/types';
import type { AppActions, AppData, GetState, SetState } from './types';
import {
  checkInHabit as checkInRule, coinsAfterPenalty, dayKeyOf, habitStreak, makeEntry, makeReversalEntry, nowIso,
  penaltyAllowance, todayKey, uid, uncheckHabit as uncheckRule,
} from '@/rules';
import { W } from './db';
import { mergePatch, replaceById, reversedIds, reversibleCoins, totalsOf } from './util';
import { addRecord, missingRef, updateRecord } from './records';

const CHECKIN_NOTE = 'checkin:';

// A habit record is replaced whenever it changes, so its streak for a day and a pause list is kept with
// it: a screen mounted again works out no streak again.
const streaks = new WeakMap<Habit, { day: string; pauses: readonly PauseRange[]; streak: number }>();

/** `habitStreak` of the record's own check-ins, kept per record until the day or the pause list changes. */
export function selectHabitStreak(habit: Habit, day: string, pauses: readonly PauseRange[]): number {
  const kept = streaks.get(habit);
  if (kept && kept.day === day && kept.pauses === pauses) return kept.streak;
  const streak = habitStreak(habit, habit.checkIns ?? [], day, pauses);
  streaks.set(habit, { day, pauses, streak });
  return streak;
}

/** Coins a penalty may take now: the wanted amount within the daily cap and, unless hardcore, the balance
 *  (nothing from a balance already below 0). */
export function penaltyCharge(s: AppData, wanted: number, now: string): number {
  const st = s.settings;
  const allowed = Math.min(wanted, penaltyAllowance(s.ledger, st.penaltyDailyCap, st.dayStartHour, new Date(now)));
  const balance = totalsOf(s.ledger).coinBalance;
  return Math.max(0, balance - coinsAfterPenalty(balance, allowed, st.hardcoreBalance));
}

/** The unreversed pay of one habit check-in: entries noted with the day, or for older entries the ones made on that logical day. */
function checkInEntries(s: AppData, habitId: string, dayKey: string): LedgerEntry[] {
  const rev = reversedIds(s.ledger);
  const mine = s.ledger.filter((e) => e.sourceType === 'habit' && e.sourceId === habitId && e.status === 'paid' && !rev.has(e.id));
  const noted = mine.filter((e) => e.note === CHECKIN_NOTE + dayKey);
  if (noted.length) return noted;
  const legacy = mine.filter((e) => !e.note && dayKeyOf(e.occurredAt, s.settings.dayStartHour) === dayKey);
  return legacy.slice(0, 1);
}

const freeBlock = (b: Block, now: string): Block => ({ ...mergePatch(b, { habitId: undefined }), type: 'free', updatedAt: now } as Block);

export function habitActions(get: GetState, set: SetState): Pick<
  AppActions, 'addHabit' | 'updateHabit' | 'deleteHabit' | 'checkInHabit' | 'uncheckHabit' | 'slipHabit' | 'undoSlip' | 'applyManualPenalty'
> {
  return {
    addHabit(input) {
      const now = nowIso();
      const habit = {
        ...input,
        id: uid(),
        polarity: input.polarity ?? 'positive',
        cadence: input.cadence ?? { type: 'daily' },
        xpPerCheckIn: input.xpPerCheckIn ?? 5,
        coinPenalty: input.coinPenalty ?? 10,
        currentStreak: 0,
        bestStreak: 0,
        freezesLeft: 1,
        checkIns: [],
        isArchived: false,
        createdAt: now,
        updatedAt: now,
      } as Habit;
      for (const k of Object.keys(habit) as (keyof Habit)[]) if (habit[k] === undefined) delete habit[k];
      return addRecord(get, set, 'habits', habit, (s) =>
        (!s.spheres.some((a) => a.id === habit.sphereId) || missingRef(s.goals, habit.goalId)) && 'not-found');
    },

    updateHabit: (id, patch) => updateRecord(get, set, 'habits', id, patch, (s) =>
      (missingRef(s.spheres, patch.sphereId) || missingRef(s.goals, patch.goalId)) && 'not-found'),

    deleteHabit(id) {
      const s = get();
      if (!s.habits.some((h) => h.id === id)) return;
      const now = nowIso();
      const freed = s.blocks.filter((b) => b.habitId === id).map((b) => b.id);
      set({
        habits: s.habits.filter((h) => h.id !== id),
        ...(freed.length ? { blocks: s.blocks.map((b) => (b.habitId === id ? freeBlock(b, now) : b)) } : {}),
      });
      W.remove('habits', id);
      if (freed.length) W.patchMany('blocks', freed, { habitId: null, type: 'free', updatedAt: now });
    },

    checkInHabit(id) {
      const s = get();
      const habit = s.habits.find((h) => h.id === id);
      if (!habit) return null;
      const now = nowIso();
      const day = todayKey(s.settings.dayStartHour);
      const r = checkInRule(habit, day, s.settings.pauseRanges);
      if (!r) return null;
      // A day whose pay is still unreversed (a check-in made on another device, say) is not paid twice.
      const paidBefore = checkInEntries(s, id, day).length > 0;
      const next = { ...r.habit, updatedAt: now } as Habit;
      // The day goes into the note so that undoing this check-in reverses exactly what it paid.
      const entry = paidBefore ? undefined : makeEntry({
        sourceType: 'habit', sourceId: id, xpDelta: r.xpDelta, coinDelta: r.coinDelta, sphereId: habit.sphereId, note: CHECKIN_NOTE + day,
      }, now) as LedgerEntry;
      set({ habits: replaceById(s.habits, id, next), ...(entry ? { ledger: [...s.ledger, entry] } : {}) });
      W.patch('habits', id, {
        currentStreak: next.currentStreak, bestStreak: next.bestStreak, freezesLeft: next.freezesLeft, checkIns: next.checkIns, updatedAt: now,
      });
      if (entry) W.insert('ledger', entry);
      return { xp: entry ? r.xpDelta : 0, streak: next.currentStreak };
    },

    uncheckHabit(id, dayKey) {
      const s = get();
      const habit = s.habits.find((h) => h.id === id);
      if (!habit || !(habit.checkIns ?? []).includes(dayKey)) return null;
      const now = nowIso();
      const paid = checkInEntries(s, id, dayKey);
      // A check-in and its pay go together: when its coins were spent, the check-in stays as well.
      const coins = paid.reduce((n, e) => n + e.coinDelta, 0);
      if (!reversibleCoins(s.ledger, coins)) return { ok: false, reason: 'coins-spent' };
      const next = { ...uncheckRule(habit, dayKey, todayKey(s.settings.dayStartHour), s.settings.pauseRanges), updatedAt: now } as Habit;
      const reversals = paid.map((e) => makeReversalEntry(e, now) as LedgerEntry);
      set({ habits: replaceById(s.habits, id, next), ...(reversals.length ? { ledger: [...s.ledger, ...reversals] } : {}) });
      W.patch('habits', id, {
        currentStreak: next.currentStreak, bestStreak: next.bestStreak, freezesLeft: next.freezesLeft, checkIns: next.checkIns, updatedAt: now,
      });
      if (reversals.length) W.insertMany('ledger', reversals);
      return { ok: true };
    },

    slipHabit(id) {
      const s = get();
      const habit = s.habits.find((h) => h.id === id);
      if (!habit || habit.polarity === 'positive' || !s.settings.penaltiesEnabled) return null;
      const now = nowIso();
      const charged = penaltyCharge(s, habit.coinPenalty, now);
      if (!(charged > 0)) return { coins: 0 };
      const entry = makeEntry({
        sourceType: 'penalty', sourceId: id, xpDelta: 0, coinDelta: -charged, sphereId: habit.sphereId, note: `slip:${habit.title}`,
      }, now) as LedgerEntry;
      set({ ledger: [...s.ledger, entry] });
      W.insert('ledger', entry);
      return { coins: charged, entryId: entry.id };
    },

    undoSlip(entryId) {
      const s = get();
      const e = s.ledger.find((x) => x.id === entryId);
      if (!e || e.sourceType !== 'penalty' || e.status !== 'paid') return false;
      if (reversedIds(s.ledger).has(entryId)) return false;
      const rev = makeReversalEntry(e, nowIso()) as LedgerEntry;
      set({ ledger: [...s.ledger, rev] });
      W.insert('ledger', rev);
      return true;
    },

    applyManualPenalty(coins, note) {
      const s = get();
      if (!s.settings.penaltiesEnabled) return { applied: 0 };
      if (typeof coins !== 'number' || !Number.isInteger(coins) || coins <= 0 || coins > 1_000_000) return { applied: 0 };
      const now = nowIso();
      const charged = penaltyCharge(s, coins, now);
      if (!(charged > 0)) return { applied: 0 };
      const entry = makeEntry({
        sourceType: 'penalty', sourceId: 'manual', xpDelta: 0, coinDelta: -charged,
        note: typeof note === 'string' && note ? note : MANUAL_PENALTY[s.locale] ?? MANUAL_PENALTY.en,
      }, now) as LedgerEntry;
      set({ ledger: [...s.ledger, entry] });
      W.insert('ledger', entry);
      return { applied: charged };
    },
  };
}

export const MANUAL_PENALTY: Record<string, string> = {
  en: 'manual penalty', ru: 'ручной штраф', uk: 'ручний штраф', ro: 'penalizare manuală', de: 'manuelle Strafe',
  fr: 'pénalité manuelle', es: 'penalización manual',
};
