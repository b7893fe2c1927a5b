// The checklist of a new user's first steps; gone for good once all are done or the user hides it.
import { memo, useEffect, useMemo, useState } from 'react';
import { Pressable, StyleSheet, Text, View } from 'react-native';
import { TourKeep } from '@/chrome/coach';
import { Card, Icon, useUi } from '@/components';
import { fill, t } from '@/i18n';
import { getFirstStepsCollapsed, getFirstStepsDismissed, setFirstStepsCollapsed, setFirstStepsDismissed } from '@/platform/prefs';
import { deriveFirstSteps, type FirstStepId } from '@/rules';
import type { AppHref } from '@/routes';
import { useAppStore, type AppState } from '@/store';
import { memoLast } from '@/store/util';
import { AccentColor, Functional, TextColor, Typography } from '@/theme';
import { startTour, STEPS, tourSections, type TourSection } from '@/tour';
import { TODAY_TEXT, type StepKey } from './texts';

const ROUTE: Record<FirstStepId, AppHref> = {
  goal: '/goals/new', stages: '/goals', taskDone: '/today', habit: '/habits', habitCheckIn: '/habits', reward: '/rewards', block: '/schedule',
};
const SECTION: Record<FirstStepId, TourSection> = {
  goal: 'goals', stages: 'goals', taskDone: 'today', habit: 'habits', habitCheckIn: 'habits', reward: 'rewards', block: 'schedule',
};
const TOUR_SECTIONS = tourSections(STEPS);
// Worked out again only when one of the lists it reads is replaced, not at every change of the store.
const marksOf = memoLast((goals: AppState['goals'], stages: AppState['stages'], tasks: AppState['tasks'], habits: AppState['habits'], rewards: AppState['rewards'], blocks: AppState['blocks']) =>
  deriveFirstSteps({ goals, stages, tasks, habits, rewards, blocks }).map((x) => (x.done ? '1' : '0')).join(''));
const FIRST_STEP_IDS: FirstStepId[] = deriveFirstSteps({ goals: [], stages: [], tasks: [], habits: [], rewards: [], blocks: [] }).map((x) => x.id);
const LABEL: Record<FirstStepId, StepKey> = {
  goal: 'stepGoal', stages: 'stepStages', taskDone: 'stepTaskDone', habit: 'stepHabit', habitCheckIn: 'stepHabitCheckIn', reward: 'stepReward', block: 'stepBlock',
};

const safe = (read: () => boolean) => {
  try {
    return read();
  } catch {
    return false;
  }
};
const write = (f: () => void) => {
  try {
    f();
  } catch {
    // The state on screen still changes.
  }
};

// Drawn again only when a store slice it reads changes, not with every render of Today.
export const FirstStepsCard = memo(function FirstStepsCard() {
  const { locale, navigate } = useUi();
  const tx = t(TODAY_TEXT, locale);
  // The steps' done marks as one string: a task completed or added draws the card again only when a mark turns.
  const marks = useAppStore((s) => marksOf(s.goals, s.stages, s.tasks, s.habits, s.rewards, s.blocks));
  const [dismissed, setDismissed] = useState(() => safe(getFirstStepsDismissed));
  const [collapsed, setCollapsed] = useState(() => safe(getFirstStepsCollapsed));
  const steps = useMemo(() => FIRST_STEP_IDS.map((id, i) => ({ id, done: marks[i] === '1' })), [marks]);
  const done = steps.filter((s) => s.done).length;
  const allDone = done === steps.length;
  useEffect(() => {
    if (allDone && !dismissed) {
      write(() => setFirstStepsDismissed(true));
      setDismissed(true);
    }
  }, [allDone, dismissed]);
  if (dismissed || allDone) return null;
  const toggle = () => {
    const next = !collapsed;
    setCollapsed(next);
    write(() => setFirstStepsCollapsed(next));
  };
  return (
    <Card style={styles.card}>
      <TourKeep />
      <Pressable role="button" aria-expanded={!collapsed} onPress={toggle} style={styles.header}>
        <Text style={styles.title}>{tx.firstSteps}</Text>
        <Text style={styles.count}>{fill(tx.progress, { done, total: steps.length })}</Text>
        <View style={!collapsed && styles.flipped} {...({ dataSet: { chevron: collapsed ? 'down' : 'up' } } as object)}>
          <Icon name="keyboard_arrow_down" size={18} color={TextColor.secondary} />
        </View>
      </Pressable>
      {collapsed ? null : (
        <View style={styles.rows}>
          {steps.map((s) => (
            <View key={s.id} style={styles.line}>
              <Pressable role="link" onPress={() => navigate(ROUTE[s.id])} style={styles.row} {...({ dataSet: { firstStep: s.id, done: String(s.done) } } as object)}>
                <View style={[styles.marker, s.done && { backgroundColor: Functional.success, borderColor: Functional.success }]}>
                  {s.done ? <Icon name="check" size={12} color="#fff" /> : null}
                </View>
                <Text style={[styles.label, s.done && styles.doneLabel]}>{tx[LABEL[s.id]]}</Text>
              </Pressable>
              {!s.done && TOUR_SECTIONS.includes(SECTION[s.id]) ? (
                <Pressable
                  role="button"
                  aria-label={`${tx.showMe}: ${tx[LABEL[s.id]]}`}
                  onPress={() => startTour(TOUR_SECTIONS, SECTION[s.id])}
                  style={styles.showMe}
                  {...({ dataSet: { showMe: s.id } } as object)}
                >
                  <Text style={styles.showMeText}>{tx.showMe}</Text>
                </Pressable>
              ) : null}
            </View>
          ))}
          <Pressable
            role="button"
            onPress={() => {
              write(() => setFirstStepsDismissed(true));
              setDismissed(true);
            }}
          >
            <Text style={[styles.hide, { color: TextColor.muted }]}>{tx.hideForGood}</Text>
          </Pressable>
        </View>
      )}
    </Card>
  );
});

const styles = StyleSheet.create({
  flipped: { transform: [{ rotate: '180deg' }] },
  card: { padding: 14, gap: 8 },
  header: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  title: { ...Typography.h3, color: TextColor.primary, flex: 1 },
  count: { ...Typography.small, color: TextColor.secondary },
  rows: { gap: 6 },
  line: { flexDirection: 'row', alignItems: 'center', gap: 8 },
  row: { flexDirection: 'row', alignItems: 'center', gap: 10, minHeight: 28, flex: 1 },
  showMe: { minHeight: 28, paddingHorizontal: 4, justifyContent: 'center' },
  showMeText: { ...Typography.smallMed, color: AccentColor },
  marker: { width: 18, height: 18, borderRadius: 9, borderWidth: 1.5, borderColor: TextColor.muted, alignItems: 'center', justifyContent: 'center' },
  label: { ...Typography.small, color: TextColor.primary, flex: 1 },
  doneLabel: { color: TextColor.muted, textDecorationLine: 'line-through' },
  hide: { ...Typography.caption, marginTop: 4 },
});
