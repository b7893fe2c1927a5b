// The schedule's block dialogs: a new block, an item's edit dialog, the scope of a series change and the
// question before a move onto a rest block.
import { useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { Button, ButtonRow, Dialog, DialogBody, Segmented, useRovingOptions, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { dayKeyOf, formatDayKeyShort, formatTime, formatXpAmount, hasRestConflict, hasUnreadableRule, REST_BLOCK_XP, weekdayShort } from '@/rules';
import { allDaySpan } from '@/rules/block-recurrence';
import type { Block, Calendar, Habit, Locale, Task } from '@/rules/types';
import type { OccurrenceScope } from '@/store';
import { Functional, TextColor, Typography } from '@/theme';
import { ChoiceList, LabeledInput, TimeField } from './fields';
import type { ScheduleItem } from './grid';
import { blockTimes, repeatRules, type RepeatId } from './logic';
import { fill, SCHEDULE_TEXT } from './texts';
import { useCoachTarget } from '@/chrome/coach';

export type NewType = 'task' | 'habit' | 'rest' | 'free';

export interface NewBlockState {
  day: string;
  from: string;
  to: string;
  type: NewType;
  taskId: string | null;
  habitId: string | null;
  calendarId: string | null;
  ranged: boolean;
}

export function NewBlockDialog({ state, setState, tasks, habits, calendars, blocks, restSphere, dayStartHour, colorOf, onClose, onAdd }: {
  colorOf: (sphereId: string | undefined) => string;
  state: NewBlockState;
  setState: (s: NewBlockState) => void;
  tasks: readonly Task[];
  habits: readonly Habit[];
  calendars: readonly Calendar[];
  blocks: readonly Block[];
  restSphere: string | null;
  dayStartHour: number;
  onClose: () => void;
  onAdd: (s: NewBlockState, times: { startIso: string; endIso: string; minutes: number; skipped: boolean }, repeat: string | undefined, title: string) => void;
}) {
  const { locale, timeFormat } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const [name, setName] = useState('');
  const [repeat, setRepeat] = useState<RepeatId>('none');
  const typeRef = useCoachTarget('blockForm.type');
  const timeRef = useCoachTarget('blockForm.time');
  const nameRef = useCoachTarget('blockForm.name', state.type === 'rest' || state.type === 'free');
  const repeatRef = useCoachTarget('blockForm.repeat', state.type === 'free');
  const saveRef = useCoachTarget('blockForm.save');
  const s = state;
  const times = blockTimes(s.day, s.from, s.to, dayStartHour);
  const rules = repeatRules(times?.startIso ?? null, s.day, dayStartHour);
  const conflict = !!times && s.type !== 'rest' && hasRestConflict(times.startIso, times.endIso, blocks, s.day, dayStartHour);
  const ok = !!times && (s.type !== 'task' || !!s.taskId) && (s.type !== 'habit' || !!s.habitId);
  const setType = (type: NewType) =>
    setState({ ...s, type, taskId: type === 'task' ? s.taskId ?? tasks[0]?.id ?? null : s.taskId, habitId: type === 'habit' ? s.habitId ?? habits[0]?.id ?? null : s.habitId });
  const add = () => {
    if (!ok || !times) return;
    const title = s.type === 'habit' ? '' : name.trim() || (s.type === 'rest' ? tx.rest : tx.busy);
    onAdd(s, times, s.type === 'free' ? rules[repeat] : undefined, title);
  };
  const showCalendar = calendars.length > 0 && !(s.type === 'task' && s.taskId);
  return (
    <Dialog visible onDismiss={onClose} label={fill(tx.newBlock, { date: formatDayKeyShort(s.day, locale) })} maxWidth={440}>
      <DialogBody title={fill(tx.newBlock, { date: formatDayKeyShort(s.day, locale) })}>
        <View style={styles.form} {...({ dataSet: { screen: 'block-form' } } as object)}>
          <View ref={typeRef}>
            <Segmented
              items={[
                { id: 'task', label: tx.typeTask },
                { id: 'habit', label: tx.typeHabit },
                { id: 'rest', label: tx.typeRest },
                { id: 'free', label: tx.typeBusy },
              ]}
              value={s.type}
              onChange={(v) => setType(v as NewType)}
            />
          </View>
          {s.type === 'task' ? (
            <ChoiceList
              label={tx.task}
              choices={tasks.map((tk) => ({ id: tk.id, label: `${tk.title} · ${formatXpAmount(tk.xp)}` }))}
              value={s.taskId}
              onChange={(id) => setState({ ...s, taskId: id })}
              empty={tx.noUnscheduled}
            />
          ) : s.type === 'habit' ? (
            <ChoiceList
              label={tx.habit}
              choices={habits.map((h) => ({ id: h.id, label: h.title, color: colorOf(h.sphereId) }))}
              value={s.habitId}
              onChange={(id) => setState({ ...s, habitId: id })}
              empty={tx.noActiveHabits}
            />
          ) : (
            <View ref={nameRef}>
              <LabeledInput label={tx.name} value={name} onChange={setName} placeholder={s.type === 'rest' ? tx.restPlaceholder : tx.busyPlaceholder} isName />
            </View>
          )}
          {showCalendar ? (
            <ChoiceList
              label={tx.calendar}
              choices={[{ id: '', label: tx.noCalendar }, ...calendars.map((c) => ({ id: c.id, label: c.name, color: c.colorKey }))]}
              value={s.calendarId ?? ''}
              onChange={(id) => setState({ ...s, calendarId: id || null })}
            />
          ) : null}
          {s.type === 'free' ? (
            <View ref={repeatRef}>
            <ChoiceList<RepeatId>
              label={tx.repeat}
              choices={[
                { id: 'none', label: tx.repeatNone },
                { id: 'daily', label: tx.repeatDaily },
                { id: 'weekdays', label: tx.repeatWeekdays },
                { id: 'weekly', label: fill(tx.repeatWeekly, { weekday: weekdayShort(rules.weekday, locale) }) },
                { id: 'monthly', label: fill(tx.repeatMonthly, { n: rules.monthDay }) },
              ]}
              value={repeat}
              onChange={setRepeat}
            />
            </View>
          ) : null}
          <View ref={timeRef} style={styles.times}>
            <View style={styles.grow}>
              <TimeField label={tx.start} value={s.from} onChange={(v) => setState({ ...s, from: v })} placeholder={tx.hhmm} />
            </View>
            <View style={styles.grow}>
              <TimeField label={tx.end} value={s.to} onChange={(v) => setState({ ...s, to: v })} placeholder={tx.hhmm} />
            </View>
          </View>
          {s.type === 'rest' ? (
            <Text style={styles.caption}>
              {fill(tx.restCaption, { xp: formatXpAmount(REST_BLOCK_XP) })}
              {restSphere ? fill(tx.restSphere, { sphere: restSphere }) : ''}
              {tx.restIfNoTask}
            </Text>
          ) : null}
          {times?.skipped ? (
            <Text style={styles.caption} {...({ dataSet: { skipped: 'time' } } as object)}>
              {fill(tx.skippedTime, { from: formatTime(times.startIso, timeFormat), to: formatTime(times.endIso, timeFormat) })}
            </Text>
          ) : null}
          {conflict ? <Text style={styles.warn}>{tx.overlapsRest}</Text> : null}
        </View>
        <ButtonRow>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <View ref={saveRef}>
            <Button label={conflict ? tx.addAnyway : tx.add} onPress={add} disabled={!ok} />
          </View>
        </ButtonRow>
      </DialogBody>
    </Dialog>
  );
}


export interface EditState {
  item: ScheduleItem;
  from: string;
  to: string;
  title: string;
  calendarId: string | null;
}

/** The dates an all-day item covers: one short date, or the first and last joined by " - ". */
function allDayDates(item: Pick<ScheduleItem, 'startIso' | 'endIso'>, locale: Locale): string {
  const { first, last } = allDaySpan({ start: item.startIso, end: item.endIso });
  const short = (key: string) => formatDayKeyShort(key, locale);
  return first === last ? short(first) : `${short(first)} - ${short(last)}`;
}

export function EditDialog({ state, setState, readOnly, block, calendars, dayStartHour, onClose, onSave, onDelete }: {
  state: EditState;
  setState: (s: EditState) => void;
  readOnly: boolean;
  block: Block | undefined;
  calendars: readonly Calendar[];
  dayStartHour: number;
  onClose: () => void;
  onSave: () => void;
  onDelete: () => void;
}) {
  const { locale, timeFormat } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const timeRef = useCoachTarget('blockEdit.time');
  const saveRef = useCoachTarget('blockEdit.save');
  const { item } = state;
  const title = item.kind === 'task' ? tx.taskInSlot : item.kind === 'habit' ? tx.habitInSlot : item.kind === 'rest' ? tx.restBlockTitle : tx.busyTitle;
  const named = (item.kind === 'rest' || item.kind === 'free') && !readOnly;
  const series = !!item.seriesId;
  const times = blockTimes(dayKeyOfItem(item, dayStartHour), state.from, state.to, dayStartHour);
  const canSave = item.allDay || !!times;
  const taskOnly = item.kind === 'task' && !item.blockId;
  return (
    <Dialog visible onDismiss={onClose} label={title} maxWidth={420}>
      <DialogBody title={title}>
        <View style={styles.form} {...({ dataSet: { screen: 'block-edit' } } as object)}>
          {named ? <LabeledInput label={tx.name} value={state.title} onChange={(v) => setState({ ...state, title: v })} isName /> : <Text style={styles.static}>{item.title}</Text>}
          {!series && calendars.length > 0 && block ? (
            <ChoiceList
              label={tx.calendar}
              choices={[{ id: '', label: tx.noCalendar }, ...calendars.map((c) => ({ id: c.id, label: c.name, color: c.colorKey }))]}
              value={state.calendarId ?? ''}
              onChange={(id) => setState({ ...state, calendarId: id || null })}
            />
          ) : null}
          {item.allDay ? (
            <Text style={styles.static}>{`${tx.allDay}, ${allDayDates(item, locale)}`}</Text>
          ) : readOnly ? (
            <Text style={styles.static}>
              {`${formatDayKeyShort(dayKeyOfItem(item, dayStartHour), locale)}, ${formatTime(item.startIso, timeFormat)}-${formatTime(item.endIso, timeFormat)}`}
            </Text>
          ) : (
            <View ref={timeRef} style={styles.times}>
              <View style={styles.grow}>
                <TimeField label={tx.start} value={state.from} onChange={(v) => setState({ ...state, from: v })} placeholder={tx.hhmm} />
              </View>
              {taskOnly ? null : (
                <View style={styles.grow}>
                  <TimeField label={tx.end} value={state.to} onChange={(v) => setState({ ...state, to: v })} placeholder={tx.hhmm} />
                </View>
              )}
            </View>
          )}
          {item.kind === 'task' && !series ? <Text style={styles.caption}>{tx.durationFromEstimate}</Text> : null}
          {item.kind === 'rest' ? <Text style={styles.caption}>{tx.restNeverPenalized}</Text> : null}
          {readOnly ? <Text style={styles.caption}>{tx.readOnlySeries}</Text> : null}
          {block && hasUnreadableRule(block) ? <Text style={styles.caption}>{tx.unreadableRule}</Text> : null}
        </View>
        <ButtonRow>
          {readOnly ? (
            <Button label={tx.close} onPress={onClose} />
          ) : (
            <>
              <Button label={tx.del} tone="danger" onPress={onDelete} />
              <Button label={tx.cancel} tone="ghost" onPress={onClose} />
              <View ref={saveRef}>
                <Button label={tx.save} onPress={() => canSave && onSave()} disabled={!canSave} />
              </View>
            </>
          )}
        </ButtonRow>
      </DialogBody>
    </Dialog>
  );
}

const dayKeyOfItem = (item: ScheduleItem, dayStartHour: number) => dayKeyOf(item.startIso, dayStartHour);

export function ScopeDialog({ kind, onClose, onConfirm, exact }: {
  kind: 'edit' | 'delete';
  onClose: () => void;
  onConfirm: (scope: OccurrenceScope) => void;
  /** Whether an edit of that scope moves the series exactly; when not, the dialog offers to move only this event. */
  exact?: (scope: OccurrenceScope) => boolean;
}) {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const tx = t(SCHEDULE_TEXT, locale);
  const [scope, setScope] = useState<OccurrenceScope>('this');
  // Saving a repeating block's edit ends here: the tour's save step goes on in this dialog.
  const saveRef = useCoachTarget(kind === 'edit' ? 'blockEdit.save' : null);
  const detach = scope !== 'this' && !!exact && !exact(scope);
  const title = kind === 'edit' ? tx.editRecurring : tx.deleteRecurring;
  const options: [OccurrenceScope, string][] = [['this', tx.scopeThis], ['following', tx.scopeFollowing], ['all', tx.scopeAll]];
  const option = useRovingOptions(options.length, options.findIndex(([id]) => id === scope), (i) => setScope(options[i][0]));
  return (
    <Dialog visible onDismiss={onClose} label={title} maxWidth={380}>
      <DialogBody title={title}>
        <View role="radiogroup" aria-label={title} style={styles.radios}>
          {options.map(([id, label], i) => (
            <Pressable key={id} role="radio" aria-checked={scope === id} onPress={() => setScope(id)} {...option(i)} style={styles.radio}>
              <View style={[styles.radioOuter, scope === id && { borderColor: accent.primary }]}>
                {scope === id ? <View style={[styles.radioInner, { backgroundColor: accent.primary }]} /> : null}
              </View>
              <Text style={styles.radioText}>{label}</Text>
            </Pressable>
          ))}
        </View>
        {detach ? <Text style={styles.warn} {...({ dataSet: { inexact: 'move' } } as object)}>{tx.noExactMove}</Text> : null}
        <ButtonRow>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <View ref={saveRef}>
            <Button label={detach ? tx.moveOnlyThis : tx.ok} onPress={() => onConfirm(detach ? 'this' : scope)} />
          </View>
        </ButtonRow>
      </DialogBody>
    </Dialog>
  );
}

export function ConflictDialog({ onClose, onConfirm }: { onClose: () => void; onConfirm: () => void }) {
  const { locale } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  return (
    <Dialog visible onDismiss={onClose} label={tx.overlapsRest} maxWidth={360}>
      <DialogBody title={tx.overlapsRest}>
        <ButtonRow>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <Button label={tx.placeAnyway} onPress={onConfirm} />
        </ButtonRow>
      </DialogBody>
    </Dialog>
  );
}

/** Moving a block that has a Google event to another calendar, or to none, deletes that event: asked first. */
export function MoveCalendarDialog({ to, onClose, onConfirm }: { to: string | null; onClose: () => void; onConfirm: () => void }) {
  const { locale } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const title = to === null ? tx.moveNoneTitle : tx.moveTitle;
  return (
    <Dialog visible onDismiss={onClose} label={title} maxWidth={380}>
      <DialogBody title={title} subtitle={to === null ? tx.moveNoneBody : fill(tx.moveBody, { name: to })}>
        <ButtonRow>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <Button label={tx.move} onPress={onConfirm} />
        </ButtonRow>
      </DialogBody>
    </Dialog>
  );
}

const styles = StyleSheet.create({
  form: { gap: 12 },
  times: { flexDirection: 'row', gap: 12 },
  grow: { flex: 1 },
  caption: { ...Typography.small, color: TextColor.secondary },
  warn: { ...Typography.smallMed, color: Functional.danger },
  static: { ...Typography.body, color: TextColor.primary },
  radios: { gap: 4 },
  radio: { flexDirection: 'row', alignItems: 'center', gap: 10, minHeight: 40 },
  radioOuter: { width: 20, height: 20, borderRadius: 10, borderWidth: 2, borderColor: TextColor.secondary, alignItems: 'center', justifyContent: 'center' },
  radioInner: { width: 10, height: 10, borderRadius: 5 },
  radioText: { ...Typography.body, color: TextColor.primary },
});
