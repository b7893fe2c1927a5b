// Plans for changing or deleting occurrences of a repeating block, for removing a calendar's
// blocks and for dropping events imported twice. Pure: the caller passes the time and an id maker,
// and the store applies a plan in one step.
import {
  allDayIso, allDayKey, blockRuleText, DAY_KEY_RE, dateValueKey, dateValueMs, expandRuleDays, formatDate, formatUtc,
  parseDateValue, ruleLines, seriesFrame, splitLine, wallAt, wallToMs, RULE_WEEKDAYS, withExdate,
} from './block-recurrence';
import { daysFromCivil } from './calendar';
import type { Block } from './types';

export type OccurrenceScope = 'this' | 'following' | 'all';

export interface OccurrenceRef {
  seriesId: string;
  /** The occurrence key: a day key for all-day series, else the rule's start instant. */
  originalStart: string;
  start: string;
  end: string;
}

export interface BlockPlan {
  insert: Block[];
  update: { id: string; patch: Partial<Block> }[];
  remove: Block[];
}

export const EMPTY_PLAN: BlockPlan = Object.freeze({ insert: [], update: [], remove: [] }) as unknown as BlockPlan;

const DAY_MS = 86_400_000;

const keyInstant = (key: string) => Date.parse(DAY_KEY_RE.test(key) ? allDayIso(key) : key);
const masterOf = (blocks: readonly Block[], occ: OccurrenceRef) => blocks.find((b) => b.id === occ.seriesId && b.isRecurring);
const zoneOf = (master: Block) => (master.allDay ? 'UTC' : master.timeZone ?? '');

function firstKey(master: Block): string {
  const start = Date.parse(master.start);
  return master.allDay ? allDayKey(start) : new Date(start).toISOString();
}

function wallDay(ms: number, zone: string): number {
  const w = wallAt(ms, zone);
  return daysFromCivil(w.year, w.month, w.day);
}

// ---------------------------------------------------------------------------------------------
// Rule text edits

/** How a series moves: a change of its wall clock in its zone (whole days and the time of day), the same on
 *  every date, so an occurrence across a clock change keeps its hour. */
interface Move {
  zone: string;
  /** Milliseconds of wall time. */
  wall: number;
  days: number;
}

const wallMs = (ms: number, zone: string) => {
  const w = wallAt(ms, zone);
  return Date.UTC(w.year, w.month - 1, w.day, w.hour, w.minute, w.second) + (((ms % 1000) + 1000) % 1000);
};

function moveOf(fromMs: number, toMs: number, zone: string): Move {
  if (fromMs === toMs) return { zone, wall: 0, days: 0 };
  return { zone, wall: wallMs(toMs, zone) - wallMs(fromMs, zone), days: wallDay(toMs, zone) - wallDay(fromMs, zone) };
}

function moveInstant(ms: number, move: Move): number {
  if (move.wall === 0) return ms;
  const target = wallMs(ms, move.zone) + move.wall;
  return wallToMs(wallAt(target - (target % 1000), 'UTC'), move.zone) + (target % 1000);
}

const moveIso = (iso: string, move: Move) => new Date(moveInstant(Date.parse(iso), move)).toISOString();
const moveDateKey = (key: string, days: number) => allDayKey(Date.parse(allDayIso(key)) + days * DAY_MS);

/** EXDATE and RDATE values moved with the series: a date by its whole days, a date-time by the wall move
 *  (written in UTC). */
function shiftDateLines(text: string, move: Move): string {
  if (move.wall === 0) return text;
  return ruleLines(text)
    .map((line) => {
      const parsed = splitLine(line);
      if (!parsed || (parsed.name !== 'EXDATE' && parsed.name !== 'RDATE')) return line;
      const kind = parsed.params.VALUE?.toUpperCase();
      // A period keeps its text: its two ends would need a form of their own.
      if (kind && kind !== 'DATE' && kind !== 'DATE-TIME') return line;
      const values = parsed.value.split(',').map((v) => {
        const d = parseDateValue(v, parsed.params.TZID);
        if (!d) return v.trim();
        return d.time ? formatUtc(moveInstant(dateValueMs(d, move.zone), move)) : formatDate(moveDateKey(dateValueKey(d), move.days));
      });
      return `${parsed.name}${kind === 'DATE' ? ';VALUE=DATE' : ''}:${values.join(',')}`;
    })
    .join('\n');
}

/** A month day moved by whole days: across the month's start or end it is counted from the other
 *  end (the last day plus one is the 1st); past the 28th it is taken as it stands. */
function shiftMonthDay(v: number, d: number): number | undefined {
  const n = v + d;
  if (v > 0) {
    if (n >= 1 && n <= 31) return n;
    if (n <= 0 && n > -28) return n - 1;
    return undefined;
  }
  if (n <= -1 && n >= -31) return n;
  if (n >= 0 && n < 28) return n + 1;
  return undefined;
}

/** Day-of-month window of the n-th weekday (n > 0 from the start, n < 0 from the end), moved by d. */
function ordinalWindow(n: number, d: number): number[] | undefined {
  if (n > 0) {
    if (n > 4) return undefined;
    const lo = 7 * n - 6 + d;
    const hi = 7 * n + d;
    if (hi > 28) return undefined; // past the shortest month's end
    const days: number[] = [];
    for (let day = Math.max(1, lo); day <= hi; day++) days.push(day);
    for (let day = lo; day <= 0; day++) days.push(day - 1); // the last days of the month before
    return days;
  }
  if (n < -4) return undefined;
  const lo = 7 * n + d;
  const hi = 7 * n + 6 + d;
  if (lo < -28) return undefined;
  const days: number[] = [];
  for (let day = lo; day <= Math.min(-1, hi); day++) days.push(day);
  for (let day = 0; day <= hi; day++) days.push(day + 1); // the first days of the next month
  return days;
}

/**
 * The weekday and month-day parts of an RRULE moved by whole days, so that the moved series holds
 * the old occurrences each moved by dayDelta. Weekdays shift; a numbered weekday ("-1FR", the
 * last Friday) becomes a plain weekday inside the matching window of month days; month days move
 * with the month's ends in mind. A part whose move has no exact form in the dialect (a 5th weekday,
 * a day past the 28th, a move across a month boundary under BYMONTH) keeps its weekday shift only;
 * `movedRule` then finds the form wrong and looks for another.
 */
function shiftRuleDays(text: string, dayDelta: number): string {
  if (dayDelta === 0) return text;
  const d = dayDelta;
  const wd = (((d % 7) + 7) % 7);
  return ruleLines(text)
    .map((line) => {
      const parsed = splitLine(line);
      if (!parsed || parsed.name !== 'RRULE') return line;
      const parts = parsed.value.split(';').map((p) => {
        const eq = p.indexOf('=');
        return [p.slice(0, eq).trim().toUpperCase(), p.slice(eq + 1).trim()] as [string, string];
      });
      const get = (k: string) => parts.find(([key]) => key === k)?.[1];
      const set = (k: string, v: string | undefined) => {
        const at = parts.findIndex(([key]) => key === k);
        if (v === undefined) {
          if (at >= 0) parts.splice(at, 1);
        } else if (at >= 0) parts[at][1] = v;
        else parts.push([k, v]);
      };
      // A move across a month's start or end changes the month, which BYMONTH and BYSETPOS see.
      const crossingAllowed = !get('BYMONTH') && !get('BYSETPOS');
      const byDay = get('BYDAY');
      const byMonthDay = get('BYMONTHDAY');
      const entries = byDay?.split(',').map((e) => /^([+-]?\d{1,2})?([A-Za-z]{2})$/.exec(e.trim()));
      const moved = (code: string) => RULE_WEEKDAYS[(RULE_WEEKDAYS.indexOf(code.toUpperCase() as (typeof RULE_WEEKDAYS)[number]) + wd) % 7];
      const ordinals = entries?.filter((m) => m && m[1] && Number(m[1]) !== 0) ?? [];

      if (entries && ordinals.length === 1 && entries.length === 1 && !byMonthDay && !get('BYSETPOS') && Math.abs(d) < 7) {
        const m = ordinals[0]!;
        const n = Number(m[1]);
        const window = ordinalWindow(n, d);
        if (window && (crossingAllowed || window.every((v) => Math.sign(v) === Math.sign(n)))) {
          set('BYDAY', moved(m[2]));
          set('BYMONTHDAY', window.join(','));
          return `RRULE:${parts.map(([k, v]) => `${k}=${v}`).join(';')}`;
        }
      }
      if (entries) {
        set('BYDAY', byDay!.split(',').map((e, i) => {
          const m = entries[i];
          return m && (RULE_WEEKDAYS as readonly string[]).includes(m[2].toUpperCase()) ? `${m[1] ?? ''}${moved(m[2])}` : e;
        }).join(','));
      }
      if (byMonthDay) {
        set('BYMONTHDAY', byMonthDay.split(',').map((raw) => {
          const v = Number(raw);
          if (!Number.isInteger(v) || v === 0) return raw;
          const next = shiftMonthDay(v, d);
          if (next === undefined || (!crossingAllowed && Math.sign(next) !== Math.sign(v))) return raw;
          return String(next);
        }).join(','));
      }
      return `RRULE:${parts.map(([k, v]) => `${k}=${v}`).join(';')}`;
    })
    .join('\n');
}

/** An RRULE line's parts as [KEY, value] pairs, and back. */
const ruleParts = (value: string) =>
  value.split(';').map((p) => {
    const eq = p.indexOf('=');
    return [p.slice(0, eq).trim().toUpperCase(), p.slice(eq + 1).trim()] as [string, string];
  });
const joinParts = (parts: [string, string][]) => `RRULE:${parts.map(([k, v]) => `${k}=${v}`).join(';')}`;

function mapRrule(text: string, fn: (parts: [string, string][]) => [string, string][] | undefined): string | undefined {
  let ok = true;
  const out = ruleLines(text).map((line) => {
    const parsed = splitLine(line);
    if (!parsed || parsed.name !== 'RRULE') return line;
    const parts = fn(ruleParts(parsed.value));
    if (!parts) ok = false;
    return parts ? joinParts(parts) : line;
  });
  return ok ? out.join('\n') : undefined;
}

/** UNTIL moved with the series: a date by whole days, a date-time by the wall move. */
function shiftUntil(text: string, move: Move): string {
  if (move.wall === 0) return text;
  return mapRrule(text, (parts) => parts.map(([k, v]) => {
    if (k !== 'UNTIL') return [k, v];
    const d = parseDateValue(v);
    if (!d) return [k, v];
    if (d.time) return [k, formatUtc(moveInstant(dateValueMs(d, move.zone), move))];
    return [k, formatDate(moveDateKey(dateValueKey(d), move.days))];
  }))!;
}

// How far a moved rule is compared with the old one, in periods of its frequency (times its interval).
const CHECK_PERIODS: Record<string, [number, number]> = { DAILY: [1, 1500], WEEKLY: [7, 1500], MONTHLY: [31, 1200], YEARLY: [366, 400] };

/** Day numbers of the RRULE of a text (COUNT and UNTIL left out) from a first day on, over its checking span. */
function ruleDays(text: string, dtDay: number): number[] | undefined {
  const line = ruleLines(text).find((l) => splitLine(l)?.name === 'RRULE');
  if (!line) return undefined;
  const value = splitLine(line)!.value.split(';').filter((p) => !/^\s*(UNTIL|COUNT)\s*=/i.test(p)).join(';');
  const key = dateKeyOfDay(dtDay);
  const frame = seriesFrame({ start: allDayIso(key), end: allDayIso(dateKeyOfDay(dtDay + 1)), allDay: true, isRecurring: true, recurrenceRule: `RRULE:${value}` } as Block);
  const rule = frame?.recurrence.rule;
  if (!frame || !rule || !frame.recurrence.supported) return undefined;
  const [days, periods] = CHECK_PERIODS[rule.freq];
  return expandRuleDays(rule, frame, frame.startOf(dtDay), frame.startOf(dtDay + days * periods * rule.interval));
}

function dateKeyOfDay(day: number): string {
  return allDayKey(day * DAY_MS);
}

/** Whether the moved rule, from the moved first day, gives exactly the old days each moved by dayDelta. */
function shiftHolds(oldText: string, newText: string, dtDay: number, dayDelta: number): boolean {
  const before = ruleDays(oldText, dtDay);
  const after = ruleDays(newText, dtDay + dayDelta);
  if (!before || !after) return false;
  // The two spans are as long, so an exact move gives the same days one for one.
  return before.length === after.length && before.every((d, i) => d + dayDelta === after[i]);
}

/** Other exact forms of a moved rule tried when the plain move does not hold: a weekly rule moves its week
 *  start with its days; a monthly or yearly rule on month days is rebuilt from the days it moves to. */
function otherShiftForms(text: string, dayDelta: number, dtDay: number): string[] {
  const out: string[] = [];
  const wd = ((dayDelta % 7) + 7) % 7;
  const weekly = mapRrule(shiftRuleDays(text, dayDelta), (parts) => {
    const freq = parts.find(([k]) => k === 'FREQ')?.[1].toUpperCase();
    if (freq !== 'WEEKLY') return undefined;
    const wkst = parts.find(([k]) => k === 'WKST')?.[1].toUpperCase() ?? 'MO';
    const at = RULE_WEEKDAYS.indexOf(wkst as (typeof RULE_WEEKDAYS)[number]);
    if (at < 0) return undefined;
    return [...parts.filter(([k]) => k !== 'WKST'), ['WKST', RULE_WEEKDAYS[(at + wd) % 7]]];
  });
  if (weekly) out.push(weekly);
  // The n-th of one weekday written with BYSETPOS moves as the numbered weekday it is.
  const numbered = mapRrule(text, (parts) => {
    const day = parts.find(([k]) => k === 'BYDAY')?.[1];
    const pos = parts.find(([k]) => k === 'BYSETPOS')?.[1];
    if (!day || !pos || !/^[A-Za-z]{2}$/.test(day) || !/^[+-]?[1-4]$/.test(pos)) return undefined;
    return parts.filter(([k]) => k !== 'BYSETPOS').map(([k, v]) => (k === 'BYDAY' ? [k, `${Number(pos)}${v.toUpperCase()}`] : [k, v]));
  });
  if (numbered) out.push(shiftRuleDays(numbered, dayDelta));
  const before = ruleDays(text, dtDay);
  const monthly = before && mapRrule(text, (parts) => {
    const freq = parts.find(([k]) => k === 'FREQ')?.[1].toUpperCase();
    if ((freq !== 'MONTHLY' && freq !== 'YEARLY') || parts.some(([k]) => k === 'BYDAY' || k === 'BYSETPOS')) return undefined;
    const days = new Set<number>();
    const months = new Set<number>();
    for (const d of before) {
      const key = dateKeyOfDay(d + dayDelta);
      days.add(Number(key.slice(8, 10)));
      months.add(Number(key.slice(5, 7)));
    }
    if (!days.size) return undefined;
    const keep = parts.filter(([k]) => k !== 'BYMONTHDAY' && k !== 'BYMONTH');
    const monthList = [...months].sort((a, b) => a - b);
    return [...keep, ['BYMONTHDAY', [...days].sort((a, b) => a - b).join(',')], ...(monthList.length < 12 || freq === 'YEARLY' ? [['BYMONTH', monthList.join(',')] as [string, string]] : [])];
  });
  if (monthly) out.push(monthly);
  return out;
}

/**
 * The rule text of a series moved by whole days, or nothing when the dialect has no exact form for the move
 * (the last Sunday of every second month, moved a day, can land on the 1st of a month outside the series).
 * A form is taken only after expanding it shows the old occurrences, each moved by dayDelta.
 */
export function movedRule(text: string, dayDelta: number, dtDay: number): string | undefined {
  if (dayDelta === 0) return text;
  const plain = shiftRuleDays(text, dayDelta);
  if (!ruleLines(text).some((l) => splitLine(l)?.name === 'RRULE')) return plain;
  for (const form of [plain, ...otherShiftForms(text, dayDelta, dtDay)]) if (shiftHolds(text, form, dtDay, dayDelta)) return form;
  return undefined;
}

/** The rule cut at an occurrence: "before" ends just before it, "after" starts with it. */
export function splitRule(master: Block, key: string): { before: string; after: string } {
  const text = blockRuleText(master.recurrenceRule ?? '');
  const frame = seriesFrame(master);
  const c = keyInstant(key);
  const zone = zoneOf(master);
  const before: string[] = [];
  const after: string[] = [];
  for (const line of ruleLines(text)) {
    const parsed = splitLine(line);
    if (!parsed) {
      before.push(line);
      after.push(line);
      continue;
    }
    if (parsed.name.startsWith('X-')) continue;
    if (parsed.name === 'RRULE') {
      const parts = parsed.value.split(';').filter((p) => !/^\s*(UNTIL|COUNT)\s*=/i.test(p));
      const until = master.allDay ? formatDate(allDayKey(c - DAY_MS)) : formatUtc(c - 1000);
      before.push(`RRULE:${[...parts, `UNTIL=${until}`].join(';')}`);
      const count = /(?:^|;)\s*COUNT\s*=\s*(\d+)/i.exec(parsed.value)?.[1];
      const oldUntil = /(?:^|;)\s*UNTIL\s*=\s*([^;]+)/i.exec(parsed.value)?.[1];
      if (count !== undefined) {
        const rule = frame?.recurrence.rule;
        const n = rule && frame ? expandRuleDays(rule, frame, frame.startOf(frame.dtDay), c - 1).length : 0;
        after.push(`RRULE:${[...parts, `COUNT=${Math.max(1, Number(count) - n)}`].join(';')}`);
      } else if (oldUntil !== undefined) after.push(`RRULE:${[...parts, `UNTIL=${oldUntil.trim()}`].join(';')}`);
      else after.push(`RRULE:${parts.join(';')}`);
      continue;
    }
    if (parsed.name === 'EXDATE' || parsed.name === 'RDATE') {
      const head = line.slice(0, line.indexOf(':'));
      const early: string[] = [];
      const late: string[] = [];
      for (const raw of parsed.value.split(',')) {
        const v = parseDateValue(raw, parsed.params.TZID);
        const at = v ? (master.allDay || !v.time ? Date.parse(allDayIso(dateValueKey(v))) : dateValueMs(v, zone)) : NaN;
        (Number.isFinite(at) && at < c ? early : late).push(raw.trim());
      }
      if (early.length) before.push(`${head}:${early.join(',')}`);
      if (late.length) after.push(`${head}:${late.join(',')}`);
      continue;
    }
    before.push(line);
    after.push(line);
  }
  return { before: before.join('\n'), after: after.join('\n') };
}

// ---------------------------------------------------------------------------------------------
// Planners

type Patch = { start?: string; end?: string; title?: string };

export function planOccurrenceEdit(
  blocks: readonly Block[],
  occ: OccurrenceRef,
  scope: OccurrenceScope,
  patch: Patch,
  now: string,
  newId: () => string,
): BlockPlan {
  const master = masterOf(blocks, occ);
  if (!master) return EMPTY_PLAN;
  const overrides = blocks.filter((b) => b.seriesId === master.id);
  const zone = zoneOf(master);
  const newStart = patch.start ?? occ.start;
  const newEnd = patch.end ?? occ.end;
  const newLength = Date.parse(newEnd) - Date.parse(newStart);
  const move = moveOf(Date.parse(occ.start), Date.parse(newStart), zone);
  const title = patch.title ?? master.title;
  const copied = { type: master.type, taskId: master.taskId, habitId: master.habitId, calendarId: master.calendarId, allDay: master.allDay };
  const clean = (b: Block) => {
    for (const k of Object.keys(b) as (keyof Block)[]) if (b[k] === undefined) delete b[k];
    return b;
  };

  if (scope === 'this') {
    const existing = overrides.find((o) => o.originalStart === occ.originalStart);
    if (existing) return { insert: [], update: [{ id: existing.id, patch: { ...patch, updatedAt: now } }], remove: [] };
    const override = clean({
      id: newId(), start: newStart, end: newEnd, title, seriesId: master.id, originalStart: occ.originalStart, ...copied,
      isRecurring: false, createdAt: now, updatedAt: now,
    } as Block);
    return { insert: [override], update: [], remove: [] };
  }

  const moved = movedSeriesRule(master, occ, scope, move);
  // No exact rule for the move: only the pressed occurrence moves, the series keeps its dates.
  if (moved === null) return planOccurrenceEdit(blocks, occ, 'this', patch, now, newId);

  if (scope === 'following' && occ.originalStart !== firstKey(master)) {
    const { before } = splitRule(master, occ.originalStart);
    const keyAt = keyInstant(occ.originalStart);
    const start = master.allDay ? occ.start : new Date(moveInstant(keyAt, move)).toISOString();
    const end = master.allDay ? occ.end : new Date(Date.parse(start) + newLength).toISOString();
    const rule = moved!;
    const series = clean({
      id: newId(), start, end, title, isRecurring: true, recurrenceRule: rule, timeZone: master.timeZone, ...copied,
      createdAt: now, updatedAt: now,
    } as Block);
    return {
      insert: [series],
      update: [{ id: master.id, patch: { recurrenceRule: before, updatedAt: now } }],
      remove: overrides.filter((o) => o.originalStart !== undefined && keyInstant(o.originalStart) >= keyAt),
    };
  }

  // The whole series changes.
  const masterPatch: Partial<Block> = { updatedAt: now, ...(patch.title !== undefined ? { title: patch.title } : {}) };
  const update: BlockPlan['update'] = [{ id: master.id, patch: masterPatch }];
  const lengthChange = newLength - (Date.parse(occ.end) - Date.parse(occ.start));
  if (!master.allDay && (move.wall !== 0 || lengthChange !== 0)) {
    masterPatch.start = moveIso(master.start, move);
    masterPatch.end = new Date(Date.parse(masterPatch.start) + Date.parse(master.end) - Date.parse(master.start) + lengthChange).toISOString();
    if (move.wall !== 0) {
      masterPatch.recurrenceRule = moved!;
      for (const o of overrides) {
        if (!o.originalStart || DAY_KEY_RE.test(o.originalStart)) continue;
        update.push({ id: o.id, patch: { originalStart: moveIso(o.originalStart, move), updatedAt: now } });
      }
    }
  }
  return { insert: [], update, remove: [] };
}

/**
 * The rule text a series gets when an occurrence edit moves it (scope 'following' past the first occurrence,
 * else 'all' on a timed series with a shift): undefined when the edit moves no rule, null when the move by
 * whole days has no exact form.
 */
function movedSeriesRule(master: Block, occ: OccurrenceRef, scope: OccurrenceScope, move: Move): string | null | undefined {
  if (scope === 'this') return undefined;
  const zone = zoneOf(master);
  if (scope === 'following' && occ.originalStart !== firstKey(master)) {
    const { after } = splitRule(master, occ.originalStart);
    const text = shiftUntil(shiftDateLines(after, move), move);
    return movedRule(text, move.days, wallDay(keyInstant(occ.originalStart), zone)) ?? null;
  }
  if (master.allDay || move.wall === 0) return undefined;
  const text = shiftUntil(shiftDateLines(blockRuleText(master.recurrenceRule ?? ''), move), move);
  return movedRule(text, move.days, wallDay(Date.parse(master.start), zone)) ?? null;
}

/** Whether an occurrence edit of that scope can move its series exactly; when it cannot, the edit moves
 *  only that occurrence, and the schedule says so before. */
export function seriesMoveIsExact(blocks: readonly Block[], occ: OccurrenceRef, scope: OccurrenceScope, patch: Patch): boolean {
  const master = masterOf(blocks, occ);
  if (!master || scope === 'this') return true;
  const zone = zoneOf(master);
  const newStart = patch.start ?? occ.start;
  return movedSeriesRule(master, occ, scope, moveOf(Date.parse(occ.start), Date.parse(newStart), zone)) !== null;
}

export function planOccurrenceDelete(blocks: readonly Block[], occ: OccurrenceRef, scope: OccurrenceScope, now: string): BlockPlan {
  const master = masterOf(blocks, occ);
  if (!master) return EMPTY_PLAN;
  const overrides = blocks.filter((b) => b.seriesId === master.id);
  if (scope === 'all' || (scope === 'following' && occ.originalStart === firstKey(master))) {
    return { insert: [], update: [], remove: [master, ...overrides] };
  }
  if (scope === 'this') {
    return {
      insert: [],
      update: [{ id: master.id, patch: { recurrenceRule: withExdate(blockRuleText(master.recurrenceRule ?? ''), occ.originalStart), updatedAt: now } }],
      remove: overrides.filter((o) => o.originalStart === occ.originalStart),
    };
  }
  const keyAt = keyInstant(occ.originalStart);
  return {
    insert: [],
    update: [{ id: master.id, patch: { recurrenceRule: splitRule(master, occ.originalStart).before, updatedAt: now } }],
    remove: overrides.filter((o) => o.originalStart !== undefined && keyInstant(o.originalStart) >= keyAt),
  };
}

const changedLocally = (b: Block) => !b.googleUpdatedAt || (b.updatedAt ?? '') > b.googleUpdatedAt;
const droppableImport = (b: Block) => !changedLocally(b) && b.type === 'free' && !b.taskId && !b.habitId && !b.xpAwardedFor;

/** Imported blocks of the calendar nobody touched are dropped; every other block of it is detached. */
export function planCalendarRemoval(blocks: readonly Block[], calendarId: string, now: string): { drop: string[]; keep: { id: string; patch: Partial<Block> }[] } {
  const droppedSeries = new Set(
    blocks.filter((b) => b.calendarId === calendarId && !b.seriesId && b.importedFromGoogle && droppableImport(b)).map((b) => b.id),
  );
  const drop: string[] = [];
  const keep: { id: string; patch: Partial<Block> }[] = [];
  for (const b of blocks) {
    const orphan = !!b.seriesId && droppedSeries.has(b.seriesId);
    if (b.calendarId !== calendarId && !orphan) continue;
    if (droppedSeries.has(b.id) || (orphan && droppableImport(b))) {
      drop.push(b.id);
      continue;
    }
    const patch: Partial<Block> = { calendarId: undefined, importedFromGoogle: undefined, updatedAt: now };
    if (orphan) Object.assign(patch, { seriesId: undefined, originalStart: undefined });
    if (!changedLocally(b)) patch.googleUpdatedAt = now;
    keep.push({ id: b.id, patch });
  }
  return { drop, keep };
}

/** Rows that carry the same calendar event: one stays (ours before imported ones, then by id). */
export function planDuplicateCleanup(blocks: readonly Block[]): { drop: string[]; repoint: { from: string; to: string }[] } {
  const groups = new Map<string, Block[]>();
  for (const b of blocks) {
    if (!b.googleEventId) continue;
    const list = groups.get(b.googleEventId);
    if (list) list.push(b);
    else groups.set(b.googleEventId, [b]);
  }
  const drop: string[] = [];
  const repoint: { from: string; to: string }[] = [];
  for (const group of groups.values()) {
    if (group.length < 2) continue;
    const ordered = [...group].sort((a, b) => Number(!!a.importedFromGoogle) - Number(!!b.importedFromGoogle) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    const kept = ordered[0];
    for (const b of ordered.slice(1)) {
      if (!b.importedFromGoogle || !droppableImport(b)) continue;
      drop.push(b.id);
      if (b.isRecurring) repoint.push({ from: b.id, to: kept.id });
    }
  }
  return { drop, repoint };
}
