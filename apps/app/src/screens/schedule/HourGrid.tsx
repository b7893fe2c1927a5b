// The hour grid of the day-based views: 24 rows from the day start hour, one column per day, timed items as
// chips in lanes, the all-day row and the now line. On the desktop chips move and resize by mouse, empty space
// selects a range, panel rows drop tasks onto it, Ctrl+wheel zooms and Alt+arrows nudge a focused chip.
import { memo, useCallback, useEffect, useInsertionEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type RefObject, type Ref } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { Icon, useRovingRow, useThemeColors, useUi } from '@/components';
import { ICON_PATHS } from '@/components/icons/paths';
import { dataSet, pageElement, webStyle } from '@/components/web';
import { useCoachTarget } from '@/chrome/coach';
import { formatHourLabel, formatTime, weekdayShort, weekdayOfKey } from '@/rules';
import { Border, Functional, Surface, TextColor, Typography, withAlpha } from '@/theme';
import {
  AUTOSCROLL_EDGE, AUTOSCROLL_STEP, BODY_PAD_TOP, chipBox, columnAt, DAY_MINUTES, formatDuration, GUTTER_WIDTH, gridMinuteOf, hourFloatOf,
  initialScrollRow, isDraggable, isoAtGridMinute, lanesForItems, movedStart, nudgedStart, passedSlop, resizedDuration, slotRange,
  splitOverflow, type AllDayEntry, type ScheduleItem, clampHourHeight, zoomedScrollY, gridKeyTarget, type GridStop,
} from './grid';
import { fill, SCHEDULE_TEXT } from './texts';
import { useTouchGrid } from './touch';
import { t } from '@/i18n';
import type { Locale } from '@/rules/types';

export interface HourGridProps {
  dayKeys: string[];
  dayStartHour: number;
  hourHeight: number;
  itemsForDay: (day: string) => ScheduleItem[];
  allDay: (day: string) => AllDayEntry[];
  todayKey: string;
  mobile: boolean;
  coachSlot?: { day: string; hour: number } | null;
  coachBlockId?: string | null;
  homeSignal: number;
  showHeader: boolean;
  bottomInset?: number;
  now: number;
  /** The grid's width before it is measured: drawn hidden ahead of its showing, it cannot measure itself. */
  widthGuess?: number;
  onSlotPress: (day: string, hour: number) => void;
  onHeaderPress: (day: string) => void;
  onAllDayPress: (entry: AllDayEntry) => void;
  onMorePress: (day: string) => void;
  onItemPress: (item: ScheduleItem) => void;
  onZoom?: (height: number) => void;
  onMoveItem?: (item: ScheduleItem, day: string, startIso: string, endIso: string) => void;
  onDropTask?: (taskId: string, day: string, startIso: string, endIso: string) => void;
  onSelectRange?: (day: string, startMinute: number, endMinute: number) => void;
  /** A touch range selection starts or ends (the screen's pager stays still meanwhile). */
  onSelectingChange?: (on: boolean) => void;
}

// The DOM node a react-native-web ScrollView scrolls, or null before it mounts.
const scrollNode = (ref: RefObject<ScrollView | null>): HTMLElement | null =>
  pageElement(ref.current?.getScrollableNode?.());

const RESIZE_STRIP = 6;

interface Ghost { day: string; start: number; length: number; title: string; color: string }

/** The drag preview: a tiny subscribable value, so a moving pointer re-renders one overlay, not the chips. */
function createGhostStore() {
  let value: Ghost | null = null;
  const subs = new Set<() => void>();
  return {
    get: () => value,
    set(v: Ghost | null) {
      if (v === value || (v && value && v.day === value.day && v.start === value.start && v.length === value.length)) return;
      value = v;
      for (const s of subs) s();
    },
    subscribe(s: () => void) {
      subs.add(s);
      return () => void subs.delete(s);
    },
  };
}
type GhostStore = ReturnType<typeof createGhostStore>;

function sameItem(a: ScheduleItem, b: ScheduleItem): boolean {
  const ka = Object.keys(a) as (keyof ScheduleItem)[];
  return ka.length === Object.keys(b).length && ka.every((k) => a[k] === b[k]);
}

const hmText = (minuteOfGrid: number, dayStartHour: number, day: string, timeFormat: '24h' | '12h') =>
  formatTime(isoAtGridMinute(day, minuteOfGrid, dayStartHour), timeFormat);

export function HourGrid(props: HourGridProps) {
  const { dayKeys, dayStartHour, hourHeight, todayKey, mobile, showHeader } = props;
  const { locale, timeFormat } = useUi();
  const { accent } = useThemeColors();
  const tx = t(SCHEDULE_TEXT, locale);
  const scrollRef = useRef<ScrollView>(null);
  const colsRef = useRef<View>(null);
  const boxRef = useRef<View>(null);
  const [width, setWidth] = useState(props.widthGuess ?? 0);
  // The width is read as the grid mounts, before its first paint: waiting for the layout event would paint the
  // columns without their chips first and draw them in a second pass.
  useLayoutEffect(() => {
    const el = pageElement(boxRef.current);
    const w = el?.getBoundingClientRect?.().width;
    if (w) setWidth(w);
  }, []);
  const ghost = useMemo(createGhostStore, []);
  const colWidth = width > 0 ? (width - GUTTER_WIDTH) / dayKeys.length : 0;
  const gridHeight = 24 * hourHeight;
  const [expanded, setExpanded] = useState(false);
  const propsRef = useRef(props);
  propsRef.current = props;
  const [band, setBand] = useState<{ y: number; h: number } | null>(null);
  const onScrollAt = (y: number, h: number) => {
    const step = Math.max(40, Math.round(h / 4));
    const q = Math.floor(Math.max(0, y - BODY_PAD_TOP) / step) * step;
    setBand((b) => (b && b.y === q && b.h === h ? b : { y: q, h }));
  };
  // Unmeasured (no layout engine), the whole day counts as shown.
  const shown = useMemo(() => (band?.h ? { from: band.y - band.h / 2, to: band.y + band.h * 1.75 } : { from: -Infinity, to: Infinity }), [band]);

  useGridSheet();
  // Items equal to the ones drawn before keep their objects, so only the chips that changed render again.
  const kept = useRef(new Map<string, ScheduleItem>());
  const items = useMemo(() => {
    const prev = kept.current;
    const next = new Map<string, ScheduleItem>();
    const out = dayKeys.map((d) => props.itemsForDay(d).map((it) => {
      const old = prev.get(it.key);
      const same = old !== undefined && sameItem(old, it) ? old : it;
      next.set(it.key, same);
      return same;
    }));
    kept.current = next;
    return out;
  }, [dayKeys, props.itemsForDay]); // eslint-disable-line react-hooks/exhaustive-deps
  // Stable callbacks for the memoised columns and chips.
  const onItemPress = useCallback((it: ScheduleItem) => propsRef.current.onItemPress(it), []);
  const onSlotPress = useCallback((d: string, h: number) => propsRef.current.onSlotPress(d, h), []);
  const allDay = useMemo(() => dayKeys.map((d) => props.allDay(d)), [dayKeys, props.allDay]); // eslint-disable-line react-hooks/exhaustive-deps
  const showAllDay = allDay.some((l) => l.length > 0);
  const todayShown = dayKeys.includes(todayKey);

  // The grid is one Tab stop: the slot or item last reached (by default the current hour of today, else 08:00)
  // takes Tab, and the arrow keys move from it.
  const [cursor, setCursor] = useState<GridStop | null>(null);
  const itemsRef = useRef(items);
  itemsRef.current = items;
  const stop = useMemo((): GridStop => {
    if (cursor && dayKeys.includes(cursor.day)) {
      const list = items[dayKeys.indexOf(cursor.day)] ?? [];
      if (cursor.at.startsWith('s:') || list.some((it) => `i:${it.key}` === cursor.at)) return cursor;
    }
    const day = todayShown ? todayKey : dayKeys[0];
    return { day, at: `s:${initialScrollRow(new Date(props.now).getHours(), dayStartHour, todayShown)}` };
  }, [cursor, dayKeys, items, todayShown, todayKey, dayStartHour]); // eslint-disable-line react-hooks/exhaustive-deps
  const focusWanted = useRef(false);
  useEffect(() => {
    if (!focusWanted.current) return;
    focusWanted.current = false;
    const grid = pageElement(colsRef.current);
    const el = grid?.querySelector<HTMLElement>(`[data-day-col="${CSS.escape(stop.day)}"] [data-grid-stop="${CSS.escape(stop.at)}"]`);
    el?.focus({ preventScroll: true });
    el?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [stop]);
  useEffect(() => {
    const grid = pageElement(colsRef.current);
    if (!grid || typeof grid.addEventListener !== 'function') return;
    const here = (el: Element | null): GridStop | null => {
      const at = el?.closest?.('[data-grid-stop]')?.getAttribute('data-grid-stop');
      const day = el?.closest?.('[data-day-col]')?.getAttribute('data-day-col');
      return at && day ? { day, at } : null;
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.defaultPrevented || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
      const from = here(document.activeElement);
      const p = propsRef.current;
      if (!from || !p) return;
      const next = gridKeyTarget(e.key, from, p.dayKeys, (day) =>
        (itemsRef.current[p.dayKeys.indexOf(day)] ?? []).map((it) => ({ key: it.key, minute: gridMinuteOf(it.startIso, p.dayStartHour) })));
      if (!next) return;
      e.preventDefault();
      focusWanted.current = true;
      setCursor(next);
    };
    // A click or the tour may focus any stop: the Tab stop follows it.
    const onFocus = (e: FocusEvent) => {
      const at = here(e.target as Element);
      if (at) setCursor((c) => (c && c.day === at.day && c.at === at.at ? c : at));
    };
    grid.addEventListener('keydown', onKey);
    grid.addEventListener('focusin', onFocus);
    return () => {
      grid.removeEventListener('keydown', onKey);
      grid.removeEventListener('focusin', onFocus);
    };
  }, []);

  // A kept schedule shown again is where it was left: its effects run again at each showing, so the home
  // scroll below keeps the signal it last went home for, and the offset is read as the grid is hidden
  // (before it leaves the layout) and put back as it shows.
  const homedFor = useRef<number | null>(null);
  const leftAt = useRef<number | null>(null);
  useLayoutEffect(() => {
    const el = scrollNode(scrollRef);
    if (el && leftAt.current !== null && Math.abs(el.scrollTop - leftAt.current) > 1) el.scrollTop = leftAt.current;
    return () => {
      leftAt.current = scrollNode(scrollRef)?.scrollTop ?? null;
    };
  }, []);
  // Initial scroll, and again on each home signal.
  useEffect(() => {
    if (!width || homedFor.current === props.homeSignal) return;
    homedFor.current = props.homeSignal;
    const row = props.coachSlot ? Math.max(0, ((props.coachSlot.hour - dayStartHour + 24) % 24) - 2) : initialScrollRow(new Date(props.now).getHours(), dayStartHour, todayShown);
    scrollRef.current?.scrollTo({ y: row * hourHeight, animated: false });
  }, [width > 0, props.homeSignal]); // eslint-disable-line react-hooks/exhaustive-deps

  // The scroll that keeps the time under the pointer is applied in the commit of the new height: set before it
  // (a frame can come first on a busy machine) it would be clamped to the old, shorter grid.
  const zoomTarget = useRef(hourHeight);
  zoomTarget.current = hourHeight;
  const zoomScroll = useRef<number | null>(null);
  useLayoutEffect(() => {
    const y = zoomScroll.current;
    if (y === null) return;
    zoomScroll.current = null;
    const el = scrollNode(scrollRef);
    if (el) el.scrollTop = y;
  }, [hourHeight]);
  // Zooms to an hour height around a point of the screen (the wheel, a gesture, a two-finger pinch).
  const zoomAround = useCallback((next: number, clientY: number) => {
    const el = scrollNode(scrollRef);
    const old = zoomTarget.current;
    if (!el || next === old || !propsRef.current.onZoom) return;
    const focal = clientY - el.getBoundingClientRect().top;
    // Zooms arriving before the last one is drawn go on from its scroll, not the one still on screen.
    zoomScroll.current = zoomedScrollY(zoomScroll.current ?? el.scrollTop, focal, old, next, BODY_PAD_TOP);
    zoomTarget.current = next;
    propsRef.current.onZoom?.(next);
  }, []);

  useDesktopGestures({ enabled: !mobile, scrollRef, colsRef, ghost, propsRef, tx });
  useTouchGrid({
    scroller: () => scrollNode(scrollRef),
    cols: () => pageElement(colsRef.current),
    ghost,
    propsRef,
    accent: accent.primary,
    zoomAround,
  });

  // Ctrl or Meta with the wheel zooms the hour height around the pointer (chromium sends a trackpad's pinch so);
  // WebKit's gesture events zoom from the height at the gesture's start by its scale, and the wheel waits meanwhile.
  useEffect(() => {
    const el = scrollNode(scrollRef);
    if (!el || !props.onZoom) return;
    let gestureBase: number | null = null;
    const onWheel = (e: WheelEvent) => {
      if (!e.ctrlKey && !e.metaKey) return;
      e.preventDefault();
      if (gestureBase !== null) return;
      const delta = Math.max(-25, Math.min(25, e.deltaY * (e.deltaMode === 1 ? 16 : 1)));
      zoomAround(clampHourHeight(zoomTarget.current * Math.exp(-delta / 100)), e.clientY);
    };
    type Gesture = Event & { scale?: number; clientY?: number };
    const onGestureStart = (e: Gesture) => {
      e.preventDefault();
      gestureBase = zoomTarget.current;
    };
    const onGestureChange = (e: Gesture) => {
      e.preventDefault();
      if (gestureBase === null || !Number.isFinite(e.scale) || !e.scale) return;
      zoomAround(clampHourHeight(gestureBase * e.scale), e.clientY ?? el.getBoundingClientRect().top + el.clientHeight / 2);
    };
    const onGestureEnd = (e: Gesture) => {
      e.preventDefault();
      gestureBase = null;
    };
    el.addEventListener('wheel', onWheel, { passive: false });
    el.addEventListener('gesturestart', onGestureStart);
    el.addEventListener('gesturechange', onGestureChange);
    el.addEventListener('gestureend', onGestureEnd);
    return () => {
      el.removeEventListener('wheel', onWheel);
      el.removeEventListener('gesturestart', onGestureStart);
      el.removeEventListener('gesturechange', onGestureChange);
      el.removeEventListener('gestureend', onGestureEnd);
    };
  }, [!!props.onZoom]); // eslint-disable-line react-hooks/exhaustive-deps

  const nowHour = hourFloatOf(new Date(props.now).toISOString(), dayStartHour) - dayStartHour;
  const single = dayKeys.length === 1;
  const allDayMax = single ? (mobile ? 2 : 3) : 2;
  const allDayShown = dayKeys.map((_, i) => (single && expanded ? { shown: allDay[i], hidden: 0 } : splitOverflow(allDay[i], allDayMax)));
  // The day heads and the all-day row are one Tab stop each, so Tab reaches the grid in a few presses.
  const heads = useRovingRow(dayKeys, todayKey);
  const allDayKeys = dayKeys.flatMap((d, i) => {
    const more = allDayShown[i].hidden > 0 || (single && expanded && allDay[i].length > allDayMax);
    return [...allDayShown[i].shown.map((e) => `${d}|${e.key}`), ...(more ? [`${d}|more`] : [])];
  });
  const chips = useRovingRow(allDayKeys);

  return (
    <View ref={boxRef} style={styles.fill} onLayout={(e) => setWidth(e.nativeEvent.layout.width)} {...dataSet({ hourGrid: String(dayKeys.length) })}>
      {showHeader ? (
        <View ref={heads.ref} style={styles.headerRow}>
          <View style={{ width: GUTTER_WIDTH }} />
          {dayKeys.map((d, i) => {
            const isToday = d === todayKey;
            return (
              <Pressable
                key={i}
                role="button"
                tabIndex={heads.tabIndexOf(d)}
                onPress={() => props.onHeaderPress(d)}
                style={styles.dayHead}
                {...dataSet({ dayHead: d, rove: d })}
              >
                <Text style={[styles.dayHeadWd, isToday && { color: accent.primary }]}>{weekdayShort(weekdayOfKey(d), locale).toUpperCase()}</Text>
                <View style={[styles.dayCircle, isToday && { backgroundColor: accent.primary }]}>
                  <Text style={[styles.dayNum, isToday && { color: accent.onPrimary }]}>{Number(d.slice(8))}</Text>
                </View>
              </Pressable>
            );
          })}
        </View>
      ) : null}
      {showAllDay ? (
        <View ref={chips.ref} style={styles.allDayRow}>
          <View style={{ width: GUTTER_WIDTH }} />
          {dayKeys.map((d, i) => {
            const list = allDay[i];
            const { shown, hidden } = allDayShown[i];
            return (
              <View key={i} style={styles.allDayCell}>
                {shown.map((e) => (
                  <Pressable
                    key={e.key}
                    role="button"
                    tabIndex={chips.tabIndexOf(`${d}|${e.key}`)}
                    aria-label={e.title}
                    onPress={() => props.onAllDayPress(e)}
                    style={[styles.allDayChip, { backgroundColor: withAlpha(e.color, e.done ? 0.08 : 0.18), borderLeftColor: e.color }]}
                    {...dataSet({ allDayKey: e.key, rove: `${d}|${e.key}` })}
                  >
                    {e.done ? <Icon name="check" size={12} color={TextColor.primary} /> : null}
                    {(e.habitId || e.recurring) && colWidth >= 64 ? <Icon name="repeat" size={12} color={TextColor.secondary} /> : null}
                    <Text numberOfLines={1} style={[styles.allDayText, e.done && styles.allDayDone]}>{e.title}</Text>
                  </Pressable>
                ))}
                {hidden > 0 ? (
                  <Pressable role="button" tabIndex={chips.tabIndexOf(`${d}|more`)} aria-label={fill(tx.showMore, { n: hidden })} onPress={() => (single ? setExpanded(true) : props.onMorePress(d))} style={styles.moreChip} {...dataSet({ rove: `${d}|more` })}>
                    <Text style={styles.moreText}>+{hidden}</Text>
                  </Pressable>
                ) : single && expanded && list.length > allDayMax ? (
                  <Pressable role="button" tabIndex={chips.tabIndexOf(`${d}|more`)} onPress={() => setExpanded(false)} style={styles.moreChip} {...dataSet({ rove: `${d}|more` })}>
                    <Text style={styles.moreText}>{tx.showLess}</Text>
                  </Pressable>
                ) : null}
              </View>
            );
          })}
        </View>
      ) : null}
      <ScrollView
        ref={scrollRef}
        // A stop reached by the keys is scrolled clear of what floats over the grid's foot (the phone's button).
        style={[styles.fill, webStyle({ scrollPaddingBottom: props.bottomInset ?? 0 })]}
        scrollEventThrottle={32}
        onLayout={(e) => onScrollAt(band?.y ?? 0, e.nativeEvent.layout.height)}
        onScroll={(e) => onScrollAt(e.nativeEvent.contentOffset.y, e.nativeEvent.layoutMeasurement.height)}
        contentContainerStyle={{ paddingTop: BODY_PAD_TOP, paddingBottom: 8 + (props.bottomInset ?? 0) }}>
        <View style={[styles.body, { height: gridHeight }]}>
          <View style={{ width: GUTTER_WIDTH }} aria-hidden>
            {Array.from({ length: 24 }, (_, n) =>
              n === 0 ? null : (
                <div key={n} className={CLS.hour} style={{ top: n * hourHeight - 7 }}>
                  {formatHourLabel((dayStartHour + n) % 24, timeFormat)}
                </div>
              ),
            )}
          </View>
          <View ref={colsRef} style={styles.cols} role="group" aria-label={tx.hourGrid} {...dataSet({ gridCols: '' })}>
            {dayKeys.map((d, i) => (
              // By place: a week change draws the new days into the columns and hour slots already there.
              <DayColumn
                key={i}
                day={d}
                items={items[i]}
                width={colWidth}
                hourHeight={hourHeight}
                dayStartHour={dayStartHour}
                wash={!single && d === todayKey ? withAlpha(accent.primary, 0.06) : undefined}
                nowTop={d === todayKey ? nowHour * hourHeight : null}
                now={props.now}
                mobile={mobile}
                sevenDays={dayKeys.length === 7}
                coachHour={props.coachSlot?.day === d ? props.coachSlot.hour : null}
                coachBlockId={props.coachBlockId ?? null}
                shown={shown}
                stop={stop.day === d ? stop.at : null}
                ghost={ghost}
                onSlotPress={onSlotPress}
                onItemPress={onItemPress}
              />
            ))}
          </View>
        </View>
      </ScrollView>
    </View>
  );
}

interface DayColumnProps {
  day: string;
  items: ScheduleItem[];
  width: number;
  hourHeight: number;
  dayStartHour: number;
  wash?: string;
  nowTop: number | null;
  now: number;
  mobile: boolean;
  sevenDays: boolean;
  coachHour: number | null;
  coachBlockId: string | null;
  /** The drawn band of the grid in pixels from its top. */
  shown: { from: number; to: number };
  /** The column's Tab stop, when the grid's is in it. */
  stop: string | null;
  ghost: GhostStore;
  onSlotPress: (day: string, hour: number) => void;
  onItemPress: (item: ScheduleItem) => void;
}

const DayColumn = memo(function DayColumn(p: DayColumnProps) {
  const { locale, timeFormat } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const lanes = useMemo(() => lanesForItems(p.items, p.dayStartHour, p.hourHeight), [p.items, p.dayStartHour, p.hourHeight]);
  const wd = weekdayShort(weekdayOfKey(p.day), locale);
  const boxes = useMemo(() => p.items.map((it) => ({ it, box: chipBox(it, p.dayStartHour, p.hourHeight) })), [p.items, p.dayStartHour, p.hourHeight]);
  // Only the chips near the shown part of the day are drawn (the tour's chip always).
  const drawn = p.width > 0
    ? boxes.filter(({ it, box }) => (box.top + box.height >= p.shown.from && box.top <= p.shown.to) || (!!p.coachBlockId && it.blockId === p.coachBlockId) || p.stop === `i:${it.key}`)
    : [];
  const { onSlotPress, day } = p;
  const slots = useMemo(() => Array.from({ length: 24 }, (_, n) => {
    const hour = (p.dayStartHour + n) % 24;
    const label = fill(tx.newEvent, { day: wd, hour: formatHourLabel(hour, timeFormat) });
    const props = { top: n * p.hourHeight, height: p.hourHeight, label, row: n, tabbable: p.stop === `s:${n}`, onPress: () => onSlotPress(day, hour) };
    return p.coachHour === hour ? <CoachSlot key={n} {...props} /> : <Slot key={n} {...props} />;
  }), [p.dayStartHour, p.hourHeight, p.coachHour, p.stop, tx.newEvent, wd, timeFormat, onSlotPress, day]);
  return (
    <div
      className={CLS.col}
      style={p.wash ? { backgroundColor: p.wash } : undefined}
      data-day-col={p.day}
      data-drawn={String(drawn.length)}
    >
      {slots}
      {drawn.map(({ it, box }) => {
        const lane = lanes.get(it.key) ?? { lane: 0, lanes: 1 };
        const C = p.coachBlockId && it.blockId === p.coachBlockId ? CoachChip : Chip;
        return (
          <C
            key={it.key}
            item={it}
            top={box.top}
            height={box.height}
            lane={lane.lane}
            lanes={lane.lanes}
            colWidth={p.width}
            past={Date.parse(it.endIso) <= p.now}
            mobile={p.mobile}
            sevenDays={p.sevenDays}
            locale={locale}
            timeFormat={timeFormat}
            tabbable={p.stop === `i:${it.key}`}
            onPress={p.onItemPress}
          />
        );
      })}
      {p.nowTop !== null && p.nowTop >= 0 && p.nowTop <= 24 * p.hourHeight ? (
        <View pointerEvents="none" style={[styles.nowLine, { top: p.nowTop }]} {...dataSet({ nowLine: '' })}>
          <View style={styles.nowDot} />
        </View>
      ) : null}
      <GhostView day={p.day} ghost={p.ghost} hourHeight={p.hourHeight} dayStartHour={p.dayStartHour} timeFormat={timeFormat} />
    </div>
  );
});

interface SlotProps { top: number; height: number; label: string; row: number; tabbable: boolean; onPress: () => void; slotRef?: Ref<HTMLDivElement> }

// An hour slot is a plain element (a week has 168 of them); its hover tint comes from the sheet.
function Slot({ top, height, label, row, tabbable, onPress, slotRef }: SlotProps) {
  return (
    <div
      ref={slotRef}
      role="button"
      tabIndex={tabbable ? 0 : -1}
      data-grid-stop={`s:${row}`}
      aria-label={label}
      className={CLS.slot}
      style={{ top, height }}
      onClick={onPress}
      onKeyDown={(e) => {
        if ((e.key === 'Enter' || e.key === ' ') && !e.altKey) {
          e.preventDefault();
          onPress();
        }
      }}
      data-slot=""
    />
  );
}

/** The slot a running tour points at. */
function CoachSlot(p: SlotProps) {
  const ref = useCoachTarget<HTMLDivElement>('schedule.slot', true);
  return <Slot {...p} slotRef={ref} />;
}

interface ChipProps {
  item: ScheduleItem; top: number; height: number; lane: number; lanes: number; colWidth: number; past: boolean; mobile: boolean; sevenDays: boolean;
  locale: Locale; timeFormat: '24h' | '12h'; tabbable: boolean; onPress: (item: ScheduleItem) => void; chipRef?: Ref<HTMLDivElement>;
}

/** The chip of the block a running tour points at: the only chip that registers a tour target. */
const CoachChip = memo(function CoachChip(p: ChipProps) {
  const ref = useCoachTarget<HTMLDivElement>('schedule.block', true);
  return <ChipBody {...p} chipRef={ref} />;
});

// The fixed part of the grid's look as one style sheet: a week can hold thousands of chips, and per-element
// style properties cost more than the rest of a chip. A chip's own properties are its place, size and colours.
const CLS = { col: 'tw-hg-col', slot: 'tw-hg-slot', chip: 'tw-hg-chip', title: 'tw-hg-t', meta: 'tw-hg-m', line: 'tw-hg-l', head: 'tw-hg-h', grow: 'tw-hg-g', mark: 'tw-hg-r', hour: 'tw-hg-hl' } as const;
function gridSheet() {
  const text = `font-family:${Typography.caption.fontFamily};font-size:${Typography.caption.fontSize}px;line-height:${Typography.caption.lineHeight}px;`;
  return [
    `.${CLS.col}{position:relative;flex:1 1 0%;min-width:0;height:100%;box-sizing:border-box;border-left:1px solid ${Border.grid};contain:size layout style}`,
    `.${CLS.slot}{position:absolute;left:0;right:0;box-sizing:border-box;border-top:1px solid ${Border.grid};cursor:pointer;outline-offset:-2px}`,
    `.${CLS.slot}:hover{background-color:${Surface.hover}}`,
    `.${CLS.chip}{position:absolute;top:0;left:0;box-sizing:border-box;display:flex;flex-direction:column;justify-content:center;border-radius:6px;`
      + `border-left:3px solid ${TextColor.dim};padding:2px 5px;outline-offset:-2px;cursor:pointer;${text}}`,
    `.${CLS.chip}[data-text]{overflow:hidden}`,
    `.${CLS.chip}[data-tall]{justify-content:flex-start}`,
    `.${CLS.chip}[data-draggable="yes"]{cursor:grab}`,
    `.${CLS.chip}[data-item-kind="free"]{background-color:${Surface.active};border-left-color:${TextColor.dim}}`,
    `.${CLS.chip}[data-item-kind="rest"]{background-color:${withAlpha(Functional.success, 0.22)};border-left-color:${Functional.success}}`,
    `.${CLS.chip}[data-item-kind="rest"][data-past]{background-color:${withAlpha(Functional.success, 0.12)}}`,
    // A word longer than a narrow column is broken over the lines there are, not cut after its first letters.
    `.${CLS.title}{font-weight:600;color:${TextColor.primary};min-width:0;display:-webkit-box;-webkit-box-orient:vertical;overflow:hidden;-webkit-line-clamp:var(--lines);overflow-wrap:anywhere}`,
    `.${CLS.meta}{color:${TextColor.primary};font-weight:400}`,
    `.${CLS.line}{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}`,
    `.${CLS.head}{display:flex;flex-direction:row;align-items:flex-start;gap:3px}`,
    `.${CLS.grow}{flex:1;min-width:0}`,
    `.${CLS.mark}{flex-shrink:0}`,
    `.${CLS.hour}{position:absolute;right:6px;white-space:nowrap;color:${TextColor.secondary};${text}}`,
  ].join('\n');
}
function useGridSheet() {
  useInsertionEffect(() => {
    if (typeof document === 'undefined' || document.getElementById('tw-hour-grid')) return;
    const el = document.createElement('style');
    el.id = 'tw-hour-grid';
    el.textContent = gridSheet();
    document.head.appendChild(el);
  }, []);
}

// Page elements rather than components, each with a fixed place and size, and skipped in a render while
// their properties stay the same (a drop re-renders the moved chip only). The resize strip is the bottom 6 px of
// a draggable chip, found by the pointer code (no element of its own).
/** Border, padding and one letter of the caption font. */
const CHIP_MIN_TEXT = 3 + 10 + 8;

// The repeat mark of a chip as a plain drawing: a week of series draws dozens, and the icon component's own
// wrapping cost more than the rest of the chip.
const REPEAT_MARK = (
  <svg width={12} height={12} viewBox="0 -960 960 960" aria-hidden="true" className={CLS.mark}>
    <path d={ICON_PATHS.repeat} style={{ fill: TextColor.secondary }} />
  </svg>
);

const Chip = memo(function Chip(p: ChipProps) {
  return <ChipBody {...p} />;
});

function ChipBody({ item, top, height, lane, lanes, colWidth, past, mobile, sevenDays, locale, timeFormat, tabbable, onPress, chipRef }: ChipProps) {
  const narrow = colWidth < 64;
  const compact = narrow || lanes > 1 || height < 36 || (sevenDays && !mobile && height < 60);
  const left = lane === 0 ? (narrow ? 1 : 3) : 1;
  const right = lane === lanes - 1 ? (narrow ? 1 : 4) : 1;
  const w = colWidth / lanes;
  const coloured = item.kind !== 'rest' && item.kind !== 'free';
  const lines = Math.max(1, Math.floor((height - (narrow || compact ? 6 : 20)) / (narrow ? 13 : 16)));
  const start = formatTime(item.startIso, timeFormat);
  const end = formatTime(item.endIso, timeFormat);
  const draggable = isDraggable(item) && !mobile;
  const press = () => onPress(item);
  const repeat = (item.kind === 'habit' || item.recurring) && !narrow;
  const wide = !compact && colWidth >= 160;
  const width = Math.max(4, w - left - right);
  const length = wide ? formatDuration((Date.parse(item.endIso) - Date.parse(item.startIso)) / 60_000, locale) : '';
  // A chip with no room for one letter draws no text (its name is still its label): in a crowded day most are.
  // Its name holds what it shows, in the same order; spaces between its parts keep their words apart.
  const bare = width < CHIP_MIN_TEXT;
  const head = bare ? null : compact ? (
    <div className={CLS.title}>
      {item.title}
      <span className={CLS.meta}>, {start}</span>
    </div>
  ) : (
    <div className={CLS.title}>{item.title}</div>
  );
  const style: Record<string, string | number> = { left: lane * w + left, top, width, height };
  if (!bare) style['--lines'] = lines;
  if (coloured) {
    style.backgroundColor = withAlpha(item.color, past ? 0.12 : 0.22);
    style.borderLeftColor = item.color;
  }
  return (
    <div
      ref={chipRef}
      role="button"
      tabIndex={tabbable ? 0 : -1}
      data-grid-stop={`i:${item.key}`}
      aria-label={`${item.title}, ${wide ? `${length}, ` : ''}${start}-${end}${item.kind === 'rest' && !compact ? ' · +8 XP' : ''}`}
      className={CLS.chip}
      onClick={press}
      onKeyDown={(e) => {
        if ((e.key === 'Enter' || e.key === ' ') && !e.altKey) {
          e.preventDefault();
          press();
        }
      }}
      style={style}
      data-item-key={item.key}
      data-item-kind={item.kind}
      data-draggable={draggable ? 'yes' : 'no'}
      data-tall={height >= 64 ? '' : undefined}
      data-past={past ? '' : undefined}
      data-text={bare ? undefined : ''}
    >
      {bare ? null : repeat || wide ? (
        <div className={CLS.head}>
          {repeat ? REPEAT_MARK : null}
          <div className={CLS.grow}>{head}</div>
          {wide ? ' ' : null}
          {wide ? <span className={CLS.meta}>{length}</span> : null}
        </div>
      ) : (
        head
      )}
      {!compact && !bare ? ' ' : null}
      {!compact && !bare ? (
        <div className={`${CLS.meta} ${CLS.line}`}>
          {start}-{end}
          {item.kind === 'rest' ? ' · +8 XP' : ''}
        </div>
      ) : null}
    </div>
  );
}

function GhostView({ day, ghost, hourHeight, dayStartHour, timeFormat }: { day: string; ghost: GhostStore; hourHeight: number; dayStartHour: number; timeFormat: '24h' | '12h' }) {
  const g = useSyncExternalStore(ghost.subscribe, ghost.get, ghost.get);
  if (!g || g.day !== day) return null;
  return (
    <View
      pointerEvents="none"
      style={[styles.ghost, { top: (g.start / 60) * hourHeight, height: Math.max(12, (g.length / 60) * hourHeight), borderColor: g.color, backgroundColor: withAlpha(g.color, 0.18) }]}
      {...dataSet({ ghost: `${g.start}-${g.start + g.length}` })}
    >
      <Text numberOfLines={1} style={styles.chipMeta}>
        {hmText(g.start, dayStartHour, day, timeFormat)}-{hmText(g.start + g.length, dayStartHour, day, timeFormat)} {g.title}
      </Text>
    </View>
  );
}

// ---- desktop pointer and keyboard ----

type Mode =
  | { kind: 'move' | 'resize'; item: ScheduleItem; day: string; grab: number; length: number; start: number; draggable: boolean }
  | { kind: 'drop'; taskId: string; length: number; title: string }
  | { kind: 'range'; day: string; press: number };

function useDesktopGestures({ enabled, scrollRef, colsRef, ghost, propsRef, tx }: {
  enabled: boolean;
  scrollRef: RefObject<ScrollView | null>;
  colsRef: RefObject<View | null>;
  ghost: GhostStore;
  propsRef: RefObject<HourGridProps>;
  tx: { busy: string };
}) {
  const { accent } = useThemeColors();
  const accentRef = useRef(accent.primary);
  accentRef.current = accent.primary;
  useEffect(() => {
    if (!enabled || typeof window === 'undefined') return;
    const cols = () => pageElement(colsRef.current);
    const scroller = () => scrollNode(scrollRef);
    let mode: Mode | null = null;
    let startX = 0;
    let startY = 0;
    let x = 0;
    let y = 0;
    let active = false;
    let frame = 0;
    let target: { day: string; start: number; length: number } | null = null;
    let swallowClick = false;
    let faded: HTMLElement | null = null;

    const minuteAt = (clientY: number) => {
      const el = cols();
      if (!el) return 0;
      const r = el.getBoundingClientRect();
      return ((clientY - r.top) / r.height) * DAY_MINUTES;
    };
    const dayAt = (clientX: number, strict: boolean) => {
      const el = cols();
      const p = propsRef.current;
      if (!el || !p) return null;
      const r = el.getBoundingClientRect();
      if (strict && (clientX < r.left || clientX > r.right)) return null;
      return p.dayKeys[columnAt(clientX, r.left, r.width / p.dayKeys.length, p.dayKeys.length)];
    };

    const compute = () => {
      const p = propsRef.current;
      if (!mode || !p) return null;
      const sc = scroller();
      const m = minuteAt(y);
      if (mode.kind === 'range') {
        const r = slotRange(mode.press, m);
        return { day: mode.day, start: r.start, length: r.end - r.start };
      }
      if (mode.kind === 'resize') return { day: mode.day, start: mode.start, length: resizedDuration(m, mode.start, mode.grab - mode.length) };
      if (sc) {
        const r = sc.getBoundingClientRect();
        if (y < r.top || y > r.bottom) return null;
      }
      const day = dayAt(x, true);
      if (!day) return null;
      const grab = mode.kind === 'move' ? mode.grab : 0;
      return { day, start: movedStart(m, grab, mode.length), length: mode.length };
    };

    const tick = () => {
      frame = requestAnimationFrame(tick);
      const sc = scroller();
      if (sc) {
        const r = sc.getBoundingClientRect();
        if (x >= r.left && x <= r.right) {
          if (y < r.top + AUTOSCROLL_EDGE) sc.scrollTop -= AUTOSCROLL_STEP;
          else if (y > r.bottom - AUTOSCROLL_EDGE) sc.scrollTop += AUTOSCROLL_STEP;
        }
      }
      update();
    };
    // The target follows the pointer on every move as well as every frame: a window that is not drawn gets no
    // frames, and the release must still commit where the pointer is.
    const update = () => {
      if (!mode || ((mode.kind === 'move' || mode.kind === 'resize') && !mode.draggable)) return;
      target = compute();
      if (!target) return ghost.set(null);
      const title = mode.kind === 'drop' ? mode.title : mode.kind === 'range' ? '' : mode.item.title;
      const color = mode.kind === 'move' || mode.kind === 'resize' ? mode.item.color : accentRef.current;
      ghost.set({ ...target, title, color });
    };

    const end = (commit: boolean) => {
      cancelAnimationFrame(frame);
      const m = mode;
      const tg = target;
      const wasActive = active;
      mode = null;
      active = false;
      target = null;
      ghost.set(null);
      document.body.style.cursor = '';
      if (faded) faded.style.opacity = '';
      faded = null;
      // The click that ends a drag must not open what lies under the pointer; a release over another element
      // fires no click, so the mark also ends with the task.
      if (wasActive) {
        swallowClick = true;
        setTimeout(() => (swallowClick = false), 0);
      }
      const p = propsRef.current;
      if (!commit || !wasActive || !m || !tg || !p) return;
      const startIso = isoAtGridMinute(tg.day, tg.start, p.dayStartHour);
      const endIso = new Date(Date.parse(startIso) + tg.length * 60_000).toISOString();
      if (m.kind === 'range') p.onSelectRange?.(tg.day, tg.start, tg.start + tg.length);
      else if (m.kind === 'drop') p.onDropTask?.(m.taskId, tg.day, startIso, endIso);
      else if (m.draggable && (tg.day !== m.day || tg.start !== m.start || tg.length !== m.length)) p.onMoveItem?.(m.item, tg.day, startIso, endIso);
    };

    const onDown = (e: PointerEvent) => {
      const p = propsRef.current;
      swallowClick = false;
      if (!p || e.button !== 0 || e.ctrlKey || e.pointerType === 'touch' || mode) return;
      const el = e.target as HTMLElement | null;
      const grid = cols();
      if (!el || !grid) return;
      const chip = el.closest('[data-item-key]') as HTMLElement | null;
      const row = el.closest('[data-drag-task]') as HTMLElement | null;
      const col = el.closest('[data-day-col]') as HTMLElement | null;
      if (chip && grid.contains(chip)) {
        if (!p.onMoveItem) return;
        const day = chip.closest('[data-day-col]')?.getAttribute('data-day-col') ?? '';
        const item = p.itemsForDay(day).find((it) => it.key === chip.dataset.itemKey);
        if (!item) return;
        const start = gridMinuteOf(item.startIso, p.dayStartHour);
        const length = Math.round((Date.parse(item.endIso) - Date.parse(item.startIso)) / 60_000);
        const resize = isDraggable(item) && e.clientY >= chip.getBoundingClientRect().bottom - RESIZE_STRIP;
        mode = { kind: resize ? 'resize' : 'move', item, day, grab: minuteAt(e.clientY) - start, length, start, draggable: isDraggable(item) };
        faded = chip;
      } else if (row) {
        if (!p.onDropTask) return;
        mode = { kind: 'drop', taskId: row.dataset.dragTask!, length: Number(row.dataset.dragMinutes) || 60, title: row.dataset.dragTitle ?? '' };
      } else if (col && grid.contains(col)) {
        if (!p.onSelectRange) return;
        mode = { kind: 'range', day: col.getAttribute('data-day-col')!, press: minuteAt(e.clientY) };
      } else return;
      startX = x = e.clientX;
      startY = y = e.clientY;
    };
    const onMove = (e: PointerEvent) => {
      if (!mode) {
        // The bottom strip of a draggable chip shows the resize cursor.
        const chip = e.pointerType === 'mouse' ? ((e.target as HTMLElement | null)?.closest?.('[data-draggable="yes"]') as HTMLElement | null) : null;
        if (chip) chip.style.cursor = e.clientY >= chip.getBoundingClientRect().bottom - RESIZE_STRIP ? 'ns-resize' : 'grab';
        return;
      }
      if (e.buttons === 0) return end(false);
      x = e.clientX;
      y = e.clientY;
      if (!active && passedSlop(x - startX, y - startY)) {
        active = true;
        const notAllowed = (mode.kind === 'move' || mode.kind === 'resize') && !mode.draggable;
        document.body.style.cursor = notAllowed ? 'not-allowed' : mode.kind === 'move' || mode.kind === 'drop' ? 'grabbing' : 'ns-resize';
        window.getSelection?.()?.removeAllRanges();
        if (faded && !notAllowed && mode.kind === 'move') faded.style.opacity = '0.4';
        frame = requestAnimationFrame(tick);
      }
      if (active) {
        e.preventDefault();
        update();
      }
    };
    const onUp = (e: PointerEvent) => {
      if (!mode) return;
      x = e.clientX;
      y = e.clientY;
      if (active) update();
      end(true);
    };
    const onCancel = () => mode && end(false);
    const onClick = (e: MouseEvent) => {
      if (!swallowClick) return;
      swallowClick = false;
      e.stopPropagation();
      e.preventDefault();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape' && mode) {
        const wasActive = active;
        end(false);
        if (wasActive) e.stopPropagation();
        return;
      }
      if (!e.altKey || e.ctrlKey || e.metaKey || !['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].includes(e.key)) return;
      const chip = (document.activeElement as HTMLElement | null)?.closest?.('[data-item-key]') as HTMLElement | null;
      const grid = cols();
      const p = propsRef.current;
      if (!chip || !grid || !grid.contains(chip) || !p?.onMoveItem) return;
      const day = chip.closest('[data-day-col]')?.getAttribute('data-day-col') ?? '';
      const item = p.itemsForDay(day).find((it) => it.key === chip.dataset.itemKey);
      if (!item || !isDraggable(item)) return;
      e.preventDefault();
      const start = gridMinuteOf(item.startIso, p.dayStartHour);
      const length = Math.round((Date.parse(item.endIso) - Date.parse(item.startIso)) / 60_000);
      let nextDay = day;
      let nextStart: number | null = start;
      if (e.key === 'ArrowUp' || e.key === 'ArrowDown') nextStart = nudgedStart(start, e.key === 'ArrowUp' ? -15 : 15, length);
      else {
        const i = p.dayKeys.indexOf(day) + (e.key === 'ArrowLeft' ? -1 : 1);
        if (i < 0 || i >= p.dayKeys.length) return;
        nextDay = p.dayKeys[i];
      }
      if (nextStart === null) return;
      const startIso = isoAtGridMinute(nextDay, nextStart, p.dayStartHour);
      p.onMoveItem(item, nextDay, startIso, new Date(Date.parse(startIso) + length * 60_000).toISOString());
      const key = item.key;
      // The chip may be drawn anew in another column: give the focus back to it there.
      requestAnimationFrame(() => requestAnimationFrame(() => (grid.querySelector(`[data-item-key="${CSS.escape(key)}"]`) as HTMLElement | null)?.focus()));
    };
    window.addEventListener('pointerdown', onDown, true);
    window.addEventListener('pointermove', onMove);
    window.addEventListener('pointerup', onUp);
    window.addEventListener('pointercancel', onCancel);
    window.addEventListener('blur', onCancel);
    window.addEventListener('click', onClick, true);
    window.addEventListener('keydown', onKey, true);
    return () => {
      end(false);
      window.removeEventListener('pointerdown', onDown, true);
      window.removeEventListener('pointermove', onMove);
      window.removeEventListener('pointerup', onUp);
      window.removeEventListener('pointercancel', onCancel);
      window.removeEventListener('blur', onCancel);
      window.removeEventListener('click', onClick, true);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [enabled]); // eslint-disable-line react-hooks/exhaustive-deps
  void tx;
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  headerRow: { flexDirection: 'row', borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  dayHead: { flex: 1, alignItems: 'center', paddingVertical: 6, gap: 2 },
  dayHeadWd: { ...Typography.caption, color: TextColor.secondary, fontWeight: '600' },
  dayCircle: { width: 30, height: 30, borderRadius: 15, alignItems: 'center', justifyContent: 'center' },
  dayNum: { ...Typography.bodyMed, color: TextColor.primary, fontWeight: '600' },
  allDayRow: { flexDirection: 'row', borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline, paddingVertical: 4 },
  allDayCell: { flex: 1, gap: 2, paddingHorizontal: 2 },
  allDayChip: { flexDirection: 'row', alignItems: 'center', gap: 3, height: 22, paddingHorizontal: 6, borderRadius: 6, borderLeftWidth: 3 },
  allDayText: { ...Typography.caption, color: TextColor.primary, flexShrink: 1 },
  // A done entry steps back by its colour and a line through: faded text would fall under 4.5:1.
  allDayDone: { color: TextColor.secondary, textDecorationLine: 'line-through' },
  moreChip: { height: 20, paddingHorizontal: 6, justifyContent: 'center' },
  moreText: { ...Typography.caption, color: TextColor.secondary, fontWeight: '600' },
  body: { flexDirection: 'row' },
  cols: { flex: 1, flexDirection: 'row', height: '100%' },
  // Meta text on a tinted chip stays in the primary colour: the secondary one falls under 4.5:1 on the tints.
  chipMeta: { ...Typography.caption, color: TextColor.primary, fontWeight: '400' },
  nowLine: { position: 'absolute', left: 0, right: 0, height: 2, backgroundColor: Functional.danger },
  nowDot: { position: 'absolute', left: -5, top: -4, width: 10, height: 10, borderRadius: 5, backgroundColor: Functional.danger },
  ghost: { position: 'absolute', left: 2, right: 2, borderWidth: 1.5, borderStyle: 'dashed', borderRadius: 6, paddingHorizontal: 4 },
});
