// The fields a goal is made of, shared by the new-goal form and the goal page's edit sheet, and the
// readings that decide whether the goal may be saved.
import { useState, type ReactNode, type Ref } from 'react';
import { Pressable, StyleSheet, Text, TextInput, View } from 'react-native';
import { DeadlineField, FieldLabel, SegmentedPills, SpherePicker, useThemeColors, useUi } from '@/components';
import { t } from '@/i18n';
import { DIFFICULTY_LABELS, DIFFICULTY_LEVELS } from '@/rules';
import type { DifficultyLevel, Goal, LifeSphere } from '@/rules/types';
import type { GoalInput } from '@/store';
import { Border, Difficulty, Functional, Surface, TextColor, Typography } from '@/theme';
import { deadlineProblem, readBonus, readDeadline, titleProblem } from './logic';
import { FIELD_TEXT } from './texts';
import { webStyle } from '@/components/web';

export interface GoalFieldValues {
  title: string;
  description: string;
  primary: string;
  extra: string[];
  difficulty: DifficultyLevel;
  dated: boolean;
  deadlineText: string;
  bonusText: string;
}

export interface GoalFieldLabels {
  name: string; namePlaceholder?: string; description: string; descriptionPlaceholder: string; sphere: string; pickSphere: string;
  extraSpheres: string; difficulty: string; deadline: string; bonusXp: string; bonusXpHint: string; bonusHint?: string;
}

export function goalFieldProblems(v: GoalFieldValues, todayKey: string, dayStartHour: number, storedDeadline?: string | null) {
  return {
    title: titleProblem(v.title),
    deadline: deadlineProblem(v.dated, v.deadlineText, todayKey, dayStartHour, storedDeadline),
    bonus: readBonus(v.bonusText).problem,
    sphere: v.primary ? null : ('missing' as const),
  };
}
export const canSaveGoal = (p: ReturnType<typeof goalFieldProblems>) => !p.title && !p.deadline && !p.bonus && !p.sphere;

/** The goal's fields as the store takes them; cleared fields are given as none. */
export function goalPatchOf(v: GoalFieldValues): Pick<GoalInput, 'title' | 'description' | 'primarySphereId' | 'secondarySphereIds' | 'difficulty' | 'deadline' | 'bonusXp'> {
  const description = v.description.trim();
  return {
    title: v.title.trim(),
    description: description || undefined,
    primarySphereId: v.primary,
    secondarySphereIds: v.extra.filter((id) => id !== v.primary),
    difficulty: v.difficulty,
    deadline: (v.dated && readDeadline(v.deadlineText)) || undefined,
    bonusXp: readBonus(v.bonusText).value,
  };
}

export const fieldsOfGoal = (g: Goal, deadlineText: string): GoalFieldValues => ({
  title: g.title, description: g.description ?? '', primary: g.primarySphereId, extra: g.secondarySphereIds ?? [], difficulty: g.difficulty,
  dated: !!g.deadline, deadlineText, bonusText: String(g.bonusXp),
});

export function GoalFields({ value: v, onChange, labels, spheres, problems, showAll, titleCoach, deadlineCoach, sphereCoach, autoFocus, onDeadlineOpen }: {
  value: GoalFieldValues;
  onChange: (patch: Partial<GoalFieldValues>) => void;
  labels: GoalFieldLabels;
  spheres: readonly LifeSphere[];
  problems: ReturnType<typeof goalFieldProblems>;
  /** Show every problem, not only those of fields already typed in. */
  showAll: boolean;
  titleCoach?: Ref<View>;
  deadlineCoach?: Ref<View>;
  /** The sphere and the extra spheres. */
  sphereCoach?: Ref<View>;
  autoFocus?: boolean;
  onDeadlineOpen?: (open: boolean) => void;
}) {
  const { locale } = useUi();
  const { accent, tint } = useThemeColors();
  const fx = t(FIELD_TEXT, locale);
  const [sphereOpen, setSphereOpen] = useState(false);
  const [descHeight, setDescHeight] = useState(54);
  const live = spheres.filter((s) => !s.isArchived);
  const names = t(DIFFICULTY_LABELS, locale);
  const titleError = problems.title === 'tooLong' || (showAll && problems.title === 'empty') ? (problems.title === 'tooLong' ? fx.titleTooLong : fx.titleRequired) : null;
  const deadlineError = problems.deadline === 'past' ? fx.deadlinePast : problems.deadline === 'invalid' && (showAll || v.deadlineText.trim()) ? fx.deadlineInvalid : null;
  const bonusError = problems.bonus === 'notWhole' ? fx.bonusNotWhole : problems.bonus === 'tooLarge' ? fx.bonusTooLarge : null;

  return (
    <>
      <View style={styles.group} ref={titleCoach}>
        <FieldLabel label={labels.name} required />
        <TextInput
          value={v.title}
          onChangeText={(title) => onChange({ title })}
          placeholder={labels.namePlaceholder}
          placeholderTextColor={TextColor.muted}
          aria-label={labels.name}
          aria-invalid={!!titleError}
          autoFocus={autoFocus}
          style={[styles.input, titleError && styles.inputBad]}
        />
        {titleError ? <Problem text={titleError} /> : null}
        <FieldLabel label={labels.description} optional />
        <TextInput
          value={v.description}
          onChangeText={(description) => onChange({ description })}
          placeholder={labels.descriptionPlaceholder}
          placeholderTextColor={TextColor.muted}
          aria-label={labels.description}
          multiline
          onContentSizeChange={(e) => setDescHeight(Math.max(54, Math.ceil(e.nativeEvent.contentSize.height)))}
          style={[styles.input, { height: descHeight }]}
        />
      </View>
      <View ref={sphereCoach} style={[styles.group, sphereOpen && { zIndex: 30 }]}>
        <SpherePicker
          label={labels.sphere}
          spheres={live}
          selectedId={v.primary || null}
          onSelect={(id) => onChange({ primary: id, extra: v.extra.filter((x) => x !== id) })}
          open={sphereOpen}
          onOpenChange={setSphereOpen}
        />
        {!v.primary ? <Text style={styles.muted}>{labels.pickSphere}</Text> : null}
        {live.length > 1 ? (
          <>
            <FieldLabel label={labels.extraSpheres} optional />
            <View style={styles.chips}>
              {live
                .filter((s) => s.id !== v.primary)
                .map((s) => {
                  const on = v.extra.includes(s.id);
                  return (
                    <Pressable
                      key={s.id}
                      role="button"
                      aria-pressed={on}
                      onPress={() => onChange({ extra: on ? v.extra.filter((x) => x !== s.id) : [...v.extra, s.id] })}
                      style={[styles.chip, on && { backgroundColor: tint }]}
                    >
                      <Text style={[styles.chipText, on && { color: accent.primary }]}>{s.name}</Text>
                    </Pressable>
                  );
                })}
            </View>
          </>
        ) : null}
        <FieldLabel label={labels.difficulty} help={'difficulty'} />
        <SegmentedPills label={labels.difficulty} options={DIFFICULTY_LEVELS.map((d) => ({ key: d, label: names[d], color: Difficulty[d] }))} value={v.difficulty} onChange={(d) => onChange({ difficulty: d })} />
      </View>
      <View style={styles.sideBySide}>
        <View style={styles.cell} ref={deadlineCoach}>
          <FieldLabel label={labels.deadline} optional />
          <DeadlineField dated={v.dated} onDatedChange={(dated) => onChange({ dated })} value={v.deadlineText} onChangeText={(deadlineText) => onChange({ deadlineText })} onOpenChange={onDeadlineOpen} />
          {deadlineError ? <Problem text={deadlineError} /> : null}
        </View>
        <View style={styles.cell}>
          <FieldLabel label={labels.bonusXp} optional help={'bonusXp'} hint={labels.bonusXpHint} />
          <TextInput
            value={v.bonusText}
            onChangeText={(bonusText) => onChange({ bonusText })}
            placeholder="0"
            placeholderTextColor={TextColor.muted}
            inputMode="numeric"
            aria-label={labels.bonusXp}
            aria-invalid={!!bonusError}
            style={[styles.input, styles.short, bonusError && styles.inputBad]}
          />
          {bonusError ? <Problem text={bonusError} /> : null}
          {labels.bonusHint ? <Text style={styles.caption}>{labels.bonusHint}</Text> : null}
        </View>
      </View>
    </>
  );
}

export function Problem({ text }: { text: string }) {
  return (
    <Text role="alert" style={styles.error}>
      {text}
    </Text>
  );
}

export function SheetButtons({ children }: { children: ReactNode }) {
  return <View style={styles.buttons}>{children}</View>;
}

export const fieldStyles = StyleSheet.create({
  input: webStyle({ ...Typography.body, color: TextColor.primary, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover, borderRadius: 10, paddingHorizontal: 12, paddingVertical: 9, outlineStyle: 'none' }),
  group: { gap: 8 },
});

const styles = StyleSheet.create({
  group: { gap: 8 },
  sideBySide: { flexDirection: 'row', flexWrap: 'wrap', gap: 16 },
  cell: { flex: 1, minWidth: 200, gap: 8 },
  input: fieldStyles.input,
  inputBad: { borderColor: Functional.danger },
  short: { width: 140 },
  muted: { ...Typography.small, color: TextColor.muted },
  caption: { ...Typography.caption, color: TextColor.secondary },
  error: { ...Typography.caption, color: Functional.danger },
  chips: { flexDirection: 'row', flexWrap: 'wrap', gap: 6 },
  chip: { paddingHorizontal: 10, paddingVertical: 5, borderRadius: 8, backgroundColor: Surface.hover },
  chipText: { ...Typography.smallMed, color: TextColor.secondary },
  buttons: { flexDirection: 'row', justifyContent: 'flex-end', gap: 10, flexWrap: 'wrap' },
});
