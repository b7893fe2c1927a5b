// The time-blocking screen: blocks, scheduled tasks, due habits and deadlines over a day, 3 or 4 days, a week,
// a month or a year; blocks are added by the grid, edited, moved and removed, series by scope; day templates
// and linked calendars sit in the side panel (in the mobile layout, in the inbox sheet).
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { ActivityIndicator, Animated, Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { useLocalSearchParams, useRouter } from 'expo-router';
import { BottomSheet, Button, Icon, Segmented, Toast, useThemeColors, useToast, useUi } from '@/components';
import { dataSet, webStyle } from '@/components/web';
import { t } from '@/i18n';
import {
  dayKeyOf, expandBlocks, formatDayKeyShort, formatMonthNom, formatTime, hasRestConflict, isExpandableSeries, isoWeekNumber, localDate, rangeOverview, weekdayShort,
} from '@/rules';
import { seriesMoveIsExact } from '@/rules/series-plans';
import type { Block, Routine, Task } from '@/rules/types';
import { useBreakpoint, useIsMobileShell } from '@/chrome/breakpoint';
import { useShortcutHandlers } from '@/chrome/ShortcutsHost';
import { VIEW_TARGET } from '@/chrome/shortcuts';
import { contentWidth, useTodayKey, useTopBarTitle } from '@/chrome/screen';
import { getActiveCalendarId, hiddenCalendarList } from '@/platform/prefs';
import { useGoogleRefresh } from '@/calendar/auto-pull-live';
import { useAppStore } from '@/store';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';
import { ConflictDialog, EditDialog, MoveCalendarDialog, NewBlockDialog, ScopeDialog, type EditState, type NewBlockState } from './BlockDialogs';
import {
  clampHourHeight, daysToShowFor, firstFreeHour, initialAnchorDay, isViewMode, nextFullHour, placedTaskPatch, prepareItems, rangeKeys, rolloverAnchor,
  stepAnchorKey, VIEW_MODES, monthCellsFor, hmAtGridMinute, type AllDayEntry, type ScheduleItem, type ViewMode,
} from './grid';
import { HourGrid } from './HourGrid';
import { badgeText, editedTimes, hmOf, storedHourHeight, storedView, storeHourHeight, storeView } from './logic';
import { MonthGridView, YearView } from './MonthViews';
import { CalendarList, RoutineModal, SchedulePanel, type Placing } from './Panel';
import { fill, SCHEDULE_TEXT } from './texts';
import { useSwipePager } from './touch';
import { DayPickerModal } from './DayPicker';
import { ScheduleTaskSheet } from './TaskSheet';
import { ViewMenu } from './ViewMenu';
import { useTourCaptured, useTourStepId } from '@/tour/store';
import { expandedFor, keptItems, sphereColorOf, warmRowsWhenIdle } from './kept';

// The anchor of the previous visit, kept for the page's life only.
let remembered: { day: string; today: string } | null = null;

const NONE: Task[] = [];
const SIDE_WIDTH = 280;

/** The value as it was at the last frame painted: null until the first frame after the mount has been painted. */
function useAfterPaint(value: string): string | null {
  const [shown, setShown] = useState<string | null>(null);
  useEffect(() => {
    if (shown === value) return;
    // A timer queued by a frame's callback runs after that frame's paint.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => (timer = setTimeout(() => setShown(value), 0)));
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [value, shown]);
  return shown;
}

type Pending =
  | { kind: 'scope'; mode: 'edit' | 'delete'; item: ScheduleItem; patch?: { start?: string; end?: string; title?: string } }
  | { kind: 'conflict'; run: () => void }
  | { kind: 'move'; run: () => void; to: string | null };

/** The schedule route: its address's parameters reach the screen as plain values, since the parameters' object is
 * new at each switch to the tab, and drawn again whole the schedule took most of the switch. */
export function ScheduleScreen() {
  const params = useLocalSearchParams<Record<string, string>>();
  return <Schedule day={params.day} view={params.view} add={params.add} />;
}

const Schedule = memo(function Schedule(params: { day?: string; view?: string; add?: string }) {
  const { locale, navigate, dayStartHour, timeFormat } = useUi();
  const router = useRouter();
  const { accent } = useThemeColors();
  const tx = t(SCHEDULE_TEXT, locale);
  const mobile = useIsMobileShell();
  const { isNarrow, isTablet } = useBreakpoint() as { isNarrow: boolean; isTablet?: boolean };
  const todayKey = useTodayKey(dayStartHour);
  const tasks = useAppStore((s) => s.tasks);
  const habits = useAppStore((s) => s.habits);
  const blocks = useAppStore((s) => s.blocks);
  const spheres = useAppStore((s) => s.spheres);
  const calendars = useAppStore((s) => s.calendars);
  const routines = useAppStore((s) => s.routines);
  const norm = useAppStore((s) => s.settings.dailyNormWeight);
  const { toast, showToast } = useToast();
  const gRefresh = useGoogleRefresh((kind) => showToast(kind === 'expired' ? tx.refreshExpired : tx.refreshFailed));

  const [anchor, setAnchor] = useState(() => initialAnchorDay(params.day, remembered, todayKey));
  const [chosenView, setViewState] = useState<ViewMode>(() => (isViewMode(params.view) ? params.view : storedView(mobile)));
  // While a schedule step of the tour runs, a month or year view gives way to a grid, without storing it.
  const tourStep = useTourStepId();
  const view: ViewMode = tourStep?.startsWith('schedule.') && (chosenView === 'month' || chosenView === 'year') ? (mobile ? 'day' : 'week') : chosenView;
  const [hourHeight, setHourHeight] = useState(() => storedHourHeight(mobile));
  const [hidden, setHidden] = useState<readonly unknown[]>(hiddenCalendarList);
  const [placing, setPlacing] = useState<Placing | null>(null);
  const [newBlock, setNewBlock] = useState<NewBlockState | null>(null);
  const [edit, setEdit] = useState<EditState | null>(null);
  const [pending, setPending] = useState<Pending | null>(null);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [templateOpen, setTemplateOpen] = useState(false);
  const [inboxOpen, setInboxOpen] = useState(false);
  const [sheetOpen, setSheetOpen] = useState(false);
  const [homeSignal, setHomeSignal] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  // The tour points at a free slot of today (or the first shown day) and at the block it has seen made.
  const tourBlock = useTourCaptured('blockId');
  const [width, setWidth] = useState(0);
  // The grid's width until it measures itself: the content's, less the side column.
  const [gridWidth] = useState(() => Math.max(0, contentWidth() - (mobile ? 0 : SIDE_WIDTH)));

  // Before its first paint: a screen drawn ahead of its showing, or kept from the last one, may hold a time
  // minutes old.
  useLayoutEffect(() => {
    setNow((n) => (Math.floor(n / 60_000) === Math.floor(Date.now() / 60_000) ? n : Date.now()));
    const id = setInterval(() => setNow(Date.now()), 60_000);
    return () => clearInterval(id);
  }, []);
  useEffect(() => void (remembered = { day: anchor, today: todayKey }), [anchor, todayKey]);
  const lastToday = useRef(todayKey);
  useEffect(() => {
    // The updater may run after the ref has moved on: it keeps the day the anchor is compared with.
    const before = lastToday.current;
    if (before !== todayKey) setAnchor((a) => rolloverAnchor(a, before, todayKey));
    lastToday.current = todayKey;
  }, [todayKey]);

  // The hour height is written 400 ms after the last change, and at unmount.
  const heightWrite = useRef<{ timer: ReturnType<typeof setTimeout> | null; value: number | null }>({ timer: null, value: null });
  const onZoom = useCallback((h: number) => {
    const v = clampHourHeight(h);
    setHourHeight(v);
    const w = heightWrite.current;
    if (w.timer) clearTimeout(w.timer);
    w.value = v;
    w.timer = setTimeout(() => {
      storeHourHeight(v);
      w.timer = null;
      w.value = null;
    }, 400);
  }, []);
  useEffect(() => () => {
    const w = heightWrite.current;
    if (w.timer) clearTimeout(w.timer);
    if (w.value !== null) storeHourHeight(w.value);
  }, []);

  const setView = useCallback((v: ViewMode) => {
    setViewState(v);
    storeView(v);
  }, []);

  const colorOf = sphereColorOf(spheres, accent.primary);

  const keys = useMemo(() => rangeKeys(anchor, view), [anchor, view]);
  const dayKeys = useMemo(() => (daysToShowFor(view) ? keys : []), [keys, view]);
  const visibleBlocks = useMemo(
    () => (calendars.length && hidden.length ? blocks.filter((b) => !b.calendarId || !hidden.includes(b.calendarId)) : blocks),
    [blocks, calendars.length, hidden],
  );
  const expanded = useMemo(() => expandedFor(visibleBlocks, keys), [visibleBlocks, keys]);
  const rowInputs = useMemo(
    () => ({ blocks: visibleBlocks, tasks, habits, todayKey, dayStartHour, restLabel: tx.rest, busyLabel: tx.busy, colorOf }),
    [visibleBlocks, tasks, habits, todayKey, dayStartHour, tx.rest, tx.busy, colorOf],
  );
  const builders = useMemo(() => keptItems(rowInputs, expanded), [rowInputs, expanded]);
  // While the week shows, the rows of the weeks either side are built, so that a step to one finds them.
  useEffect(() => {
    if (!dayKeys.length) return;
    const around = [stepAnchorKey(anchor, view, 1), stepAnchorKey(anchor, view, -1)].map((a) => rangeKeys(a, view));
    return warmRowsWhenIdle(rowInputs, around);
  }, [rowInputs, dayKeys, anchor, view]);

  // Worked out when first asked for: on the desktop only the side panel, drawn after the grid, and a dialog read it.
  const unscheduledOf = useMemo(() => {
    let list: Task[] | null = null;
    return () =>
      (list ??= tasks
        .filter((tk) => tk.status === 'open' && tk.kind !== 'streak' && !tk.scheduledStart && !tk.parentTaskId)
        .sort((a, b) => ((a.deadline ?? a.createdAt) < (b.deadline ?? b.createdAt) ? -1 : 1)));
  }, [tasks]);
  const activeHabits = useMemo(() => habits.filter((h) => !h.isArchived), [habits]);

  // The side panel follows the range a frame late: the grid of a first visit or a new range paints without
  // waiting for the panel's list, load and deadlines.
  const panelAt = useAfterPaint(`${view}|${anchor}`);
  // Worked out again only when the panel's range or what it reads changes: while the grid alone has moved on,
  // the panel keeps what it shows.
  const panelData = useMemo(() => {
    if (!panelAt) return null;
    const [pView, pAnchor] = panelAt.split('|') as [ViewMode, string];
    const same = pView === view && pAnchor === anchor;
    const pKeys = same ? keys : rangeKeys(pAnchor, pView);
    const pExpanded = same ? expanded : expandedFor(visibleBlocks, pKeys);
    const byId = new Map(tasks.map((tk) => [tk.id, tk]));
    const deadlines = (same ? builders : keptItems(rowInputs, pExpanded)).allDayForDay(pAnchor)
      .filter((e) => e.key.startsWith('t-')).map((e) => byId.get(e.taskId!)!).filter(Boolean);
    let load: { weight: number; norm: number; over: boolean } | null = null;
    if (daysToShowFor(pView)) {
      const days = rangeOverview(pKeys[0], pKeys.length, tasks, pExpanded, norm, dayStartHour);
      const weight = days.reduce((s, d) => s + d.load.weight, 0);
      load = { weight, norm: days.reduce((s, d) => s + d.load.norm, 0), over: days.some((d) => d.load.state === 'over') };
    }
    return { anchor: pAnchor, deadlines, load };
  }, [panelAt, tasks, visibleBlocks, rowInputs, norm, dayStartHour]); // eslint-disable-line react-hooks/exhaustive-deps

  // One day's items and blocks for the task sheet, expanded on their own: its day may lie outside the range shown.
  const dayContent = useCallback(
    (day: string) => {
      const [y, m, d] = day.split('-').map(Number);
      const exp = expandBlocks(visibleBlocks, localDate(y, m, d - 1, 12).getTime(), localDate(y, m, d + 2, 12).getTime());
      const b = prepareItems({ blocks: exp, tasks, habits, todayKey, dayStartHour, restLabel: tx.rest, busyLabel: tx.busy, colorOf });
      return { items: b.itemsForDay(day), blocks: exp };
    },
    [visibleBlocks, tasks, habits, todayKey, dayStartHour, tx.rest, tx.busy, colorOf],
  );
  const scheduleFromSheet = (taskId: string, day: string, startIso: string) => {
    useAppStore.getState().updateTask(taskId, { scheduledStart: startIso });
    setAnchor(day);
    setSheetOpen(false);
    showToast(tx.added);
  };

  // ---- navigation ----
  const step = (dir: 1 | -1) => setAnchor((a) => stepAnchorKey(a, view, dir));
  const pageRef = useRef<View>(null);
  const selectingRef = useRef(false);
  useSwipePager(pageRef, { enabled: mobile, blocked: () => selectingRef.current, onStep: step });
  const goToday = () => {
    if (anchor === todayKey) setHomeSignal((n) => n + 1);
    else setAnchor(todayKey);
  };
  const openDay = (day: string) => {
    setAnchor(day);
    setView('day');
  };
  useShortcutHandlers({
    schedulePrev: () => step(-1),
    scheduleNext: () => step(1),
    scheduleToday: goToday,
    ...Object.fromEntries(Object.entries(VIEW_TARGET).map(([id, v]) => [id, () => setView(v as ViewMode)])),
  });

  // ---- route parameters: add=block / add=template, acted on once and dropped ----
  useEffect(() => {
    if (params.add !== 'block' && params.add !== 'template') return;
    if (params.add === 'block') {
      const h = nextFullHour(new Date().getHours(), dayStartHour);
      openNew(anchor, `${String(h).padStart(2, '0')}:00`, `${String((h + 1) % 24).padStart(2, '0')}:00`, false, 'free');
    } else setTemplateOpen(true);
    // Dropped in place: a replace would open the route anew and lose the dialog.
    router.setParams({ add: undefined });
  }, [params.add]); // eslint-disable-line react-hooks/exhaustive-deps

  // ---- adding ----
  function openNew(day: string, from: string, to: string, ranged: boolean, given?: NewBlockState['type']) {
    const type = given ?? (placing?.taskId ? 'task' : placing?.rest ? 'rest' : tourStep === 'schedule.slot' ? 'free' : 'task');
    const active = getActiveCalendarId();
    setNewBlock({
      day, from, to, type, ranged,
      taskId: placing?.taskId ?? (type === 'task' ? unscheduledOf()[0]?.id ?? null : null),
      habitId: type === 'habit' ? activeHabits[0]?.id ?? null : null,
      calendarId: active && calendars.some((c) => c.id === active) ? active : null,
    });
    setPlacing(null);
  }
  const onSlotPress = (day: string, hour: number) =>
    openNew(day, `${String(hour).padStart(2, '0')}:00`, `${String((hour + 1) % 24).padStart(2, '0')}:00`, false);
  const onSelectRange = (day: string, startMinute: number, endMinute: number) =>
    openNew(day, hmAtGridMinute(startMinute, dayStartHour), hmAtGridMinute(endMinute, dayStartHour), true);

  const addFromDialog: Parameters<typeof NewBlockDialog>[0]['onAdd'] = (s, times, repeat, title) => {
    const st = useAppStore.getState();
    if (s.type === 'task' && s.taskId) {
      st.updateTask(s.taskId, placedTaskPatch(times.startIso, times.endIso, s.ranged));
    } else {
      const r = st.addBlock({
        start: times.startIso, end: times.endIso, type: s.type, habitId: s.type === 'habit' ? s.habitId ?? undefined : undefined,
        calendarId: s.calendarId ?? undefined, recurrenceRule: repeat, title: title || undefined,
      });
      if (typeof r === 'string') return;
    }
    setNewBlock(null);
    // A start the clocks skip was moved: say where the block went.
    showToast(times.skipped ? fill(tx.skippedTime, { from: formatTime(times.startIso, timeFormat), to: formatTime(times.endIso, timeFormat) }) : tx.added);
  };

  // ---- pressing and editing ----
  const blockOf = (item: ScheduleItem) => (item.blockId ? blocks.find((b) => b.id === item.blockId) : undefined);
  const readOnlyOf = (item: ScheduleItem) => {
    if (!item.seriesId) return false;
    const master = blocks.find((b) => b.id === item.seriesId);
    return !master || !isExpandableSeries(master);
  };
  const onItemPress = (item: ScheduleItem) => {
    if (item.projected && item.taskId) return navigate(`/tasks/${item.taskId}`);
    const b = blockOf(item);
    setEdit({ item, from: hmOf(item.startIso), to: hmOf(item.endIso), title: item.kind === 'rest' || item.kind === 'free' ? item.title : '', calendarId: b?.calendarId ?? null });
  };
  const onAllDayPress = (e: AllDayEntry) => {
    if (e.block) return onItemPress(e.block);
    if (e.taskId) return navigate(`/tasks/${e.taskId}`);
    if (e.habitId) navigate(`/habits/${e.habitId}`);
  };
  const occurrenceOf = (item: ScheduleItem) => ({ seriesId: item.seriesId!, originalStart: item.originalStart ?? item.startIso, start: item.startIso, end: item.endIso });

  const saveEdit = () => {
    if (!edit) return;
    const { item } = edit;
    const st = useAppStore.getState();
    const named = item.kind === 'rest' || item.kind === 'free';
    const times = item.allDay ? null : editedTimes(item.startIso, edit.from, edit.to, dayStartHour);
    const title = named ? edit.title.trim() || item.title : undefined;
    if (item.seriesId) {
      const patch: { start?: string; end?: string; title?: string } = { title: title ?? item.title };
      if (times) Object.assign(patch, { start: times.startIso, end: times.endIso });
      setEdit(null);
      setPending({ kind: 'scope', mode: 'edit', item, patch });
      return;
    }
    if (item.blockId) {
      const patch: Partial<Block> = { calendarId: edit.calendarId ?? undefined };
      if (times) Object.assign(patch, { start: times.startIso, end: times.endIso });
      if (named) patch.title = title;
      const block = st.blocks.find((b) => b.id === item.blockId);
      const blockId = item.blockId;
      const apply = () => {
        if (typeof useAppStore.getState().updateBlock(blockId, patch) === 'string') return false;
        setEdit(null);
        showToast(tx.saved);
        return true;
      };
      if (block?.googleEventId && (block.calendarId ?? null) !== (edit.calendarId ?? null)) {
        setEdit(null);
        const to = edit.calendarId ? (calendars.find((c) => c.id === edit.calendarId)?.name ?? '') : null;
        setPending({ kind: 'move', run: apply, to });
        return;
      }
      apply();
      return;
    } else if (item.taskId && times) st.updateTask(item.taskId, { scheduledStart: times.startIso });
    setEdit(null);
    showToast(tx.saved);
  };
  const deleteEdit = () => {
    if (!edit) return;
    const { item } = edit;
    const st = useAppStore.getState();
    setEdit(null);
    if (item.seriesId) return setPending({ kind: 'scope', mode: 'delete', item });
    if (item.blockId) st.deleteBlock(item.blockId);
    else if (item.taskId) st.updateTask(item.taskId, { scheduledStart: undefined });
    showToast(tx.deleted);
  };

  // ---- moves by drag or keyboard ----
  const guarded = (item: { kind: string } | null, startIso: string, endIso: string, run: () => void) => {
    const day = dayKeyOf(startIso, dayStartHour);
    if (item?.kind !== 'rest' && hasRestConflict(startIso, endIso, expanded.filter((b) => b.id !== (item as ScheduleItem | null)?.blockId), day, dayStartHour)) {
      setPending({ kind: 'conflict', run });
    } else run();
  };
  const onMoveItem = (item: ScheduleItem, _day: string, startIso: string, endIso: string) =>
    guarded(item, startIso, endIso, () => {
      const st = useAppStore.getState();
      if (item.blockId) st.updateBlock(item.blockId, { start: startIso, end: endIso });
      else if (item.taskId) {
        const minutes = Math.round((Date.parse(endIso) - Date.parse(startIso)) / 60_000);
        const old = Math.round((Date.parse(item.endIso) - Date.parse(item.startIso)) / 60_000);
        st.updateTask(item.taskId, { scheduledStart: startIso, ...(minutes !== old ? { estimatedMinutes: minutes } : {}) });
      }
    });
  const onDropTask = (taskId: string, _day: string, startIso: string, endIso: string) =>
    guarded(null, startIso, endIso, () => {
      useAppStore.getState().updateTask(taskId, { scheduledStart: startIso });
      setPlacing(null);
    });
  const pickPlacing = (p: Placing | null) => {
    setPlacing(p);
    if (p && (view === 'month' || view === 'year')) setView(mobile ? 'day' : 'week');
  };

  // ---- templates ----
  const applyTemplate = (id: string, title: string) => {
    const made = useAppStore.getState().applyRoutineToDay(id, anchor);
    showToast(made.length ? fill(tx.templateApplied, { title, date: formatDayKeyShort(anchor, locale) }) : tx.templateEmpty);
  };

  // ---- header ----
  const monthTitle = `${formatMonthNom(Number(anchor.slice(5, 7)) - 1, locale)}${view === 'year' ? '' : ' '}`;
  const year = anchor.slice(0, 4);
  const title = view === 'year' ? year : mobile && year === todayKey.slice(0, 4) ? monthTitle.trim() : `${monthTitle}${year}`;
  const topTitle = useMemo(
    () =>
      mobile ? (
        <View role="heading" aria-level={1}>
          <Pressable role="button" aria-label={`${title}, ${tx.pickDate}`} onPress={() => setPickerOpen(true)}>
            <Text style={styles.topTitle}>{title}</Text>
          </Pressable>
        </View>
      ) : null,
    [mobile, title, tx.pickDate],
  );
  useTopBarTitle(topTitle, mobile ? `schedule:${title}` : '');

  const restSphere = spheres.find((s) => s.colorKey === 'rest' && !s.isArchived)?.name ?? null;
  const emptyShown = dayKeys.length > 0 && dayKeys.every((d) => builders.itemsForDay(d).length === 0 && builders.allDayBlocksForDay(d).length === 0);
  // Habit and deadline chips in the all-day row do not count as planned, but the hint keeps clear of them.
  const emptyLow = emptyShown && dayKeys.some((d) => builders.allDayForDay(d).length > 0);
  const viewItems = VIEW_MODES.map((v) => ({ id: v, label: isNarrow ? tx.viewsShort[v] : tx.views[v], a11y: tx.views[v] }));

  const header = (
    <View style={[styles.header, mobile && styles.headerMobile]} {...dataSet({ scheduleHeader: '' })}>
      {mobile ? null : (
        <View role="heading" aria-level={1}>
          <Pressable role="button" aria-label={`${title}, ${tx.pickDate}`} onPress={() => setPickerOpen(true)} style={styles.titleBtn}>
            <Text style={styles.title}>{title}</Text>
          </Pressable>
        </View>
      )}
      <View style={styles.navRow}>
        <Pressable role="button" aria-label={tx.prev[view]} onPress={() => step(-1)} style={styles.navBtn}>
          <Icon name="chevron_left" size={20} color={TextColor.primary} />
        </Pressable>
        <Pressable role="button" onPress={goToday} style={styles.todayBtn}>
          <Text style={styles.todayText}>{tx.today}</Text>
        </Pressable>
        <Pressable role="button" aria-label={tx.next[view]} onPress={() => step(1)} style={styles.navBtn}>
          <Icon name="chevron_right" size={20} color={TextColor.primary} />
        </Pressable>
      </View>
      {gRefresh.available ? (
        <Pressable
          role="button"
          aria-label={gRefresh.busy ? tx.refreshing : gRefresh.error === 'expired' ? tx.refreshExpired : gRefresh.error ? tx.refreshFailed : tx.refresh}
          aria-busy={gRefresh.busy}
          onPress={() => !gRefresh.busy && gRefresh.refresh()}
          style={styles.navBtn}
          {...dataSet({ scheduleRefresh: gRefresh.busy ? 'busy' : gRefresh.error ?? '' })}
        >
          {gRefresh.busy ? <ActivityIndicator size="small" color={accent.primary} /> : <Icon name="repeat" size={20} color={gRefresh.error ? Functional.danger : TextColor.primary} />}
        </Pressable>
      ) : null}
      {view === 'week' && !isNarrow && !isTablet && !mobile ? <Text style={styles.badge}>{fill(tx.weekN, { n: isoWeekNumber(dayKeys[0]) })}</Text> : null}
      <View style={styles.grow} />
      {mobile ? (
        <Pressable role="button" aria-label={unscheduledOf().length ? fill(tx.inboxN, { n: unscheduledOf().length }) : tx.inbox} onPress={() => setInboxOpen(true)} style={styles.navBtn}>
          <Icon name="inbox" size={20} color={TextColor.primary} />
          {unscheduledOf().length ? <Text style={[styles.inboxBadge, { backgroundColor: accent.primary, color: accent.onPrimary }]}>{badgeText(unscheduledOf().length)}</Text> : null}
        </Pressable>
      ) : null}
      {mobile ? (
        <ViewMenu views={VIEW_MODES} value={view} labels={tx.views} label={fill(tx.viewMenu, { view: tx.views[view] })} onChange={setView} />
      ) : (
        <Segmented items={viewItems} value={view} onChange={(v) => setView(v as ViewMode)} />
      )}
    </View>
  );

  const tourSlot = (day: string) => ({ day, hour: firstFreeHour(builders.itemsForDay(day), day, (new Date(now).getHours() + 1) % 24, dayStartHour) });
  let page: React.ReactNode;
  if (view === 'month') {
    page = (
      <MonthGridView
        cells={monthCellsFor(anchor, builders.allDayBlocksForDay, builders.itemsForDay)}
        todayKey={todayKey}
        mobile={mobile}
        onDayPress={openDay}
        onItemPress={onItemPress}
        onWheelTurn={(dir) => setAnchor((a) => stepAnchorKey(a, 'month', dir))}
      />
    );
  } else if (view === 'year') {
    page = <YearView anchor={anchor} todayKey={todayKey} mobile={mobile} width={width} onDayPress={openDay} onMonthPress={(k) => { setAnchor(k); setView('month'); }} />;
  } else {
    page = (
      <HourGrid
        dayKeys={dayKeys}
        dayStartHour={dayStartHour}
        hourHeight={hourHeight}
        itemsForDay={builders.itemsForDay}
        allDay={builders.allDayForDay}
        todayKey={todayKey}
        mobile={mobile}
        homeSignal={homeSignal}
        showHeader={!(mobile && view === 'day')}
        bottomInset={mobile ? 72 : 0}
        now={now}
        widthGuess={gridWidth}
        coachSlot={tourStep === 'schedule.slot' ? tourSlot(dayKeys.includes(todayKey) ? todayKey : dayKeys[0]) : null}
        coachBlockId={tourBlock}
        onSlotPress={onSlotPress}
        onHeaderPress={openDay}
        onAllDayPress={onAllDayPress}
        onMorePress={openDay}
        onItemPress={onItemPress}
        onZoom={onZoom}
        onMoveItem={onMoveItem}
        onDropTask={onDropTask}
        onSelectRange={onSelectRange}
        onSelectingChange={(on) => (selectingRef.current = on)}
      />
    );
  }

  const panelActs = useRef({ pickPlacing, applyTemplate });
  panelActs.current = { pickPlacing, applyTemplate };
  const onPanelPick = useCallback((p: Placing | null) => panelActs.current.pickPlacing(p), []);
  const onPanelApply = useCallback((r: Routine) => panelActs.current.applyTemplate(r.id, r.title), []);
  const onDeleteRoutine = useCallback((r: Routine) => useAppStore.getState().deleteRoutine(r.id), []);
  const onNewTemplate = useCallback(() => setTemplateOpen(true), []);
  const unscheduled = panelAt || mobile ? unscheduledOf() : NONE;
  // Kept while the grid changes range: the panel draws again with its own range, a frame later.
  const panel = useMemo(
    () =>
      panelData === null ? null : (
        <>
          <SchedulePanel
            load={panelData.load}
            unscheduled={unscheduled}
            placing={placing}
            onPick={onPanelPick}
            deadlines={panelData.deadlines}
            anchor={panelData.anchor}
            isToday={panelData.anchor === todayKey}
            routines={routines}
            onApply={onPanelApply}
            onDeleteRoutine={onDeleteRoutine}
            onNewTemplate={onNewTemplate}
          />
          <CalendarList onVisibilityChange={setHidden} />
        </>
      ),
    [panelData, unscheduled, placing, todayKey, routines, onPanelPick, onPanelApply, onDeleteRoutine, onNewTemplate],
  );

  return (
    <View style={styles.fill} onLayout={(e) => setWidth(e.nativeEvent.layout.width)} {...dataSet({ screen: 'schedule', view, anchor })}>
      {header}
      {mobile && view === 'day' ? <WeekStrip anchor={anchor} todayKey={todayKey} onPick={setAnchor} /> : null}
      {mobile && placing ? (
        <View style={styles.banner}>
          <Text style={styles.bannerText}>{placing.rest ? tx.tapSlotRest : fill(tx.tapSlotFor, { title: tasks.find((x) => x.id === placing.taskId)?.title ?? '' })}</Text>
          <Button label={tx.cancel} tone="ghost" onPress={() => setPlacing(null)} />
        </View>
      ) : null}
      <View style={styles.main}>
        <View style={styles.fill}>
          {/* Not while the tour points at a slot: its bubble says the same, and the hint would run through the slot. */}
          {emptyShown && tourStep !== 'schedule.slot' ? (
            <View style={[styles.empty, emptyLow && styles.emptyLow]} {...dataSet({ scheduleEmpty: '' })}>
              <Text style={styles.emptyTitle}>{mobile ? `${tx.emptyTitle}. ${tx.emptyBody}` : tx.emptyTitle}</Text>
              {!mobile ? <Text style={styles.emptyBody}>{tx.emptyBody}</Text> : null}
            </View>
          ) : null}
          <Animated.View ref={pageRef} style={styles.fill} {...dataSet({ schedulePage: '' })}>
            {page}
          </Animated.View>
        </View>
        {mobile && dayKeys.length > 0 && unscheduled.length > 0 && !placing ? (
          <Pressable
            role="button"
            aria-label={tx.scheduleTask}
            onPress={() => setSheetOpen(true)}
            style={[styles.fab, { backgroundColor: accent.primary }]}
            {...dataSet({ scheduleFab: '', wheelThrough: '' })}
          >
            <Icon name="add" size={22} color={accent.onPrimary} />
            <Text style={[styles.fabText, { color: accent.onPrimary }]}>{tx.scheduleTask}</Text>
          </Pressable>
        ) : null}
        {!mobile ? (
          <ScrollView style={styles.side} contentContainerStyle={styles.sideContent}>
            {panel}
          </ScrollView>
        ) : null}
      </View>

      <ScheduleTaskSheet
        open={sheetOpen}
        onClose={() => setSheetOpen(false)}
        tasks={sheetOpen ? unscheduledOf() : NONE}
        anchor={anchor}
        todayKey={todayKey}
        dayStartHour={dayStartHour}
        dayContent={dayContent}
        onSchedule={scheduleFromSheet}
      />
      <BottomSheet open={inboxOpen} onClose={() => setInboxOpen(false)} title={tx.inbox}>
        <View style={styles.sheet}>{panel}</View>
      </BottomSheet>
      {newBlock ? (
        <NewBlockDialog
          state={newBlock}
          setState={setNewBlock}
          tasks={unscheduledOf()}
          habits={activeHabits}
          calendars={calendars}
          blocks={expanded}
          restSphere={restSphere}
          dayStartHour={dayStartHour}
          colorOf={colorOf}
          onClose={() => setNewBlock(null)}
          onAdd={addFromDialog}
        />
      ) : null}
      {edit ? (
        <EditDialog
          state={edit}
          setState={setEdit}
          readOnly={readOnlyOf(edit.item)}
          block={blockOf(edit.item)}
          calendars={calendars}
          dayStartHour={dayStartHour}
          onClose={() => setEdit(null)}
          onSave={saveEdit}
          onDelete={deleteEdit}
        />
      ) : null}
      {pending?.kind === 'scope' ? (
        <ScopeDialog
          kind={pending.mode}
          onClose={() => setPending(null)}
          exact={pending.mode === 'edit' ? (scope) => seriesMoveIsExact(blocks, occurrenceOf(pending.item), scope, pending.patch ?? {}) : undefined}
          onConfirm={(scope) => {
            const st = useAppStore.getState();
            const occ = occurrenceOf(pending.item);
            if (pending.mode === 'edit') st.editOccurrence(occ, scope, pending.patch ?? {});
            else st.deleteOccurrence(occ, scope);
            setPending(null);
            showToast(pending.mode === 'edit' ? tx.saved : tx.deleted);
          }}
        />
      ) : null}
      {pending?.kind === 'move' ? (
        <MoveCalendarDialog
          to={pending.to}
          onClose={() => setPending(null)}
          onConfirm={() => {
            pending.run();
            setPending(null);
          }}
        />
      ) : null}
      {pending?.kind === 'conflict' ? (
        <ConflictDialog
          onClose={() => setPending(null)}
          onConfirm={() => {
            pending.run();
            setPending(null);
          }}
        />
      ) : null}
      {templateOpen ? (
        <RoutineModal
          onClose={() => setTemplateOpen(false)}
          onSave={(r) => {
            const made = useAppStore.getState().addRoutine(r);
            if (typeof made === 'string') return;
            setTemplateOpen(false);
            showToast(fill(tx.templateCreated, { title: r.title }));
          }}
        />
      ) : null}
      {pickerOpen ? (
        <DayPickerModal
          anchor={anchor}
          todayKey={todayKey}
          onClose={() => setPickerOpen(false)}
          onPick={(k) => {
            setAnchor(k);
            setPickerOpen(false);
          }}
        />
      ) : null}
      <Toast toast={toast} />
    </View>
  );
});

function WeekStrip({ anchor, todayKey, onPick }: { anchor: string; todayKey: string; onPick: (k: string) => void }) {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const days = rangeKeys(anchor, 'week');
  return (
    <View style={styles.strip} {...dataSet({ weekStrip: '' })}>
      {days.map((k, i) => {
        const on = k === anchor;
        const today = k === todayKey;
        return (
          <Pressable key={k} role="button" aria-pressed={on} onPress={() => onPick(k)} style={styles.stripDay}>
            <Text style={[styles.stripWd, today && { color: accent.primary }]}>{weekdayShort(i, locale)}</Text>
            <View style={[styles.stripNum, on && { backgroundColor: today ? accent.primary : TextColor.primary }]}>
              <Text style={[styles.stripNumText, on && { color: today ? accent.onPrimary : Surface.canvas }]}>{Number(k.slice(8))}</Text>
            </View>
          </Pressable>
        );
      })}
    </View>
  );
}


const styles = StyleSheet.create({
  fill: { flex: 1 },
  grow: { flex: 1 },
  header: { flexDirection: 'row', alignItems: 'center', flexWrap: 'wrap', gap: 10, paddingHorizontal: 20, paddingVertical: 12, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  // Above the page, which comes later and would cover the view menu's list.
  headerMobile: { paddingHorizontal: 12, paddingTop: 8, gap: 6, zIndex: 5 },
  titleBtn: { paddingVertical: 4, paddingHorizontal: 4, borderRadius: 8 },
  title: { ...Typography.h2, color: TextColor.primary },
  topTitle: { ...Typography.bodyMed, color: TextColor.primary, fontWeight: '600' },
  navRow: { flexDirection: 'row', alignItems: 'center', gap: 2 },
  navBtn: { width: 36, height: 36, alignItems: 'center', justifyContent: 'center', borderRadius: 8 },
  todayBtn: { height: 32, paddingHorizontal: 12, borderRadius: 8, justifyContent: 'center', borderWidth: 1, borderColor: Border.hover },
  todayText: { ...Typography.smallMed, color: TextColor.primary },
  badge: { ...Typography.caption, color: TextColor.secondary, borderWidth: 1, borderColor: Border.hover, borderRadius: 6, paddingHorizontal: 6, paddingVertical: 2 },
  // At the icon's foot: the phone's header row starts under the top bar's fade, which hid a badge at its top.
  inboxBadge: { position: 'absolute', bottom: 1, right: -2, minWidth: 16, paddingHorizontal: 3, borderRadius: 8, fontSize: 10, fontWeight: '700', textAlign: 'center' },
  main: { flex: 1, flexDirection: 'row' },
  side: { width: SIDE_WIDTH, flexGrow: 0, borderLeftWidth: StyleSheet.hairlineWidth, borderLeftColor: Border.hairline, backgroundColor: Surface.sunken },
  sideContent: { padding: 16, gap: 20 },
  sheet: { padding: 16, gap: 20 },
  empty: webStyle({ position: 'absolute', top: 80, left: 60, right: 20, zIndex: 1, alignItems: 'center', gap: 4, pointerEvents: 'none' }),
  emptyLow: { top: '45%' },
  emptyTitle: { ...Typography.bodyMed, color: TextColor.primary, textAlign: 'center' },
  emptyBody: { ...Typography.small, color: TextColor.secondary, textAlign: 'center', maxWidth: 360 },
  fab: { position: 'absolute', right: 16, bottom: 16, zIndex: 2, flexDirection: 'row', alignItems: 'center', gap: 6, height: 48, paddingHorizontal: 18, borderRadius: 24, shadowColor: '#000', shadowOpacity: 0.2, shadowRadius: 8, shadowOffset: { width: 0, height: 3 } },
  fabText: { ...Typography.bodyMed, fontWeight: '600' },
  banner: { flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 12, paddingVertical: 6, backgroundColor: Surface.card },
  bannerText: { ...Typography.small, color: TextColor.primary, flex: 1 },
  strip: { flexDirection: 'row', paddingHorizontal: 8, paddingVertical: 6, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  stripDay: { flex: 1, alignItems: 'center', gap: 2 },
  stripWd: { ...Typography.caption, color: TextColor.secondary },
  stripNum: { width: 30, height: 30, borderRadius: 15, alignItems: 'center', justifyContent: 'center' },
  stripNumText: { ...Typography.smallMed, color: TextColor.primary },
});
