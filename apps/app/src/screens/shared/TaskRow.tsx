// A task row that renders again only when its own record changes: store records are replaced, never
// changed in place, so a completion repaints one row, not the whole list.
import { memo, useMemo, useRef, useState } from 'react';
import { View } from 'react-native';
import { Hairline, TaskCard, type TaskCardActions, type TaskCardProps } from '@/components';
import type { Task } from '@/rules/types';
import { useAppStore } from '@/store';
import { sameItems } from '@/store/util';
import { useCoachTarget } from '@/chrome/coach';
import { useTourStore } from '@/tour/store';

/** The card's own check-in for streak rows, read from the store at the time of the press. */
export const cardActions: TaskCardActions = {
  completeTask: (id, q) => useAppStore.getState().completeTask(id, q),
  reopenTask: (id) => useAppStore.getState().reopenTask(id),
  checkInStreak: (id) => useAppStore.getState().checkInStreak(id),
};

export const TaskRow = memo(function TaskRow({ task, spheres, todayKey, onToggle, divider, coach }: {
  task: Task;
  /** The tour target this row is while it shows the task the tour has captured. */
  coach?: string;
  spheres: TaskCardProps['spheres'];
  todayKey: string;
  onToggle: (t: Task) => void;
  divider: boolean;
}) {
  const captured = useTourStore((s) => !!coach && s.run?.ctx.taskId === task.id);
  const ref = useCoachTarget(coach, captured);
  // Pressed while the ledger is still being read: the box shows the press at once, and the
  // completion follows once the ledger is in (then the record's own status holds again).
  const [pressed, setPressed] = useState(false);
  const waiting = useAppStore((s) => pressed && s.ledgerPending);
  const toggle = () => {
    if (task.status === 'open' && useAppStore.getState().ledgerPending) setPressed(true);
    onToggle(task);
  };
  return (
    <View ref={ref}>
      {divider ? <Hairline /> : null}
      <TaskCard task={task} grouped spheres={spheres} todayKey={todayKey} onToggle={task.kind === 'streak' ? undefined : toggle} actions={cardActions} pressedDone={waiting} />
    </View>
  );
});

/**
 * The only tasks that can stay in a list as just completed: those completed since the screen mounted.
 * Handing the sticky rows these instead of every task keeps a completion's cost off the profile's size.
 */
export function useDoneSinceMount(tasks: readonly Task[]): Task[] {
  const since = useRef(new Date().toISOString()).current;
  const last = useRef<Task[]>([]);
  return useMemo(() => {
    const out = tasks.filter((t) => t.status === 'done' && (t.completedAt ?? '') >= since);
    // The same array while the same records are in it: the sticky lists below then keep theirs.
    if (sameItems(out, last.current)) return last.current;
    return (last.current = out);
  }, [tasks, since]);
}
