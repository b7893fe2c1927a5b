// One task, edited in place: every change is written at once through updateTask.
import { useCallback, useEffect, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View, type StyleProp, type TextStyle } from 'react-native';
import { useLocalSearchParams } from 'expo-router';
import { Button, ButtonRow, Card, DateField, Dialog, DialogBody, DropdownLayer, Hairline, HiddenHeading, Icon, NotFound, SphereDot, TaskCard, useMenuKeys, useThemeColors, useUi } from '@/components';
import { fill, t } from '@/i18n';
import {
  alignToRule, dayKeyOf, describeRecurrence, DIFFICULTY_LABELS, DIFFICULTY_LEVELS, formatDateFull, formatDayKeyAbbr, formatTime, parseEstimate, streakSegments,
} from '@/rules';
import type { Task, TaskPriority } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useDevicePrefs } from '@/platform/prefs';
import { MOBILE_CONTENT_TOP, TopBarTitleText, useScrollMemory, useTodayKey, useTopBarTitle } from '@/chrome/screen';
import { useAppStore } from '@/store';
import { Border, ContentMaxWidth, Difficulty, Functional, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { instantText, leadingInt, readTypedDateTime } from './logic';
import { DETAIL_TEXT } from './texts';
import { useDismissOnOutside } from './useDismissOnOutside';
import { webStyle, pageElement } from '@/components/web';

const first = (v: string | string[] | undefined) => (Array.isArray(v) ? v[0] : v);
/** Line breaks and the blanks around them become one blank. */
export const oneLineTitle = (text: string) => text.replace(/\s*[\r\n]+\s*/g, ' ');

/** Hands a press on a property row's label or blank space to the row's own control. */
function pressRowControl(e: { target: EventTarget | null; currentTarget: EventTarget | null }) {
  const hit = e.target as HTMLElement | null;
  const row = e.currentTarget as HTMLElement | null;
  if (!row || !hit || hit.closest('button,[role="button"],input,textarea,a,[role="menu"],[role="dialog"]')) return;
  const control = row.querySelector<HTMLElement>('button,[role="button"],input,textarea');
  if (control instanceof HTMLInputElement || control instanceof HTMLTextAreaElement) control.focus();
  else control?.click();
}

export function TaskDetailScreen() {
  const params = useLocalSearchParams<Record<string, string | string[]>>();
  const id = first(params.id);
  const { locale } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const task = useAppStore((s) => s.tasks.find((x) => x.id === id && !x.deletedAt));
  useTopBarTitle(<TopBarTitleText>{tx.barTitle}</TopBarTitleText>, tx.barTitle);
  if (!task) return <NotFound title={tx.taskNotFound} fallback="/tasks" />;
  return <Detail task={task} />;
}

type Menu = 'sphere' | 'difficulty' | 'priority' | null;

function Detail({ task }: { task: Task }) {
  const { locale, navigate, replace } = useUi();
  const { accent, tint } = useThemeColors();
  const tx = t(DETAIL_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const scroll = useScrollMemory();
  const timeFormat = useDevicePrefs((s) => (s as { timeFormat: '24h' | '12h' }).timeFormat);
  const all = useAppStore((s) => s.tasks);
  const spheres = useAppStore((s) => s.spheres);
  const goals = useAppStore((s) => s.goals);
  const plans = useAppStore((s) => s.plans);
  const stages = useAppStore((s) => s.stages);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const key = useTodayKey(dayStartHour);
  const [title, setTitle] = useState(task.title);
  const [menu, setMenu] = useState<Menu>(null);
  // On the phone a menu's choice waits for "Apply"; closing the menu any other way drops it.
  const [pending, setPending] = useState<string | null>(null);
  const qualityPromptEnabled = useAppStore((s) => s.settings.qualityPromptEnabled);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const closeMenu = useCallback(() => setMenu(null), []);
  useDismissOnOutside(menu !== null, 'data-chip-menu', closeMenu);
  const menuKeys = useMenuKeys();
  useEffect(() => setTitle(task.title), [task.title]);
  const deadlineCoach = useCoachTarget('taskDetail.deadline');

  const store = useAppStore.getState;
  const update = (patch: Partial<Task>) => store().updateTask(task.id, patch);
  const done = task.status === 'done';
  const streak = task.kind === 'streak';
  const stage = stages.find((s) => s.id === task.stageId);
  const plan = stage ? plans.find((p) => p.id === stage.planId) : undefined;
  const goal = goals.find((g) => g.id === (task.goalId ?? plan?.goalId));
  const ownSphere = spheres.find((s) => s.id === task.sphereId);
  const goalSphere = goal ? spheres.find((s) => s.id === goal.primarySphereId) : undefined;
  const parent = task.parentTaskId ? all.find((x) => x.id === task.parentTaskId) : undefined;
  const subtasks = all.filter((x) => x.parentTaskId === task.id && !x.deletedAt);
  const names = t(DIFFICULTY_LABELS, locale);

  const act = () => {
    if (done) store().reopenTask(task.id);
    else if (streak) store().checkInStreak(task.id);
    else store().completeTask(task.id);
  };
  const writeDates = (which: 'deadline' | 'scheduledStart', text: string) => {
    const value = readTypedDateTime(text, dayStartHour, which === 'deadline' ? 'end' : 'start') ?? undefined;
    let times = { deadline: task.deadline, scheduledStart: task.scheduledStart, [which]: value };
    if (task.kind === 'recurring' && task.recurrenceRule) times = { ...times, ...(alignToRule(task.recurrenceRule, times) as object) };
    update({ deadline: times.deadline ?? undefined, scheduledStart: times.scheduledStart ?? undefined });
  };
  const slot = (() => {
    if (!task.scheduledStart) return null;
    const start = new Date(task.scheduledStart);
    const end = new Date(start.getTime() + (task.estimatedMinutes || 60) * 60_000);
    const day = dayKeyOf(task.scheduledStart, dayStartHour);
    return { day, text: `${formatDayKeyAbbr(day, locale)} ${formatTime(start.toISOString(), timeFormat)}-${formatTime(end.toISOString(), timeFormat)}` };
  })();
  const prio = (task.priority ?? 'normal') as TaskPriority;

  const current = (m: Exclude<Menu, null>) => (m === 'sphere' ? (task.sphereId ?? '') : m === 'difficulty' ? task.difficulty : prio);
  const toggleMenu = (m: Exclude<Menu, null>) => {
    setPending(current(m));
    setMenu((x) => (x === m ? null : m));
  };
  const patchOf = (m: Exclude<Menu, null>, key: string): Partial<Task> =>
    m === 'sphere' ? { sphereId: key || undefined } : m === 'difficulty' ? { difficulty: key as Task['difficulty'] } : { priority: key as TaskPriority };

  const menuFor = (m: Exclude<Menu, null>) => {
    const choose = (key: string) => {
      if (isMobile) return setPending(key);
      update(patchOf(m, key));
      setMenu(null);
    };
    const chosenKey = isMobile ? pending : current(m);
    const items: { key: string; label: string; color?: string }[] =
      m === 'sphere'
        ? [
            { key: '', label: goalSphere ? fill(tx.fromGoal, { name: goalSphere.name }) : tx.noSphere },
            ...spheres.filter((s) => !s.isArchived).map((s) => ({ key: s.id, label: s.name })),
          ]
        : m === 'difficulty'
          ? DIFFICULTY_LEVELS.map((d) => ({ key: d, label: names[d], color: Difficulty[d] }))
          : (['low', 'normal', 'high'] as TaskPriority[]).map((p) => ({ key: p, label: tx[p] }));
    return (
      // The layer takes focus into the menu and gives it back to the row when the menu closes.
      <DropdownLayer onClose={closeMenu}>
        <View ref={menuKeys} style={styles.menu} role="menu" {...({ dataSet: { chipMenu: m } } as object)}>
          {items.map((i) => (
            <Pressable key={i.key} role="menuitem" aria-selected={chosenKey === i.key} onPress={() => choose(i.key)} style={[styles.menuItem, isMobile && chosenKey === i.key && { backgroundColor: tint }]}>
              {m === 'sphere' ? (i.key ? <SphereDot sphereId={i.key} spheres={spheres} showLabel={false} /> : <View style={[styles.dot, { backgroundColor: TextColor.dim }]} />) : i.color ? <View style={[styles.dot, { backgroundColor: i.color }]} /> : null}
              <Text style={[styles.value, chosenKey === i.key && styles.chosen]}>{i.label}</Text>
            </Pressable>
          ))}
          {isMobile ? (
            <Pressable
              role="button"
              onPress={() => {
                if (pending !== null && pending !== current(m)) update(patchOf(m, pending));
                setMenu(null);
              }}
              style={[styles.apply, { backgroundColor: accent.primary }]}
            >
              <Icon name="check" size={18} color={accent.onPrimary} />
              <Text style={[styles.value, { color: accent.onPrimary, fontWeight: '600' }]}>{tx.applyChange}</Text>
            </Pressable>
          ) : null}
        </View>
      </DropdownLayer>
    );
  };
  const prop = (label: string, value: React.ReactNode, m?: Exclude<Menu, null>) => (
    <View {...(m ? ({ dataSet: { chipMenu: m } } as object) : {})}>
      {m ? (
        <Pressable role="button" aria-expanded={menu === m} onPress={() => toggleMenu(m)} style={styles.prop}>
          <Text style={styles.propLabel}>{label}</Text>
          <View style={styles.propValue}>{value}</View>
        </Pressable>
      ) : (
        // A plain row: a control inside (a date field, a number) is not nested in a disabled button. A press
        // anywhere else on the row goes to that control, as the whole row is drawn as one.
        <View style={styles.prop} {...({ onClick: pressRowControl } as object)}>
          <Text style={styles.propLabel}>{label}</Text>
          <View style={styles.propValue}>{value}</View>
        </View>
      )}
      {m && menu === m ? menuFor(m) : null}
    </View>
  );
  const segs = streak && (task.targetCount ?? 0) > 0 ? streakSegments(task) : null;

  return (
    <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isMobile && { paddingTop: MOBILE_CONTENT_TOP, paddingHorizontal: 16 }]}>
      <View style={[styles.row, isMobile && styles.stack]} {...({ dataSet: { screen: 'task-detail' } } as object)}>
        <View style={[styles.main, isMobile && styles.mainMobile]}>
          {/* The title is a field here; on a phone the top bar holds the page's heading. */}
          {isMobile ? null : <HiddenHeading>{task.title}</HiddenHeading>}
          <TextInput
            value={title}
            multiline
            aria-label={tx.titleLabel}
            onChangeText={(text) => {
              const next = oneLineTitle(text);
              setTitle(next);
              if (next.trim()) update({ title: next });
            }}
            onBlur={() => setTitle(useAppStore.getState().tasks.find((x) => x.id === task.id)?.title ?? title)}
            onKeyPress={(e) => {
              if ((e.nativeEvent as { key?: string }).key === 'Enter') pageElement(e.target)?.blur();
            }}
            style={[styles.title, done && styles.titleDone]}
          />
          <View style={styles.statusRow}>
            <Pressable role="button" onPress={act} style={[styles.pill, done && { backgroundColor: withAlpha(Functional.success, 0.14) }]} {...({ dataSet: { status: task.status } } as object)}>
              {done ? <Icon name="check" size={14} color={Functional.success} /> : null}
              {/* The tick carries the colour; green text on the green tint falls under 4.5:1. */}
              <Text style={[styles.pillText, done && { color: TextColor.primary }]}>{done ? tx.done : tx.open}</Text>
            </Pressable>
            {segs ? (
              <View style={styles.segs}>
                {segs.map((on: boolean, i: number) => (
                  <View key={i} style={[styles.seg, on && { backgroundColor: accent.primary }]} />
                ))}
                <Text style={styles.propLabel}>
                  {task.currentCount} / {task.targetCount}
                </Text>
              </View>
            ) : null}
          </View>
          <Text style={styles.label}>{tx.notes}</Text>
          <Card style={styles.pad}>
            <TextInput
              value={task.notes ?? ''}
              multiline
              placeholder={tx.notesPlaceholder}
              placeholderTextColor={TextColor.muted}
              aria-label={tx.notes}
              onChangeText={(v) => update({ notes: v || undefined })}
              style={styles.notes}
            />
          </Card>
          {subtasks.length > 0 || !task.parentTaskId ? (
            <>
              <Text style={styles.label}>
                {tx.subtasks}
                {subtasks.length ? `  ${subtasks.filter((x) => x.status === 'done').length} / ${subtasks.length}` : ''}
              </Text>
              <Card>
                {subtasks.map((s, i) => (
                  <View key={s.id}>
                    {i > 0 ? <Hairline /> : null}
                    <TaskCard task={s} grouped spheres={spheres} todayKey={key} actions={useAppStore.getState()} qualityPromptEnabled={qualityPromptEnabled} />
                  </View>
                ))}
                {!task.parentTaskId ? (
                  <Pressable role="button" onPress={() => navigate(`/tasks/new?parent=${encodeURIComponent(task.id)}`)} style={styles.addSub}>
                    <Icon name="add" size={18} color={accent.primary} />
                    <Text style={[styles.value, { color: accent.primary }]}>{tx.addSubtask}</Text>
                  </Pressable>
                ) : null}
              </Card>
            </>
          ) : null}
          <Pressable role="button" onPress={act} style={[styles.action, { backgroundColor: done ? tint : accent.primary }]} {...({ dataSet: { action: done ? 'reopen' : 'complete' } } as object)}>
            <Text style={[styles.actionText, { color: done ? accent.primary : accent.onPrimary }]}>{done ? tx.reopen : tx.complete}</Text>
          </Pressable>
        </View>
        <View style={[styles.side, isMobile && styles.sideMobile]}>
          {parent || goal ? (
            <>
              <Text style={styles.label}>{tx.partOf}</Text>
              <Card>
                {parent ? (
                  <LinkRow label={tx.parentLabel} title={parent.title} onPress={() => navigate(`/tasks/${parent.id}`)} />
                ) : (
                  <>
                    {goal ? <LinkRow label={tx.goalLabel} title={goal.title} onPress={() => navigate(`/goals/${goal.id}`)} /> : null}
                    {goal && stage ? <LinkRow label={tx.stageLabel} title={stage.title} onPress={() => navigate(`/goals/${goal.id}/stages/${stage.id}`)} /> : null}
                  </>
                )}
              </Card>
            </>
          ) : null}
          <Text style={styles.label}>{tx.properties}</Text>
          <Card>
            {prop(
              tx.sphereLabel,
              ownSphere ? (
                <SphereDot sphereId={ownSphere.id} spheres={spheres} />
              ) : (
                <Text style={[styles.value, { color: TextColor.muted }]}>{goalSphere ? fill(tx.fromGoal, { name: goalSphere.name }) : tx.noSphere}</Text>
              ),
              'sphere',
            )}
            {prop(tx.difficultyLabel, <Text style={[styles.value, { color: Difficulty[task.difficulty] }]}>{names[task.difficulty]}</Text>, 'difficulty')}
            {prop(tx.priorityLabel, <Text style={styles.value}>{tx[prio]}</Text>, 'priority')}
            <View ref={deadlineCoach}>
              {prop(tx.deadline, <DateField compact includeTime confirmMode={isMobile} label={tx.deadline} value={instantText(task.deadline, dayStartHour)} onChangeText={(v) => writeDates('deadline', v)} />)}
            </View>
            {task.status === 'open'
              ? prop(tx.startLabel, <DateField compact includeTime confirmMode={isMobile} label={tx.startLabel} value={instantText(task.scheduledStart)} onChangeText={(v) => writeDates('scheduledStart', v)} />)
              : null}
            {slot ? (
              <Pressable onPress={() => navigate(`/schedule?day=${slot.day}`)} style={styles.prop}>
                <Text style={styles.propLabel}>{tx.scheduledLabel}</Text>
                <Text style={styles.value}>{slot.text}</Text>
              </Pressable>
            ) : null}
            {prop(
              tx.estimateLabel,
              <NumberField
                stored={task.estimatedMinutes ? String(task.estimatedMinutes) : ''}
                onBlurOnly={isMobile}
                placeholder={tx.estimatePlaceholder}
                label={tx.estimateLabel}
                write={(v) => update({ estimatedMinutes: parseEstimate(v) })}
                style={[styles.numInput, { width: 80 }]}
                around={(shown, input) => (
                  <View style={styles.unitRow}>
                    {input}
                    {shown.trim() ? <Text style={styles.unit}>{unitOf(tx.estimatePlaceholder)}</Text> : null}
                  </View>
                )}
              />,
            )}
            {prop(
              tx.xp,
              <NumberField
                stored={String(task.xp)}
                onBlurOnly={isMobile}
                label={tx.xp}
                write={(v) => update({ xp: Math.max(0, leadingInt(v) ?? 0) })}
                style={(text) => [styles.numInput, { width: Math.max(1, text.length) * 10 + 12, color: xpColor(text) }]}
                around={(shown, input) => (
                  <View style={styles.unitRow}>
                    {input}
                    <Text style={[styles.xpUnit, { color: xpColor(shown) }]}>XP</Text>
                  </View>
                )}
              />,
            )}
            {task.kind !== 'single' ? prop(tx.kindLabel, <Text style={styles.value}>{task.kind === 'recurring' ? tx.recurring : tx.streak}</Text>) : null}
            {task.kind === 'recurring' && task.recurrenceRule ? prop(tx.repeatLabel, <Text style={styles.value}>{describeRecurrence(task.recurrenceRule, locale)}</Text>) : null}
          </Card>
          <Text style={styles.label}>{tx.activity}</Text>
          <Card>
            {prop(tx.created, <Text style={styles.value}>{formatDateFull(task.createdAt, locale)}</Text>)}
            {task.updatedAt ? prop(tx.updated, <Text style={styles.value}>{formatDateFull(task.updatedAt, locale)}</Text>) : null}
            {done && task.completedAt ? prop(tx.completedOn, <Text style={styles.value}>{formatDateFull(task.completedAt, locale)}</Text>) : null}
          </Card>
          <Card>
            <Pressable role="button" onPress={() => setConfirmDelete(true)} style={styles.prop}>
              <Text style={[styles.value, { color: Functional.danger }]}>{tx.deleteTask}</Text>
            </Pressable>
          </Card>
        </View>
      </View>
      <Dialog visible={confirmDelete} onDismiss={() => setConfirmDelete(false)} label={tx.deleteTaskTitle}>
        <DialogBody title={tx.deleteTaskTitle} subtitle={tx.deleteTaskSubtitle}>
          <ButtonRow>
            <Button label={tx.cancel} tone="ghost" onPress={() => setConfirmDelete(false)} />
            <Button
              label={tx.delete}
              tone="danger"
              onPress={() => {
                setConfirmDelete(false);
                useAppStore.getState().deleteTask(task.id);
                replace('/tasks');
              }}
            />
          </ButtonRow>
        </DialogBody>
      </Dialog>
    </ScrollView>
  );
}

/**
 * A number written on every change, or (on the phone) a pending text that starts from the stored value
 * on focus and is written once the field is left.
 */
// The estimate's placeholder is a sample value with its unit ("90 min"): a value takes the same unit.
const unitOf = (sample: string) => sample.replace(/^\d+\s*/, '');
const xpColor = (text: string) => (Math.max(0, leadingInt(text) ?? 0) > 0 ? Functional.xpGold : TextColor.muted);

/** A number edited in place; `around` sets its unit beside the shown text. */
function NumberField({ stored, onBlurOnly, write, label, placeholder, style, around }: {
  stored: string; onBlurOnly: boolean; write: (text: string) => void; label: string; placeholder?: string;
  style: StyleProp<TextStyle> | ((text: string) => StyleProp<TextStyle>);
  around: (shown: string, input: React.ReactNode) => React.ReactNode;
}) {
  const [text, setText] = useState<string | null>(null);
  const shown = text ?? stored;
  return around(shown, (
    <TextInput
      value={shown}
      onFocus={() => setText(stored)}
      onChangeText={(v) => {
        setText(v);
        if (!onBlurOnly) write(v);
      }}
      onBlur={() => {
        if (onBlurOnly && text !== null && text !== stored) write(text);
        setText(null);
      }}
      placeholder={placeholder}
      placeholderTextColor={TextColor.muted}
      inputMode="numeric"
      aria-label={label}
      // An empty field shows its placeholder in the plain face, so it never reads as a value.
      style={[typeof style === 'function' ? style(shown) : style, !shown && styles.numEmpty]}
    />
  ));
}

function LinkRow({ label, title, onPress }: { label: string; title: string; onPress: () => void }) {
  return (
    <Pressable role="link" onPress={onPress} style={styles.prop}>
      <View style={{ flex: 1 }}>
        <Text style={styles.propLabel}>{label}</Text>
        <Text style={styles.value} numberOfLines={1}>
          {title}
        </Text>
      </View>
      <Icon name="chevron_right" size={18} color={TextColor.secondary} />
    </Pressable>
  );
}

const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { padding: 24, paddingBottom: 48, alignItems: 'center' },
  row: { width: '100%', maxWidth: ContentMaxWidth, flexDirection: 'row', flexWrap: 'wrap', gap: 32, alignItems: 'flex-start' },
  stack: { flexDirection: 'column', alignItems: 'stretch' },
  main: { flex: 1, minWidth: 480, gap: 12, maxWidth: '100%' },
  mainMobile: { minWidth: 0, width: '100%', flexGrow: 0, flexShrink: 0, flexBasis: 'auto' },
  apply: { flexDirection: 'row', alignItems: 'center', justifyContent: 'center', gap: 6, height: 40, margin: 8, borderRadius: 10 },
  side: webStyle({ width: 300, gap: 8, position: 'sticky', top: 28 }),
  sideMobile: { width: '100%', position: 'relative' },
  title: webStyle({ ...Typography.display, color: TextColor.primary, outlineStyle: 'none', padding: 0 }),
  titleDone: { color: TextColor.secondary, textDecorationLine: 'line-through' },
  statusRow: { flexDirection: 'row', alignItems: 'center', gap: 12 },
  pill: { flexDirection: 'row', alignItems: 'center', gap: 4, paddingHorizontal: 10, height: 28, borderRadius: 14, backgroundColor: Surface.hover },
  pillText: { ...Typography.smallMed, color: TextColor.secondary },
  segs: { flexDirection: 'row', alignItems: 'center', gap: 3 },
  seg: { width: 14, height: 6, borderRadius: 3, backgroundColor: Surface.hover },
  label: { ...Typography.smallMed, color: TextColor.secondary, marginTop: 8 },
  pad: { padding: 12 },
  notes: webStyle({ ...Typography.body, color: TextColor.primary, minHeight: 60, outlineStyle: 'none' }),
  addSub: { flexDirection: 'row', alignItems: 'center', gap: 8, padding: 14 },
  action: { height: 44, borderRadius: 10, alignItems: 'center', justifyContent: 'center', marginTop: 12 },
  actionText: { ...Typography.bodyMed, fontWeight: '600' },
  prop: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', minHeight: 44, paddingHorizontal: 14, gap: 8, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  propLabel: { ...Typography.small, color: TextColor.secondary },
  propValue: { flexShrink: 1, alignItems: 'flex-end' },
  value: { ...Typography.small, color: TextColor.primary },
  chosen: { fontWeight: '600' },
  numInput: webStyle({ ...Typography.mono, fontWeight: '600', color: TextColor.primary, textAlign: 'right', width: 60, outlineStyle: 'none' }),
  numEmpty: { ...Typography.small, fontWeight: '400' },
  unitRow: { flexDirection: 'row', alignItems: 'baseline', gap: 4 },
  unit: { ...Typography.small, color: TextColor.secondary },
  xpUnit: { ...Typography.mono, fontWeight: '600' },
  menu: { backgroundColor: Surface.elevated, paddingVertical: 4, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  menuItem: { flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 20, paddingVertical: 8 },
  dot: { width: 8, height: 8, borderRadius: 4 },
});
