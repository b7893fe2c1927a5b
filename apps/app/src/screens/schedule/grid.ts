// Pure maths of the schedule's hour grid: time to pixels, snapping, lanes, free hours, the month cells
// and the items every schedule view draws. No I/O; the clock and the day start are passed in.
import type { Locale } from '@/i18n';
import {
  addDaysKey, addMonthsKey, blocksOnDay, dayKeyOf, deviceZone, habitCheckedOn, habitDueOnDay, isoAt, monthGridKeys, parseDayKey, recurringOccurrenceOn,
} from '@/rules';
import { allDaySpan } from '@/rules/block-recurrence';
import type { Block, Habit, Task } from '@/rules/types';
import { perRecord, sameItems } from '@/store/util';

export type ViewMode = 'day' | '3day' | '4day' | 'week' | 'month' | 'year';
export const VIEW_MODES: readonly ViewMode[] = ['day', '3day', '4day', 'week', 'month', 'year'];
export const isViewMode = (v: unknown): v is ViewMode => typeof v === 'string' && (VIEW_MODES as readonly string[]).includes(v);

export const DAY_MINUTES = 1440;
export const SNAP_MINUTES = 15;
export const DRAG_SLOP_PX = 4;
export const GRID_ROWS = 24;
export const HOUR_HEIGHT_MIN = 24;
export const HOUR_HEIGHT_MAX = 160;
export const GUTTER_WIDTH = 48;
export const BODY_PAD_TOP = 8;
export const AUTOSCROLL_EDGE = 40;
export const AUTOSCROLL_STEP = 10;
export const hourHeightFor = (mobile: boolean) => (mobile ? 56 : 44);
export const TAP_SLOP = 8;
export const TOUCH_CLICK_MS = 500;
export const LONG_PRESS_MS = 400;
const SWIPE_CLAIM = 12;
const SWIPE_PAGE = 60;

export type ItemKind = 'task' | 'habit' | 'rest' | 'free';

export interface ScheduleItem {
  key: string;
  kind: ItemKind;
  startIso: string;
  endIso: string;
  title: string;
  color: string;
  blockId?: string;
  taskId?: string;
  habitId?: string;
  fromGoogle?: boolean;
  recurring?: boolean;
  seriesId?: string;
  originalStart?: string;
  allDay?: boolean;
  projected?: boolean;
  done?: boolean;
}

export interface AllDayEntry {
  key: string;
  title: string;
  color: string;
  block?: ScheduleItem;
  taskId?: string;
  recurring?: boolean;
  habitId?: string;
  done?: boolean;
}

export const daysToShowFor = (view: ViewMode): number => ({ day: 1, '3day': 3, '4day': 4, week: 7, month: 0, year: 0 })[view];

export function stepAnchorKey(dayKey: string, view: ViewMode, direction: 1 | -1): string {
  if (view === 'month') return addMonthsKey(dayKey, direction);
  if (view === 'year') return addMonthsKey(dayKey, 12 * direction);
  return addDaysKey(dayKey, daysToShowFor(view) * direction);
}

export function parseHm(text: string): { h: number; m: number } | null {
  const m = /^(\d{1,2}):(\d{2})$/.exec(text.trim());
  if (!m) return null;
  const h = Number(m[1]);
  const mi = Number(m[2]);
  return h <= 23 && mi <= 59 ? { h, m: mi } : null;
}

export function durationMinutes(from: string, to: string): number | null {
  const a = parseHm(from);
  const b = parseHm(to);
  if (!a || !b) return null;
  const d = (b.h * 60 + b.m - (a.h * 60 + a.m) + DAY_MINUTES) % DAY_MINUTES;
  return d === 0 ? null : d;
}

export function hourFloatOf(iso: string, dayStartHour: number): number {
  const d = new Date(iso);
  const h = d.getHours() + d.getMinutes() / 60;
  return h < dayStartHour ? h + 24 : h;
}

export function chipBox(item: Pick<ScheduleItem, 'startIso' | 'endIso'>, dayStartHour: number, hourHeight: number) {
  const top = Math.max(0, (hourFloatOf(item.startIso, dayStartHour) - dayStartHour) * hourHeight);
  const hours = (Date.parse(item.endIso) - Date.parse(item.startIso)) / 3_600_000;
  const height = Math.max(Math.min(40, hourHeight), Math.min(hours * hourHeight, 24 * hourHeight - top));
  return { top, height };
}

export const initialScrollRow = (currentHour: number, dayStartHour: number, todayShown: boolean) =>
  ((todayShown ? currentHour : 8) - dayStartHour + 24) % 24;

export function nextFullHour(hour: number, dayStartHour: number): number {
  const next = (hour + 1) % 24;
  return next === dayStartHour ? (dayStartHour + 23) % 24 : next;
}

export function splitOverflow<T>(list: readonly T[], n: number): { shown: T[]; hidden: number } {
  if (list.length <= n) return { shown: [...list], hidden: 0 };
  return { shown: list.slice(0, n - 1), hidden: list.length - (n - 1) };
}

export const clampHourHeight = (h: number) => Math.min(HOUR_HEIGHT_MAX, Math.max(HOUR_HEIGHT_MIN, Math.round(h)));

export const zoomedScrollY = (scrollY: number, focalY: number, oldHeight: number, newHeight: number, pad = 0) =>
  Math.max(0, (newHeight / oldHeight) * (scrollY + focalY - pad) + pad - focalY);

export function maskTimeDigits(text: string): string {
  const d = text.replace(/\D/g, '').slice(0, 4);
  return d.length > 2 ? `${d.slice(0, -2)}:${d.slice(-2)}` : d;
}

export function typedMinutes(text: string): number | null {
  const hm = parseHm(maskTimeDigits(text));
  return hm ? hm.h * 60 + hm.m : null;
}

const DURATION_UNITS: Record<Locale, [string, string, string]> = {
  en: ['h', 'm', ''], ru: ['ч', 'мин', ' '], uk: ['год', 'хв', ' '], ro: ['h', 'min', ' '], de: ['h', 'min', ' '], fr: ['h', 'min', ' '], es: ['h', 'min', ' '],
};

export function formatDuration(minutes: number, locale: Locale): string {
  const total = Math.max(0, Math.round(minutes));
  const [hu, mu, sep] = DURATION_UNITS[locale] ?? DURATION_UNITS.en;
  const h = Math.floor(total / 60);
  const m = total % 60;
  if (h === 0) return `${m}${sep}${mu}`;
  if (m === 0) return `${h}${sep}${hu}`;
  return `${h}${sep}${hu} ${m}${sep}${mu}`;
}

export const columnWidthFor = (width: number | null | undefined, gutter: number, count: number): number | null =>
  !width || count < 1 ? null : (width - gutter) / count;

export const isDraggable = (item: ScheduleItem) =>
  !item.projected && !item.seriesId && !item.allDay && item.kind !== 'habit' && !!(item.blockId || item.taskId);

/** A horizontal pan becomes a page swipe. */
export const claimsSwipe = (dx: number, dy: number) => Math.abs(dx) > SWIPE_CLAIM && Math.abs(dx) > 2 * Math.abs(dy);
export const swipeStep = (dx: number): 'next' | 'prev' | null => (Math.abs(dx) <= SWIPE_PAGE ? null : dx < 0 ? 'next' : 'prev');
export const passedSlop = (dx: number, dy: number) => Math.hypot(dx, dy) >= DRAG_SLOP_PX;
export const snapMinutes = (m: number) => Math.round(m / SNAP_MINUTES) * SNAP_MINUTES;
export const gridMinuteAt = (y: number, top: number, height: number) => ((y - top) / height) * DAY_MINUTES;

export function slotRange(a: number, b: number): { start: number; end: number } {
  const slot = (m: number) => Math.min(95, Math.max(0, Math.floor(m / SNAP_MINUTES)));
  const sa = slot(a);
  let sb = slot(b);
  if (Math.abs(sb - sa) >= 95) sb = sa + Math.sign(sb - sa) * 94;
  return { start: Math.min(sa, sb) * SNAP_MINUTES, end: (Math.max(sa, sb) + 1) * SNAP_MINUTES };
}

const pad2 = (n: number) => String(n).padStart(2, '0');
export function hmAtGridMinute(minute: number, dayStartHour: number): string {
  const m = (((60 * dayStartHour + Math.round(minute)) % DAY_MINUTES) + DAY_MINUTES) % DAY_MINUTES;
  return `${pad2(Math.floor(m / 60))}:${pad2(m % 60)}`;
}

export const gridMinuteOf = (iso: string, dayStartHour: number) => Math.round(60 * (hourFloatOf(iso, dayStartHour) - dayStartHour));

export function isoAtGridMinute(dayKey: string, minute: number, dayStartHour: number): string {
  return isoAt(dayKey, (dayStartHour + Math.floor(minute / 60)) % 24, minute % 60, dayStartHour);
}

export const columnAt = (x: number, left: number, width: number, count: number) =>
  Math.min(count - 1, Math.max(0, Math.floor((x - left) / width)));

export function movedStart(minute: number, grabOffset: number, duration: number): number {
  const latest = Math.floor((DAY_MINUTES - duration) / SNAP_MINUTES) * SNAP_MINUTES;
  return Math.min(Math.max(0, latest), Math.max(0, snapMinutes(minute - grabOffset)));
}

export function nudgedStart(start: number, delta: number, duration: number): number | null {
  const next = movedStart(start + delta, 0, duration);
  return Math.sign(next - start) === Math.sign(delta) && next !== start ? next : null;
}

export const resizedDuration = (minute: number, start: number, offset = 0) =>
  Math.max(SNAP_MINUTES, Math.min(DAY_MINUTES, snapMinutes(minute - offset)) - start);

export function placedTaskPatch(startIso: string, endIso: string, ranged: boolean): { scheduledStart: string; estimatedMinutes?: number } {
  if (!ranged) return { scheduledStart: startIso };
  return { scheduledStart: startIso, estimatedMinutes: Math.round((Date.parse(endIso) - Date.parse(startIso)) / 60_000) };
}

export interface Lane {
  lane: number;
  lanes: number;
}

/** Lanes of overlapping entries: a cluster closes when an entry starts at or after its latest end. */
export function assignLanes(entries: readonly { key: string; start: number; end: number }[]): Map<string, Lane> {
  const sorted = [...entries].sort((a, b) => a.start - b.start || b.end - a.end);
  const out = new Map<string, Lane>();
  let cluster: { key: string; lane: number }[] = [];
  let laneEnds: number[] = [];
  let maxEnd = -Infinity;
  const close = () => {
    for (const c of cluster) out.set(c.key, { lane: c.lane, lanes: laneEnds.length });
    cluster = [];
    laneEnds = [];
  };
  for (const e of sorted) {
    if (e.start >= maxEnd) {
      close();
      maxEnd = -Infinity;
    }
    let lane = laneEnds.findIndex((end) => end <= e.start);
    if (lane < 0) {
      lane = laneEnds.length;
      laneEnds.push(e.end);
    } else laneEnds[lane] = e.end;
    cluster.push({ key: e.key, lane });
    maxEnd = Math.max(maxEnd, e.end);
  }
  close();
  return out;
}

/** Lanes of a day's timed items, computed on the drawn boxes (a short item is drawn taller than it lasts). */
export function lanesForItems(items: readonly ScheduleItem[], dayStartHour: number, hourHeight: number): Map<string, Lane> {
  return assignLanes(items.map((it) => {
    const box = chipBox(it, dayStartHour, hourHeight);
    return { key: it.key, start: box.top, end: box.top + box.height };
  }));
}

export function itemAtPoint(
  items: readonly ScheduleItem[], lanes: Map<string, Lane>, xFraction: number, y: number, dayStartHour: number, hourHeight: number,
): ScheduleItem | null {
  for (let i = items.length - 1; i >= 0; i--) {
    const it = items[i];
    const box = chipBox(it, dayStartHour, hourHeight);
    const l = lanes.get(it.key) ?? { lane: 0, lanes: 1 };
    if (y >= box.top && y < box.top + box.height && xFraction >= l.lane / l.lanes && xFraction < (l.lane + 1) / l.lanes) return it;
  }
  return null;
}

export function firstFreeHour(items: readonly ScheduleItem[], dayKey: string, fromHour: number, dayStartHour: number): number {
  const spans = items.map((it) => {
    const s = Date.parse(it.startIso);
    return [s, Math.max(Date.parse(it.endIso), s + 3_600_000)] as const;
  });
  for (let i = 0; i < 24; i++) {
    const h = (fromHour + i) % 24;
    const a = Date.parse(isoAt(dayKey, h, 0, dayStartHour));
    const b = a + 3_600_000;
    if (!spans.some(([s, e]) => s < b && a < e)) return h;
  }
  return fromHour;
}

export function visibleChipCount(count: number, cellHeight: number, headerHeight: number, chipHeight: number, moreHeight: number): number {
  if (count * chipHeight <= cellHeight - headerHeight) return count;
  return Math.max(0, Math.floor((cellHeight - headerHeight - moreHeight) / chipHeight));
}

/** The anchor at mount: the route's day, else the remembered one when it was kept today, else today. */
export function initialAnchorDay(routeDay: unknown, remembered: { day: string; today: string } | null, today: string): string {
  const d = parseDayKey(routeDay);
  if (d) return d;
  if (remembered && remembered.today === today) return remembered.day;
  return today;
}

/** At a rollover an anchor that was today follows today. */
export const rolloverAnchor = (anchor: string, oldToday: string, newToday: string) => (anchor === oldToday ? newToday : anchor);

/** The day keys a view shows: its columns, or the six-week month grid for month and year. */
export function rangeKeys(anchor: string, view: ViewMode): string[] {
  if (view === 'month' || view === 'year') return monthGridKeys(anchor);
  const first = view === 'week' ? weekStart(anchor) : anchor;
  return Array.from({ length: daysToShowFor(view) }, (_, i) => addDaysKey(first, i));
}

function weekStart(key: string): string {
  const d = new Date(`${key}T12:00:00Z`).getUTCDay();
  return addDaysKey(key, -((d + 6) % 7));
}

// ---- items ----

export interface ItemContext {
  blocks: readonly Block[];
  tasks: readonly Task[];
  habits: readonly Habit[];
  todayKey: string;
  dayStartHour: number;
  restLabel: string;
  busyLabel: string;
  colorOf: (sphereId: string | undefined) => string;
}

/**
 * All-day rows kept by a screen across the ranges it shows: a day's row is built once while the inputs it
 * is built from stay the same objects (`deps`: the blocks before expansion, tasks, habits, today, the day
 * start, the labels and colours). Expanding the blocks again for another range does not change a day's row.
 * Each row's habit entries are kept apart, on the fewer inputs they read (`habitDeps`): a completion replaces
 * the task list, and with a year of habits that part is most of a row.
 */
export interface AllDayRows {
  deps: readonly unknown[];
  rows: Map<string, AllDayEntry[]>;
  habitDeps: readonly unknown[];
  habits: Map<string, AllDayEntry[]>;
}

export const allDayRows = (): AllDayRows => ({ deps: [], rows: new Map(), habitDeps: [], habits: new Map() });

/** What `prepareItems` finds and keeps: whole rows, and the habit entries of each. */
export interface KeptRows { rows: Map<string, AllDayEntry[]>; habits: Map<string, AllDayEntry[]> }

/** The rows kept for these inputs; other inputs start afresh. Without `habitDeps` the habit entries go with the rows. */
export function allDayRowsFor(cache: AllDayRows, deps: readonly unknown[], habitDeps: readonly unknown[] = deps): KeptRows {
  if (!sameItems(deps, cache.deps) || cache.rows.size > 400) {
    cache.deps = deps;
    cache.rows = new Map();
  }
  if (!sameItems(habitDeps, cache.habitDeps) || cache.habits.size > 400) {
    cache.habitDeps = habitDeps;
    cache.habits = new Map();
  }
  return { rows: cache.rows, habits: cache.habits };
}

/** What the items read of a task list, by kind and by day, in the list's order. */
interface TaskIndex {
  all: readonly Task[];
  byId: Map<string, Task>;
  open: Task[];
  scheduled: Task[];
  /** Open, unscheduled, top-level recurring tasks: the all-day row projects them. */
  repeating: Task[];
  /** The open tasks due on each logical day, by the zone and day start (`dayStartAt`). */
  due: Map<string, Map<string, Task[]>>;
}

// Kept per task list: the store replaces a list, never changes it in place, so every range and week change
// shown from the same tasks reads ten thousand of them once, not once a range.
const taskIndexes = new WeakMap<readonly Task[], TaskIndex>();

function taskIndex(tasks: readonly Task[]): TaskIndex {
  let index = taskIndexes.get(tasks);
  if (index) return index;
  const open = tasks.filter((t) => t.status === 'open');
  index = {
    all: tasks,
    byId: new Map(tasks.map((t) => [t.id, t])),
    open,
    scheduled: open.filter((t) => t.scheduledStart),
    repeating: open.filter((t) => !t.scheduledStart && !t.parentTaskId && t.kind === 'recurring'),
    due: new Map(),
  };
  taskIndexes.set(tasks, index);
  return index;
}

// Reading the zone builds a date formatter (a millisecond or more), and one render of a week asks many times: the
// answer is kept until the running task's microtasks, and while a winter's and a summer's offset stay the same.
let zoneRead: { zone: string; mark: string } | null = null;
const currentZone = () => {
  const mark = `${new Date(2024, 0, 1).getTimezoneOffset()}|${new Date(2024, 6, 1).getTimezoneOffset()}`;
  if (zoneRead?.mark === mark) return zoneRead.zone;
  zoneRead = { zone: deviceZone(), mark };
  queueMicrotask(() => void (zoneRead = null));
  return zoneRead.zone;
};

/** What a logical day's key depends on: the zone as well as the day start. */
export const dayStartAt = (dayStartHour: number) => `${currentZone()}|${dayStartHour}`;

// Each task's due day ('' when it shows in no all-day row), by the zone and day start: a completion replaces one
// record of the list, and only that one is worked out again.
const dueDays = perRecord((t: Task, at: string) =>
  t.status !== 'open' || t.scheduledStart || t.parentTaskId || !t.deadline ? '' : dayKeyOf(t.deadline, Number(at.slice(at.lastIndexOf('|') + 1))));

function dueByDay(index: TaskIndex, dayStartHour: number): Map<string, Task[]> {
  const at = dayStartAt(dayStartHour);
  let byDay = index.due.get(at);
  if (byDay) return byDay;
  byDay = new Map();
  const days = dueDays(index.all, at);
  for (let i = 0; i < days.length; i++) {
    const k = days[i];
    if (!k) continue;
    const t = index.all[i];
    const list = byDay.get(k);
    if (list) list.push(t);
    else byDay.set(k, [t]);
  }
  index.due.set(at, byDay);
  return byDay;
}

/** A block list's timed blocks by logical day, and its all-day ones. */
interface BlockIndex { timedByDay: Map<string, Block[]>; allDayBlocks: Block[] }

// Kept per expanded list, zone and day start: a task's change draws the range again from the same blocks.
const blockIndexes = new WeakMap<readonly Block[], Map<string, BlockIndex>>();

function blockIndex(blocks: readonly Block[], dayStartHour: number): BlockIndex {
  let byDayStart = blockIndexes.get(blocks);
  if (!byDayStart) blockIndexes.set(blocks, (byDayStart = new Map()));
  const at = dayStartAt(dayStartHour);
  let index = byDayStart.get(at);
  if (index) return index;
  index = { timedByDay: new Map(), allDayBlocks: [] };
  for (const b of blocks) {
    if (b.allDay) {
      index.allDayBlocks.push(b);
      continue;
    }
    const k = dayKeyOf(b.start, dayStartHour);
    let list = index.timedByDay.get(k);
    if (!list) index.timedByDay.set(k, (list = []));
    list.push(b);
  }
  byDayStart.set(at, index);
  return index;
}

/** Items of one logical day, built from a context prepared once per change of its inputs. */
export function prepareItems(ctx: ItemContext, kept?: KeptRows) {
  const tasks = taskIndex(ctx.tasks);
  const taskById = tasks.byId;
  const habitById = new Map(ctx.habits.map((h) => [h.id, h]));
  const { timedByDay, allDayBlocks } = blockIndex(ctx.blocks, ctx.dayStartHour);
  const scheduled = tasks.scheduled;

  const blockItem = (b: Block): ScheduleItem => {
    const task = b.taskId ? taskById.get(b.taskId) : undefined;
    const habit = b.habitId ? habitById.get(b.habitId) : undefined;
    const kind: ItemKind = task ? 'task' : habit ? 'habit' : b.type === 'task' || b.type === 'habit' ? 'free' : b.type;
    const occurrence = b.isRecurring && !!b.originalStart;
    const seriesId = occurrence ? b.id : b.seriesId;
    return {
      key: occurrence ? `b-${b.id}@${b.originalStart}` : `b-${b.id}`,
      kind, startIso: b.start, endIso: b.end,
      title: task?.title || habit?.title || b.title || (b.type === 'rest' ? ctx.restLabel : ctx.busyLabel),
      color: ctx.colorOf(task?.sphereId ?? habit?.sphereId),
      blockId: b.id, taskId: task?.id, habitId: habit?.id, fromGoogle: !!b.googleEventId,
      ...(seriesId ? { recurring: true, seriesId, originalStart: b.originalStart } : {}),
      ...(b.allDay ? { allDay: true } : {}),
    };
  };

  const taskItem = (t: Task, startIso: string, projected: boolean): ScheduleItem => ({
    key: `${projected ? 'r' : 't'}-${t.id}`, kind: 'task', startIso,
    endIso: new Date(Date.parse(startIso) + (t.estimatedMinutes || 60) * 60_000).toISOString(),
    title: t.title, color: ctx.colorOf(t.sphereId), taskId: t.id,
    ...(t.kind === 'recurring' ? { recurring: true } : {}), ...(projected ? { projected: true } : {}),
  });

  // Each day is built once per context: the grid, the empty check and the pointer code all ask for it, and the
  // same item objects let unchanged chips skip their render.
  const dayCache = new Map<string, ScheduleItem[]>();
  function itemsForDay(day: string): ScheduleItem[] {
    let hit = dayCache.get(day);
    if (!hit) dayCache.set(day, (hit = buildDay(day)));
    return hit;
  }
  function buildDay(day: string): ScheduleItem[] {
    const blocks = blocksOnDay(timedByDay.get(day) ?? [], day, ctx.dayStartHour);
    const items = blocks.map(blockItem);
    const linked = new Set(blocks.map((b) => b.taskId).filter(Boolean));
    for (const t of scheduled) {
      if (linked.has(t.id)) continue;
      if (dayKeyOf(t.scheduledStart!, ctx.dayStartHour) === day) items.push(taskItem(t, t.scheduledStart!, false));
      else if (day >= ctx.todayKey && t.kind === 'recurring') {
        const at = recurringOccurrenceOn(t, day, ctx.dayStartHour);
        if (at) items.push(taskItem(t, at, true));
      }
    }
    return items.sort((a, b) => (a.startIso < b.startIso ? -1 : a.startIso > b.startIso ? 1 : 0));
  }

  function allDayBlocksForDay(day: string): ScheduleItem[] {
    return allDayBlocks
      .filter((b) => {
        const span = allDaySpan(b);
        return span.first <= day && day <= span.last;
      })
      .sort((a, b) => (a.start < b.start ? -1 : 1))
      .map(blockItem);
  }

  // The habits that can show in the row, each with the logical day it was made on, read once.
  let rowHabits: { h: Habit; from: string }[] | null = null;
  const habitsForRow = () =>
    (rowHabits ??= ctx.habits.filter((h) => !h.isArchived && h.polarity === 'positive').map((h) => ({ h, from: dayKeyOf(h.createdAt, ctx.dayStartHour) })));

  const rows = kept?.rows ?? new Map<string, AllDayEntry[]>();
  const habitRows = kept?.habits ?? new Map<string, AllDayEntry[]>();
  function allDayForDay(day: string): AllDayEntry[] {
    let hit = rows.get(day);
    if (!hit) rows.set(day, (hit = buildAllDay(day)));
    return hit;
  }
  function buildAllDay(day: string): AllDayEntry[] {
    const out: AllDayEntry[] = allDayBlocksForDay(day).map((it) => ({ key: it.key, title: it.title, color: it.color, block: it }));
    const deadlines = [...(dueByDay(tasks, ctx.dayStartHour).get(day) ?? [])].sort((a, b) => (a.deadline! < b.deadline! ? -1 : 1));
    for (const t of deadlines) out.push({ key: `t-${t.id}`, title: t.title, color: ctx.colorOf(t.sphereId), taskId: t.id, recurring: t.kind === 'recurring' });
    if (day >= ctx.todayKey) {
      for (const t of tasks.repeating) {
        if (recurringOccurrenceOn(t, day, ctx.dayStartHour)) out.push({ key: `r-${t.id}`, title: t.title, color: ctx.colorOf(t.sphereId), taskId: t.id, recurring: true });
      }
    }
    let habitPart = habitRows.get(day);
    if (!habitPart) habitRows.set(day, (habitPart = habitEntries(day)));
    for (const e of habitPart) out.push(e);
    return out;
  }
  function habitEntries(day: string): AllDayEntry[] {
    const out: AllDayEntry[] = [];
    const habitBlocks = new Set((timedByDay.get(day) ?? []).map((b) => b.habitId).filter(Boolean));
    const ticked: Habit[] = [];
    for (const { h, from } of habitsForRow()) {
      if (from > day || habitBlocks.has(h.id) || !habitDueOnDay(h, day)) continue;
      if (habitCheckedOn(h, day)) ticked.push(h);
      else out.push({ key: `h-${h.id}`, title: h.title, color: ctx.colorOf(h.sphereId), habitId: h.id, done: false });
    }
    for (const h of ticked) out.push({ key: `h-${h.id}`, title: h.title, color: ctx.colorOf(h.sphereId), habitId: h.id, done: true });
    return out;
  }

  return { itemsForDay, allDayForDay, allDayBlocksForDay };
}

export interface MonthCell {
  key: string;
  inMonth: boolean;
  items: ScheduleItem[];
}

export function monthCellsFor(anchor: string, allDayBlocksForDay: (d: string) => ScheduleItem[], itemsForDay: (d: string) => ScheduleItem[]): MonthCell[] {
  const month = anchor.slice(0, 7);
  return monthGridKeys(anchor).map((key) => ({ key, inMonth: key.startsWith(month), items: [...allDayBlocksForDay(key), ...itemsForDay(key)] }));
}

// ---- keyboard movement in the hour grid ----

/** One Tab stop of the grid: an hour slot (`s:<row>`) or an item (`i:<key>`) of a day's column. */
export interface GridStop { day: string; at: string }
export interface GridNavItem { key: string; minute: number }

const rowOfMinute = (minute: number) => Math.min(23, Math.max(0, Math.floor(minute / 60)));

/** A column's stops from top to bottom: each hour's slot, then the items that start within that hour. */
export function columnStops(items: readonly GridNavItem[]): string[] {
  const byRow = new Map<number, GridNavItem[]>();
  for (const it of items) {
    const r = rowOfMinute(it.minute);
    byRow.set(r, [...(byRow.get(r) ?? []), it]);
  }
  const out: string[] = [];
  for (let r = 0; r < 24; r++) {
    out.push(`s:${r}`);
    for (const it of (byRow.get(r) ?? []).sort((a, b) => a.minute - b.minute)) out.push(`i:${it.key}`);
  }
  return out;
}

/**
 * Where a key moves the grid's focus: Up and Down through a column's slots and items in time order, Left and
 * Right to the slot of the same hour in the next day, Home and End to the column's first and last stop. Null
 * for another key, or at an edge.
 */
export function gridKeyTarget(key: string, from: GridStop, dayKeys: readonly string[], itemsOf: (day: string) => readonly GridNavItem[]): GridStop | null {
  const stops = columnStops(itemsOf(from.day));
  const at = stops.indexOf(from.at);
  if (key === 'ArrowDown' || key === 'ArrowUp') {
    const next = at + (key === 'ArrowDown' ? 1 : -1);
    return at >= 0 && next >= 0 && next < stops.length ? { day: from.day, at: stops[next] } : null;
  }
  if (key === 'Home' || key === 'End') return { day: from.day, at: key === 'Home' ? stops[0] : stops[stops.length - 1] };
  if (key === 'ArrowLeft' || key === 'ArrowRight') {
    const d = dayKeys.indexOf(from.day) + (key === 'ArrowLeft' ? -1 : 1);
    if (d < 0 || d >= dayKeys.length) return null;
    const item = from.at.startsWith('i:') ? itemsOf(from.day).find((it) => `i:${it.key}` === from.at) : undefined;
    const row = item ? rowOfMinute(item.minute) : Number(from.at.slice(2)) || 0;
    return { day: dayKeys[d], at: `s:${row}` };
  }
  return null;
}
