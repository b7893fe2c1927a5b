// Every top-level task grouped by when it is due, with a status segment and four filters.
// The rows are one windowed list, so ten thousand tasks scroll as smoothly as ten.
import { useCallback, useMemo, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View } from 'react-native';
import { DropdownLayer, EmptyState, FilterRow, Icon, SectionHeader, Segmented, SphereDot, useMenuKeys, useOnOpenedAgain, useStickyCompleted, useThemeColors, useUi, WindowedList } from '@/components';
import { t } from '@/i18n';
import { DIFFICULTY_LABELS, DIFFICULTY_LEVELS } from '@/rules';
import type { DifficultyLevel, Task, TaskPriority } from '@/rules/types';
import { useBreakpoint } from '@/chrome/breakpoint';
import { MOBILE_CONTENT_TOP, PageHeader, useScrollMemory, useTodayKey } from '@/chrome/screen';
import { taskSectionsOn, useAppStore, type TaskSections } from '@/store';
import { useTourCaptured } from '@/tour/store';
import { memoLast } from '@/store/util';
import { Border, ContentMaxWidth, Difficulty, Surface, TextColor, Typography } from '@/theme';
import { anyFilter, doneList, dueLists, stageGoalIndex, taskPasses, type TaskFilters } from './logic';
import { LIST_FLOW_TEXT } from '../shared/texts';
import { TaskRow, useDoneSinceMount } from '../shared/TaskRow';
import { useCompletionFlow } from '../shared/useCompletionFlow';
import { LIST_TEXT } from './texts';
import { useDismissOnOutside } from './useDismissOnOutside';

type Segment = 'all' | 'open' | 'done';
type Menu = 'sphere' | 'goal' | 'difficulty' | 'priority' | null;
type Row =
  | { type: 'header'; key: string; title: string; count: number; tone?: 'danger' }
  | { type: 'task'; key: string; task: Task; first: boolean; last: boolean };

const PRIORITIES: TaskPriority[] = ['low', 'normal', 'high'];
const NO_FILTERS: TaskFilters = {};
// Kept across mounts: coming back to the list with the same tasks and filters sorts nothing again.
const stageGoalOf = memoLast(stageGoalIndex);
const dueListsOf = memoLast((sections: TaskSections, filters: TaskFilters, stageGoal: Map<string, string>) =>
  dueLists(sections, (x) => taskPasses(x, filters, stageGoal)));
const doneListOf = memoLast((tasks: Task[], filters: TaskFilters, stageGoal: Map<string, string>) =>
  doneList(tasks, (x) => taskPasses(x, filters, stageGoal)));
const rowKey = (r: Row) => r.key;
// A section head with its margins, and a one-line card with its divider; rows are measured once drawn.
const rowHeight = (r: Row) => (r.type === 'header' ? 48 : 65);

export function TaskListScreen() {
  const { locale, navigate } = useUi();
  const tx = t(LIST_TEXT, locale);
  const { isMobile } = useBreakpoint();
  const scroll = useScrollMemory();
  const tasks = useAppStore((s) => s.tasks);
  const spheres = useAppStore((s) => s.spheres);
  const goals = useAppStore((s) => s.goals);
  const plans = useAppStore((s) => s.plans);
  const stages = useAppStore((s) => s.stages);
  const settings = useAppStore((s) => s.settings);
  const key = useTodayKey(settings.dayStartHour);
  const [segment, setSegment] = useState<Segment>('open');
  const [filters, setFilters] = useState<TaskFilters>(NO_FILTERS);
  const [menu, setMenu] = useState<Menu>(null);
  // Not stored: the list opens on the open tasks with no filter each time.
  useOnOpenedAgain(() => {
    setSegment('open');
    setFilters(NO_FILTERS);
    setMenu(null);
  });
  const closeMenu = useCallback(() => setMenu(null), []);
  const menuKeys = useMenuKeys();
  useDismissOnOutside(menu !== null, 'data-filter-pill', closeMenu);
  const flow = useCompletionFlow(LIST_FLOW_TEXT);

  const stageGoal = stageGoalOf(stages, plans);
  const sections = useMemo(() => taskSectionsOn(tasks, settings.dayStartHour, key), [tasks, settings.dayStartHour, key]);
  const lists = dueListsOf(sections, filters, stageGoal);
  const recent = useDoneSinceMount(tasks);
  const overdue = useStickyCompleted(lists.overdue, recent);
  const today = useStickyCompleted(lists.today, recent);
  const upcoming = useStickyCompleted(lists.upcoming, recent);
  const noDate = useStickyCompleted(lists.noDate, recent);
  const doneAll = doneListOf(tasks, filters, stageGoal);

  const rows = useMemo(() => {
    const out: Row[] = [];
    const add = (id: string, title: string, list: Task[], tone?: 'danger') => {
      if (list.length === 0) return;
      out.push({ type: 'header', key: `h:${id}`, title, count: list.length, tone });
      list.forEach((task, i) => out.push({ type: 'task', key: `${id}:${task.id}`, task, first: i === 0, last: i === list.length - 1 }));
    };
    if (segment === 'done') {
      add('done', tx.completedSection, doneAll);
      return out;
    }
    add('overdue', tx.overdueSection, overdue, 'danger');
    add('today', tx.todaySection, today);
    add('upcoming', tx.upcomingSection, upcoming);
    add('noDate', tx.noDateSection, noDate);
    if (segment === 'all') {
      const kept = new Set([...overdue, ...today, ...upcoming, ...noDate].map((x) => x.id));
      add('done', tx.completedSection, doneAll.filter((x) => !kept.has(x.id)));
    }
    return out;
  }, [segment, overdue, today, upcoming, noDate, doneAll, tx]);

  // The tour's task is drawn wherever it sits, so its row can register and be scrolled to.
  const tourTask = useTourCaptured('taskId');
  const keep = useMemo(() => rows.find((r) => r.type === 'task' && r.task.id === tourTask)?.key ?? null, [rows, tourTask]);

  const toggle = flow.toggle;
  const renderItem = useCallback(
    (item: Row) =>
      item.type === 'header' ? (
        <View style={styles.sectionHead}>
          <SectionHeader title={item.title} count={item.count} tone={item.tone} />
        </View>
      ) : (
        <View style={[styles.rowWrap, item.first && styles.firstRow, item.last && styles.lastRow]}>
          <TaskRow task={item.task} divider={!item.first} spheres={spheres} todayKey={key} onToggle={toggle} coach="tasks.row" />
        </View>
      ),
    [spheres, key, toggle],
  );

  const diffNames = t(DIFFICULTY_LABELS, locale);
  const prioName = (p: TaskPriority) => tx[p];
  const activeSpheres = spheres.filter((s) => !s.isArchived);
  const activeGoals = goals.filter((g) => g.status === 'active');
  const pill = (id: Exclude<Menu, null>, name: string, value: string | null, dot?: React.ReactNode) => (
    <FilterPill key={id} label={value ?? name} set={value !== null} dot={dot} open={menu === id} onPress={() => setMenu((m) => (m === id ? null : id))} />
  );
  const setF = (patch: TaskFilters) => {
    setFilters((f) => ({ ...f, ...patch }));
    setMenu(null);
  };
  const menuItems: { label: string; chosen: boolean; onPress: () => void; color?: string; sphereId?: string }[] =
    menu === 'sphere'
      ? [{ label: tx.allSpheres, chosen: !filters.sphereId, onPress: () => setF({ sphereId: null }) }, ...activeSpheres.map((s) => ({ label: s.name, sphereId: s.id, chosen: filters.sphereId === s.id, onPress: () => setF({ sphereId: s.id }) }))]
      : menu === 'goal'
        ? [{ label: tx.allGoals, chosen: !filters.goalId, onPress: () => setF({ goalId: null }) }, ...activeGoals.map((g) => ({ label: g.title, chosen: filters.goalId === g.id, onPress: () => setF({ goalId: g.id }) }))]
        : menu === 'difficulty'
          ? [{ label: tx.anyDifficulty, chosen: !filters.difficulty, onPress: () => setF({ difficulty: null }) }, ...DIFFICULTY_LEVELS.map((d) => ({ label: diffNames[d], color: Difficulty[d], chosen: filters.difficulty === d, onPress: () => setF({ difficulty: d as DifficultyLevel }) }))]
          : menu === 'priority'
            ? [{ label: tx.anyPriority, chosen: !filters.priority, onPress: () => setF({ priority: null }) }, ...PRIORITIES.map((p) => ({ label: prioName(p), chosen: filters.priority === p, onPress: () => setF({ priority: p }) }))]
            : [];

  const sphereSet = filters.sphereId ? spheres.find((s) => s.id === filters.sphereId) : undefined;
  const header = (
    <View style={styles.headerBlock}>
      <PageHeader title={tx.tasksTitle} action={{ label: tx.newTask, onPress: () => navigate('/tasks/new'), coach: 'tasks.new' }} />
      <View style={styles.filterBar}>
        <FilterRow style={styles.filters}>
          {pill('sphere', tx.sphere, sphereSet?.name ?? null, sphereSet ? <SphereDot sphereId={sphereSet.id} spheres={spheres} showLabel={false} /> : undefined)}
          {pill('goal', tx.goal, filters.goalId ? (goals.find((g) => g.id === filters.goalId)?.title ?? null) : null)}
          {pill('difficulty', tx.difficulty, filters.difficulty ? diffNames[filters.difficulty] : null, filters.difficulty ? <View style={[styles.dot, { backgroundColor: Difficulty[filters.difficulty] }]} /> : undefined)}
          {pill('priority', tx.priority, filters.priority ? prioName(filters.priority) : null)}
        </FilterRow>
        <Segmented items={[{ id: 'all', label: tx.all }, { id: 'open', label: tx.open }, { id: 'done', label: tx.done }]} value={segment} onChange={(v) => setSegment(v as Segment)} />
      </View>
      {menu ? (
        <DropdownLayer onClose={closeMenu}>
          <View ref={menuKeys} style={styles.menu} role="menu" {...({ dataSet: { filterPill: menu } } as object)}>
            {menuItems.map((m) => (
              <Pressable key={m.label + (m.sphereId ?? '')} role="menuitem" onPress={m.onPress} style={styles.menuItem}>
                {m.color ? <View style={[styles.dot, { backgroundColor: m.color }]} /> : null}
                {m.sphereId ? <SphereDot sphereId={m.sphereId} spheres={spheres} showLabel={false} /> : null}
                <Text style={[styles.menuText, m.chosen && styles.menuChosen]}>{m.label}</Text>
              </Pressable>
            ))}
          </View>
        </DropdownLayer>
      ) : null}
    </View>
  );

  let empty: React.ReactNode = null;
  if (tasks.length === 0) {
    empty = <EmptyState icon="inbox" title={tx.noTasksYet} subtitle={tx.noTasksYetSubtitle} actionLabel={tx.newTask} onAction={() => navigate('/tasks/new')} />;
  } else if (rows.length === 0) {
    const filtered = anyFilter(filters);
    empty = (
      <View style={styles.none}>
        <Text style={styles.noneText}>{segment === 'done' ? tx.noneDone : segment === 'open' ? tx.noneOpen : tx.noneFiltered}</Text>
        <Pressable role="button" onPress={() => (filtered ? setFilters({}) : navigate('/tasks/new'))}>
          <Text style={styles.noneAction}>{filtered ? tx.resetFilters : tx.newTask}</Text>
        </Pressable>
      </View>
    );
  }

  return (
    <View style={styles.fill} {...({ dataSet: { screen: 'tasks' } } as object)}>
      <ScrollView {...scroll} style={styles.fill} contentContainerStyle={[styles.content, isMobile && { paddingTop: MOBILE_CONTENT_TOP, paddingHorizontal: 16 }]}>
        {header}
        {rows.length ? <WindowedList items={rows} keyOf={rowKey} estimate={rowHeight} keep={keep} renderItem={renderItem} /> : empty}
      </ScrollView>
      {flow.overlays}
    </View>
  );
}

function FilterPill({ label, set, open, dot, onPress }: { label: string; set: boolean; open: boolean; dot?: React.ReactNode; onPress: () => void }) {
  const { accent, tint } = useThemeColors();
  return (
    <Pressable role="button" aria-expanded={open} onPress={onPress} style={[styles.pill, set && { backgroundColor: tint }]} {...({ dataSet: { filterPill: '' } } as object)}>
      {dot}
      <Text style={[styles.pillText, set && { color: accent.primary }]}>{label}</Text>
      <Icon name="keyboard_arrow_down" size={16} color={set ? accent.primary : TextColor.secondary} />
    </Pressable>
  );
}

const W = ContentMaxWidth + 72;
const styles = StyleSheet.create({
  fill: { flex: 1 },
  content: { padding: 24, paddingBottom: 48, width: '100%', maxWidth: W, alignSelf: 'center' },
  headerBlock: { gap: 16, marginBottom: 8, zIndex: 10 },
  filterBar: { flexDirection: 'row', flexWrap: 'wrap', justifyContent: 'space-between', alignItems: 'center', gap: 12 },
  // The pills wrap onto a second line on a narrow screen instead of running off its edge.
  filters: { flexShrink: 1, minWidth: 0 },
  pill: { flexDirection: 'row', alignItems: 'center', gap: 4, paddingHorizontal: 10, height: 32, borderRadius: 16, backgroundColor: Surface.card, borderWidth: 0.5, borderColor: Border.hover },
  pillText: { ...Typography.smallMed, color: TextColor.secondary },
  menu: { backgroundColor: Surface.elevated, borderRadius: 12, borderWidth: 0.5, borderColor: Border.hover, paddingVertical: 6, alignSelf: 'flex-start', minWidth: 220 },
  menuItem: { flexDirection: 'row', alignItems: 'center', gap: 8, paddingHorizontal: 14, paddingVertical: 8 },
  menuText: { ...Typography.small, color: TextColor.secondary },
  menuChosen: { color: TextColor.primary, fontWeight: '600' },
  dot: { width: 8, height: 8, borderRadius: 4 },
  sectionHead: { marginTop: 16, marginBottom: 8 },
  rowWrap: { backgroundColor: Surface.card, borderLeftWidth: 0.5, borderRightWidth: 0.5, borderColor: Border.hairline },
  firstRow: { borderTopLeftRadius: 12, borderTopRightRadius: 12, borderTopWidth: 0.5, overflow: 'hidden' },
  lastRow: { borderBottomLeftRadius: 12, borderBottomRightRadius: 12, borderBottomWidth: 0.5, overflow: 'hidden' },
  hairline: { height: StyleSheet.hairlineWidth, backgroundColor: Border.hairline, marginLeft: 52 },
  none: { alignItems: 'center', gap: 8, paddingVertical: 48 },
  noneText: { ...Typography.body, color: TextColor.secondary },
  noneAction: { ...Typography.bodyMed, color: TextColor.primary, textDecorationLine: 'underline' },
});
