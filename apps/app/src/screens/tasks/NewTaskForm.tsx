// The new-task form: everything stays in screen state until "Create task"; one addTask call then.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { useLocalSearchParams } from 'expo-router';
import { Backdrop, Button, ButtonRow, CheckList, DateField, DialogBody, DropdownLayer, FieldLabel, Icon, openGoalLink, openStageLink, SegmentedPills, SphereDot, useFocusTrap, useThemeColors, useUi } from '@/components';
import { fill, t } from '@/i18n';
import { NAME_TOO_LONG } from '@/i18n/names';
import { alignToRule, DIFFICULTY_LABELS, DIFFICULTY_LEVELS, DIFFICULTY_XP, formatDateShort, formatHm, STREAK_CHECKIN_XP, weekdayShort } from '@/rules';
import type { DifficultyLevel, Goal, Plan, Stage, Task, TaskKind, TaskPriority } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useOverlayClose } from '@/chrome/OverlaySlot';
import { useDevicePrefs } from '@/platform/prefs';
import { hasDom } from '@/platform/env';
import { isRefusal, useAppStore } from '@/store';
import { nameTooLong } from '@/store/validate';
import { Border, Difficulty, Functional, Scrim, Surface, TextColor, Typography } from '@/theme';
import { canSubmit, checkStep, formErrors, linkOptions, readTypedDateTime, ruleText, streakTargetValid, taskInputOf, touched, typedDateText, xpValue, type Repeat, type TaskForm } from './logic';
import { FORM_TEXT } from './texts';
import { useDismissOnOutside } from './useDismissOnOutside';
import { XpGuideHint } from './XpGuideHint';
import { webStyle } from '@/components/web';

const first = (v: string | string[] | undefined) => (Array.isArray(v) ? v[0] : v);

/** The link the form starts with, from its parameters. */
export function initialLink(p: { stage?: string; goal?: string; firstFor?: Goal; parent?: Task }, goals: Goal[], plans: Plan[], stages: Stage[]): string {
  const st = openStageLink(stages, plans, goals, p.stage);
  if (st) return st;
  const g = openGoalLink(goals, p.goal);
  if (g) return g;
  if (p.firstFor) {
    const planIds = new Set(plans.filter((x) => x.goalId === p.firstFor!.id).map((x) => x.id));
    const own = stages.filter((s) => planIds.has(s.planId));
    if (own.length) return `stage:${own.reduce((a, b) => (b.order < a.order ? b : a)).id}`;
    return `goal:${p.firstFor.id}`;
  }
  if (p.parent) return p.parent.stageId ? `stage:${p.parent.stageId}` : p.parent.goalId ? `goal:${p.parent.goalId}` : 'none';
  return 'none';
}

export function NewTaskForm() {
  const { locale, goBack, replace } = useUi();
  const { accent } = useThemeColors();
  const tx = t(FORM_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const params = useLocalSearchParams<Record<string, string | string[]>>();
  const goals = useAppStore((s) => s.goals);
  const plans = useAppStore((s) => s.plans);
  const stages = useAppStore((s) => s.stages);
  const spheres = useAppStore((s) => s.spheres);
  const dayStartHour = useAppStore((s) => s.settings.dayStartHour);
  const timeFormat = useDevicePrefs((s) => (s as { timeFormat: '24h' | '12h' }).timeFormat);
  const [ctx] = useState(() => {
    const s = useAppStore.getState();
    const parent = s.tasks.find((x) => x.id === first(params.parent));
    const firstFor = s.goals.find((g) => g.id === first(params.firstFor));
    return { parent, firstFor, link: initialLink({ stage: first(params.stage), goal: first(params.goal), firstFor, parent }, s.goals, s.plans, s.stages) };
  });
  const [f, setForm] = useState<TaskForm>(() => ({
    title: '', kind: 'single', link: ctx.link, sphereId: ctx.parent?.sphereId ?? null, difficulty: 'medium', xpText: '25', deadlineText: '',
    streakTargetText: '', streakMode: 'cumulative', repeat: 'daily', pickedDays: [false, false, false, false, false, false, false],
    monthlyDay: new Date().getDate(), startText: '', estimateText: '', priority: 'normal', notes: '',
  }));
  const set = (patch: Partial<TaskForm>) => setForm((x) => ({ ...x, ...patch }));
  const [xpByHand, setXpByHand] = useState(false);
  const [sphereByHand, setSphereByHand] = useState(false);
  const [advanced, setAdvanced] = useState(false);
  const [confirmed, setConfirmed] = useState<string[]>([]);
  const [dropdown, setDropdown] = useState<'link' | 'sphere' | null>(null);
  const [discard, setDiscard] = useState(false);
  const [showErrors, setShowErrors] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  const titleRef = useRef<TextInput>(null);
  useDismissOnOutside(dropdown !== null, 'data-task-dropdown', () => setDropdown(null));
  const titleCoach = useCoachTarget('taskForm.title');
  const diffCoach = useCoachTarget('taskForm.difficulty');
  const saveCoach = useCoachTarget('taskForm.save');
  const cancelCoach = useCoachTarget('taskForm.cancel');

  const options = useMemo(() => linkOptions(goals, plans, stages), [goals, plans, stages]);
  const errors = formErrors(f);
  const submittable = canSubmit(f);
  const names = t(DIFFICULTY_LABELS, locale);
  const rule = ruleText(f.repeat, f.pickedDays, f.monthlyDay);
  const leave = () => {
    if (!goBack()) replace(ctx.firstFor ? '/goals' : '/tasks');
  };
  const cancel = () => (touched(f) ? setDiscard(true) : leave());
  // Escape steps back one layer: an open drop-down, then the discard question, then the form itself.
  // The drop-down closes on the key's press; the overlay's close comes with its release.
  const dropdownAtEsc = useRef(false);
  const dropdownOpen = useRef(false);
  dropdownOpen.current = dropdown !== null;
  useEffect(() => {
    if (!hasDom) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') dropdownAtEsc.current = dropdownOpen.current;
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);
  useOverlayClose(() => {
    if (dropdownAtEsc.current) dropdownAtEsc.current = false;
    else if (discard) setDiscard(false);
    else cancel();
  });
  const submit = () => {
    if (!submittable) {
      if (!f.title.trim() || nameTooLong(f.title.trim())) titleRef.current?.focus();
      setShowErrors(true);
      return;
    }
    // A date typed but not readable keeps the form open on that field.
    if (errors.deadline || errors.start) {
      setShowErrors(true);
      if (errors.start) setAdvanced(true);
      return;
    }
    const r = useAppStore.getState().addTask(taskInputOf(f, ctx.parent?.id ?? null, useAppStore.getState().settings.dayStartHour));
    if (isRefusal(r)) {
      setRefusal(tx.refused);
      return;
    }
    leave();
  };
  const chooseLink = (value: string) => {
    setDropdown(null);
    const patch: Partial<TaskForm> = { link: value };
    if (!sphereByHand) {
      if (value === 'none') patch.sphereId = null;
      else if (value.startsWith('goal:')) patch.sphereId = goals.find((g) => g.id === value.slice(5))?.primarySphereId ?? null;
      else {
        const st = stages.find((s) => s.id === value.slice(6));
        const pl = plans.find((p) => p.id === st?.planId);
        patch.sphereId = goals.find((g) => g.id === pl?.goalId)?.primarySphereId ?? null;
      }
    }
    set(patch);
  };
  const chooseDifficulty = (d: DifficultyLevel) => set(xpByHand ? { difficulty: d } : { difficulty: d, xpText: String(DIFFICULTY_XP[d]) });

  const linkLabel = options.find((o) => o.value === f.link && o.type !== 'none')?.label;
  const sphere = spheres.find((s) => s.id === f.sphereId);
  const xp = xpValue(f.xpText);
  const step = checkStep({ linked: f.link !== 'none', difficulty: f.difficulty, hasWhen: !!(readTypedDateTime(f.deadlineText, dayStartHour) || readTypedDateTime(f.startText, dayStartHour, 'start')), confirmed });
  const stepText = (id: string) => (tx as Record<string, string>)[id];
  const firstOn = (() => {
    if (f.kind !== 'recurring') return null;
    const a = alignToRule(rule, { deadline: readTypedDateTime(f.deadlineText, dayStartHour) ?? undefined, scheduledStart: readTypedDateTime(f.startText, dayStartHour, 'start') ?? undefined }) as { deadline?: string; scheduledStart?: string };
    const at = a.deadline ?? a.scheduledStart;
    return at ? fill(tx.firstOn, { date: formatDateShort(at, locale) }) : null;
  })();
  const tomorrowNoon = () => {
    const d = new Date();
    d.setDate(d.getDate() + 1);
    d.setHours(12, 0, 0, 0);
    return typedDateText(d);
  };
  const headerTitle = ctx.parent ? tx.newSubtask : ctx.firstFor ? tx.firstStep : tx.newTask;
  const kinds: { key: TaskKind; label: string }[] = [
    { key: 'single', label: tx.kindSingle },
    { key: 'recurring', label: tx.kindRecurring },
    { key: 'streak', label: tx.kindStreak },
  ];

  return (
    <View style={styles.scrim} {...({ dataSet: { screen: 'task-form' } } as object)}>
      <Backdrop onPress={cancel} />
      <View style={[styles.card, isMobile && styles.cardMobile]} role="dialog" aria-modal aria-label={headerTitle}>
        <View style={styles.head}>
          <Text role="heading" aria-level={1} style={styles.title}>
            {headerTitle}
          </Text>
          <Pressable role="button" aria-label={tx.cancel} onPress={cancel} style={styles.close}>
            <Icon name="close" size={18} color={TextColor.secondary} />
          </Pressable>
        </View>
        <ScrollView style={styles.bodyScroll} contentContainerStyle={[styles.body, isMobile && { padding: 16 }]} keyboardShouldPersistTaps="handled">
          {ctx.firstFor ? <Text style={styles.para}>{fill(tx.firstStepIntro, { goal: ctx.firstFor.title })}</Text> : null}
          <View style={styles.group} ref={titleCoach}>
            <FieldLabel label={tx.titleLabel} required />
            <TextInput
              ref={titleRef}
              value={f.title}
              onChangeText={(title) => set({ title })}
              placeholder={tx.titlePlaceholder}
              placeholderTextColor={TextColor.muted}
              aria-label={tx.titleLabel}
              autoFocus
              onSubmitEditing={submit}
              style={styles.input}
            />
            {showErrors && !f.title.trim() ? <Text style={styles.error}>{tx.titleRequired}</Text> : null}
            {nameTooLong(f.title.trim()) ? <Text role="alert" style={styles.error}>{t(NAME_TOO_LONG, locale)}</Text> : null}
            <FieldLabel label={tx.typeLabel} help={'taskType'} />
            <SegmentedPills label={tx.typeLabel} options={kinds} value={f.kind} onChange={(kind) => set({ kind: kind as TaskKind })} />
            {f.kind === 'streak' ? (
              <View style={styles.sub}>
                <FieldLabel label={tx.streakTarget} required hint={tx.streakTargetHint} />
                <TextInput value={f.streakTargetText} onChangeText={(v) => set({ streakTargetText: v })} placeholder="20" inputMode="numeric" aria-label={tx.streakTarget} style={[styles.input, styles.short]} />
                <SegmentedPills options={[{ key: 'cumulative', label: tx.timesTotal }, { key: 'consecutive', label: tx.consecutive }]} value={f.streakMode} onChange={(m) => set({ streakMode: m as TaskForm['streakMode'] })} />
                {streakTargetValid(f.streakTargetText) ? (
                  <Text style={styles.caption}>{fill(tx.streakPreview, { target: parseInt(f.streakTargetText, 10), per: STREAK_CHECKIN_XP, xp })}</Text>
                ) : null}
              </View>
            ) : null}
            {f.kind === 'recurring' ? (
              <View style={styles.sub}>
                <FieldLabel label={tx.repeat} />
                <SegmentedPills
                  options={[{ key: 'daily', label: tx.daily }, { key: 'weekdays', label: tx.weekdaysOnly }, { key: 'custom', label: tx.pickDays }, { key: 'monthly', label: tx.monthly }]}
                  value={f.repeat}
                  onChange={(r) => set({ repeat: r as Repeat })}
                />
                {f.repeat === 'custom' ? (
                  <View style={styles.chips}>
                    {f.pickedDays.map((on, i) => (
                      <Chip key={i} label={weekdayShort(i, locale)} on={on} onPress={() => set({ pickedDays: f.pickedDays.map((x, j) => (j === i ? !x : x)) })} />
                    ))}
                  </View>
                ) : null}
                {f.repeat === 'monthly' ? (
                  <>
                    <View style={styles.chips}>
                      {[...Array.from({ length: 31 }, (_, i) => i + 1), 'last' as const].map((d) => (
                        <Chip key={d} label={d === 'last' ? tx.lastDay : String(d)} on={f.monthlyDay === d} onPress={() => set({ monthlyDay: d })} />
                      ))}
                    </View>
                    {typeof f.monthlyDay === 'number' && f.monthlyDay > 28 ? <Text style={styles.caption}>{tx.shortMonthsHint}</Text> : null}
                  </>
                ) : null}
                {firstOn ? <Text style={styles.caption}>{firstOn}</Text> : null}
              </View>
            ) : null}
          </View>

          <View style={styles.group}>
            <FieldLabel label={tx.link} optional />
            <DropLine label={linkLabel ?? tx.noLink} muted={!linkLabel} open={dropdown === 'link'} onPress={() => setDropdown((d) => (d === 'link' ? null : 'link'))} coach="taskForm.link" />
            {dropdown === 'link' ? (
              <DropdownLayer onClose={() => setDropdown(null)}>
                <View style={styles.menu} {...({ dataSet: { taskDropdown: 'link' } } as object)}>
                  {options.map((o, i) => {
                    const prev = options[i - 1];
                    const head = o.type === 'goal' && prev?.type !== 'goal' ? tx.goalsHeader : o.type === 'stage' && prev?.type !== 'stage' ? tx.stagesHeader : null;
                    return (
                      <View key={o.value}>
                        {head ? <Text style={styles.menuHead}>{head}</Text> : null}
                        <Pressable role="menuitem" onPress={() => chooseLink(o.value)} style={styles.menuItem}>
                          <Text style={[styles.menuText, f.link === o.value && styles.menuChosen]}>{o.type === 'none' ? tx.noLink : o.label}</Text>
                        </Pressable>
                      </View>
                    );
                  })}
                </View>
              </DropdownLayer>
            ) : null}
            <FieldLabel label={tx.sphere} optional />
            <DropLine
              label={sphere?.name ?? tx.fromGoal}
              muted={!sphere}
              dot={sphere ? <SphereDot sphereId={sphere.id} spheres={spheres} showLabel={false} /> : null}
              open={dropdown === 'sphere'}
              onPress={() => setDropdown((d) => (d === 'sphere' ? null : 'sphere'))}
              coach="taskForm.sphere"
            />
            {dropdown === 'sphere' ? (
              <DropdownLayer onClose={() => setDropdown(null)}>
                <View style={styles.menu} {...({ dataSet: { taskDropdown: 'sphere' } } as object)}>
                  <Pressable role="menuitem" onPress={() => (setDropdown(null), setSphereByHand(false), set({ sphereId: null }))} style={styles.menuItem}>
                    <Text style={[styles.menuText, !f.sphereId && styles.menuChosen]}>{tx.fromGoal}</Text>
                  </Pressable>
                  {spheres
                    .filter((s) => !s.isArchived)
                    .map((s) => (
                      <Pressable key={s.id} role="menuitem" onPress={() => (setDropdown(null), setSphereByHand(true), set({ sphereId: s.id }))} style={[styles.menuItem, styles.dotRow]}>
                        <SphereDot sphereId={s.id} spheres={spheres} showLabel={false} />
                        <Text style={[styles.menuText, f.sphereId === s.id && styles.menuChosen]}>{s.name}</Text>
                      </Pressable>
                    ))}
                </View>
              </DropdownLayer>
            ) : null}
          </View>

          <View style={styles.group} ref={diffCoach}>
            <FieldLabel label={tx.difficulty} help={'difficulty'} />
            <SegmentedPills label={tx.difficulty} options={DIFFICULTY_LEVELS.map((d) => ({ key: d, label: names[d], color: Difficulty[d] }))} value={f.difficulty} onChange={(d) => chooseDifficulty(d as DifficultyLevel)} />
            {f.difficulty === 'epic' ? <Text style={styles.caption}>{tx.epicHint}</Text> : null}
            <FieldLabel label="XP" optional xpGuide={<XpGuideHint />} hint={f.kind === 'streak' ? tx.xpHintStreak : xp === 0 ? tx.xpHintZero : tx.xpHintAuto} />
            <TextInput
              value={f.xpText}
              onChangeText={(v) => {
                setXpByHand(true);
                set({ xpText: v });
              }}
              inputMode="numeric"
              aria-label="XP"
              style={[styles.input, styles.short, { color: xp > 0 ? Functional.xpGold : TextColor.muted }]}
            />
          </View>

          <View style={styles.group}>
            <FieldLabel label={tx.deadline} optional />
            <DateField includeTime value={f.deadlineText} onChangeText={(v) => set({ deadlineText: v })} label={tx.deadline} />
            <View style={styles.chips}>
              <Chip label={tx.todayPlus2h} on={false} onPress={() => set({ deadlineText: typedDateText(new Date(Date.now() + 7_200_000)) })} />
              <Chip label={fill(tx.tomorrowNoon, { time: formatHm('12:00', timeFormat) })} on={false} onPress={() => set({ deadlineText: tomorrowNoon() })} />
            </View>
          </View>

          <Pressable role="button" aria-expanded={advanced} onPress={() => setAdvanced((a) => !a)} style={styles.advHead}>
            <View style={{ transform: [{ rotate: advanced ? '90deg' : '0deg' }] }}>
              <Icon name="chevron_right" size={18} color={TextColor.secondary} />
            </View>
            <Text style={styles.advText}>{tx.advanced}</Text>
            <View style={styles.rule} />
          </Pressable>
          {advanced ? (
            <View style={styles.group}>
              <FieldLabel label={tx.start} optional />
              <DateField includeTime value={f.startText} onChangeText={(v) => set({ startText: v })} label={tx.start} />
              <FieldLabel label={tx.timeEstimate} optional />
              <TextInput value={f.estimateText} onChangeText={(v) => set({ estimateText: v })} placeholder={tx.estimatePlaceholder} placeholderTextColor={TextColor.muted} aria-label={tx.timeEstimate} style={[styles.input, styles.short]} />
              <FieldLabel label={tx.priority} />
              <SegmentedPills
                options={[{ key: 'low', label: tx.low, color: TextColor.secondary }, { key: 'normal', label: tx.normal, color: accent.primary }, { key: 'high', label: tx.high, color: Functional.danger }]}
                value={f.priority}
                onChange={(p) => set({ priority: p as TaskPriority })}
              />
              <FieldLabel label={tx.notes} optional />
              <TextInput value={f.notes} onChangeText={(v) => set({ notes: v })} multiline aria-label={tx.notes} style={[styles.input, styles.notes]} />
            </View>
          ) : null}

          {f.kind === 'single' ? (
            <CheckList
              title={tx.stepCheck}
              verdict={step.tone === 'good' ? tx.verdictGood : step.tone === 'fair' ? tx.verdictFair : tx.verdictWeak}
              tone={step.tone}
              items={step.items.map((i) => ({ id: i.id, label: stepText(i.id), hint: stepText(`${i.id}Hint`), ok: i.ok, manual: i.manual }))}
              onToggle={(id: string) => setConfirmed((c) => (c.includes(id) ? c.filter((x) => x !== id) : [...c, id]))}
            />
          ) : null}
          {refusal ? <Text style={styles.error}>{refusal}</Text> : null}
        </ScrollView>
        <View style={styles.foot}>
          <View ref={cancelCoach}>
            <Button label={tx.cancel} tone="tint" onPress={cancel} />
          </View>
          <View ref={saveCoach}>
            <Button label={ctx.parent ? tx.createSubtask : tx.createTask} onPress={submit} disabled={!submittable} />
          </View>
        </View>
      </View>
      {discard ? <DiscardConfirm onKeep={() => setDiscard(false)} onDiscard={() => (setDiscard(false), leave())} /> : null}
    </View>
  );
}

function DiscardConfirm({ onKeep, onDiscard }: { onKeep: () => void; onDiscard: () => void }) {
  const { locale } = useUi();
  const tx = t(FORM_TEXT, locale);
  const trap = useFocusTrap(onKeep);
  return (
    <View style={[StyleSheet.absoluteFill, styles.scrim]}>
      <Pressable aria-hidden style={StyleSheet.absoluteFill} onPress={onKeep} focusable={false} tabIndex={-1} />
      <View ref={trap} style={[styles.card, { maxWidth: 360 }]} role="alertdialog" aria-modal aria-label={tx.discardTitle}>
        <DialogBody title={tx.discardTitle} subtitle={tx.discardSubtitle}>
          <ButtonRow>
            <Button label={tx.continueEditing} tone="ghost" onPress={onKeep} />
            <Button label={tx.discardConfirm} tone="danger" onPress={onDiscard} />
          </ButtonRow>
        </DialogBody>
      </View>
    </View>
  );
}

function Chip({ label, on, onPress }: { label: string; on: boolean; onPress: () => void }) {
  const { accent, tint } = useThemeColors();
  return (
    <Pressable role="button" aria-pressed={on} onPress={onPress} style={[styles.chip, on && { backgroundColor: tint }]}>
      <Text style={[styles.chipText, on && { color: accent.primary }]}>{label}</Text>
    </Pressable>
  );
}

function DropLine({ label, muted, dot, open, onPress, coach }: { label: string; muted: boolean; dot?: ReactNode; open: boolean; onPress: () => void; coach: string }) {
  const ref = useCoachTarget(coach);
  return (
    <Pressable ref={ref} role="button" aria-expanded={open} onPress={onPress} style={styles.input} {...({ dataSet: { taskDropdown: '' } } as object)}>
      <View style={[styles.dropRow, styles.dotRow]}>
        {dot}
        <Text style={[styles.menuText, { color: muted ? TextColor.muted : TextColor.primary, flex: 1 }]}>{label}</Text>
        <Icon name="unfold_more" size={16} color={TextColor.secondary} />
      </View>
    </Pressable>
  );
}

const styles = StyleSheet.create({
  scrim: webStyle({ position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: Scrim ?? 'rgba(0,0,0,0.4)', alignItems: 'center', justifyContent: 'center', zIndex: 100 }),
  card: { width: '100%', maxWidth: 560, maxHeight: '90%', backgroundColor: Surface.elevated, borderRadius: 16, borderWidth: 0.5, borderColor: Border.hover, overflow: 'hidden', margin: 24 },
  cardMobile: { maxHeight: '92%', marginTop: 64, alignSelf: 'center', margin: 16 },
  head: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 24, paddingTop: 20, paddingBottom: 8 },
  title: { ...Typography.h2, color: TextColor.primary },
  close: { width: 32, height: 32, borderRadius: 16, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.hover },
  bodyScroll: { flexShrink: 1 },
  body: { padding: 24, paddingTop: 8, gap: 20 },
  para: { ...Typography.body, color: TextColor.secondary },
  group: { gap: 8 },
  sub: { gap: 8, paddingLeft: 4 },
  input: webStyle({ ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 10, paddingHorizontal: 12, paddingVertical: 9, outlineStyle: 'none' }),
  short: { width: 120 },
  notes: { minHeight: 72 },
  caption: { ...Typography.caption, color: TextColor.secondary },
  error: { ...Typography.caption, color: Functional.danger },
  chips: { flexDirection: 'row', flexWrap: 'wrap', gap: 6 },
  chip: { paddingHorizontal: 10, paddingVertical: 5, borderRadius: 8, backgroundColor: Surface.hover },
  chipText: { ...Typography.smallMed, color: TextColor.secondary },
  menu: { backgroundColor: Surface.card, borderRadius: 10, borderWidth: 0.5, borderColor: Border.hover, paddingVertical: 4 },
  menuHead: { ...Typography.caption, color: TextColor.muted, paddingHorizontal: 12, paddingTop: 6 },
  menuItem: { paddingHorizontal: 12, paddingVertical: 8 },
  menuText: { ...Typography.small, color: TextColor.secondary },
  menuChosen: { color: TextColor.primary, fontWeight: '600' },
  dropRow: { flexDirection: 'row', alignItems: 'center' },
  dotRow: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  advHead: { flexDirection: 'row', alignItems: 'center', gap: 6 },
  advText: { ...Typography.smallMed, color: TextColor.secondary },
  rule: { flex: 1, height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline },
  foot: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, padding: 16, borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
});
