// Repeating schedule blocks: a small dialect of iCalendar recurrence lines, its expansion over a
// window, and the few text edits other modules make to rule text. Pure: every instant comes in
// as an argument; the only state is a per-zone cache of UTC offsets.
import { tzOffset } from '@date-fns/tz';
import { civilFromDays, daysFromCivil, daysInMonth, keyFromDays, keyFromParts, pad2, weekdayOfDays } from './calendar';
import type { Block } from './types';

export const X_INSTANCES = 'X-TALLOWIND-INSTANCES';

const DAY_MS = 86_400_000;
const MAX_PERIODS = 50_000;
/** The dialect's weekday codes, 0 = Monday. */
export const RULE_WEEKDAYS = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'] as const;

// ---------------------------------------------------------------------------------------------
// Lines and date values

export interface RuleLine {
  name: string;
  params: Record<string, string>;
  value: string;
}

/** NAME(;KEY=VALUE)*:VALUE, or undefined when the line has no ":". */
export function splitLine(line: string): RuleLine | undefined {
  const colon = line.indexOf(':');
  if (colon < 0) return undefined;
  const [name, ...pairs] = line.slice(0, colon).split(';');
  const params: Record<string, string> = {};
  for (const pair of pairs) {
    const eq = pair.indexOf('=');
    if (eq <= 0) continue;
    params[pair.slice(0, eq).trim().toUpperCase()] = pair.slice(eq + 1).trim();
  }
  return { name: name.trim().toUpperCase(), params, value: line.slice(colon + 1).trim() };
}

export interface WallTime {
  hour: number;
  minute: number;
  second: number;
}

export interface DateValue {
  year: number;
  month: number;
  day: number;
  utc: boolean;
  time?: WallTime;
  /** Set only when a TZID was given and the value is not UTC. */
  zone?: string;
}

const DATE_VALUE_RE = /^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})(\d{2})(Z)?)?$/;

export function parseDateValue(text: string, zone?: string): DateValue | undefined {
  const m = DATE_VALUE_RE.exec(text.trim());
  if (!m) return undefined;
  const year = Number(m[1]);
  const month = Number(m[2]);
  const day = Number(m[3]);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return undefined;
  const value: DateValue = { year, month, day, utc: m[7] === 'Z' };
  if (m[4] !== undefined) {
    const time = { hour: Number(m[4]), minute: Number(m[5]), second: Number(m[6]) };
    if (time.hour > 23 || time.minute > 59 || time.second > 59) return undefined;
    value.time = time;
  }
  if (zone && !value.utc) value.zone = zone;
  return value;
}

export interface WallFields extends WallTime {
  year: number;
  month: number;
  day: number;
}

/** The instant of a date value; a missing time is midnight. */
export function dateValueMs(value: DateValue, zone?: string): number {
  const t = value.time ?? { hour: 0, minute: 0, second: 0 };
  const fields = { year: value.year, month: value.month, day: value.day, ...t };
  if (value.utc) return utcMs(fields);
  return wallToMs(fields, value.zone ?? zone ?? '');
}

export function dateValueKey(value: DateValue): string {
  return keyFromParts(value.year, value.month, value.day);
}

/** YYYYMMDDTHHMMSSZ; milliseconds dropped. */
export function formatUtc(ms: number): string {
  const f = utcFields(ms);
  return `${f.year}${pad2(f.month)}${pad2(f.day)}T${pad2(f.hour)}${pad2(f.minute)}${pad2(f.second)}Z`;
}

/** A day key without its hyphens. */
export function formatDate(dayKey: string): string {
  return dayKey.replace(/-/g, '');
}

export function dayNumber(year: number, month: number, day: number): number {
  return daysFromCivil(year, month, day);
}

export function dateOfDay(day: number): { year: number; month: number; day: number } {
  const [year, month, d] = civilFromDays(day);
  return { year, month, day: d };
}

// ---------------------------------------------------------------------------------------------
// Time zones

function utcFields(ms: number): WallFields {
  const day = Math.floor(ms / DAY_MS);
  const rest = Math.floor((ms - day * DAY_MS) / 1000);
  const [year, month, d] = civilFromDays(day);
  return { year, month, day: d, hour: Math.floor(rest / 3600), minute: Math.floor(rest / 60) % 60, second: rest % 60 };
}

function utcMs(f: WallFields): number {
  return daysFromCivil(f.year, f.month, f.day) * DAY_MS + ((f.hour * 60 + f.minute) * 60 + f.second) * 1000;
}

let deviceZone: string | undefined;
const zoneAccepted = new Map<string, boolean>();

/** 'utc', 'local' (the device's zone, an empty name, or one the platform rejects) or 'named'. */
function zoneKind(zone: string): 'utc' | 'local' | 'named' {
  if (zone === 'UTC') return 'utc';
  if (!zone) return 'local';
  deviceZone ??= Intl.DateTimeFormat().resolvedOptions().timeZone;
  if (zone === deviceZone) return 'local';
  let ok = zoneAccepted.get(zone);
  if (ok === undefined) {
    try {
      new Intl.DateTimeFormat('en-US', { timeZone: zone });
      ok = Number.isFinite(tzOffset(zone, new Date(0)));
    } catch {
      ok = false;
    }
    zoneAccepted.set(zone, ok);
  }
  return ok ? 'named' : 'local';
}

// Offsets change a few times a year, and asking the platform is slow, so each zone keeps one
// entry per week: the offset before and after the week's transition, if it has one.
const OFFSET_SPAN_MS = 7 * DAY_MS;
interface OffsetSpan {
  before: number;
  after: number;
  at: number;
}
const offsetSpans = new Map<string, Map<number, OffsetSpan>>();

function rawOffsetMs(zone: string, ms: number): number {
  return Math.round(tzOffset(zone, new Date(ms)) * 60_000);
}

function offsetMs(zone: string, ms: number): number {
  let spans = offsetSpans.get(zone);
  if (!spans) offsetSpans.set(zone, (spans = new Map()));
  const index = Math.floor(ms / OFFSET_SPAN_MS);
  let span = spans.get(index);
  if (!span) {
    const from = index * OFFSET_SPAN_MS;
    const to = from + OFFSET_SPAN_MS;
    const before = rawOffsetMs(zone, from);
    const after = rawOffsetMs(zone, to);
    let lo = from;
    let hi = to;
    if (before !== after) {
      while (hi - lo > 1000) {
        const mid = lo + Math.floor((hi - lo) / 2000) * 1000;
        if (rawOffsetMs(zone, mid) === before) lo = mid;
        else hi = mid;
      }
    }
    span = { before, after, at: hi };
    spans.set(index, span);
  }
  return ms < span.at ? span.before : span.after;
}

/** Wall-clock fields of an instant in a zone. */
export function wallAt(ms: number, zone: string): WallFields {
  const kind = zoneKind(zone);
  if (kind === 'utc') return utcFields(ms);
  if (kind === 'named') return utcFields(ms + offsetMs(zone, ms));
  const d = new Date(ms);
  return {
    year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate(),
    hour: d.getHours(), minute: d.getMinutes(), second: d.getSeconds(),
  };
}

/** The instant at which a zone's wall clock shows the fields; a time skipped by a jump forward
 *  resolves to the later candidate. */
export function wallToMs(f: WallFields, zone: string): number {
  const kind = zoneKind(zone);
  if (kind === 'utc') return utcMs(f);
  if (kind === 'local') {
    const d = new Date(2000, 0, 1, f.hour, f.minute, f.second);
    d.setFullYear(f.year, f.month - 1, f.day);
    return d.getTime();
  }
  const t0 = utcMs(f);
  const offsetA = offsetMs(zone, t0);
  const a = t0 - offsetA;
  const offsetB = offsetMs(zone, a);
  // The usual case: the offset at the answer is the one used to find it.
  if (offsetB === offsetA) return a;
  const b = t0 - offsetB;
  const shows = (t: number) => {
    const w = utcFields(t + offsetMs(zone, t));
    return w.year === f.year && w.month === f.month && w.day === f.day && w.hour === f.hour && w.minute === f.minute;
  };
  if (shows(a)) return a;
  if (shows(b)) return b;
  return Math.max(a, b);
}

// ---------------------------------------------------------------------------------------------
// Parsing

export type Freq = 'DAILY' | 'WEEKLY' | 'MONTHLY' | 'YEARLY';

export interface ByDay {
  /** 0 = every such weekday in the period; otherwise the n-th from the start (or end, negative). */
  ordinal: number;
  /** 0 = Monday … 6 = Sunday */
  weekday: number;
}

export interface Rule {
  freq: Freq;
  interval: number;
  count?: number;
  until?: DateValue;
  byDay?: ByDay[];
  byMonthDay?: number[];
  byMonth?: number[];
  bySetPos?: number[];
  wkst: number;
}

export interface Recurrence {
  rule?: Rule;
  rdates: DateValue[];
  exdates: DateValue[];
  instances?: { values: DateValue[]; windowEnd?: DateValue };
  supported: boolean;
}

const FREQS = new Set<Freq>(['DAILY', 'WEEKLY', 'MONTHLY', 'YEARLY']);
const BYDAY_RE = /^([+-]?\d{1,2})?(MO|TU|WE|TH|FR|SA|SU)$/;

function positiveInt(text: string): number | undefined {
  if (!/^\d+$/.test(text)) return undefined;
  const n = Number(text);
  return n >= 1 && Number.isSafeInteger(n) ? n : undefined;
}

function intList(text: string, ok: (n: number) => boolean): number[] | undefined {
  const out: number[] = [];
  for (const item of text.split(',')) {
    if (!/^[+-]?\d+$/.test(item.trim())) return undefined;
    const n = Number(item.trim());
    if (!ok(n)) return undefined;
    out.push(n);
  }
  return out;
}

function parseRule(value: string): Rule | undefined {
  const parts: Record<string, string> = {};
  for (const part of value.split(';')) {
    const eq = part.indexOf('=');
    if (eq < 0) return undefined;
    const key = part.slice(0, eq).trim().toUpperCase();
    if (!key) return undefined;
    parts[key] = part.slice(eq + 1).trim().toUpperCase();
  }
  const rule: Rule = { freq: 'DAILY', interval: 1, wkst: 0 };
  let ordinals = false;
  for (const [key, v] of Object.entries(parts)) {
    switch (key) {
      case 'FREQ':
        if (!FREQS.has(v as Freq)) return undefined;
        rule.freq = v as Freq;
        break;
      case 'INTERVAL': {
        const n = positiveInt(v);
        if (n === undefined) return undefined;
        rule.interval = n;
        break;
      }
      case 'COUNT': {
        const n = positiveInt(v);
        if (n === undefined) return undefined;
        rule.count = n;
        break;
      }
      case 'UNTIL': {
        const until = parseDateValue(v);
        if (!until) return undefined;
        rule.until = until;
        break;
      }
      case 'BYDAY': {
        const list: ByDay[] = [];
        for (const item of v.split(',')) {
          const m = BYDAY_RE.exec(item.trim());
          if (!m) return undefined;
          const ordinal = m[1] === undefined ? 0 : Number(m[1]);
          if (ordinal !== 0) ordinals = true;
          list.push({ ordinal, weekday: RULE_WEEKDAYS.indexOf(m[2] as (typeof RULE_WEEKDAYS)[number]) });
        }
        rule.byDay = list;
        break;
      }
      case 'BYMONTHDAY': {
        const list = intList(v, (n) => n !== 0 && Math.abs(n) <= 31);
        if (!list) return undefined;
        rule.byMonthDay = list;
        break;
      }
      case 'BYMONTH': {
        const list = intList(v, (n) => n >= 1 && n <= 12);
        if (!list) return undefined;
        rule.byMonth = list;
        break;
      }
      case 'BYSETPOS': {
        const list = intList(v, (n) => n !== 0 && Math.abs(n) <= 366);
        if (!list) return undefined;
        rule.bySetPos = list;
        break;
      }
      case 'WKST': {
        const wd = RULE_WEEKDAYS.indexOf(v as (typeof RULE_WEEKDAYS)[number]);
        if (wd < 0) return undefined;
        rule.wkst = wd;
        break;
      }
      default:
        return undefined;
    }
  }
  if (!('FREQ' in parts)) return undefined;
  if (ordinals && !(rule.freq === 'MONTHLY' || (rule.freq === 'YEARLY' && rule.byMonth))) return undefined;
  return rule;
}

function dateList(line: RuleLine): DateValue[] | undefined {
  const out: DateValue[] = [];
  for (const item of line.value.split(',')) {
    const v = parseDateValue(item, line.params.TZID);
    if (!v) return undefined;
    out.push(v);
  }
  return out;
}

/** Reads stored rule text line by line; a line that fails is dropped and marks the record unsupported. */
export function parseRecurrence(text: string): Recurrence {
  const rec: Recurrence = { rdates: [], exdates: [], supported: true };
  for (const raw of text.split('\n')) {
    const trimmed = raw.trim();
    if (!trimmed) continue;
    const line = splitLine(trimmed);
    if (!line) {
      rec.supported = false;
      continue;
    }
    if (line.name === 'RRULE') {
      if (rec.rule) {
        rec.supported = false;
        continue;
      }
      const rule = parseRule(line.value);
      if (rule) rec.rule = rule;
      else rec.supported = false;
    } else if (line.name === 'EXDATE' || line.name === 'RDATE') {
      const values = line.params.VALUE?.toUpperCase() === 'PERIOD' ? undefined : dateList(line);
      if (!values) rec.supported = false;
      else (line.name === 'EXDATE' ? rec.exdates : rec.rdates).push(...values);
    } else if (line.name === X_INSTANCES) {
      const end = line.params['WINDOW-END'];
      rec.instances = { values: dateList(line) ?? [], windowEnd: end ? parseDateValue(end) : undefined };
    } else if (!line.name.startsWith('X-')) {
      rec.supported = false;
    }
  }
  if (!rec.rule && rec.rdates.length === 0) rec.supported = false;
  return rec;
}

// ---------------------------------------------------------------------------------------------
// Expansion

export interface SeriesFrame {
  recurrence: Recurrence;
  allDay: boolean;
  zone: string;
  startMs: number;
  endMs: number;
  /** Day number of the first occurrence's wall date in the zone. */
  dtDay: number;
  /** The instant of an occurrence on a day: that date at the first occurrence's wall time. */
  startOf(day: number): number;
  untilMs?: number;
}

function monthDays(rule: Rule, year: number, month: number, fallbackDay: number): number[] {
  const dim = daysInMonth(year, month);
  const first = daysFromCivil(year, month, 1);
  let byMonthDay: Set<number> | undefined;
  if (rule.byMonthDay) {
    byMonthDay = new Set();
    for (const v of rule.byMonthDay) {
      const d = v > 0 ? v : dim + 1 + v;
      if (d >= 1 && d <= dim) byMonthDay.add(d);
    }
  }
  let byDay: Set<number> | undefined;
  if (rule.byDay) {
    byDay = new Set();
    const firstWeekday = weekdayOfDays(first);
    for (const { ordinal, weekday } of rule.byDay) {
      const dates: number[] = [];
      for (let d = 1 + ((weekday - firstWeekday + 7) % 7); d <= dim; d += 7) dates.push(d);
      if (ordinal === 0) dates.forEach((d) => byDay!.add(d));
      else {
        const d = ordinal > 0 ? dates[ordinal - 1] : dates[dates.length + ordinal];
        if (d !== undefined) byDay.add(d);
      }
    }
  }
  let days: number[];
  if (byMonthDay && byDay) days = [...byMonthDay].filter((d) => byDay!.has(d));
  else if (byMonthDay) days = [...byMonthDay];
  else if (byDay) days = [...byDay];
  else days = fallbackDay <= dim ? [fallbackDay] : [];
  return days.map((d) => first + d - 1);
}

function candidateDays(rule: Rule, dtDay: number, p: number): number[] {
  const [y, m, d] = civilFromDays(dtDay);
  let days: number[];
  switch (rule.freq) {
    case 'DAILY': {
      const day = dtDay + p * rule.interval;
      let keep = true;
      if (rule.byMonthDay) {
        const [yy, mm, dd] = civilFromDays(day);
        const dim = daysInMonth(yy, mm);
        keep = rule.byMonthDay.some((v) => (v > 0 ? v : dim + 1 + v) === dd);
      }
      if (keep && rule.byDay) keep = rule.byDay.some((b) => b.weekday === weekdayOfDays(day));
      days = keep ? [day] : [];
      break;
    }
    case 'WEEKLY': {
      const weekStart = dtDay - ((weekdayOfDays(dtDay) - rule.wkst + 7) % 7) + 7 * p * rule.interval;
      const weekdays = rule.byDay ? rule.byDay.map((b) => b.weekday) : [weekdayOfDays(dtDay)];
      days = weekdays.map((wd) => weekStart + ((wd - rule.wkst + 7) % 7));
      break;
    }
    case 'MONTHLY': {
      const total = y * 12 + (m - 1) + p * rule.interval;
      days = monthDays(rule, Math.floor(total / 12), (total % 12) + 1, d);
      break;
    }
    case 'YEARLY': {
      const year = y + p * rule.interval;
      const months = rule.byMonth ?? (rule.byMonthDay || rule.byDay ? [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12] : [m]);
      days = months.flatMap((month) => monthDays(rule, year, month, d));
      break;
    }
  }
  if (rule.byMonth && rule.freq !== 'YEARLY') {
    const months = new Set(rule.byMonth);
    days = days.filter((day) => months.has(civilFromDays(day)[1]));
  }
  if (days.length > 1) days = [...new Set(days)].sort((a, b) => a - b);
  if (rule.bySetPos) {
    const picked = new Set<number>();
    for (const pos of rule.bySetPos) {
      const day = pos > 0 ? days[pos - 1] : days[days.length + pos];
      if (day !== undefined) picked.add(day);
    }
    days = [...picked].sort((a, b) => a - b);
  }
  return days;
}

/** First day number of period p, for stopping once a period lies wholly after the window. */
function periodFirstDay(rule: Rule, dtDay: number, p: number): number {
  const [y, m] = civilFromDays(dtDay);
  switch (rule.freq) {
    case 'DAILY':
      return dtDay + p * rule.interval;
    case 'WEEKLY':
      return dtDay - ((weekdayOfDays(dtDay) - rule.wkst + 7) % 7) + 7 * p * rule.interval;
    case 'MONTHLY': {
      const total = y * 12 + (m - 1) + p * rule.interval;
      return daysFromCivil(Math.floor(total / 12), (total % 12) + 1, 1);
    }
    case 'YEARLY':
      return daysFromCivil(y + p * rule.interval, 1, 1);
  }
}

/** Day numbers of the rule's occurrences whose start lies in [fromMs, toMs]. */
export function expandRuleDays(rule: Rule, frame: SeriesFrame, fromMs: number, toMs: number): number[] {
  const { dtDay } = frame;
  const out: number[] = [];
  const firstStart = frame.startOf(dtDay);
  if (firstStart > toMs) return out;
  if (firstStart >= fromMs) out.push(dtDay);
  let counted = 1;
  if (rule.count !== undefined && counted >= rule.count) return out;

  let skip = 0;
  const dayBefore = Math.floor(fromMs / DAY_MS) - 1;
  if (rule.count === undefined && dayBefore > dtDay) {
    const [y1, m1] = civilFromDays(dtDay);
    const [y2, m2] = civilFromDays(dayBefore);
    const elapsed =
      rule.freq === 'DAILY' ? dayBefore - dtDay
        : rule.freq === 'WEEKLY' ? Math.floor((dayBefore - dtDay) / 7)
          : rule.freq === 'MONTHLY' ? y2 * 12 + m2 - (y1 * 12 + m1)
            : y2 - y1;
    skip = Math.max(0, Math.floor(elapsed / rule.interval) - 1);
  }

  const lastDay = Math.floor(toMs / DAY_MS) + 1;
  for (let p = skip; p < skip + MAX_PERIODS; p++) {
    if (periodFirstDay(rule, dtDay, p) > lastDay) break;
    for (const day of candidateDays(rule, dtDay, p)) {
      if (day <= dtDay) continue;
      const start = frame.startOf(day);
      if ((frame.untilMs !== undefined && start > frame.untilMs) || start > toMs) return out;
      counted += 1;
      if (start >= fromMs) out.push(day);
      if (rule.count !== undefined && counted >= rule.count) return out;
    }
  }
  return out;
}

/** The stored text in full dialect form: shorthands such as "weekdays" or "monthly:15" expanded. */
export function blockRuleText(text: string): string {
  const t = text.trim();
  if (t.split(/\r?\n/).some((l) => /^(RRULE|RDATE|EXDATE|EXRULE|X-)/i.test(l.trim()))) return t;
  if (t === 'weekdays') return 'RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR';
  if (t === 'monthly:last') return 'RRULE:FREQ=MONTHLY;BYMONTHDAY=-1';
  const monthly = /^monthly:(\d{1,2})$/.exec(t);
  if (monthly) {
    const n = Number(monthly[1]);
    if (n <= 28) return `RRULE:FREQ=MONTHLY;BYMONTHDAY=${n}`;
    const days: number[] = [];
    for (let d = 28; d <= n; d++) days.push(d);
    return `RRULE:FREQ=MONTHLY;BYMONTHDAY=${days.join(',')};BYSETPOS=-1`;
  }
  const names = ['mon', 'tue', 'wed', 'thu', 'fri', 'sat', 'sun'];
  const items = t.split(',').map((s) => s.trim());
  if (t && items.some((s) => names.includes(s))) {
    const codes = items.filter((s) => names.includes(s)).map((s) => RULE_WEEKDAYS[names.indexOf(s)]);
    return `RRULE:FREQ=WEEKLY;BYDAY=${codes.join(',')}`;
  }
  return 'RRULE:FREQ=DAILY';
}

/** UTC date YYYY-MM-DD of an instant: the day key of an all-day block's start. */
export function allDayKey(ms: number): string {
  return keyFromDays(Math.floor(ms / DAY_MS));
}

export function allDayIso(dayKey: string): string {
  return `${dayKey}T00:00:00.000Z`;
}

/** First and last day of an all-day block (its end is the exclusive midnight after the last day). */
export function allDaySpan(block: Pick<Block, 'start' | 'end'>): { first: string; last: string } {
  const start = Date.parse(block.start);
  const first = allDayKey(start);
  const lastMs = Date.parse(block.end) - DAY_MS;
  return { first, last: lastMs < start ? first : allDayKey(Math.max(lastMs, start)) };
}

type SeriesFields = Pick<Block, 'id' | 'start' | 'end' | 'isRecurring' | 'recurrenceRule' | 'timeZone' | 'allDay' | 'seriesId'>;

export function isSeriesMaster(block: Pick<Block, 'isRecurring' | 'recurrenceRule'>): boolean {
  return block.isRecurring && !!block.recurrenceRule?.trim();
}

/** A master with a rule, or an override whose master is among the blocks. */
export function isSeriesRow(block: SeriesFields, blocks: readonly Pick<Block, 'id'>[]): boolean {
  if (block.isRecurring) return isSeriesMaster(block);
  return !!block.seriesId && blocks.some((b) => b.id === block.seriesId);
}

export function isExpandableSeries(block: SeriesFields): boolean {
  return isSeriesMaster(block) && parseRecurrence(blockRuleText(block.recurrenceRule!)).supported;
}

export function seriesFrame(block: SeriesFields): SeriesFrame | undefined {
  if (!isSeriesMaster(block)) return undefined;
  const startMs = Date.parse(block.start);
  const endMs = Date.parse(block.end);
  if (!Number.isFinite(startMs) || !Number.isFinite(endMs)) return undefined;
  const allDay = !!block.allDay;
  const zone = allDay ? 'UTC' : block.timeZone ?? '';
  const wall = wallAt(startMs, zone);
  const dtDay = daysFromCivil(wall.year, wall.month, wall.day);
  const startOf = (day: number) => {
    const [year, month, d] = civilFromDays(day);
    return wallToMs({ year, month, day: d, hour: wall.hour, minute: wall.minute, second: wall.second }, zone);
  };
  const recurrence = parseRecurrence(blockRuleText(block.recurrenceRule!));
  const until = recurrence.rule?.until;
  let untilMs: number | undefined;
  if (until?.time) untilMs = dateValueMs(until, zone);
  else if (until) {
    const day = daysFromCivil(until.year, until.month, until.day);
    untilMs = allDay ? startOf(day) : wallToMs({ year: until.year, month: until.month, day: until.day, hour: 23, minute: 59, second: 59 }, zone);
  }
  return { recurrence, allDay, zone, startMs, endMs, dtDay, startOf, untilMs };
}

export interface Occurrence {
  start: string;
  end: string;
  /** The occurrence key: a day key for all-day series, else the rule's start instant as ISO text. */
  originalStart: string;
}

// Occurrences of a series share their dates and times of day, so ISO text is built from cached
// halves: formatting is most of an expansion's cost otherwise.
const dateHalves = new Map<number, string>();
const timeHalves = new Map<number, string>();
function iso(ms: number): string {
  const day = Math.floor(ms / DAY_MS);
  const rest = ms - day * DAY_MS;
  if (day < 0 || day > 2_932_896) return new Date(ms).toISOString(); // outside years 1970-9999
  let date = dateHalves.get(day);
  if (date === undefined) {
    if (dateHalves.size > 50_000) dateHalves.clear();
    dateHalves.set(day, (date = keyFromDays(day)));
  }
  let time = timeHalves.get(rest);
  if (time === undefined) {
    if (timeHalves.size > 50_000) timeHalves.clear();
    timeHalves.set(rest, (time = new Date(rest).toISOString().slice(10)));
  }
  return date + time;
}

/** Occurrences overlapping [fromMs, toMs), or undefined when the series cannot be expanded at all. */
export function seriesOccurrences(
  block: SeriesFields,
  fromMs: number,
  toMs: number,
  excludedKeys?: ReadonlySet<string>,
): Occurrence[] | undefined {
  const out: Occurrence[] = [];
  const ok = eachOccurrence(block, fromMs, toMs, excludedKeys, (start, end, originalStart) => out.push({ start, end, originalStart }));
  return ok ? out : undefined;
}

/** Calls emit for each occurrence in start order; false when the series cannot be expanded. */
function eachOccurrence(
  block: SeriesFields,
  fromMs: number,
  toMs: number,
  excludedKeys: ReadonlySet<string> | undefined,
  emit: (start: string, end: string, originalStart: string) => void,
): boolean {
  const frame = seriesFrame(block);
  if (!frame) return false;
  const { recurrence, allDay, zone, dtDay } = frame;
  const endWall = wallAt(frame.endMs, zone);
  const spanDays = Math.max(1, daysFromCivil(endWall.year, endWall.month, endWall.day) - dtDay);
  const duration = Math.max(0, frame.endMs - frame.startMs);
  const lookBack = allDay ? (spanDays + 1) * DAY_MS : duration;

  let starts: number[] = [];
  let days: number[] = [];
  const place = (v: DateValue) => {
    if (!allDay && v.time) {
      const ms = dateValueMs(v, zone);
      const w = wallAt(ms, zone);
      starts.push(ms);
      days.push(daysFromCivil(w.year, w.month, w.day));
    } else {
      const day = daysFromCivil(v.year, v.month, v.day);
      starts.push(frame.startOf(day));
      days.push(day);
    }
  };
  if (recurrence.supported) {
    if (recurrence.rule) {
      days = expandRuleDays(recurrence.rule, frame, fromMs - lookBack, toMs);
      starts = days.map(frame.startOf);
    } else {
      starts.push(frame.startMs);
      days.push(dtDay);
    }
    recurrence.rdates.forEach(place);
  } else {
    if (!recurrence.instances) return false;
    recurrence.instances.values.forEach(place);
  }
  // Rule days come in order; dates added beside them need a sort.
  if (recurrence.rdates.length || !recurrence.supported) {
    const order = starts.map((_, i) => i).sort((a, b) => starts[a] - starts[b]);
    starts = order.map((i) => starts[i]);
    days = order.map((i) => days[i]);
  }

  const excluded = new Set(excludedKeys);
  for (const v of recurrence.exdates) excluded.add(!allDay && v.time ? iso(dateValueMs(v, zone)) : dateValueKey(v));

  // Sorted by start, so a key produced twice (an RDATE on a rule day, a day the zone skipped)
  // stands next to its twin.
  let previous = NaN;
  for (let i = 0; i < starts.length; i++) {
    const ms = starts[i];
    const day = days[i];
    if (ms === previous) continue;
    previous = ms;
    if (excluded.size) {
      const dateKey = keyFromDays(day);
      if (excluded.has(dateKey) || excluded.has(allDay ? dateKey : iso(ms))) continue;
    }
    const end = allDay ? frame.startOf(day + spanDays) : ms + duration;
    if (ms < toMs && end > fromMs) {
      const startIso = iso(ms);
      emit(startIso, iso(end), allDay ? keyFromDays(day) : startIso);
    }
  }
  return true;
}

/** The blocks with every series master replaced by its occurrences in the window. Single blocks
 *  are not filtered by date; an override of a deleted master becomes a plain block. */
export function expandBlocks<B extends Block>(blocks: readonly B[], fromMs: number, toMs: number): B[] {
  const masters = new Set<string>();
  for (const b of blocks) if (b.isRecurring) masters.add(b.id);
  const overrides = new Map<string, Set<string>>();
  for (const b of blocks) {
    if (b.isRecurring || !b.seriesId || !b.originalStart) continue;
    let keys = overrides.get(b.seriesId);
    if (!keys) overrides.set(b.seriesId, (keys = new Set()));
    keys.add(b.originalStart);
  }
  const out: B[] = [];
  for (const b of blocks) {
    if (!b.isRecurring && b.seriesId && !masters.has(b.seriesId)) {
      const { seriesId: _series, originalStart: _key, ...plain } = b;
      out.push(plain as B);
      continue;
    }
    if (isSeriesMaster(b)) {
      // Copies of one shape clone fast; spreading the master with new keys each time does not.
      const template = { ...b, start: '', end: '', originalStart: '' };
      const expanded = eachOccurrence(b, fromMs, toMs, overrides.get(b.id), (start, end, originalStart) => {
        const copy = { ...template };
        copy.start = start;
        copy.end = end;
        copy.originalStart = originalStart;
        out.push(copy);
      });
      if (!expanded) out.push(b);
      continue;
    }
    out.push(b);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Text edits

/** An occurrence key of an all-day series (a day key), as opposed to an instant. */
export const DAY_KEY_RE = /^\d{4}-\d{2}-\d{2}$/;

/** The text's lines, trimmed, without empty ones. */
export function ruleLines(text: string): string[] {
  return text.split('\n').map((l) => l.trim()).filter(Boolean);
}

export function exdateLine(occurrenceKey: string): string {
  if (DAY_KEY_RE.test(occurrenceKey)) return `EXDATE;VALUE=DATE:${formatDate(occurrenceKey)}`;
  return `EXDATE:${formatUtc(Date.parse(occurrenceKey))}`;
}

/** The text with one more exclusion; unchanged (the same string) when it is already there. */
export function withExdate(text: string, occurrenceKey: string): string {
  const lines = ruleLines(text);
  const line = exdateLine(occurrenceKey);
  if (lines.includes(line)) return text;
  return [...lines, line].join('\n');
}

/** Lines from the calendar service, keeping the exclusions made locally. */
export function mergeRecurrence(lines: readonly string[], oldText: string): string {
  const merged = lines.map((l) => l.trim()).filter(Boolean);
  for (const line of ruleLines(oldText)) if (/^EXDATE/i.test(line) && !merged.includes(line)) merged.push(line);
  return merged.join('\n');
}

/** The lines sent to the calendar service: everything but our own X- lines. */
export function googleRecurrence(text: string): string[] {
  return ruleLines(text).filter((l) => !/^X-/i.test(l));
}

/** Stores a pre-expanded list of occurrence starts for a rule the engine cannot expand. */
export function withInstances(text: string, starts: readonly string[], windowEndMs: number): string {
  const lines = ruleLines(text).filter((l) => splitLine(l)?.name !== X_INSTANCES);
  const values = starts.map((s) => (DAY_KEY_RE.test(s) ? formatDate(s) : formatUtc(Date.parse(s))));
  lines.push(`${X_INSTANCES};WINDOW-END=${formatUtc(windowEndMs)}:${values.join(',')}`);
  return lines.join('\n');
}

/** True when an unsupported series has no instance list reaching the horizon. */
export function needsInstances(block: SeriesFields, horizonMs: number): boolean {
  if (!isSeriesMaster(block)) return false;
  const rec = parseRecurrence(blockRuleText(block.recurrenceRule!));
  if (rec.supported) return false;
  const end = rec.instances?.windowEnd;
  return !rec.instances || !end || dateValueMs(end, 'UTC') < horizonMs;
}
