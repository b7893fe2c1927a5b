// The settings record's defaults, and how a stored row is read over them.
import { normalizeDayStartHour } from './dates';
import { parseDayKey } from './dates';
import type { PauseRange, Settings } from './types';

export const DEFAULT_SETTINGS: Readonly<Settings> = Object.freeze({
  theme: 'system',
  penaltiesEnabled: false,
  penaltyDailyCap: 100,
  hardcoreBalance: false,
  escrow: Object.freeze({ enabled: false, payoutPercent: 50 as const }),
  qualityPromptEnabled: true,
  pauseMode: false,
  pauseRanges: Object.freeze([]) as unknown as PauseRange[],
  dayStartHour: 4,
  dailyNormWeight: 15,
  questCount: Object.freeze({ daily: 3, weekly: 2 }),
  uiScale: 1,
}) as Readonly<Settings>;

const isBool = (v: unknown): v is boolean => typeof v === 'boolean';
const isFiniteNum = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

function readPauseRanges(v: unknown): PauseRange[] {
  if (!Array.isArray(v)) return [];
  const out: PauseRange[] = [];
  for (const r of v) {
    if (!r || typeof r !== 'object') continue;
    const from = parseDayKey((r as PauseRange).from);
    const rawTo = (r as PauseRange).to;
    const to = rawTo === null || rawTo === undefined ? null : parseDayKey(rawTo);
    if (!from || (rawTo != null && !to)) continue;
    out.push({ from, to });
  }
  return out;
}

/**
 * The escrow settings as the rules read them: a field that is missing or not one of its values reads as
 * its default (an imported backup may carry any object there).
 */
export function escrowOf(settings: { escrow?: unknown } | null | undefined): Settings['escrow'] {
  const e = settings?.escrow && typeof settings.escrow === 'object' ? (settings.escrow as Partial<Record<string, unknown>>) : undefined;
  const d = DEFAULT_SETTINGS.escrow;
  return {
    enabled: isBool(e?.enabled) ? e.enabled : d.enabled,
    payoutPercent: e?.payoutPercent === 70 ? 70 : e?.payoutPercent === 50 ? 50 : d.payoutPercent,
  };
}

/**
 * The defaults overlaid with a stored row, field by field. A field that is missing or does not
 * have its type reads as its default, so a row from an old version or a damaged one never puts
 * NaN or a wrong type into the rules; sync columns and the id are passed through.
 */
export function settingsFromRow(row: Partial<Settings> | null | undefined): Settings {
  const r = (row ?? {}) as Partial<Settings> & Record<string, unknown>;
  const d = DEFAULT_SETTINGS;
  const qc = r.questCount && typeof r.questCount === 'object' ? r.questCount : undefined;
  const out: Settings = {
    ...r,
    theme: typeof r.theme === 'string' && r.theme ? r.theme : d.theme,
    penaltiesEnabled: isBool(r.penaltiesEnabled) ? r.penaltiesEnabled : d.penaltiesEnabled,
    penaltyDailyCap: isFiniteNum(r.penaltyDailyCap) && r.penaltyDailyCap >= 0 ? Math.floor(r.penaltyDailyCap) : d.penaltyDailyCap,
    hardcoreBalance: isBool(r.hardcoreBalance) ? r.hardcoreBalance : d.hardcoreBalance,
    escrow: escrowOf(r),
    qualityPromptEnabled: isBool(r.qualityPromptEnabled) ? r.qualityPromptEnabled : d.qualityPromptEnabled,
    pauseMode: isBool(r.pauseMode) ? r.pauseMode : d.pauseMode,
    pauseRanges: readPauseRanges(r.pauseRanges),
    dayStartHour: isFiniteNum(r.dayStartHour) ? normalizeDayStartHour(r.dayStartHour) : d.dayStartHour,
    dailyNormWeight: isFiniteNum(r.dailyNormWeight) && r.dailyNormWeight > 0 ? r.dailyNormWeight : d.dailyNormWeight,
    questCount: {
      daily: isFiniteNum(qc?.daily) ? qc.daily : d.questCount.daily,
      weekly: isFiniteNum(qc?.weekly) ? qc.weekly : d.questCount.weekly,
    },
    uiScale: isFiniteNum(r.uiScale) && r.uiScale > 0 ? r.uiScale : d.uiScale,
  };
  return out;
}
