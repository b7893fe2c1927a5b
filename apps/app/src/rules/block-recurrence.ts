// Repeating schedule blocks: a small dialect of iCalendar recurrence lines, its expansion over a
// window, and the few text edits other modules make to rule text. Pure: every instant comes in
// as an argument; the only state is a per-zone cache of UTC offsets.
import { tzOffset } from '@date-fns/tz';
import { civilFromDays, daysFromCivil, daysInMonth, keyFromDays, keyFromParts, pad2, strictParts, weekdayOfDays } from './calendar';
import type { Block } from './types';

export const X_INSTANCES = 'X-TALLOWIND-INSTANCES';

const DAY_MS = 86_400_000;
const MAX_PERIODS = 50_000;
/** The longest rule text read (our instance list included); a longer one is not expanded. */
export const MAX_RECURRENCE_TEXT = 200_000;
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

// Offsets change a few times a year, and asking the platform is slow, so each zone keeps one
// entry per week (the offset before and after the week's transition, if it has one) and one per
// day asked about (its offset when no transition lies within a day of it).
const OFFSET_SPAN_MS = 7 * DAY_MS;
const CACHE_LIMIT = 100_000;
interface OffsetSpan {
  before: number;
  after: number;
  at: number;
}

/** One zone's offsets: the device's own (read through Date), a named one, or UTC. */
class Zone {
  private readonly spans = new Map<number, OffsetSpan>();
  private readonly days = new Map<number, number>();

  constructor(
    readonly utc: boolean,
    /** '' for the device's zone. */
    private readonly name: string,
  ) {}

  private raw(ms: number): number {
    if (this.name === '') return Math.round(-new Date(ms).getTimezoneOffset() * 60_000);
    return Math.round(tzOffset(this.name, new Date(ms)) * 60_000);
  }

  offset(ms: number): number {
    if (this.utc) return 0;
    const index = Math.floor(ms / OFFSET_SPAN_MS);
    let span = this.spans.get(index);
    if (!span) {
      const from = index * OFFSET_SPAN_MS;
      const to = from + OFFSET_SPAN_MS;
      const before = this.raw(from);
      const after = this.raw(to);
      let lo = from;
      let hi = to;
      if (before !== after) {
        while (hi - lo > 1000) {
          const mid = lo + Math.floor((hi - lo) / 2000) * 1000;
          if (this.raw(mid) === before) lo = mid;
          else hi = mid;
        }
      }
      span = { before, after, at: hi };
      if (this.spans.size > CACHE_LIMIT) this.spans.clear();
      this.spans.set(index, span);
    }
    return ms < span.at ? span.before : span.after;
  }

  /** The instant at which the wall clock shows `wall` (wall fields read as if UTC). A repeated
   *  time is its first showing; a skipped one moves forward by the jump. */
  instant(wall: number): number {
    if (this.utc) return wall;
    const day = Math.floor(wall / DAY_MS);
    let steady = this.days.get(day);
    if (steady === undefined) {
      const early = this.offset((day - 1) * DAY_MS);
      steady = early === this.offset((day + 2) * DAY_MS) ? early : NaN;
      if (this.days.size > CACHE_LIMIT) this.days.clear();
      this.days.set(day, steady);
    }
    if (steady === steady) return wall - steady;
    // A change lies near: offsets a day either side bound every candidate.
    const early = this.offset(wall - DAY_MS);
    const late = this.offset(wall + DAY_MS);
    const a = wall - early;
    const b = wall - late;
    const aShows = this.offset(a) === early;
    const bShows = this.offset(b) === late;
    if (aShows && bShows) return Math.min(a, b);
    if (bShows) return b;
    return a;
  }
}

const UTC_ZONE = new Zone(true, 'UTC');
let deviceZone: string | undefined;
let localZone: Zone | undefined;
const zones = new Map<string, Zone>();

/** The zone of a name: UTC, the device's (an empty name, or one the platform rejects) or a named one. */
function zoneOf(name: string): Zone {
  if (name === 'UTC') return UTC_ZONE;
  let zone = zones.get(name);
  if (zone) return zone;
  deviceZone ??= Intl.DateTimeFormat().resolvedOptions().timeZone;
  localZone ??= new Zone(false, '');
  if (!name || name === deviceZone) zone = localZone;
  else {
    let ok: boolean;
    try {
      new Intl.DateTimeFormat('en-US', { timeZone: name });
      ok = Number.isFinite(tzOffset(name, new Date(0)));
    } catch {
      ok = false;
    }
    zone = ok ? new Zone(false, name) : localZone;
  }
  zones.set(name, zone);
  return zone;
}

/** Wall-clock fields of an instant in a zone. */
export function wallAt(ms: number, zone: string): WallFields {
  return utcFields(ms + zoneOf(zone).offset(ms));
}

/** The instant at which a zone's wall clock shows the fields; a time shown twice (the clock set
 *  back) is its first showing, a time skipped by a jump forward resolves to the later wall time. */
export function wallToMs(f: WallFields, zone: string): number {
  return zoneOf(zone).instant(utcMs(f));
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
      const into = line.name === 'EXDATE' ? rec.exdates : rec.rdates;
      if (!values) rec.supported = false;
      else for (const v of values) into.push(v); // not push(...values): a long line overflows the stack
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

/** A reusable list of day numbers: clearing it does not reallocate. */
class DayList {
  readonly items: number[] = [];
  n = 0;

  add(day: number): void {
    this.items[this.n++] = day;
  }

  /** Sorts in place and drops repeats. */
  sortUnique(): void {
    const xs = this.items;
    for (let i = 1; i < this.n; i++) {
      const x = xs[i];
      let j = i - 1;
      while (j >= 0 && xs[j] > x) {
        xs[j + 1] = xs[j];
        j--;
      }
      xs[j + 1] = x;
    }
    let n = 0;
    for (let i = 0; i < this.n; i++) if (i === 0 || xs[i] !== xs[n - 1]) xs[n++] = xs[i];
    this.n = n;
  }
}

function monthDays(rule: Rule, year: number, month: number, fallbackDay: number, into: DayList): void {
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
      const firstDate = 1 + ((weekday - firstWeekday + 7) % 7);
      if (ordinal === 0) for (let d = firstDate; d <= dim; d += 7) byDay.add(d);
      else {
        const count = Math.floor((dim - firstDate) / 7) + 1;
        const n = ordinal > 0 ? ordinal - 1 : count + ordinal;
        if (n >= 0 && n < count) byDay.add(firstDate + 7 * n);
      }
    }
  }
  if (byMonthDay && byDay) {
    for (const d of byMonthDay) if (byDay.has(d)) into.add(first + d - 1);
  } else if (byMonthDay ?? byDay) {
    for (const d of (byMonthDay ?? byDay)!) into.add(first + d - 1);
  } else if (fallbackDay <= dim) into.add(first + fallbackDay - 1);
}

/** The first occurrence's date, as the period arithmetic needs it. */
interface PeriodBase {
  dtDay: number;
  year: number;
  month: number;
  day: number;
  weekday: number;
  /** First day of the first occurrence's week (weeks begin on the rule's WKST). */
  weekStart: number;
}

function periodBase(rule: Rule, dtDay: number): PeriodBase {
  const [year, month, day] = civilFromDays(dtDay);
  const weekday = weekdayOfDays(dtDay);
  return { dtDay, year, month, day, weekday, weekStart: dtDay - ((weekday - rule.wkst + 7) % 7) };
}

/** Fills `into` with the days of period p, in order and without repeats. */
function candidateDays(rule: Rule, base: PeriodBase, p: number, into: DayList): void {
  into.n = 0;
  switch (rule.freq) {
    case 'DAILY': {
      const day = base.dtDay + p * rule.interval;
      if (rule.byMonthDay) {
        const [yy, mm, dd] = civilFromDays(day);
        const dim = daysInMonth(yy, mm);
        if (!rule.byMonthDay.some((v) => (v > 0 ? v : dim + 1 + v) === dd)) return;
      }
      if (rule.byDay && !rule.byDay.some((b) => b.weekday === weekdayOfDays(day))) return;
      into.add(day);
      break;
    }
    case 'WEEKLY': {
      const weekStart = base.weekStart + 7 * p * rule.interval;
      if (!rule.byDay) into.add(weekStart + ((base.weekday - rule.wkst + 7) % 7));
      else for (const b of rule.byDay) into.add(weekStart + ((b.weekday - rule.wkst + 7) % 7));
      break;
    }
    case 'MONTHLY': {
      const total = base.year * 12 + (base.month - 1) + p * rule.interval;
      monthDays(rule, Math.floor(total / 12), (total % 12) + 1, base.day, into);
      break;
    }
    case 'YEARLY': {
      const year = base.year + p * rule.interval;
      if (rule.byMonth) for (const month of rule.byMonth) monthDays(rule, year, month, base.day, into);
      else if (rule.byMonthDay || rule.byDay) for (let month = 1; month <= 12; month++) monthDays(rule, year, month, base.day, into);
      else monthDays(rule, year, base.month, base.day, into);
      break;
    }
  }
  const days = into.items;
  if (rule.byMonth && rule.freq !== 'YEARLY') {
    let n = 0;
    for (let i = 0; i < into.n; i++) if (rule.byMonth.includes(civilFromDays(days[i])[1])) days[n++] = days[i];
    into.n = n;
  }
  if (into.n > 1) into.sortUnique();
  if (rule.bySetPos) {
    const picked = new DayList();
    for (const pos of rule.bySetPos) {
      const day = pos > 0 ? days[pos - 1] : days[into.n + pos];
      if (day !== undefined && (pos > 0 ? pos <= into.n : -pos <= into.n)) picked.add(day);
    }
    picked.sortUnique();
    into.n = 0;
    for (let i = 0; i < picked.n; i++) into.add(picked.items[i]);
  }
}

/** First day number of period p, for stopping once a period lies wholly after the window. */
function periodFirstDay(rule: Rule, base: PeriodBase, p: number): number {
  switch (rule.freq) {
    case 'DAILY':
      return base.dtDay + p * rule.interval;
    case 'WEEKLY':
      return base.weekStart + 7 * p * rule.interval;
    case 'MONTHLY': {
      const total = base.year * 12 + (base.month - 1) + p * rule.interval;
      return daysFromCivil(Math.floor(total / 12), (total % 12) + 1, 1);
    }
    case 'YEARLY':
      return daysFromCivil(base.year + p * rule.interval, 1, 1);
  }
}

/** Occurrences as numbers: start instants, end instants and wall dates, in typed arrays that
 *  outlive the call, so an expansion leaves the collector nothing but its results. */
class TimesBuffer {
  starts = new Float64Array(1024);
  ends = new Float64Array(1024);
  days = new Int32Array(1024);
  length = 0;

  push(day: number, start: number): void {
    if (this.length === this.days.length) this.grow();
    this.days[this.length] = day;
    this.starts[this.length] = start;
    this.length++;
  }

  private grow(): void {
    const size = this.days.length * 2;
    const starts = new Float64Array(size);
    const ends = new Float64Array(size);
    const days = new Int32Array(size);
    starts.set(this.starts);
    ends.set(this.ends);
    days.set(this.days);
    this.starts = starts;
    this.ends = ends;
    this.days = days;
  }

  /** Lets go of a buffer grown by one huge expansion. */
  reset(): void {
    this.length = 0;
    if (this.days.length > 1 << 20) {
      this.starts = new Float64Array(1024);
      this.ends = new Float64Array(1024);
      this.days = new Int32Array(1024);
    }
  }
}

const buffer = new TimesBuffer();
const periodDays = new DayList();

/** Appends the rule's occurrences whose start lies in [fromMs, toMs] to `into`. */
function ruleTimes(rule: Rule, frame: SeriesFrame, fromMs: number, toMs: number, into: TimesBuffer): void {
  const { dtDay } = frame;
  const firstStart = frame.startOf(dtDay);
  if (firstStart > toMs) return;
  if (firstStart >= fromMs) into.push(dtDay, firstStart);
  let counted = 1;
  if (rule.count !== undefined && counted >= rule.count) return;

  const base = periodBase(rule, dtDay);
  let skip = 0;
  const dayBefore = Math.floor(fromMs / DAY_MS) - 1;
  if (rule.count === undefined && dayBefore > dtDay) {
    const [y2, m2] = civilFromDays(dayBefore);
    const elapsed =
      rule.freq === 'DAILY' ? dayBefore - dtDay
        : rule.freq === 'WEEKLY' ? Math.floor((dayBefore - dtDay) / 7)
          : rule.freq === 'MONTHLY' ? y2 * 12 + m2 - (base.year * 12 + base.month)
            : y2 - base.year;
    skip = Math.max(0, Math.floor(elapsed / rule.interval) - 1);
  }

  const lastDay = Math.floor(toMs / DAY_MS) + 1;
  const untilMs = frame.untilMs ?? Infinity;
  const days = periodDays;
  for (let p = skip; p < skip + MAX_PERIODS; p++) {
    if (periodFirstDay(rule, base, p) > lastDay) break;
    candidateDays(rule, base, p, days);
    for (let i = 0; i < days.n; i++) {
      const day = days.items[i];
      if (day <= dtDay) continue;
      const start = frame.startOf(day);
      if (start > untilMs || start > toMs) return;
      counted += 1;
      if (start >= fromMs) into.push(day, start);
      if (rule.count !== undefined && counted >= rule.count) return;
    }
  }
}

/** Day numbers of the rule's occurrences whose start lies in [fromMs, toMs]. */
export function expandRuleDays(rule: Rule, frame: SeriesFrame, fromMs: number, toMs: number): number[] {
  const own = new TimesBuffer();
  ruleTimes(rule, frame, fromMs, toMs, own);
  return Array.from(own.days.subarray(0, own.length));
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

// Rule text is read once per distinct text: expanding the same series again (every render,
// every window) finds it here. Callers treat the parsed record as read-only.
const parsedRules = new Map<string, Recurrence>();
function recurrenceOf(text: string): Recurrence {
  let rec = parsedRules.get(text);
  if (!rec) {
    if (parsedRules.size > 5_000) parsedRules.clear();
    try {
      if (text.length > MAX_RECURRENCE_TEXT) throw new RangeError('rule text too long');
      rec = parseRecurrence(blockRuleText(text));
    } catch {
      rec = { rdates: [], exdates: [], supported: false }; // a rule that cannot be read shows the block once
    }
    parsedRules.set(text, rec);
  }
  return rec;
}

/** A block marked as repeating whose rule cannot be read: it shows once, at its own start. */
export function hasUnreadableRule(block: Pick<Block, 'isRecurring' | 'recurrenceRule'>): boolean {
  if (!block.isRecurring) return false;
  if (!isSeriesMaster(block)) return true;
  const rec = recurrenceOf(block.recurrenceRule!);
  return !rec.supported && !rec.instances;
}

export function isExpandableSeries(block: SeriesFields): boolean {
  return isSeriesMaster(block) && recurrenceOf(block.recurrenceRule!).supported;
}

export function seriesFrame(block: SeriesFields): SeriesFrame | undefined {
  if (!isSeriesMaster(block)) return undefined;
  const startMs = Date.parse(block.start);
  const endMs = Date.parse(block.end);
  if (!Number.isFinite(startMs) || !Number.isFinite(endMs)) return undefined;
  const allDay = !!block.allDay;
  const zone = allDay ? 'UTC' : block.timeZone ?? '';
  const clock = zoneOf(zone);
  const wallMs = startMs + clock.offset(startMs);
  const dtDay = Math.floor(wallMs / DAY_MS);
  // The first occurrence's wall time, whole seconds.
  const timeOfDay = Math.floor((wallMs - dtDay * DAY_MS) / 1000) * 1000;
  const startOf = (day: number) => clock.instant(day * DAY_MS + timeOfDay);
  const recurrence = recurrenceOf(block.recurrenceRule!);
  const until = recurrence.rule?.until;
  let untilMs: number | undefined;
  if (until?.time) untilMs = dateValueMs(until, zone);
  else if (until) {
    const day = daysFromCivil(until.year, until.month, until.day);
    untilMs = allDay ? startOf(day) : clock.instant(day * DAY_MS + DAY_MS - 1000);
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
function dayKeyOf(day: number): string {
  let date = dateHalves.get(day);
  if (date === undefined) {
    if (dateHalves.size > 50_000) dateHalves.clear();
    dateHalves.set(day, (date = keyFromDays(day)));
  }
  return date;
}
function iso(ms: number): string {
  const day = Math.floor(ms / DAY_MS);
  const rest = ms - day * DAY_MS;
  if (day < 0 || day > 2_932_896) return new Date(ms).toISOString(); // outside years 1970-9999
  let time = timeHalves.get(rest);
  if (time === undefined) {
    if (timeHalves.size > 50_000) timeHalves.clear();
    timeHalves.set(rest, (time = new Date(rest).toISOString().slice(10)));
  }
  return dayKeyOf(day) + time;
}

/** Where a series' occurrences lie in the buffer. */
interface SeriesTimes {
  allDay: boolean;
  first: number;
  end: number;
}

/** Occurrences overlapping [fromMs, toMs), or undefined when the series cannot be expanded at all. */
export function seriesOccurrences(
  block: SeriesFields,
  fromMs: number,
  toMs: number,
  excludedKeys?: ReadonlySet<string>,
): Occurrence[] | undefined {
  buffer.reset();
  const times = seriesTimes(block, fromMs, toMs, excludedKeys, buffer);
  if (!times) return undefined;
  const out: Occurrence[] = [];
  for (let i = times.first; i < times.end; i++) {
    const start = iso(buffer.starts[i]);
    out.push({ start, end: iso(buffer.ends[i]), originalStart: times.allDay ? dayKeyOf(buffer.days[i]) : start });
  }
  return out;
}

/** Excluded wall dates (date values, all-day keys) and instants (timed values and keys). */
function exclusions(
  exdates: readonly DateValue[],
  keys: ReadonlySet<string> | undefined,
  allDay: boolean,
  zone: string,
): { days: Set<number>; instants: Set<number> } | undefined {
  if (!exdates.length && !keys?.size) return undefined;
  const days = new Set<number>();
  const instants = new Set<number>();
  for (const key of keys ?? []) {
    const parts = strictParts(key);
    if (parts) days.add(daysFromCivil(parts[0], parts[1], parts[2]));
    else if (!allDay) {
      const ms = Date.parse(key);
      if (Number.isFinite(ms)) instants.add(ms);
    }
  }
  for (const v of exdates) {
    if (!allDay && v.time) instants.add(dateValueMs(v, zone));
    else days.add(daysFromCivil(v.year, v.month, v.day));
  }
  return { days, instants };
}

/** Appends the occurrences to the buffer in start order; undefined when the series cannot be
 *  expanded. */
function seriesTimes(
  block: SeriesFields,
  fromMs: number,
  toMs: number,
  excludedKeys: ReadonlySet<string> | undefined,
  into: TimesBuffer,
): SeriesTimes | undefined {
  const frame = seriesFrame(block);
  if (!frame) return undefined;
  const { recurrence, allDay, zone, dtDay } = frame;
  if (!recurrence.supported && !recurrence.instances) return undefined;
  const endWall = wallAt(frame.endMs, zone);
  const spanDays = Math.max(1, daysFromCivil(endWall.year, endWall.month, endWall.day) - dtDay);
  const duration = Math.max(0, frame.endMs - frame.startMs);
  const lookBack = allDay ? (spanDays + 1) * DAY_MS : duration;

  const first = into.length;
  const place = (v: DateValue) => {
    if (!allDay && v.time) {
      const ms = dateValueMs(v, zone);
      const w = wallAt(ms, zone);
      into.push(daysFromCivil(w.year, w.month, w.day), ms);
    } else {
      const day = daysFromCivil(v.year, v.month, v.day);
      into.push(day, frame.startOf(day));
    }
  };
  if (recurrence.supported) {
    if (recurrence.rule) ruleTimes(recurrence.rule, frame, fromMs - lookBack, toMs, into);
    else into.push(dtDay, frame.startMs);
    recurrence.rdates.forEach(place);
  } else recurrence.instances!.values.forEach(place);
  const { starts, days, ends } = into;
  // Rule days come in order; dates added beside them need a sort.
  if (recurrence.rdates.length || !recurrence.supported) {
    const order: number[] = [];
    for (let i = first; i < into.length; i++) order.push(i);
    order.sort((a, b) => starts[a] - starts[b]);
    const sortedStarts = order.map((i) => starts[i]);
    const sortedDays = order.map((i) => days[i]);
    starts.set(sortedStarts, first);
    days.set(sortedDays, first);
  }

  const excluded = exclusions(recurrence.exdates, excludedKeys, allDay, zone);
  // Compacted in place: sorted by start, so a start produced twice (an RDATE on a rule day, a
  // day the zone skipped) stands next to its twin.
  let n = first;
  let previous = NaN;
  for (let i = first; i < into.length; i++) {
    const ms = starts[i];
    const day = days[i];
    if (ms === previous) continue;
    previous = ms;
    if (excluded && (excluded.days.has(day) || excluded.instants.has(ms))) continue;
    const end = allDay ? frame.startOf(day + spanDays) : ms + duration;
    if (ms < toMs && end > fromMs) {
      starts[n] = ms;
      days[n] = day;
      ends[n] = end;
      n++;
    }
  }
  into.length = n;
  return { allDay, first, end: n };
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
  // The arithmetic runs first and the copies after it, in one tight loop: the copies are what
  // the collector has to move, and short-lived work between them makes it move them more often.
  buffer.reset();
  const times: (SeriesTimes | undefined)[] = [];
  let total = 0;
  for (const b of blocks) {
    const t = isSeriesMaster(b) ? seriesTimes(b, fromMs, toMs, overrides.get(b.id), buffer) : undefined;
    times.push(t);
    total += t ? t.end - t.first : 1;
  }
  const { starts, ends, days } = buffer;
  const out: B[] = new Array(total);
  let n = 0;
  for (let k = 0; k < blocks.length; k++) {
    const b = blocks[k];
    const t = times[k];
    if (t) {
      // Copies of one shape clone fast; spreading the master with new keys each time does not.
      const template = { ...b, start: '', end: '', originalStart: '' };
      for (let i = t.first; i < t.end; i++) {
        const copy = { ...template };
        copy.start = iso(starts[i]);
        copy.end = iso(ends[i]);
        copy.originalStart = t.allDay ? dayKeyOf(days[i]) : copy.start;
        out[n++] = copy;
      }
    } else if (!b.isRecurring && b.seriesId && !masters.has(b.seriesId)) {
      const { seriesId: _series, originalStart: _key, ...plain } = b;
      out[n++] = plain as B;
    } else out[n++] = b;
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
  const rec = recurrenceOf(block.recurrenceRule!);
  if (rec.supported) return false;
  const end = rec.instances?.windowEnd;
  return !rec.instances || !end || dateValueMs(end, 'UTC') < horizonMs;
}
