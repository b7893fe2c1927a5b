// Rest that was really kept pays once per logical day; a day's load against the daily norm;
// free gaps in the schedule.
import { civilFromDays, daysOfKey } from './calendar';
import type { Instant } from './dates';
import { addDaysKey, dayKeyOf, daysBetweenKeys, localDate, parseDayKey, toDate } from './dates';
import { difficultyWeight } from './difficulty';
import { makeEntry } from './ledger';
import { finiteOr } from './math';
import type { Block, DayKey, LedgerEntry, Task } from './types';

export const REST_BLOCK_XP = 8;
const WEEK_MS = 604_800_000;
const DEFAULT_NORM = 15;

export const restPayoutId = (day: DayKey): string => `rest:${day}`;

export type DayLoadState = 'over' | 'normal' | 'under';

export interface DayLoad {
  weight: number;
  norm: number;
  state: DayLoadState;
  taskCount: number;
  restPresent: boolean;
}

export interface FreeSlot {
  dayKey: DayKey;
  start: string;
  end: string;
  minutes: number;
}

type RestBlock = Pick<Block, 'id' | 'start' | 'end' | 'type' | 'createdAt'> & Partial<Pick<Block, 'allDay' | 'updatedAt' | 'isRecurring' | 'originalStart'>>;
type RestTask = Pick<Task, 'status'> & Partial<Pick<Task, 'scheduledStart' | 'estimatedMinutes' | 'difficulty' | 'completedAt'>>;

const ms = (t: unknown): number => (typeof t === 'string' || typeof t === 'number' || t instanceof Date ? toDate(t).getTime() : NaN);

/**
 * The day a block belongs to: the logical day of its start. An all-day block is taken by its
 * local calendar date, since its start at local midnight would otherwise land on the day before.
 */
function blockDay(b: Pick<Block, 'start'> & Partial<Pick<Block, 'allDay'>>, dayStartHour: number): DayKey {
  return dayKeyOf(b.start, b.allDay ? 0 : dayStartHour);
}

export function honoredRestBlocks<B extends RestBlock>(
  blocks: readonly B[],
  tasks: readonly RestTask[],
  ledger: readonly Pick<LedgerEntry, 'id' | 'sourceType' | 'sourceId'>[],
  now: Instant = Date.now(),
  dayStartHour = 4,
): { block: B; dayKey: DayKey }[] {
  const n = toDate(now).getTime();
  if (Number.isNaN(n)) return [];
  const paidBlocks = new Set<string>();
  const ids = new Set<string>();
  for (const e of ledger) {
    ids.add(e.id);
    if (e.sourceType === 'rest') paidBlocks.add(e.sourceId);
  }
  const completions = tasks.map((t) => ms(t.completedAt)).filter((t) => !Number.isNaN(t));
  const taken = new Set<DayKey>();
  const out: { block: B; dayKey: DayKey }[] = [];
  for (const b of blocks) {
    if (b.type !== 'rest' || b.allDay) continue;
    const start = ms(b.start);
    const end = ms(b.end);
    if (!(end > start)) continue;
    if (end > n || n - end > WEEK_MS) continue;
    const edits = [b.createdAt, b.updatedAt].filter((t) => t !== undefined && t !== null).map(ms);
    if (edits.length === 0 || edits.some(Number.isNaN) || Math.max(...edits) > start + (end - start) / 2) continue;
    // Occurrences of a series share its id; each is guarded by its day's payout id instead.
    if (!(b.isRecurring && b.originalStart) && paidBlocks.has(b.id)) continue;
    const day = dayKeyOf(start, dayStartHour);
    if (!day || taken.has(day) || ids.has(restPayoutId(day))) continue;
    if (completions.some((c) => start <= c && c < end)) continue;
    taken.add(day);
    out.push({ block: b, dayKey: day });
  }
  return out;
}

/** The paid entry of an honoured rest block, dated at its end, with the day's fixed id. */
export function restPayoutEntry(block: Pick<Block, 'id' | 'end'>, day: DayKey, restSphereId?: string): LedgerEntry {
  const entry = makeEntry(
    { sourceType: 'rest', sourceId: block.id, xpDelta: REST_BLOCK_XP, coinDelta: 0, status: 'paid', sphereId: restSphereId },
    block.end,
  );
  return { ...entry, id: restPayoutId(day) };
}

/** A norm that is not a positive number reads as the default 15. */
export function dayLoad(day: DayKey, tasks: readonly RestTask[], blocks: readonly RestBlock[], norm: number, dayStartHour = 4): DayLoad {
  return loadOf(scheduledByDay(tasks, dayStartHour).get(day), restDays(blocks, dayStartHour).has(day), norm);
}

const restDays = (blocks: readonly RestBlock[], dayStartHour: number): Set<DayKey> =>
  new Set(blocks.filter((b) => b.type === 'rest').map((b) => blockDay(b, dayStartHour)));

/** The weight and count of the open scheduled tasks of each logical day, in one pass over the tasks. */
function scheduledByDay(tasks: readonly RestTask[], dayStartHour: number): Map<DayKey, { weight: number; count: number }> {
  const out = new Map<DayKey, { weight: number; count: number }>();
  for (const t of tasks) {
    if (t.status !== 'open' || !t.scheduledStart) continue;
    const day = dayKeyOf(t.scheduledStart, dayStartHour);
    const sum = out.get(day);
    if (sum) {
      sum.weight += difficultyWeight(t.difficulty);
      sum.count++;
    } else out.set(day, { weight: difficultyWeight(t.difficulty), count: 1 });
  }
  return out;
}

function loadOf(sum: { weight: number; count: number } | undefined, restPresent: boolean, norm: number): DayLoad {
  const n = finiteOr(norm, DEFAULT_NORM) > 0 ? finiteOr(norm, DEFAULT_NORM) : DEFAULT_NORM;
  const weight = sum?.weight ?? 0;
  const taskCount = sum?.count ?? 0;
  const state: DayLoadState = weight > n ? 'over' : weight < 0.5 * n ? 'under' : 'normal';
  return { weight, norm: n, state, taskCount, restPresent };
}

export function rangeOverview(
  first: DayKey,
  days: number,
  tasks: readonly RestTask[],
  blocks: readonly RestBlock[],
  norm: number,
  dayStartHour = 4,
): { key: DayKey; load: DayLoad }[] {
  if (!parseDayKey(first)) return [];
  const out: { key: DayKey; load: DayLoad }[] = [];
  // The tasks and blocks are read once for the whole range, not once a day.
  const byDay = scheduledByDay(tasks, dayStartHour);
  const rest = restDays(blocks, dayStartHour);
  let key = first;
  for (let i = 0; i < Math.floor(finiteOr(days, 0)); i++, key = addDaysKey(key, 1)) {
    out.push({ key, load: loadOf(byDay.get(key), rest.has(key), norm) });
  }
  return out;
}

/** Timed blocks starting on the logical day, by start text. */
export function blocksOnDay<B extends Pick<Block, 'start'> & Partial<Pick<Block, 'allDay'>>>(
  blocks: readonly B[],
  day: DayKey,
  dayStartHour = 4,
): B[] {
  return blocks
    .filter((b) => !b.allDay && dayKeyOf(b.start, dayStartHour) === day)
    .sort((a, b) => (a.start < b.start ? -1 : a.start > b.start ? 1 : 0));
}

/** Ranges that only touch do not overlap. */
export function blockOverlaps(startA: Instant, endA: Instant, startB: Instant, endB: Instant): boolean {
  return ms(startA) < ms(endB) && ms(startB) < ms(endA);
}

export function hasRestConflict(start: Instant, end: Instant, blocks: readonly RestBlock[], day: DayKey, dayStartHour = 4): boolean {
  return blocksOnDay(blocks, day, dayStartHour).some((b) => b.type === 'rest' && blockOverlaps(start, end, b.start, b.end));
}

function hourOn(day: DayKey, hour: number): number {
  const [y, m, d] = civilFromDays(daysOfKey(day));
  return localDate(y, m, d, hour, 0, 0, 0).getTime();
}

export function findFreeSlots(
  first: DayKey,
  last: DayKey,
  minMinutes: number,
  dayStartHour: number,
  earliestHour: number,
  latestHour: number,
  restIsBusy: boolean,
  tasks: readonly RestTask[],
  blocks: readonly RestBlock[],
): FreeSlot[] {
  if (!parseDayKey(first) || !parseDayKey(last)) return [];
  const minMs = Math.max(0, finiteOr(minMinutes, 0)) * 60_000;
  const dayCount = daysBetweenKeys(first, last) + 1;
  const out: FreeSlot[] = [];
  let day = first;
  for (let i = 0; i < dayCount; i++, day = addDaysKey(day, 1)) {
    const winStart = hourOn(day, Math.max(finiteOr(earliestHour, 0), dayStartHour));
    const winEnd = hourOn(day, finiteOr(latestHour, 24));
    if (!(winEnd > winStart)) continue;
    const busy: [number, number][] = [];
    for (const b of blocksOnDay(blocks, day, dayStartHour)) {
      if (b.type === 'rest' && !restIsBusy) continue;
      busy.push([ms(b.start), ms(b.end)]);
    }
    for (const t of tasks) {
      if (t.status !== 'open' || !t.scheduledStart || dayKeyOf(t.scheduledStart, dayStartHour) !== day) continue;
      const s = ms(t.scheduledStart);
      const minutes = finiteOr(t.estimatedMinutes, 0) > 0 ? (t.estimatedMinutes as number) : 60;
      busy.push([s, s + minutes * 60_000]);
    }
    busy.sort((a, b) => a[0] - b[0]);
    let cursor = winStart;
    const emit = (end: number) => {
      if (end > cursor && end - cursor >= minMs) {
        out.push({ dayKey: day, start: new Date(cursor).toISOString(), end: new Date(end).toISOString(), minutes: Math.floor((end - cursor) / 60_000) });
      }
    };
    for (const [s, e] of busy) {
      if (cursor >= winEnd) break;
      if (Number.isNaN(s) || Number.isNaN(e)) continue;
      emit(Math.min(s, winEnd));
      cursor = Math.max(cursor, e);
    }
    if (cursor < winEnd) emit(winEnd);
  }
  return out;
}
