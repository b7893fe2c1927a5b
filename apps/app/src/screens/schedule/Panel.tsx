// The schedule's side panel: the load bar, unscheduled tasks and the rest block to place, the anchor day's
// deadlines, the day templates with their dialog, and the list of linked calendars.
import { useEffect, useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { Button, ButtonRow, Dialog, DialogBody, Icon, Segmented, spaceToggles, useThemeColors, useUi, WindowedList } from '@/components';
import { dataSet } from '@/components/web';
import { t } from '@/i18n';
import { formatDayKeyShort, formatTime, formatXpAmount } from '@/rules';
import type { Calendar, Routine, Task } from '@/rules/types';
import { getActiveCalendarId, hiddenCalendarList, setActiveCalendarId, setHiddenCalendarIds } from '@/platform/prefs';
import { useAppStore } from '@/store';
import { isGoogleCalendarConfigured } from '@/calendar/config';
import { googlePullIdle } from '@/store/google-calendar';
import { Border, Functional, Surface, TextColor, Typography, withAlpha } from '@/theme';
import { LabeledInput, TimeField } from './fields';
import { templateBlocks, type TemplateRow } from './logic';
import { deleteCalendarInGoogle, type DeleteErrorKind } from './google-delete';
import { fill, SCHEDULE_TEXT } from './texts';

export interface Placing { taskId?: string; rest?: boolean }

// A year of open tasks can all be unscheduled: the list mounts only the rows in view. The rows keep the
// section's 6 px gap as their own top padding, so that a measured row includes it.
const taskKey = (task: Task) => task.id;
const UNSCHEDULED_ROW = 42;

export function SchedulePanel({ load, unscheduled, placing, onPick, deadlines, anchor, isToday, routines, onApply, onDeleteRoutine, onNewTemplate }: {
  load: { weight: number; norm: number; over: boolean } | null;
  unscheduled: readonly Task[];
  placing: Placing | null;
  onPick: (p: Placing | null) => void;
  deadlines: readonly Task[];
  anchor: string;
  isToday: boolean;
  routines: readonly Routine[];
  onApply: (r: Routine) => void;
  onDeleteRoutine: (r: Routine) => void;
  onNewTemplate: () => void;
}) {
  const { locale, timeFormat } = useUi();
  const { accent, tint } = useThemeColors();
  const tx = t(SCHEDULE_TEXT, locale);
  const pct = load ? Math.min(100, Math.round((load.weight / Math.max(load.norm, 1)) * 100)) : 0;
  return (
    <View style={styles.panel} {...dataSet({ schedulePanel: '' })}>
      {load ? (
        <View style={styles.section} {...dataSet({ load: `${load.weight}/${load.norm}` })}>
          <Text style={styles.loadText}>{fill(tx.load, { weight: load.weight, norm: load.norm })}</Text>
          <View style={styles.bar} role="progressbar" aria-valuenow={pct} aria-valuemin={0} aria-valuemax={100} aria-label={fill(tx.load, { weight: load.weight, norm: load.norm })}>
            <View style={[styles.barFill, { width: `${pct}%`, backgroundColor: load.over ? Functional.danger : accent.primary }]} />
          </View>
          {load.over ? <Text style={styles.danger}>{tx.over}</Text> : null}
        </View>
      ) : null}
      <View style={styles.section}>
        <Text style={styles.heading} role="heading" aria-level={2}>
          {tx.unscheduled} <Text style={styles.count}>{unscheduled.length}</Text>
        </Text>
        {unscheduled.length === 0 ? <Text style={styles.muted}>{tx.noUnscheduled}</Text> : null}
        {unscheduled.length ? (
          <WindowedList
            items={unscheduled}
            keyOf={taskKey}
            estimate={UNSCHEDULED_ROW}
            renderItem={(task, i) => {
              const on = placing?.taskId === task.id;
              return (
                <View style={i > 0 && styles.listGap}>
                  <Pressable
                    role="button"
                    aria-pressed={on}
                    onPress={() => onPick(on ? null : { taskId: task.id })}
                    style={[styles.row, on && { backgroundColor: tint }]}
                    {...dataSet({ dragTask: task.id, dragMinutes: String(task.estimatedMinutes || 60), dragTitle: task.title })}
                  >
                    <Text numberOfLines={2} style={styles.rowTitle}>{task.title}</Text>
                    <Text style={styles.xp}>{formatXpAmount(task.xp)}</Text>
                  </Pressable>
                  {on ? <Text style={styles.hint}>{tx.pickHour}</Text> : null}
                </View>
              );
            }}
          />
        ) : null}
        <Pressable role="button" aria-pressed={!!placing?.rest} onPress={() => onPick(placing?.rest ? null : { rest: true })} style={[styles.row, placing?.rest && { backgroundColor: tint }]}>
          <View style={[styles.dot, { backgroundColor: Functional.success }]} />
          <Text style={styles.rowTitle}>{tx.restBlock}</Text>
        </Pressable>
        {placing?.rest ? <Text style={styles.hint}>{tx.pickHour}</Text> : null}
      </View>
      {deadlines.length ? (
        <View style={styles.section}>
          <Text style={styles.caption}>{isToday ? tx.todaysDeadlines : fill(tx.deadlinesFor, { date: formatDayKeyShort(anchor, locale) })}</Text>
          {deadlines.map((d) => (
            <Text key={d.id} style={styles.muted}>
              {fill(tx.byTime, { time: formatTime(d.deadline!, timeFormat), title: d.title })}
            </Text>
          ))}
        </View>
      ) : null}
      <View style={styles.section} {...dataSet({ dayTemplates: String(routines.length) })}>
        <Text style={styles.heading} role="heading" aria-level={2}>{tx.dayTemplates}</Text>
        {routines.length === 0 ? <Text style={styles.muted}>{tx.noTemplates}</Text> : null}
        {routines.map((r) => (
          <View key={r.id} style={styles.row}>
            <Text numberOfLines={1} style={styles.rowTitle}>{r.title}</Text>
            <Pressable role="button" onPress={() => onApply(r)} style={styles.small} aria-label={`${tx.apply} ${r.title}`}>
              <Text style={[styles.smallText, { color: TextColor.primary }]}>{tx.apply}</Text>
            </Pressable>
            <Pressable role="button" aria-label={fill(tx.deleteTemplate, { title: r.title })} onPress={() => onDeleteRoutine(r)} style={styles.icon}>
              <Icon name="close" size={16} color={TextColor.secondary} />
            </Pressable>
          </View>
        ))}
        <Pressable role="button" onPress={onNewTemplate} style={styles.row}>
          <Icon name="add" size={16} color={TextColor.primary} />
          <Text style={styles.rowTitle}>{tx.newTemplate}</Text>
        </Pressable>
      </View>
    </View>
  );
}

export function RoutineModal({ onClose, onSave }: { onClose: () => void; onSave: (r: { title: string; blocks: ReturnType<typeof templateBlocks> }) => void }) {
  const { locale } = useUi();
  const tx = t(SCHEDULE_TEXT, locale);
  const [name, setName] = useState('');
  const [rows, setRows] = useState<TemplateRow[]>([{ title: tx.work, type: 'free', from: '09:00', to: '18:00' }]);
  const blocks = templateBlocks(rows);
  const ok = name.trim().length > 0 && blocks.length > 0;
  const setRow = (i: number, patch: Partial<TemplateRow>) => setRows(rows.map((r, j) => (j === i ? { ...r, ...patch } : r)));
  return (
    <Dialog visible onDismiss={onClose} label={tx.newDayTemplate} maxWidth={480} maxHeight="90%">
      <DialogBody title={tx.newDayTemplate}>
        <View style={styles.form} {...dataSet({ screen: 'routine-form' })}>
          <LabeledInput label={tx.templateName} value={name} onChange={setName} placeholder={tx.templatePlaceholder} autoFocus isName />
          {rows.map((r, i) => (
            <View key={i} style={styles.tRow} role="group" aria-label={fill(tx.rowN, { n: i + 1 })}>
              <View style={styles.tHead}>
                <View style={styles.grow}>
                  <LabeledInput label={fill(tx.blockNameN, { n: i + 1 })} value={r.title} onChange={(v) => setRow(i, { title: v })} placeholder={tx.blockPlaceholder} isName />
                </View>
                {rows.length > 1 ? (
                  <Pressable role="button" aria-label={tx.removeRow} onPress={() => setRows(rows.filter((_, j) => j !== i))} style={styles.icon}>
                    <Icon name="close" size={16} color={TextColor.secondary} />
                  </Pressable>
                ) : null}
              </View>
              <View style={styles.tHead}>
                <View style={styles.grow}>
                  <TimeField label={`${tx.from} ${i + 1}`} value={r.from} onChange={(v) => setRow(i, { from: v })} placeholder={tx.hhmm} />
                </View>
                <View style={styles.grow}>
                  <TimeField label={`${tx.to} ${i + 1}`} value={r.to} onChange={(v) => setRow(i, { to: v })} placeholder={tx.hhmm} />
                </View>
              </View>
              <Segmented items={[{ id: 'free', label: tx.busy }, { id: 'rest', label: tx.rest }]} value={r.type} onChange={(v) => setRow(i, { type: v as 'free' | 'rest' })} />
            </View>
          ))}
          <Pressable role="button" onPress={() => setRows([...rows, { title: '', type: 'rest', from: '19:00', to: '23:00' }])} style={styles.row}>
            <Text style={styles.rowTitle}>{tx.addRow}</Text>
          </Pressable>
        </View>
        <ButtonRow>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <Button label={tx.createTemplate} disabled={!ok} onPress={() => ok && onSave({ title: name.trim(), blocks })} />
        </ButtonRow>
      </DialogBody>
    </Dialog>
  );
}

/** After these answers the confirm step offers removing the calendar from the app instead. */
const OFFER_REMOVE: readonly DeleteErrorKind[] = ['primary', 'notOwner', 'notFound', 'unknown'];

/** The linked calendars: show or hide each on this device, pick the one new blocks go to, remove one. */
export function CalendarList({ onVisibilityChange, connectedEmail }: { onVisibilityChange: (hidden: readonly unknown[]) => void; connectedEmail?: string | null }) {
  const { locale } = useUi();
  const { accent } = useThemeColors();
  const tx = t(SCHEDULE_TEXT, locale);
  const calendars = useAppStore((s) => s.calendars);
  const [hidden, setHidden] = useState<readonly unknown[]>(hiddenCalendarList);
  const [active, setActive] = useState<string | null>(() => getActiveCalendarId() ?? null);
  const [menu, setMenu] = useState<Calendar | null>(null);
  const [busy, setBusy] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [error, setError] = useState<DeleteErrorKind | null>(null);
  const [readEmail, setReadEmail] = useState<string | null>(null);
  useEffect(() => {
    if (connectedEmail !== undefined || !isGoogleCalendarConfigured()) return;
    let live = true;
    import('@/calendar/auth')
      .then((a) => a.getConnectedEmail())
      .then((e) => live && setReadEmail(e))
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [connectedEmail]);
  const email = connectedEmail !== undefined ? connectedEmail : readEmail;
  useEffect(() => onVisibilityChange(hidden), [hidden, calendars]); // eslint-disable-line react-hooks/exhaustive-deps
  if (!calendars.length) return null;
  const toggle = (c: Calendar) => {
    const next = hidden.includes(c.id) ? hidden.filter((id) => id !== c.id) : [...hidden, c.id];
    setHiddenCalendarIds(next);
    setHidden(next);
  };
  const makeActive = (c: Calendar) => {
    setActiveCalendarId(c.id);
    setActive(c.id);
  };
  const remove = async (c: Calendar) => {
    setBusy(true);
    // A running pull could bring the calendar's events back in: wait for it, at most 5 s.
    await Promise.race([Promise.resolve(googlePullIdle()).catch(() => {}), new Promise((r) => setTimeout(r, 5000))]);
    if (getActiveCalendarId() === c.id) {
      setActiveCalendarId(null);
      setActive(null);
    }
    useAppStore.getState().deleteCalendar(c.id);
    setBusy(false);
    close();
  };
  const close = () => {
    setMenu(null);
    setConfirm(false);
    setError(null);
  };
  const deleteInGoogle = async (c: Calendar) => {
    if (!c.googleCalendarId) return;
    setBusy(true);
    setError(null);
    const kind = await deleteCalendarInGoogle(c.googleCalendarId);
    if (kind === null) return remove(c);
    setError(kind);
    setBusy(false);
  };
  const canDeleteInGoogle = (c: Calendar) => !!email && !!c.googleCalendarId && c.googleCalendarId !== 'primary' && c.googleCalendarId.toLowerCase() !== email.toLowerCase();
  return (
    <View style={styles.section} {...dataSet({ calendarList: String(calendars.length) })}>
      <Text style={styles.heading} role="heading" aria-level={2}>{tx.calendars}</Text>
      {calendars.map((c) => {
        const visible = !hidden.includes(c.id);
        const isActive = active === c.id;
        return (
          <View key={c.id} style={styles.row} {...dataSet({ calendarRow: c.id })}>
            <Pressable role="checkbox" aria-checked={visible} aria-label={c.name} onPress={() => toggle(c)} {...spaceToggles(() => toggle(c))} style={styles.calToggle}>
              <View style={[styles.swatch, { backgroundColor: visible ? c.colorKey : withAlpha(c.colorKey, 0.25), borderColor: c.colorKey }]}>
                {visible ? <Icon name="check" size={12} color={Surface.card} /> : null}
              </View>
              <Text numberOfLines={1} style={styles.rowTitle}>{c.name}</Text>
            </Pressable>
            <Pressable role="button" aria-label={fill(isActive ? tx.goesTo : tx.addTo, { name: c.name })} onPress={() => makeActive(c)} style={styles.small}>
              <Text style={[styles.smallText, isActive ? { color: accent.primary } : null]}>{isActive ? tx.defaultCal : tx.makeDefault}</Text>
            </Pressable>
            <Pressable role="button" aria-label={fill(tx.optionsFor, { name: c.name })} onPress={() => setMenu(c)} style={styles.icon}>
              <Icon name="more_horiz" size={16} color={TextColor.secondary} />
            </Pressable>
          </View>
        );
      })}
      {menu && !confirm ? (
        <Dialog visible onDismiss={busy ? undefined : close} label={menu.name} maxWidth={400}>
          <DialogBody title={menu.name} subtitle={tx.removeInfo}>
            <ButtonRow>
              <Button label={tx.cancel} tone="ghost" onPress={() => !busy && close()} disabled={busy} />
              {canDeleteInGoogle(menu) ? <Button label={tx.deleteInGoogle} tone="ghost" onPress={() => !busy && setConfirm(true)} disabled={busy} /> : null}
              <Button label={tx.removeFromApp} tone="danger" onPress={() => !busy && remove(menu)} disabled={busy} />
            </ButtonRow>
          </DialogBody>
        </Dialog>
      ) : null}
      {menu && confirm ? (
        <Dialog visible onDismiss={busy ? undefined : close} label={fill(tx.deleteTitle, { name: menu.name })} maxWidth={440}>
          <DialogBody title={fill(tx.deleteTitle, { name: menu.name })} subtitle={tx.deleteBody}>
            <Text aria-live="polite" style={styles.danger} {...dataSet({ calendarDeleteError: error ?? '' })}>{error ? tx.deleteErrors[error] : ''}</Text>
            <ButtonRow>
              <Button label={tx.cancel} tone="ghost" onPress={() => !busy && close()} disabled={busy} />
              {error && OFFER_REMOVE.includes(error) ? (
                <Button label={tx.removeFromApp} tone="danger" onPress={() => !busy && remove(menu)} disabled={busy} />
              ) : (
                <Button label={tx.deleteCalendar} tone="danger" onPress={() => !busy && deleteInGoogle(menu)} disabled={busy} />
              )}
            </ButtonRow>
          </DialogBody>
        </Dialog>
      ) : null}
    </View>
  );
}

const styles = StyleSheet.create({
  panel: { gap: 20 },
  section: { gap: 6 },
  listGap: { paddingTop: 6 },
  heading: { ...Typography.smallMed, color: TextColor.primary, fontWeight: '700' },
  count: { color: TextColor.secondary, fontWeight: '400' },
  caption: { ...Typography.caption, color: TextColor.secondary, fontWeight: '600' },
  loadText: { ...Typography.smallMed, color: TextColor.primary },
  bar: { height: 6, borderRadius: 3, backgroundColor: Surface.active, overflow: 'hidden' },
  barFill: { height: 6, borderRadius: 3 },
  danger: { ...Typography.small, color: Functional.danger },
  muted: { ...Typography.small, color: TextColor.secondary },
  hint: { ...Typography.caption, color: TextColor.secondary, paddingLeft: 10 },
  row: { flexDirection: 'row', alignItems: 'center', gap: 8, minHeight: 36, paddingHorizontal: 8, borderRadius: 8, borderWidth: StyleSheet.hairlineWidth, borderColor: Border.hairline, backgroundColor: Surface.card },
  rowTitle: { ...Typography.small, color: TextColor.primary, flex: 1 },
  xp: { ...Typography.caption, color: TextColor.secondary },
  dot: { width: 8, height: 8, borderRadius: 4 },
  small: { paddingHorizontal: 8, minHeight: 28, justifyContent: 'center', borderRadius: 6 },
  smallText: { ...Typography.caption, color: TextColor.secondary, fontWeight: '600' },
  icon: { width: 28, height: 28, alignItems: 'center', justifyContent: 'center', borderRadius: 6 },
  calToggle: { flex: 1, flexDirection: 'row', alignItems: 'center', gap: 8, minHeight: 32 },
  swatch: { width: 16, height: 16, borderRadius: 4, borderWidth: 1, alignItems: 'center', justifyContent: 'center' },
  form: { gap: 12 },
  tRow: { gap: 8, paddingBottom: 8, borderBottomWidth: StyleSheet.hairlineWidth, borderBottomColor: Border.hairline },
  tHead: { flexDirection: 'row', gap: 8, alignItems: 'flex-end' },
  grow: { flex: 1 },
});
