// The habit form: the new-habit screen drawn over the page below, and the edit dialog of the habit page.
// Both share the fields and the readings of logic.ts; a field that keeps the habit from saving says why.
import { useState, type Ref } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import { Backdrop, Button, Dialog, FieldLabel, Icon, RevealView, SegmentedPills, spaceToggles, SpherePicker, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { NAME_TOO_LONG } from '@/i18n/names';
import { weekdayShort } from '@/rules';
import type { Habit, HabitPolarity } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { useCoachTarget } from '@/chrome/coach';
import { useOverlayClose } from '@/chrome/OverlaySlot';
import { isRefusal, pickableSpheres, useAppStore } from '@/store';
import { Border, Functional, Scrim, Surface, TextColor, Typography } from '@/theme';
import { DiscardQuestion } from '@/screens/shared/DiscardQuestion';
import {
  canSaveHabit, habitFormProblems, habitRecordOf, NEW_HABIT_VALUES, valuesOfHabit, type CadenceKind, type HabitFormProblems, type HabitFormValues,
} from './logic';
import { COMMON_TEXT, FORM_TEXT, type FormTexts } from './texts';
import { webStyle } from '@/components/web';

/** The sphere in effect: the chosen one, else the first that may be picked. */
function useSphereInEffect(chosen: string | null) {
  const spheres = useAppStore((s) => s.spheres);
  const offered = pickableSpheres(spheres, chosen);
  const inEffect = (chosen && offered.some((s) => s.id === chosen) ? chosen : offered[0]?.id) ?? null;
  return { offered, inEffect };
}

interface FieldsProps {
  v: HabitFormValues;
  set: (patch: Partial<HabitFormValues>) => void;
  tx: FormTexts;
  dialog: boolean;
  problems: HabitFormProblems;
  showAll: boolean;
  nameCoach?: Ref<View>;
  polarityCoach?: Ref<View>;
  cadenceCoach?: Ref<View>;
  sphereCoach?: Ref<View>;
  /** Enter in the name field. */
  onSubmit: () => void;
}

function HabitFields({ v, set, tx, dialog, problems, showAll, nameCoach, polarityCoach, cadenceCoach, sphereCoach, onSubmit }: FieldsProps) {
  const { locale } = useUi();
  const { accent, tint } = useThemeColors();
  const cx = t(COMMON_TEXT, locale);
  const [sphereOpen, setSphereOpen] = useState(false);
  const { offered, inEffect } = useSphereInEffect(v.sphereId);
  const positive = v.polarity === 'positive';
  const amountError = (p: HabitFormProblems['xp']) => (p === 'notWhole' ? tx.notWhole : p === 'tooLarge' ? tx.tooLarge : null);
  const xpError = amountError(problems.xp);
  const penaltyError = amountError(problems.penalty);
  const kinds: { key: CadenceKind; label: string }[] = [
    { key: 'daily', label: tx.everyDay }, { key: 'weekdays', label: tx.weekdaysPill }, { key: 'xperweek', label: tx.nPerWeek }, { key: 'custom', label: tx.customDays },
  ];
  return (
    <>
      <View style={styles.group} ref={nameCoach}>
        <FieldLabel label={tx.name} required />
        <TextInput
          value={v.name}
          onChangeText={(name) => set({ name })}
          placeholder={tx.namePlaceholder}
          placeholderTextColor={TextColor.muted}
          aria-label={tx.name}
          aria-invalid={(showAll && !!problems.name) || problems.name === 'tooLong'}
          autoFocus
          onSubmitEditing={onSubmit}
          style={[styles.input, ((showAll && problems.name) || problems.name === 'tooLong') && styles.inputBad]}
        />
        {problems.name === 'tooLong' ? <Problem text={t(NAME_TOO_LONG, locale)} /> : showAll && problems.name ? <Problem text={tx.nameRequired} /> : null}
        <FieldLabel label={tx.description} optional />
        <TextInput
          value={v.description}
          onChangeText={(description) => set({ description })}
          placeholder={tx.descriptionPlaceholder}
          placeholderTextColor={TextColor.muted}
          aria-label={tx.description}
          multiline
          style={[styles.input, styles.multi]}
        />
      </View>
      <View ref={sphereCoach} style={[styles.group, sphereOpen && { zIndex: 30 }]}>
        <SpherePicker label={tx.sphere} spheres={offered} selectedId={inEffect} onSelect={(sphereId) => set({ sphereId })} open={sphereOpen} onOpenChange={setSphereOpen} />
        {problems.sphere ? <Text style={styles.muted}>{tx.pickSphere}</Text> : null}
      </View>
      <View style={[styles.group, sphereOpen && { zIndex: 0 }]}>
        <View ref={polarityCoach} style={styles.group}>
          <FieldLabel label={dialog ? tx.polarity : tx.type} />
          <SegmentedPills<HabitPolarity>
            label={dialog ? tx.polarity : tx.type}
            options={[{ key: 'positive', label: cx.positive }, { key: 'negative', label: cx.negative }]}
            value={v.polarity}
            onChange={(polarity) => set({ polarity })}
          />
        </View>
        {positive ? (
          <View ref={cadenceCoach} style={styles.group}>
            <FieldLabel label={dialog ? tx.cadence : tx.howOften} />
            <SegmentedPills<CadenceKind> label={dialog ? tx.cadence : tx.howOften} options={kinds} value={v.kind} onChange={(kind) => set({ kind })} />
            {v.kind === 'xperweek' ? (
              <TextInput
                value={v.timesText}
                onChangeText={(timesText) => set({ timesText })}
                inputMode="numeric"
                aria-label={tx.nPerWeek}
                style={[styles.input, styles.short]}
              />
            ) : null}
            {v.kind === 'custom' ? (
              <>
                <View style={styles.days} role="group" aria-label={tx.customDays}>
                  {[0, 1, 2, 3, 4, 5, 6].map((d) => {
                    const on = v.days.includes(d);
                    const flip = () => set({ days: on ? v.days.filter((x) => x !== d) : [...v.days, d] });
                    return (
                      <Pressable
                        key={d}
                        role="checkbox"
                        aria-checked={on}
                        aria-label={weekdayShort(d, locale)}
                        onPress={flip}
                        {...spaceToggles(flip)}
                        style={[styles.day, on && { backgroundColor: tint, borderColor: accent.primary }]}
                      >
                        <Text style={[styles.dayText, on && { color: accent.primary }]}>{weekdayShort(d, locale)}</Text>
                      </Pressable>
                    );
                  })}
                </View>
                {problems.days ? <Problem text={tx.noDays} /> : null}
              </>
            ) : null}
          </View>
        ) : null}
        {positive ? (
          <View style={styles.group}>
            <FieldLabel label={tx.xp} optional hint={tx.xpHint} />
            <TextInput
              value={v.xpText}
              onChangeText={(xpText) => set({ xpText })}
              inputMode="numeric"
              aria-label={tx.xp}
              aria-invalid={!!xpError}
              style={[styles.input, styles.short, xpError && styles.inputBad]}
            />
            {xpError ? <Problem text={xpError} /> : null}
          </View>
        ) : (
          <View style={styles.group}>
            <FieldLabel label={tx.penalty} optional hint={tx.penaltyHint} />
            <TextInput
              value={v.penaltyText}
              onChangeText={(penaltyText) => set({ penaltyText })}
              inputMode="numeric"
              aria-label={tx.penalty}
              aria-invalid={!!penaltyError}
              style={[styles.input, styles.short, penaltyError && styles.inputBad]}
            />
            {penaltyError ? <Problem text={penaltyError} /> : null}
          </View>
        )}
      </View>
    </>
  );
}

function Problem({ text }: { text: string }) {
  return (
    <Text role="alert" style={styles.error}>
      {text}
    </Text>
  );
}

/** Form state with its problems; a save attempt while something is wrong shows every problem. */
function useHabitForm(start: () => HabitFormValues) {
  const [v, setV] = useState<HabitFormValues>(start);
  const [showAll, setShowAll] = useState(false);
  const { inEffect } = useSphereInEffect(v.sphereId);
  const problems = habitFormProblems(v, inEffect);
  const ok = canSaveHabit(problems);
  const set = (patch: Partial<HabitFormValues>) => setV((x) => ({ ...x, ...patch }));
  return { v, setV, set, showAll, setShowAll, problems, ok, inEffect };
}

export function NewHabitScreen() {
  const { locale, goBack, replace } = useUi();
  const tx = t(FORM_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const f = useHabitForm(() => NEW_HABIT_VALUES);
  const [discard, setDiscard] = useState(false);
  const nameCoach = useCoachTarget('habitForm.name');
  const polarityCoach = useCoachTarget('habitForm.polarity');
  const cadenceCoach = useCoachTarget('habitForm.cadence', f.v.polarity === 'positive');
  const saveCoach = useCoachTarget('habitForm.save');
  const leave = () => {
    if (!goBack()) replace('/habits');
  };
  const cancel = () => (f.v.name.trim() || f.v.description.trim() ? setDiscard(true) : leave());
  // Escape asks as Cancel does; with the question open it keeps editing.
  useOverlayClose(() => (discard ? setDiscard(false) : cancel()));
  const create = () => {
    if (!f.ok || !f.inEffect) return f.setShowAll(true);
    const r = useAppStore.getState().addHabit(habitRecordOf(f.v, f.inEffect));
    if (isRefusal(r)) return f.setShowAll(true);
    leave();
  };
  return (
    <View style={[styles.scrim, isMobile && styles.scrimMobile]} {...({ dataSet: { screen: 'habit-form' } } as object)}>
      <Backdrop onPress={cancel} />
      <RevealView fromScale={0.94} style={[styles.card, isMobile && { maxHeight: '92%' }]} {...({ role: 'dialog', 'aria-modal': true, 'aria-label': tx.newHabit } as object)}>
        <FormHead title={tx.newHabit} level={1} closeLabel={tx.cancel} onClose={cancel} />
        <ScrollView style={styles.bodyScroll} contentContainerStyle={[styles.body, isMobile && { padding: 16 }]} keyboardShouldPersistTaps="handled">
          <HabitFields v={f.v} set={f.set} tx={tx} dialog={false} problems={f.problems} showAll={f.showAll} nameCoach={nameCoach} polarityCoach={polarityCoach} cadenceCoach={cadenceCoach} onSubmit={create} />
        </ScrollView>
        <View style={styles.foot}>
          <Button label={tx.cancel} tone="tint" onPress={cancel} />
          <View ref={saveCoach}>
            <Button label={tx.create} onPress={create} disabled={!f.ok} />
          </View>
        </View>
      </RevealView>
      {discard ? (
        <DiscardQuestion
          title={tx.discardTitle}
          text={tx.discardText}
          keepLabel={tx.keepEditing}
          discardLabel={tx.discard}
          onKeep={() => setDiscard(false)}
          onDiscard={() => (setDiscard(false), leave())}
        />
      ) : null}
    </View>
  );
}

/** The form's title: the screen's own on its route (level 1), a dialog's over the habit's page (level 2). */
function FormHead({ title, level, closeLabel, onClose }: { title: string; level: 1 | 2; closeLabel: string; onClose: () => void }) {
  return (
    <View style={styles.head}>
      <Text role="heading" aria-level={level} style={styles.title}>
        {title}
      </Text>
      <Pressable role="button" aria-label={closeLabel} onPress={onClose} style={styles.close}>
        <Icon name="close" size={18} color={TextColor.secondary} />
      </Pressable>
    </View>
  );
}

export function HabitFormModal({ visible, initial, onClose }: { visible: boolean; initial?: Habit; onClose: () => void }) {
  if (!visible) return null;
  return <OpenHabitFormModal key={initial?.id ?? '__create__'} initial={initial} onClose={onClose} />;
}

// Keyed by what it edits: another habit (or hiding and showing again) loads the form afresh.
function OpenHabitFormModal({ initial, onClose }: { initial?: Habit; onClose: () => void }) {
  const { locale } = useUi();
  const tx = t(FORM_TEXT, locale);
  const f = useHabitForm(() => (initial ? valuesOfHabit(initial) : NEW_HABIT_VALUES));
  const nameCoach = useCoachTarget('habitEdit.name', !!initial);
  const sphereCoach = useCoachTarget('habitEdit.sphere', !!initial);
  const saveCoach = useCoachTarget('habitEdit.save', !!initial);
  const save = () => {
    if (!f.ok || !f.inEffect) return f.setShowAll(true);
    const s = useAppStore.getState();
    const record = habitRecordOf(f.v, f.inEffect);
    const r = initial ? s.updateHabit(initial.id, record) : s.addHabit(record);
    if (isRefusal(r)) return f.setShowAll(true);
    onClose();
  };
  return (
    <Dialog visible onDismiss={onClose} maxWidth={560} maxHeight="90%" sheet label={initial ? tx.editHabit : tx.newHabit}>
      <View {...({ dataSet: { screen: 'habit-edit' } } as object)} style={styles.dialogFill}>
        <FormHead title={initial ? tx.editHabit : tx.newHabit} level={2} closeLabel={tx.cancel} onClose={onClose} />
        <ScrollView style={styles.bodyScroll} contentContainerStyle={styles.body} keyboardShouldPersistTaps="handled">
          <HabitFields v={f.v} set={f.set} tx={tx} dialog problems={f.problems} showAll={f.showAll} nameCoach={nameCoach} sphereCoach={sphereCoach} onSubmit={save} />
        </ScrollView>
        <View style={styles.foot}>
          <Button label={tx.cancel} tone="tint" onPress={onClose} />
          <View ref={saveCoach}>
            <Button label={initial ? tx.save : tx.create} onPress={save} disabled={!f.ok} />
          </View>
        </View>
      </View>
    </Dialog>
  );
}

const styles = StyleSheet.create({
  scrim: webStyle({ position: 'absolute', top: 0, left: 0, right: 0, bottom: 0, backgroundColor: Scrim, alignItems: 'center', justifyContent: 'center', paddingHorizontal: 16, zIndex: 100 }),
  scrimMobile: { justifyContent: 'flex-start', paddingTop: 64 },
  card: { width: '100%', maxWidth: 560, maxHeight: '90%', backgroundColor: Surface.canvas, borderRadius: 16, borderWidth: 0.5, borderColor: Border.hover, overflow: 'hidden' },
  dialogFill: { flexShrink: 1, width: '100%' },
  head: { flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 20, paddingTop: 20, paddingBottom: 8 },
  title: { ...Typography.h2, color: TextColor.primary },
  close: { width: 32, height: 32, borderRadius: 16, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.hover },
  bodyScroll: { flexShrink: 1 },
  body: { padding: 20, paddingTop: 8, gap: 16 },
  group: { gap: 8 },
  input: webStyle({ ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 10, paddingHorizontal: 12, paddingVertical: 9, outlineStyle: 'none' }),
  inputBad: { borderColor: Functional.danger },
  multi: { minHeight: 54 },
  short: { width: 140 },
  muted: { ...Typography.small, color: TextColor.muted },
  error: { ...Typography.caption, color: Functional.danger },
  days: { flexDirection: 'row', flexWrap: 'wrap', gap: 6 },
  day: { minWidth: 44, height: 36, paddingHorizontal: 8, borderRadius: 8, borderWidth: 1, borderColor: Border.hover, alignItems: 'center', justifyContent: 'center', backgroundColor: Surface.card },
  dayText: { ...Typography.smallMed, color: TextColor.secondary },
  foot: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, padding: 16, borderTopWidth: StyleSheet.hairlineWidth, borderTopColor: Border.hairline },
});
