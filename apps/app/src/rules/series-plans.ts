// Plans for changing or deleting occurrences of a repeating block, for removing a calendar's
// blocks and for dropping events imported twice. Pure: the caller passes the time and an id maker,
// and the store applies a plan in one step.
import {
  allDayIso, allDayKey, blockRuleText, DAY_KEY_RE, dateValueKey, dateValueMs, expandRuleDays, formatDate, formatUtc,
  parseDateValue, ruleLines, seriesFrame, splitLine, wallAt, RULE_WEEKDAYS, withExdate,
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

/** Timed EXDATE values moved by shift ms, written in UTC; date values stay. */
function shiftExdates(text: string, shift: number, zone: string): string {
  if (shift === 0) return text;
  return ruleLines(text)
    .map((line) => {
      const parsed = splitLine(line);
      if (!parsed || parsed.name !== 'EXDATE' || parsed.params.VALUE?.toUpperCase() === 'DATE') return line;
      const values = parsed.value.split(',').map((v) => {
        const d = parseDateValue(v, parsed.params.TZID);
        return d?.time ? formatUtc(dateValueMs(d, zone) + shift) : v.trim();
      });
      return `EXDATE:${values.join(',')}`;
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
 * a day past the 28th, a move across a month boundary under BYMONTH) keeps its weekday shift only.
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
  const shift = Date.parse(newStart) - Date.parse(occ.start);
  const newLength = Date.parse(newEnd) - Date.parse(newStart);
  const dayDelta = shift === 0 ? 0 : wallDay(Date.parse(newStart), zone) - wallDay(Date.parse(occ.start), zone);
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

  if (scope === 'following' && occ.originalStart !== firstKey(master)) {
    const { before, after } = splitRule(master, occ.originalStart);
    const keyAt = keyInstant(occ.originalStart);
    const start = master.allDay ? occ.start : new Date(keyAt + shift).toISOString();
    const end = master.allDay ? occ.end : new Date(Date.parse(start) + newLength).toISOString();
    const rule = shiftRuleDays(shiftExdates(after, shift, master.timeZone ?? ''), dayDelta);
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
  if (!master.allDay && (shift !== 0 || lengthChange !== 0)) {
    masterPatch.start = new Date(Date.parse(master.start) + shift).toISOString();
    masterPatch.end = new Date(Date.parse(master.end) + shift + lengthChange).toISOString();
    if (shift !== 0) {
      masterPatch.recurrenceRule = shiftRuleDays(shiftExdates(blockRuleText(master.recurrenceRule ?? ''), shift, master.timeZone ?? ''), dayDelta);
      for (const o of overrides) {
        if (!o.originalStart || DAY_KEY_RE.test(o.originalStart)) continue;
        update.push({ id: o.id, patch: { originalStart: new Date(Date.parse(o.originalStart) + shift).toISOString(), updatedAt: now } });
      }
    }
  }
  return { insert: [], update, remove: [] };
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
