// The goal page's sheets: edit the goal, add a stage, create a plan; and the list of stage names the
// plan sheet and the new-goal form share.
import { useEffect, useRef, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, TextInput, View } from 'react-native';
import {
  Dialog, FieldLabel, Icon, useThemeColors, useUi, Button,
} from '@/components';
import { t } from '@/i18n';
import { joinLabel } from '@/i18n';
import type { Goal } from '@/rules/types';
import { useCoachTarget } from '@/chrome/coach';
import { isRefusal, useAppStore } from '@/store';
import { TextColor, Typography } from '@/theme';
import { canSaveGoal, fieldsOfGoal, fieldStyles, GoalFields, goalFieldProblems, goalPatchOf, Problem, SheetButtons, type GoalFieldValues } from './GoalFields';
import { deadlineText, readBonus, stageNames, titleProblem } from './logic';
import { DETAIL_TEXT, FIELD_TEXT, STAGE_METHOD } from './texts';

export function EditGoalSheet({ goal, onClose, today, dayStartHour }: { goal: Goal; onClose: () => void; today: string; dayStartHour: number }) {
  const { locale } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const fx = t(FIELD_TEXT, locale);
  const spheres = useAppStore((s) => s.spheres);
  const [v, setV] = useState<GoalFieldValues>(() => fieldsOfGoal(goal, deadlineText(goal.deadline)));
  const [refused, setRefused] = useState(false);
  const titleCoach = useCoachTarget('goalEdit.title');
  const sphereCoach = useCoachTarget('goalEdit.sphere');
  const saveCoach = useCoachTarget('goalEdit.save');
  const problems = goalFieldProblems(v, today, dayStartHour, goal.deadline);
  const ok = canSaveGoal(problems);
  const save = () => {
    if (!ok) return;
    const r = useAppStore.getState().updateGoal(goal.id, goalPatchOf(v));
    if (isRefusal(r)) return setRefused(true);
    onClose();
  };
  return (
    <Dialog visible sheet onDismiss={onClose} maxWidth={440} maxHeight="90%" label={tx.editGoal}>
      <ScrollView contentContainerStyle={styles.sheet} keyboardShouldPersistTaps="handled">
        <Text role="heading" aria-level={2} style={styles.heading}>
          {tx.editGoal}
        </Text>
        <GoalFields value={v} onChange={(p) => setV((x) => ({ ...x, ...p }))} labels={tx} spheres={spheres} problems={problems} showAll titleCoach={titleCoach} sphereCoach={sphereCoach} autoFocus />
        {refused ? <Problem text={fx.refused} /> : null}
        <SheetButtons>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <View ref={saveCoach}>
            <Button label={tx.save} onPress={save} disabled={!ok} />
          </View>
        </SheetButtons>
      </ScrollView>
    </Dialog>
  );
}

export function NewStageSheet({ planId, onClose }: { planId: string; onClose: () => void }) {
  const { locale } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const fx = t(FIELD_TEXT, locale);
  const method = t(STAGE_METHOD, locale);
  const [name, setName] = useState('');
  const [bonus, setBonus] = useState('');
  const [refused, setRefused] = useState(false);
  const titleCoach = useCoachTarget('stageForm.title');
  const saveCoach = useCoachTarget('stageForm.save');
  const tp = titleProblem(name);
  const bp = readBonus(bonus);
  const ok = !tp && !bp.problem;
  const add = () => {
    if (!ok) return;
    const r = useAppStore.getState().addStage({ planId, title: name.trim(), bonusXp: bp.value > 0 ? bp.value : undefined });
    if (isRefusal(r)) return setRefused(true);
    onClose();
  };
  return (
    <Dialog visible sheet onDismiss={onClose} maxWidth={440} label={tx.newStage}>
      <View style={styles.sheet}>
        <Text role="heading" aria-level={2} style={styles.heading}>
          {tx.newStage}
        </Text>
        <View style={styles.group} ref={titleCoach}>
          <FieldLabel label={tx.name} required hint={method.hint} />
          <TextInput value={name} onChangeText={setName} placeholder={method.placeholder} placeholderTextColor={TextColor.muted} aria-label={tx.name} autoFocus onSubmitEditing={add} style={fieldStyles.input} />
          {tp === 'tooLong' ? <Problem text={fx.titleTooLong} /> : null}
        </View>
        <View style={styles.group}>
          <FieldLabel label={tx.bonusXp} optional hint={tx.bonusXpHint} help={'bonusXp'} />
          <TextInput value={bonus} onChangeText={setBonus} placeholder="0" placeholderTextColor={TextColor.muted} inputMode="numeric" aria-label={tx.bonusXp} onSubmitEditing={add} style={[fieldStyles.input, { width: 140 }]} />
          {bp.problem ? <Problem text={bp.problem === 'tooLarge' ? fx.bonusTooLarge : fx.bonusNotWhole} /> : null}
        </View>
        {refused ? <Problem text={fx.refused} /> : null}
        <SheetButtons>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <View ref={saveCoach}>
            <Button label={tx.add} onPress={add} disabled={!ok} />
          </View>
        </SheetButtons>
      </View>
    </Dialog>
  );
}

// The plan sheet's texts stay for the same goal's next opening until a plan is created; another goal's
// sheet starts empty, so a draft never becomes a plan of the wrong goal.
const planDrafts = new Map<string, { name: string; rows: string[] }>();
const EMPTY_PLAN = { name: '', rows: [''] };

export function NewPlanSheet({ goal, onClose, onCreated }: { goal: Goal; onClose: () => void; onCreated: () => void }) {
  const { locale } = useUi();
  const tx = t(DETAIL_TEXT, locale);
  const fx = t(FIELD_TEXT, locale);
  const method = t(STAGE_METHOD, locale);
  const [name, setName] = useState((planDrafts.get(goal.id) ?? EMPTY_PLAN).name);
  const [rows, setRows] = useState<string[]>((planDrafts.get(goal.id) ?? EMPTY_PLAN).rows);
  const [refused, setRefused] = useState(false);
  useEffect(() => {
    if (name || rows.some((r) => r)) planDrafts.set(goal.id, { name, rows });
    else planDrafts.delete(goal.id);
  }, [goal.id, name, rows]);
  const listCoach = useCoachTarget('stageForm.title');
  const saveCoach = useCoachTarget('stageForm.save');
  const defaultTitle = joinLabel(tx.plan, goal.title, locale);
  const long = titleProblem(name || 'x') === 'tooLong' || rows.some((r) => titleProblem(r || 'x') === 'tooLong');
  const create = () => {
    if (long) return;
    const r = useAppStore.getState().addPlan({ goalId: goal.id, title: name.trim() || defaultTitle, stageTitles: stageNames(rows) });
    if (isRefusal(r)) return setRefused(true);
    planDrafts.delete(goal.id);
    onClose();
    onCreated();
  };
  return (
    <Dialog visible sheet onDismiss={onClose} maxWidth={440} maxHeight="90%" label={tx.newPlan}>
      <ScrollView contentContainerStyle={styles.sheet} keyboardShouldPersistTaps="handled">
        <Text role="heading" aria-level={2} style={styles.heading}>
          {tx.newPlan}
        </Text>
        <View style={styles.group}>
          <FieldLabel label={tx.name} optional />
          <TextInput value={name} onChangeText={setName} placeholder={defaultTitle} placeholderTextColor={TextColor.muted} aria-label={tx.name} style={fieldStyles.input} />
        </View>
        <View style={styles.group} ref={listCoach}>
          <FieldLabel label={tx.stages} optional hint={method.hint} />
          <StageList rows={rows} onChange={setRows} stageWord={tx.stage} removeLabel={tx.deleteStage} firstPlaceholder={method.placeholder} />
        </View>
        {long ? <Problem text={fx.titleTooLong} /> : null}
        {refused ? <Problem text={fx.refused} /> : null}
        <SheetButtons>
          <Button label={tx.cancel} tone="ghost" onPress={onClose} />
          <View ref={saveCoach}>
            <Button label={tx.createPlan} onPress={create} disabled={long} />
          </View>
        </SheetButtons>
      </ScrollView>
    </Dialog>
  );
}

/** Numbered stage-name rows: Return in a filled last row adds a row, which takes the focus. */
export function StageList({ rows, onChange, stageWord, removeLabel, firstPlaceholder }: {
  rows: string[];
  onChange: (rows: string[]) => void;
  stageWord: string;
  removeLabel: string;
  firstPlaceholder: string;
}) {
  const { accent } = useThemeColors();
  const refs = useRef<(TextInput | null)[]>([]);
  const focusLast = useRef(false);
  useEffect(() => {
    if (!focusLast.current) return;
    focusLast.current = false;
    refs.current[rows.length - 1]?.focus();
  }, [rows.length]);
  const append = () => {
    focusLast.current = true;
    onChange([...rows, '']);
  };
  return (
    <View style={styles.rows}>
      {rows.map((text, i) => (
        <View key={i} style={styles.stageRow}>
          <Text style={styles.num}>{i + 1}</Text>
          <TextInput
            ref={(r) => {
              refs.current[i] = r;
            }}
            value={text}
            onChangeText={(v) => onChange(rows.map((x, j) => (j === i ? v : x)))}
            placeholder={i === 0 ? firstPlaceholder : stageWord}
            placeholderTextColor={TextColor.muted}
            aria-label={`${stageWord} ${i + 1}`}
            onSubmitEditing={() => i === rows.length - 1 && text.trim() && append()}
            blurOnSubmit={false}
            style={[fieldStyles.input, styles.flex]}
          />
          <Pressable role="button" aria-label={removeLabel} onPress={() => onChange(rows.length > 1 ? rows.filter((_, j) => j !== i) : [''])} style={styles.remove}>
            <Icon name="close" size={16} color={TextColor.secondary} />
          </Pressable>
        </View>
      ))}
      <Pressable role="button" onPress={append} style={styles.addRow}>
        <Icon name="add" size={18} color={accent.primary} />
        <Text style={[styles.addText, { color: accent.primary }]}>{stageWord}</Text>
      </Pressable>
    </View>
  );
}

const styles = StyleSheet.create({
  sheet: { padding: 24, gap: 16 },
  heading: { ...Typography.h2, color: TextColor.primary },
  group: { gap: 8 },
  rows: { gap: 8 },
  stageRow: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  num: { ...Typography.small, color: TextColor.secondary, width: 18, textAlign: 'right' },
  flex: { flex: 1 },
  remove: { width: 32, height: 32, alignItems: 'center', justifyContent: 'center', borderRadius: 16 },
  addRow: { flexDirection: 'row', alignItems: 'center', gap: 6, paddingVertical: 6, alignSelf: 'flex-start' },
  addText: { ...Typography.smallMed, fontWeight: '600' },
});
