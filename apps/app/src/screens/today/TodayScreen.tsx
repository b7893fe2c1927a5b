// The planner's page for the current logical day.
import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import {
  announce, Card, Checkbox, EmptyState, HelpHint, Icon, PressableScale, ProgressBar, ProgressRing, SectionHeader, TaskCard, TOAST_MS, useOnOpenedAgain, useStickyCompleted, useThemeColors, useUi, WindowedList, XPBadge,
} from '@/components';
import { fill, t } from '@/i18n';
import { NAME_TOO_LONG } from '@/i18n/names';
import { hasFinePointer, IS_MAC } from '@/platform/env';
import {
  dayKeyOf, formatDayKeyLong, formatHm, formatXpAmount, greetingForNow, habitDueOnDay, rankLabel, REST_BLOCK_XP,
} from '@/rules';
import type { PauseRange, Task } from '@/rules/types';
import { useDevicePrefs } from '@/platform/prefs';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useTourCaptured } from '@/tour/store';
import { enterKeyName } from '@/chrome/shortcuts';
import { LargeTitle, MOBILE_CONTENT_TOP, useScrollMemory, useTodayKey } from '@/chrome/screen';
import { isRefusal, onAnswer, questTitle, selectLevel, selectQuestsWithProgress, taskSectionsOn, useAppStore } from '@/store';
import { selectHabitStreak } from '@/store/habits';
import { useFirstScreenMounted } from '@/store/first-screen';
import { nameTooLong } from '@/store/validate';
import { ContentMaxWidth, Functional, Rank, Surface, TextColor, Typography } from '@/theme';
import { dueSorter } from '../shared/logic';
import { TODAY_FLOW_TEXT } from '../shared/texts';
import { TaskRow, useDoneSinceMount } from '../shared/TaskRow';
import { useCompletionFlow } from '../shared/useCompletionFlow';
import { FirstStepsCard } from './FirstStepsCard';
import { cutTitle, quickAddDeadline, restRange, todayProgress } from './logic';
import { around, TODAY_TEXT } from './texts';
import { webStyle } from '@/components/web';
import { LedgerLoading, useLedgerPending } from '@/screens/shared/LedgerGate';

// Kept across mounts: coming back to Today with the same tasks sorts nothing again.
const sortOverdue = dueSorter<Task>();
const sortToday = dueSorter<Task>();

export function TodayScreen() {
  const { locale } = useUi();
  const tx = t(TODAY_TEXT, locale);
  const { isMobile, isNarrow } = useBreakpoint() as { isMobile: boolean; isNarrow: boolean };
  const scroll = useScrollMemory();
  const settings = useAppStore((s) => s.settings);
  const dayStartHour = settings.dayStartHour;
  const key = useTodayKey(dayStartHour);
  const tasks = useAppStore((s) => s.tasks);
  const habits = useAppStore((s) => s.habits);
  const goals = useAppStore((s) => s.goals);
  const spheres = useAppStore((s) => s.spheres);
  const name = useAppStore((s) => s.profile.name);
  const restPaidXp = useAppStore((s) => s.restPaidXp);
  const flow = useCompletionFlow(TODAY_FLOW_TEXT);
  const showToast = flow.showToast;

  useEffect(() => {
    void useAppStore.getState().init();
  }, []);
  // The ledger is read once this has been painted, not while it is being drawn.
  useFirstScreenMounted();
  useEffect(() => {
    if (restPaidXp > 0) {
      showToast(fill(tx.restHonored, { xp: formatXpAmount(restPaidXp) }));
      useAppStore.setState({ restPaidXp: 0 });
    }
  }, [restPaidXp, showToast, tx]);

  // Sections change only with the task list or the day, not with every store write.
  const sections = useMemo(() => taskSectionsOn(tasks, dayStartHour, key), [tasks, dayStartHour, key]);
  const progress = useMemo(() => todayProgress(tasks, sections, dayStartHour, key), [tasks, sections, dayStartHour, key]);
  const recent = useDoneSinceMount(tasks);
  const overdue = useStickyCompleted(sortOverdue(sections.overdue), recent);
  const today = useStickyCompleted(sortToday(sections.today), recent);
  const dueHabits = useMemo(() => habits.filter((h) => h.polarity === 'positive' && !h.isArchived && habitDueOnDay(h, key)), [habits, key]);
  const brandNew = tasks.length === 0 && habits.length === 0 && goals.length === 0;

  const side = (
    <View style={[styles.side, isNarrow && styles.sideNarrow]}>
      <LevelCard />
      <FirstStepsCard />
      <QuestsCard todayKey={key} habitsDue={dueHabits.length > 0} showToast={showToast} />
      <RestCard todayKey={key} showToast={showToast} />
    </View>
  );

  return (
    <View style={styles.fill}>
      {isMobile ? <LargeTitle>{tx.today}</LargeTitle> : null}
      <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isMobile && { paddingTop: MOBILE_CONTENT_TOP }]}>
        <View style={[styles.columns, isNarrow && styles.stack]} {...({ dataSet: { screen: 'today' } } as object)}>
          <View style={styles.main}>
            <Greeting name={name} progress={progress} mobile={isMobile} todayKey={key} pause={settings.pauseMode} />
            <QuickAdd todayKey={key} dayStartHour={dayStartHour} mobile={isMobile} showToast={showToast} />
            {brandNew ? (
              <StartSmall />
            ) : overdue.length === 0 && today.length === 0 && dueHabits.length === 0 ? (
              <EmptyState icon="calendar_today" title={tx.nothingTodayTitle} subtitle={tx.nothingTodaySubtitle} />
            ) : (
              <>
                <TaskSection id="overdue" title={tx.overdue} tone="danger" rows={overdue} spheres={spheres} todayKey={key} onToggle={flow.toggle} />
                <TaskSection id="today" title={tx.today} rows={today} spheres={spheres} todayKey={key} onToggle={flow.toggle} />
                <HabitsSection habits={dueHabits} todayKey={key} showToast={showToast} pauses={settings.pauseRanges} />
              </>
            )}
          </View>
          {side}
        </View>
      </ScrollView>
      {flow.overlays}
    </View>
  );
}

function StartSmall() {
  const { locale, navigate } = useUi();
  const tx = t(TODAY_TEXT, locale);
  return <EmptyState icon="today" title={tx.startSmallTitle} subtitle={tx.startSmallSubtitle} actionLabel={tx.startSmallAction} onAction={() => navigate('/tasks/new')} />;
}

// Drawn with the page: its greeting follows the hour. The parts below it are drawn again only when their
// own props or store slices change: a completion changes the task list, which the lists and the quests
// read, not the quick add or the habits.
function Greeting({ name, progress, mobile, todayKey, pause }: { name: string; progress: { done: number; planned: number; xpLeft: number }; mobile: boolean; todayKey: string; pause: boolean }) {
  const { locale } = useUi();
  const tx = t(TODAY_TEXT, locale);
  const parts: string[] = [];
  if (mobile) parts.push(formatDayKeyLong(todayKey, locale));
  if (progress.planned > 0) parts.push(fill(tx.doneOf, { done: progress.done, planned: progress.planned }));
  const [xpBefore, xpAfter] = around(mobile ? tx.xpLeftShort : tx.xpLeftToday, 'xp');
  return (
    <View style={styles.greeting}>
      {/* On a phone the top bar above holds the screen's level-one title. */}
      <Text role="heading" aria-level={mobile ? 2 : 1} style={styles.hello}>
        {greetingForNow(locale)}, {name.trim() || tx.friend}
      </Text>
      <View style={styles.summaryRow}>
        <Text style={styles.summary} {...({ dataSet: { summary: '' } } as object)}>
          {parts.join(' · ')}
          {progress.xpLeft > 0 ? (
            <>
              {parts.length ? ' · ' : ''}
              {xpBefore}
              {/* The amount and its unit stay on one line. */}
              <Text style={webStyle({ color: Functional.xpGold, whiteSpace: 'nowrap' })}>+{progress.xpLeft} XP</Text>
              {xpAfter}
            </>
          ) : null}
        </Text>
        {pause ? <Text style={styles.pausePill}>{tx.pauseMode}</Text> : null}
      </View>
    </View>
  );
}

const QuickAdd = memo(function QuickAdd({ todayKey, dayStartHour, mobile, showToast }: { todayKey: string; dayStartHour: number; mobile: boolean; showToast: (text: string) => void }) {
  const { locale } = useUi();
  const { accent, tint } = useThemeColors();
  const tx = t(TODAY_TEXT, locale);
  const [text, setText] = useState('');
  const [target, setTarget] = useState<'today' | 'tomorrow'>('today');
  // Kept after a submit, set back when the screen is opened again.
  useOnOpenedAgain(() => setTarget('today'));
  const input = useRef<TextInput>(null);
  const coach = useCoachTarget('today.quickAdd');
  const submit = () => {
    const title = text.trim();
    if (!title) {
      showToast(tx.emptyTitle);
      input.current?.focus();
      return;
    }
    if (nameTooLong(title)) {
      showToast(t(NAME_TOO_LONG, locale));
      input.current?.focus();
      return;
    }
    const r = useAppStore.getState().addTask({ title, difficulty: 'medium', deadline: quickAddDeadline(todayKey, target, dayStartHour) });
    if (isRefusal(r)) {
      showToast(fill(tx.refused, { reason: r }));
      return;
    }
    setText('');
    input.current?.focus();
    // Adding to today shows nothing but the new row; a screen reader hears it, as long as a toast would stay.
    if (target === 'tomorrow') showToast(fill(tx.addedTomorrow, { title: cutTitle(title) }));
    else announce(fill(tx.added, { title }), TOAST_MS);
  };
  const day = target === 'today' ? tx.dayToday : tx.dayTomorrow;
  const [pressBefore, pressAfter] = around(tx.pressToAdd, 'key');
  return (
    <Pressable ref={coach} tabIndex={-1} onPress={() => input.current?.focus()} style={styles.quickAdd} {...({ dataSet: { fieldBox: '' } } as object)}>
      <Icon name="add" size={20} color={accent.primary} />
      <TextInput
        ref={input}
        value={text}
        onChangeText={setText}
        onSubmitEditing={submit}
        blurOnSubmit={false}
        placeholder={tx.addPlaceholder}
        aria-label={tx.newTask}
        placeholderTextColor={TextColor.muted}
        style={styles.quickInput}
      />
      <Pressable
        role="button"
        aria-label={fill(tx.addTargetLabel, { day })}
        onPress={() => {
          setTarget((x) => (x === 'today' ? 'tomorrow' : 'today'));
          // A press anywhere on the row leaves the typing in the field, not on the chip.
          input.current?.focus();
        }}
        style={[styles.chip, target === 'tomorrow' && { backgroundColor: tint }]}
      >
        <Text style={[styles.chipText, target === 'tomorrow' && { color: accent.primary }]}>{day}</Text>
      </Pressable>
      {!mobile && hasFinePointer ? (
        <Text style={styles.hint}>
          {pressBefore}
          <Text style={styles.keycap}>↵ {enterKeyName(IS_MAC)}</Text>
          {pressAfter}
        </Text>
      ) : null}
    </Pressable>
  );
});

const taskKey = (task: Task) => task.id;
// A one-line card with its divider; rows are measured once drawn.
const ROW_HEIGHT = 65;

export const TaskSection = memo(function TaskSection({ id, title, tone, rows, spheres, todayKey, onToggle }: {
  id: string;
  title: string;
  tone?: 'danger';
  rows: Task[];
  spheres: Parameters<typeof TaskCard>[0]['spheres'];
  todayKey: string;
  onToggle: (t: Task) => void;
}) {
  // The tour's task is drawn wherever it sits, so its row can register and be scrolled to.
  const tourTask = useTourCaptured('taskId');
  // The same function while the rows' inputs are the same, so rows whose record did not change are not drawn again.
  const renderItem = useCallback(
    (task: Task, i: number) => <TaskRow task={task} divider={i > 0} spheres={spheres} todayKey={todayKey} onToggle={onToggle} coach="today.task" />,
    [spheres, todayKey, onToggle],
  );
  if (rows.length === 0) return null;
  return (
    <View style={styles.section} {...({ dataSet: { section: id } } as object)}>
      <SectionHeader title={title} count={rows.length} tone={tone} />
      <Card>
        <WindowedList
          items={rows}
          keyOf={taskKey}
          estimate={ROW_HEIGHT}
          keep={tourTask}
          renderItem={renderItem}
        />
      </Card>
    </View>
  );
});

type HabitList = ReturnType<typeof useAppStore.getState>['habits'];
// Cells are at least this wide; a line holds as many as fit, and the lines are a windowed list.
const HABIT_CELL = 200;
const HABIT_LINE = 56;
const lineKey = (line: HabitList) => line[0].id;

const HabitsSection = memo(function HabitsSection({ habits, todayKey, showToast, pauses }: { habits: HabitList; todayKey: string; showToast: (t: string) => void; pauses: readonly PauseRange[] }) {
  const { locale } = useUi();
  const tx = t(TODAY_TEXT, locale);
  const [cols, setCols] = useState(3);
  const lines = useMemo(() => {
    const out: HabitList[] = [];
    for (let i = 0; i < habits.length; i += cols) out.push(habits.slice(i, i + cols));
    return out;
  }, [habits, cols]);
  if (habits.length === 0) return null;
  return (
    <View style={styles.section}>
      <SectionHeader title={tx.habits} count={habits.length} />
      <Card>
        <View onLayout={(e) => setCols(Math.max(1, Math.floor(e.nativeEvent.layout.width / HABIT_CELL)))}>
          <WindowedList
            items={lines}
            keyOf={lineKey}
            estimate={HABIT_LINE}
            renderItem={(line) => (
              <View style={styles.habitLine}>
                {line.map((h) => <HabitCell key={h.id} habit={h} todayKey={todayKey} pauses={pauses} showToast={showToast} />)}
              </View>
            )}
          />
        </View>
      </Card>
    </View>
  );
});

// The streak reads every check-in, so it is kept with the habit record for the day.
const HabitCell = memo(function HabitCell({ habit: h, todayKey, pauses, showToast }: { habit: HabitList[number]; todayKey: string; pauses: readonly PauseRange[]; showToast: (t: string) => void }) {
  const { locale, navigate } = useUi();
  const tx = t(TODAY_TEXT, locale);
  const ticked = h.checkIns.includes(todayKey);
  const streak = selectHabitStreak(h, todayKey, pauses);
  const press = () => {
    const s = useAppStore.getState();
    if (ticked) {
      onAnswer(s.uncheckHabit(h.id, todayKey), (r) => r && !r.ok && showToast(tx.uncheckSpent));
    } else {
      onAnswer(s.checkInHabit(h.id), (r) => r && showToast(formatXpAmount(r.xp)));
    }
  };
  return (
    <View style={styles.habitCell}>
      <Checkbox checked={ticked} onPress={press} label={h.title} />
      <Pressable role="link" onPress={() => navigate(`/habits/${h.id}`)} style={styles.habitTitle}>
        <Text numberOfLines={2} style={styles.habitText}>
          {h.title}
        </Text>
        {streak > 0 ? (
          <Text style={styles.streak}>
            <Icon name="local_fire_department" size={14} color={Functional.xpGold} /> {tx.streak(streak)}
          </Text>
        ) : null}
      </Pressable>
    </View>
  );
});

const LevelCard = memo(function LevelCard() {
  const { locale } = useUi();
  const tx = t(TODAY_TEXT, locale);
  const ledger = useAppStore((s) => s.ledger);
  const pending = useLedgerPending();
  const level = useMemo(() => selectLevel({ ledger }), [ledger]);
  const coach = useCoachTarget('today.level');
  if (pending) {
    return (
      <View ref={coach}>
        <Card style={styles.levelCard}>
          <LedgerLoading />
        </Card>
      </View>
    );
  }
  return (
    <View ref={coach}>
      <Card style={styles.levelCard}>
        <View {...({ dataSet: { levelRing: String(level.progressPercent), level: String(level.level) } } as object)}>
          <ProgressRing size={84} strokeWidth={7} progress={level.progressPercent} name={`${tx.level} ${level.level}`}>
            <Text style={styles.levelNum}>{level.level}</Text>
            <Text style={styles.levelWord}>{tx.level}</Text>
          </ProgressRing>
        </View>
        <View style={styles.levelInfo}>
          <Text style={[styles.rank, { color: (Rank as Record<string, string>)[level.rank.id] ?? TextColor.primary }]}>{rankLabel(level.rank.id, locale)}</Text>
          <Text style={styles.levelXp} {...({ dataSet: { levelXp: '' } } as object)}>
            {level.xpIntoLevel} / {level.xpForNext} XP
          </Text>
        </View>
      </Card>
    </View>
  );
});

const QuestsCard = memo(function QuestsCard({ todayKey, habitsDue, showToast }: { todayKey: string; habitsDue: boolean; showToast: (t: string) => void }) {
  const { locale } = useUi();
  const tx = t(TODAY_TEXT, locale);
  const pause = useAppStore((s) => s.settings.pauseMode);
  const tasks = useAppStore((s) => s.tasks);
  const habits = useAppStore((s) => s.habits);
  const quests = useAppStore((s) => s.quests);
  const ledger = useAppStore((s) => s.ledger);
  // XP quests count the day's earnings: their progress is not known before the ledger is in.
  const pending = useLedgerPending();
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const coach = useCoachTarget('today.quests', !pause);
  const shown = useMemo(
    () =>
      pending ? [] : selectQuestsWithProgress(useAppStore.getState()).filter(
        (q) => q.scope === 'daily' && (q as { status: string }).status !== 'expired' && (q.kind !== 'checkAllHabits' || habitsDue),
      ),
    [pending, tasks, habits, quests, ledger, dayStartHour, todayKey, habitsDue], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const claim = useCallback(
    (id: string) => onAnswer(useAppStore.getState().claimQuest(id), (r) => r && showToast(tx.xpAndCoins(formatXpAmount(r.xp), r.coins))),
    [showToast, tx],
  );
  return (
    <View ref={coach}>
      <Card style={styles.pad}>
        <View style={styles.cardHead}>
          <Text style={styles.cardTitle}>{tx.todaysQuests}</Text>
          <HelpHint id="quests" />
        </View>
        {pause ? (
          <Text style={styles.caption}>{tx.questsPaused}</Text>
        ) : pending ? (
          <LedgerLoading style={styles.caption} />
        ) : shown.length === 0 ? (
          <Text style={styles.caption}>{tx.noActiveQuests}</Text>
        ) : (
          shown.map((q) => {
            const c = Math.min(q.current, q.target);
            const done = (q as { status: string }).status === 'done';
            return (
              <QuestRow
                key={q.id}
                id={q.id}
                title={questTitle(q, locale)}
                label={Number.isInteger(c) ? `${c} / ${q.target}` : `${Math.round(100 * c)}%`}
                pct={Math.min(100, Math.round((100 * q.current) / (q.target || 1)))}
                done={done}
                claimed={!!q.rewardClaimed}
                onClaim={claim}
              />
            );
          })
        )}
      </Card>
    </View>
  );
});

// Drawn again only when what it shows changes: a completion moves one quest's count, not every row.
const QuestRow = memo(function QuestRow({ id, title, label, pct, done, claimed, onClaim }: {
  id: string;
  title: string;
  label: string;
  pct: number;
  done: boolean;
  claimed: boolean;
  onClaim: (id: string) => void;
}) {
  return (
    <PressableScale disabled={!(done && !claimed)} onPress={() => onClaim(id)} style={[styles.quest, claimed && { opacity: 0.5 }]}>
      <View style={styles.questHead}>
        <Text numberOfLines={1} style={styles.questTitle}>
          {title}
        </Text>
        <Text style={[styles.questCount, done && { color: Functional.success }]}>
          {label}
          {done ? ' ✓' : ''}
        </Text>
      </View>
      <ProgressBar percent={pct} done={done} name={title} />
    </PressableScale>
  );
});

const RestCard = memo(function RestCard({ todayKey, showToast }: { todayKey: string; showToast: (t: string) => void }) {
  const { locale } = useUi();
  const { accent, tint } = useThemeColors();
  const tx = t(TODAY_TEXT, locale);
  const timeFormat = useDevicePrefs((s) => (s as { timeFormat: '24h' | '12h' }).timeFormat);
  const blocks = useAppStore((s) => s.blocks);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const planned = blocks.some((b) => b.type === 'rest' && !b.deletedAt && dayKeyOf(b.start, dayStartHour) === todayKey);
  const plan = () => {
    const { start, end } = restRange(todayKey, dayStartHour);
    const r = useAppStore.getState().addBlock({ start, end, type: 'rest', title: tx.eveningOff });
    if (isRefusal(r)) showToast(fill(tx.refused, { reason: r }));
    else showToast(fill(tx.restPlanned, { xp: formatXpAmount(REST_BLOCK_XP) }));
  };
  return (
    <Card style={styles.pad}>
      <Text style={styles.cardTitle}>{tx.rest}</Text>
      <View style={styles.restRow}>
        <Text style={styles.body}>{tx.eveningOff}</Text>
        <XPBadge xp={REST_BLOCK_XP} />
      </View>
      {planned ? (
        <View style={styles.restBtn} aria-disabled {...({ dataSet: { rest: 'planned' } } as object)}>
          <Text style={[styles.body, { color: Functional.success }]}>{tx.plannedToday}</Text>
        </View>
      ) : (
        <PressableScale role="button" onPress={plan} style={[styles.restBtn, { backgroundColor: tint }]} {...({ dataSet: { rest: 'plan' } } as object)}>
          <Text style={[styles.bodyMed, { color: accent.primary }]}>
            {fill(tx.planRest, { range: `${formatHm('19:00', timeFormat)}-${formatHm('23:00', timeFormat)}` })}
          </Text>
        </PressableScale>
      )}
    </Card>
  );
});

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { padding: 24, paddingBottom: 48, alignItems: 'center' },
  columns: { width: '100%', maxWidth: ContentMaxWidth, flexDirection: 'row', gap: 24, alignItems: 'flex-start' },
  stack: { flexDirection: 'column', alignItems: 'stretch' },
  main: { flex: 1, minWidth: 0, gap: 20, alignSelf: 'stretch' },
  side: { width: 300, gap: 16 },
  sideNarrow: { width: '100%' },
  greeting: { gap: 4 },
  hello: { ...Typography.display, color: TextColor.primary },
  summaryRow: { flexDirection: 'row', alignItems: 'center', gap: 8, flexWrap: 'wrap' },
  summary: { ...Typography.body, color: TextColor.secondary },
  pausePill: { ...Typography.caption, color: TextColor.secondary, backgroundColor: Surface.hover, paddingHorizontal: 8, paddingVertical: 2, borderRadius: 10 },
  quickAdd: webStyle({ flexDirection: 'row', alignItems: 'center', gap: 10, backgroundColor: Surface.card, borderRadius: 12, paddingHorizontal: 14, minHeight: 48, cursor: 'text' }),
  quickInput: webStyle({ flex: 1, ...Typography.body, color: TextColor.primary, outlineStyle: 'none', minWidth: 0, paddingVertical: 12 }),
  chip: { paddingHorizontal: 10, paddingVertical: 4, borderRadius: 8, backgroundColor: Surface.hover },
  chipText: { ...Typography.smallMed, color: TextColor.secondary },
  hint: { ...Typography.caption, color: TextColor.muted },
  keycap: { ...Typography.caption, color: TextColor.secondary, backgroundColor: Surface.hover, paddingHorizontal: 4, borderRadius: 4 },
  section: { gap: 8 },
  habitLine: { flexDirection: 'row' },
  habitCell: { flexGrow: 1, flexBasis: HABIT_CELL, minWidth: 0, minHeight: 56, flexDirection: 'row', alignItems: 'center', gap: 10, paddingHorizontal: 14 },
  habitTitle: { flex: 1, paddingVertical: 6 },
  habitText: { ...Typography.body, color: TextColor.primary },
  streak: { ...Typography.caption, color: Functional.xpGold },
  levelCard: { flexDirection: 'row', alignItems: 'center', gap: 16, padding: 14 },
  levelNum: { ...Typography.monoLg, color: TextColor.primary, textAlign: 'center' },
  levelWord: { ...Typography.caption, color: TextColor.secondary, textAlign: 'center' },
  levelInfo: { gap: 4, flex: 1 },
  rank: { ...Typography.h3 },
  levelXp: { ...Typography.mono, color: TextColor.secondary },
  pad: { padding: 14, gap: 10 },
  cardHead: { flexDirection: 'row', alignItems: 'center', gap: 6 },
  cardTitle: { ...Typography.h3, color: TextColor.primary },
  caption: { ...Typography.small, color: TextColor.secondary },
  quest: { gap: 6 },
  questHead: { flexDirection: 'row', justifyContent: 'space-between', gap: 8 },
  questTitle: { ...Typography.small, color: TextColor.primary, flex: 1 },
  questCount: { ...Typography.mono, color: TextColor.secondary },
  restRow: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between' },
  body: { ...Typography.body, color: TextColor.primary },
  bodyMed: { ...Typography.bodyMed },
  restBtn: { minHeight: 40, borderRadius: 10, alignItems: 'center', justifyContent: 'center' },
});
