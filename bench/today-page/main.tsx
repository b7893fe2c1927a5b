// ?screen=today|tasks: one screen over 10,000 tasks (a third done, deadlines from 30 days ago to a year ahead).
import { createRoot } from 'react-dom/client';
import { View } from 'react-native';
import { UiProvider } from '@/components';
import { applyThemeVariables, resolveTheme } from '@/theme';
import { installBackend } from '@/db/client';
import { initialData, useAppStore } from '@/store';
import { TodayScreen } from '@/screens/today/TodayScreen';
import { TaskListScreen } from '@/screens/tasks/TaskListScreen';

// Writes land in a back end that keeps nothing: the figures are the screen's, not the database's.
installBackend({ open: async () => {}, query: async () => ({ rows: [] }) });
const N = Number(new URLSearchParams(location.search).get('n') ?? 10_000);
const now = Date.now();
const t0 = now - 30 * 86_400_000;
const iso = (ms: number) => new Date(ms).toISOString();
const spheres = Array.from({ length: 6 }, (_, i) => ({ id: `s${i}`, name: `Area ${i}`, colorKey: 'health', icon: 'star', isArchived: false, order: i, createdAt: iso(t0) }));
const tasks = Array.from({ length: N }, (_, i) => ({
  id: `t${i}`, title: `task ${i}`, kind: 'single', difficulty: i % 2 ? 'easy' : 'trivial', xp: 15, status: i % 3 ? 'open' : 'done',
  completedAt: i % 3 ? undefined : iso(t0 + i * 3_150_000), sphereId: `s${i % 6}`, deadline: iso(t0 + i * 3_150_000), subtasks: [], currentCount: 0, checkIns: [], createdAt: iso(t0),
}));
useAppStore.setState({ ...initialData(), spheres, tasks, settings: { ...initialData().settings, qualityPromptEnabled: false } } as never);
// Start-up seeding writes to the database, which this page does not have.
useAppStore.setState({ init: async () => {} } as never);
// No database to write to: completion and reopening stay in memory.
try {
  applyThemeVariables(resolveTheme('light' as never, false) as never);
} catch {
  // Tokens carry their fallbacks.
}
const screen = new URLSearchParams(location.search).get('screen') ?? 'today';
createRoot(document.getElementById('root')!).render(
  <UiProvider locale="en">
    <View style={{ flex: 1, height: '100vh' }}>{screen === 'tasks' ? <TaskListScreen /> : <TodayScreen />}</View>
  </UiProvider>,
);
