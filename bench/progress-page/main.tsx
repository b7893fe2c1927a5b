// Statistics and profile over the large profile: 50,000 ledger entries spread over two years, 10,000 tasks
// and 300 habits checked in every day for two years.
import { createRoot, type Root } from 'react-dom/client';
import { View } from 'react-native';
import { UiProvider } from '@/components';
import { applyThemeVariables, resolveTheme } from '@/theme';
import { installBackend } from '@/db/client';
import { addDaysKey, todayKey } from '@/rules';
import { initialData, useAppStore } from '@/store';
import { StatsScreen } from '@/screens/stats/StatsScreen';
import { ProfileScreen } from '@/screens/profile/ProfileScreen';

installBackend({ open: async () => {}, query: async () => ({ rows: [] }) });
const DAY = 86_400_000;
const now = Date.now();
const t0 = now - 730 * DAY;
const iso = (ms: number) => new Date(ms).toISOString();
const base = initialData();
const ids = base.spheres.map((s) => s.id);
const levels = ['trivial', 'easy', 'medium', 'hard', 'epic'];
const ledger = Array.from({ length: 50_000 }, (_, i) => {
  const at = iso(t0 + Math.floor((i * 730 * DAY) / 50_000));
  return { id: `e${i}`, occurredAt: at, updatedAt: at, sourceType: 'task', sourceId: `t${i % 10_000}`, xpDelta: 25, coinDelta: i % 7 === 0 ? -3 : 5, status: i % 11 === 0 ? 'held' : 'paid', sphereId: ids[i % ids.length] };
});
const tasks = Array.from({ length: 10_000 }, (_, i) => {
  const created = t0 + Math.floor((i * 730 * DAY) / 10_000);
  const done = i % 3 === 0;
  return {
    id: `t${i}`, title: `task ${i}`, kind: 'single', difficulty: levels[i % 5], xp: 25, status: done ? 'done' : 'open', subtasks: [], currentCount: 0, checkIns: [],
    createdAt: iso(created), updatedAt: iso(created), completedAt: done ? iso(created + 3600_000 * (i % 30)) : undefined,
    deadline: i % 2 ? iso(created + 86_400_000) : undefined, quality: done ? (['rough', 'ok', 'great'] as const)[i % 3] : undefined,
  };
});
const today = todayKey(4);
const days = Array.from({ length: 730 }, (_, d) => addDaysKey(today, d - 729));
const habits = Array.from({ length: 300 }, (_, i) => ({
  id: `h${i}`, title: `habit ${i}`, sphereId: ids[0], polarity: 'positive', cadence: { type: 'daily' }, xpPerCheckIn: 5, coinPenalty: 10,
  currentStreak: 730, bestStreak: 730, freezesLeft: 1, checkIns: days, isArchived: false, createdAt: iso(t0), updatedAt: iso(t0),
}));
const goals = Array.from({ length: 200 }, (_, i) => ({ id: `g${i}`, title: `goal ${i}`, primarySphereId: ids[i % ids.length], secondarySphereIds: [], difficulty: 'medium', bonusXp: 50, status: i % 4 ? 'active' : 'completed', progressMode: 'auto', createdAt: iso(t0), updatedAt: iso(t0) }));
useAppStore.setState({ ...base, ledger, tasks, habits, goals } as never);
useAppStore.setState({ init: async () => {} } as never);
try {
  applyThemeVariables(resolveTheme('light' as never, false) as never);
} catch {
  // Tokens carry their fallbacks.
}
let root: Root | null = null;
const w = window as unknown as { mount: (which: string) => void; unmount: () => void; __path?: string };
w.mount = (which) => {
  w.__path = `/${which}`;
  root = createRoot(document.getElementById('root')!);
  root.render(
    <UiProvider locale="en">
      <View style={{ flex: 1, height: '100vh' }}>{which === 'profile' ? <ProfileScreen /> : <StatsScreen />}</View>
    </UiProvider>,
  );
};
w.unmount = () => {
  root?.unmount();
  root = null;
};
