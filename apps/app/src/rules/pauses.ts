// Pause ranges: the days pause mode covered, from (inclusive) to (exclusive); to null while on.
import type { DayKey, PauseRange } from './types';

export function isPausedOn(ranges: readonly PauseRange[] | null | undefined, day: DayKey): boolean {
  if (!ranges) return false;
  for (const r of ranges) {
    if (r.from <= day && (r.to === null || r.to === undefined || day < r.to)) return true;
  }
  return false;
}

/** The ranges after switching pause mode on or off today; the input list itself when nothing changes. */
export function setPaused(ranges: readonly PauseRange[], paused: boolean, today: DayKey): PauseRange[] {
  const list = ranges as PauseRange[];
  const last = list.length > 0 ? list[list.length - 1] : undefined;
  const open = !!last && (last.to === null || last.to === undefined);
  if (paused) {
    if (open) return list;
    if (last && last.to === today) return [...list.slice(0, -1), { from: last.from, to: null }];
    return [...list, { from: today, to: null }];
  }
  if (!open || !last) return list;
  if (last.from >= today) return list.slice(0, -1);
  return [...list.slice(0, -1), { from: last.from, to: today }];
}

/** The remote ranges plus the closed local ones whose start the remote lacks, sorted by start. */
export function mergePauseRanges(local: readonly PauseRange[], remote: readonly PauseRange[]): PauseRange[] {
  const remoteFroms = new Set(remote.map((r) => r.from));
  const extra = local.filter((r) => r.to !== null && r.to !== undefined && !remoteFroms.has(r.from));
  if (extra.length === 0) return remote as PauseRange[];
  // Array.prototype.sort is stable, so equal starts keep the local-then-remote order.
  return [...extra, ...remote].sort((a, b) => (a.from < b.from ? -1 : a.from > b.from ? 1 : 0));
}
