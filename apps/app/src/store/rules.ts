// The game rules the store applies (pure modules of src/rules), gathered in one place.
export { nowIso, uid } from '@/rules/ids';
export { addDaysKey, dayKeyOf, parseDayKey, todayKey, weekStartKey } from '@/rules/dates';
export { pad2 } from '@/rules/calendar';
export { plural } from '@/rules/plural';
export { DEFAULT_SETTINGS, settingsFromRow } from '@/rules/settings';
export { SPHERE_ICONS, SPHERE_PRESET_NAMES, spherePresets } from '@/rules/spheres';
export { levelFromTotalXp } from '@/rules/levels';
export {
  burnEscrow, coinsAfterPenalty, ledgerTotals, makeEntry, makeReversalEntry, payoutForTask, penaltyAllowance, releaseEscrow,
  reversalWindowOpen, suggestCoins, suggestXp, unreversedEntries,
} from '@/rules/ledger';
export { goalProgress } from '@/rules/progress';
export { setPaused } from '@/rules/pauses';
export { canRestorePlan, deletionScope, findOrphans } from '@/rules/deletion';
export { checkInHabit, checkInStreakTask, habitDueOnDay, STREAK_CHECKIN_XP, uncheckHabit } from '@/rules/habits';
export { honoredRestBlocks, REST_BLOCK_XP, restPayoutId } from '@/rules/rest';
export { alignToRule, nextOccurrence } from '@/rules/recurrence';
