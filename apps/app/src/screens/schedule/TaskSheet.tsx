// The phone's "Schedule a task" sheet: pick an unscheduled task, then its day and start; the end follows
// from the task's estimate.
import { useEffect, useRef, useState } from 'react';
import { Pressable, StyleSheet, Text, TextInput, View } from 'react-native';
import { AmPmToggle, BottomSheet, Button, Icon, useUi, WindowedList } from '@/components';
import { t } from '@/i18n';
import { formatDayKeyLong, formatTime, formatXpAmount, hasRestConflict, isoAt } from '@/rules';
import type { Block, Task } from '@/rules/types';
import { Border, Functional, Surface, TextColor, Typography } from '@/theme';
import { DayPickerModal } from './DayPicker';
import { formatDuration, maskTimeDigits, type ScheduleItem } from './grid';
import { SHEET_STEP, sheetStart, shiftStart, startText, typedStart } from './logic';
import { fill, SCHEDULE_TEXT } from './texts';
import { pageElement } from '@/components/web';

export interface DayContent {
  items: readonly ScheduleItem[];
  blocks: readonly Block[];
}

const estimateOf = (task: Task) => task.estimatedMinutes ?? 60;
// The sheet's list mounts only the rows in view: every open task can be unscheduled.
const taskKey = (task: Task) => task.id;
const SHEET_ROW = 62;

export function ScheduleTaskSheet({ open, onClose, tasks, anchor, todayKey, dayStartHour, dayContent, onSchedule }: {
  open: boolean;
  onClose: () => void;
  tasks: readonly Task[];
  anchor: string;
  todayKey: string;
  dayStartHour: number;
  /** The items and expanded blocks of one logical day. */
  dayContent: (day: string) => DayContent;
  onSchedule: (taskId: string, day: string, startIso: string) => void;
}) {
  const { locale } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const [taskId, setTaskId] = useState<string | null>(null);
  useEffect(() => {
    if (!open) setTaskId(null);
  }, [open]);
  const task = taskId ? tasks.find((x) => x.id === taskId) : undefined;
  return (
    <BottomSheet open={open} onClose={onClose} title={tx.scheduleTask}>
      {task ? (
        <Placement
          key={task.id}
          task={task}
          anchor={anchor}
          todayKey={todayKey}
          dayStartHour={dayStartHour}
          dayContent={dayContent}
          onBack={() => setTaskId(null)}
          onSchedule={onSchedule}
        />
      ) : (
        <TaskChoices tasks={tasks} onChoose={setTaskId} />
      )}
    </BottomSheet>
  );
}

function TaskChoices({ tasks, onChoose }: { tasks: readonly Task[]; onChoose: (id: string) => void }) {
  const { locale } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  if (!tasks.length) return <Text style={[styles.caption, styles.pad]}>{tx.noUnscheduled}</Text>;
  return (
    <View style={styles.list} {...({ dataSet: { sheetTasks: String(tasks.length) } } as object)}>
      <WindowedList
        items={tasks}
        keyOf={taskKey}
        estimate={SHEET_ROW}
        renderItem={(tk) => {
          const line = `${formatDuration(estimateOf(tk), locale)} · ${formatXpAmount(tk.xp)}`;
          return (
            <Pressable role="button" aria-label={`${tk.title}, ${line}`} onPress={() => onChoose(tk.id)} style={styles.row}>
              <Text numberOfLines={2} style={styles.rowTitle}>{tk.title}</Text>
              <Text style={styles.caption}>{line}</Text>
            </Pressable>
          );
        }}
      />
    </View>
  );
}

function Placement({ task, anchor, todayKey, dayStartHour, dayContent, onBack, onSchedule }: {
  task: Task;
  anchor: string;
  todayKey: string;
  dayStartHour: number;
  dayContent: (day: string) => DayContent;
  onBack: () => void;
  onSchedule: (taskId: string, day: string, startIso: string) => void;
}) {
  const { locale, timeFormat } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const twelve = timeFormat === '12h';
  const firstStart = (d: string) => sheetStart(dayContent(d).items, d, todayKey, new Date().getHours(), dayStartHour);
  const [day, setDay] = useState(anchor);
  const [start, setStartState] = useState(() => firstStart(anchor));
  const [touched, setTouched] = useState(false);
  const [typed, setTyped] = useState<string | null>(null);
  const [picking, setPicking] = useState(false);
  const backRef = useRef<View>(null);
  // The pressed row is gone: the focus goes to the first control of the new view.
  useEffect(() => pageElement(backRef.current)?.focus?.(), []);

  const setStart = (m: number) => {
    setStartState(m);
    setTouched(true);
  };
  const pm = start >= 720;
  const minutes = estimateOf(task);
  const startIso = isoAt(day, Math.floor(start / 60), start % 60, dayStartHour);
  const endIso = new Date(Date.parse(startIso) + minutes * 60_000).toISOString();
  const span = `${formatTime(startIso, timeFormat)} - ${formatTime(endIso, timeFormat)}`;
  const conflict = hasRestConflict(startIso, endIso, dayContent(day).blocks, day, dayStartHour);
  const longDate = formatDayKeyLong(day, locale);

  const onType = (v: string) => {
    const text = maskTimeDigits(v);
    setTyped(text);
    const m = typedStart(text, twelve, pm);
    if (m !== null) setStart(m);
  };
  const onHalf = (p: boolean) => {
    if (p === pm) return;
    if (typed !== null) {
      const m = typedStart(typed, twelve, p);
      if (m !== null) return setStart(m);
    }
    setStart(shiftStart(start, p ? 720 : -720));
  };
  const pickDay = (k: string) => {
    setDay(k);
    setPicking(false);
    if (!touched) setStartState(firstStart(k));
  };

  return (
    <View style={styles.pad} {...({ dataSet: { sheetTask: task.id } } as object)}>
      <View style={styles.topRow}>
        <Pressable ref={backRef} role="button" onPress={onBack} style={styles.back}>
          <Icon name="chevron_left" size={20} color={TextColor.primary} />
          <Text style={styles.backText}>{tx.sheetBack}</Text>
        </Pressable>
      </View>
      <Text role="heading" aria-level={3} style={styles.taskTitle}>{task.title}</Text>
      <Text style={styles.caption}>{`${longDate}, ${span}`}</Text>

      <View style={styles.field}>
        <Text style={styles.label}>{tx.sheetOn}</Text>
        <Pressable role="button" aria-label={`${tx.sheetOn}, ${longDate}, ${tx.pickDate}`} onPress={() => setPicking(true)} style={styles.input}>
          <Text style={styles.value}>{longDate}</Text>
          <Icon name="calendar_today" size={18} color={TextColor.secondary} />
        </Pressable>
      </View>

      <View style={styles.field}>
        <Text style={styles.label}>{tx.from}</Text>
        <View style={styles.fromRow}>
          <StepButton label={fill(tx.startEarlier, { step: SHEET_STEP })} text="−" onPress={() => setStart(shiftStart(start, -SHEET_STEP))} />
          <TextInput
            aria-label={tx.from}
            value={typed ?? startText(start, twelve)}
            onChangeText={onType}
            onBlur={() => setTyped(null)}
            inputMode="numeric"
            maxLength={5}
            style={[styles.input, styles.timeInput]}
          />
          <StepButton label={fill(tx.startLater, { step: SHEET_STEP })} text="+" onPress={() => setStart(shiftStart(start, SHEET_STEP))} />
          {twelve ? <AmPmToggle label={tx.from} pm={pm} onChange={onHalf} /> : null}
        </View>
      </View>

      <View style={styles.field}>
        <Text style={styles.label}>{tx.sheetTill}</Text>
        <Text style={styles.value}>{formatTime(endIso, timeFormat)}</Text>
        <Text style={styles.caption}>{fill(tx.fromEstimate, { duration: formatDuration(minutes, locale) })}</Text>
      </View>
      {conflict ? <Text style={[styles.warn, { color: Functional.danger }]}>{tx.overlapsRest}</Text> : null}
      <View style={styles.actions}>
        <Button label={tx.sheetSchedule} onPress={() => onSchedule(task.id, day, startIso)} />
      </View>
      {picking ? <DayPickerModal anchor={day} todayKey={todayKey} onClose={() => setPicking(false)} onPick={pickDay} /> : null}
    </View>
  );
}

function StepButton({ label, text, onPress }: { label: string; text: string; onPress: () => void }) {
  return (
    <Pressable role="button" aria-label={label} onPress={onPress} style={styles.step}>
      <Text style={styles.stepText}>{text}</Text>
    </Pressable>
  );
}

const styles = StyleSheet.create({
  pad: { paddingHorizontal: 16, paddingBottom: 16, gap: 12 },
  list: { paddingHorizontal: 8, paddingBottom: 16 },
  row: { paddingHorizontal: 10, paddingVertical: 10, borderRadius: 10, gap: 2, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  rowTitle: { ...Typography.bodyMed, color: TextColor.primary },
  caption: { ...Typography.small, color: TextColor.secondary },
  topRow: { flexDirection: 'row' },
  back: { flexDirection: 'row', alignItems: 'center', gap: 2, minHeight: 40, paddingRight: 10, borderRadius: 8 },
  backText: { ...Typography.bodyMed, color: TextColor.primary },
  taskTitle: { ...Typography.h3, color: TextColor.primary },
  field: { gap: 6 },
  label: { ...Typography.smallMed, color: TextColor.secondary },
  value: { ...Typography.body, color: TextColor.primary },
  input: {
    ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 1, borderColor: Border.hover, borderRadius: 8,
    paddingHorizontal: 10, height: 44, flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between',
  },
  fromRow: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  timeInput: { width: 88, textAlign: 'center' },
  step: { width: 44, height: 44, borderRadius: 22, borderWidth: 1, borderColor: Border.hover, alignItems: 'center', justifyContent: 'center' },
  stepText: { ...Typography.h3, color: TextColor.primary },
  warn: { ...Typography.smallMed },
  actions: { flexDirection: 'row', justifyContent: 'flex-end' },
});
