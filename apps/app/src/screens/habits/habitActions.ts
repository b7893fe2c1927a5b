// The day's presses shared by the habit list and the habit page: check in or undo, and a slip with its undo.
import { fill, t } from '@/i18n';
import { formatXpAmount } from '@/rules';
import type { Habit, Locale } from '@/rules/types';
import { onAnswer, useAppStore } from '@/store';
import { COMMON_TEXT, slippedText } from './texts';

export { slipCostText } from './texts';

type ShowToast = (text: string, onUndo?: () => void) => void;

/** Checks the habit in for today, or undoes today's check-in when it is there. */
export function toggleToday(habit: Habit, today: string, locale: Locale, showToast: ShowToast) {
  const tx = t(COMMON_TEXT, locale);
  const s = useAppStore.getState();
  if (habit.checkIns.includes(today)) {
    onAnswer(s.uncheckHabit(habit.id, today), (r) => r && showToast(r.ok ? tx.checkInUndone : tx.uncheckSpent));
    return;
  }
  onAnswer(s.checkInHabit(habit.id), (r) => r && showToast(fill(tx.checkedIn, { xp: formatXpAmount(r.xp), streak: r.streak })));
}

/** A slip of a habit to break; only called while penalties are on (the button is disabled otherwise). */
export function markSlip(habit: Habit, locale: Locale, showToast: ShowToast) {
  const tx = t(COMMON_TEXT, locale);
  onAnswer(useAppStore.getState().slipHabit(habit.id), (r) => {
    if (!r) return;
    if (r.coins > 0 && r.entryId) {
      const entryId = r.entryId;
      showToast(slippedText(r.coins, locale), () => {
        onAnswer(useAppStore.getState().undoSlip(entryId), (undone) => undone && showToast(tx.slipUndone));
      });
      return;
    }
    showToast(tx.nothingCharged);
  });
}
