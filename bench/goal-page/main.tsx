// The goal page of one goal with 50 stages of 40 tasks each (2,000 tasks), escrow on. The first stage has
// one open task left, listed first, so completing it closes out the stage's tasks.
import { createRoot, type Root } from 'react-dom/client';
import { View } from 'react-native';
import { UiProvider } from '@/components';
import { applyThemeVariables, resolveTheme } from '@/theme';
import { installBackend } from '@/db/client';
import { initialData, useAppStore } from '@/store';
import { GoalDetailScreen } from '@/screens/goals/GoalDetailScreen';

// Writes land in a back end that keeps nothing: the figures are the screen's, not the database's.
installBackend({ open: async () => {}, query: async () => ({ rows: [] }) });
const STAGES = 50;
const PER = 40;
const t0 = Date.now() - 30 * 86_400_000;
const iso = (ms: number) => new Date(ms).toISOString();
const base = initialData();
const sphere = base.spheres[0].id;
const goal = { id: 'g1', title: 'Run a marathon under 4 h', primarySphereId: sphere, secondarySphereIds: [], difficulty: 'epic', bonusXp: 200, status: 'active', progressMode: 'auto', createdAt: iso(t0), updatedAt: iso(t0) };
const plan = { id: 'p1', title: 'Plan: Run a marathon under 4 h', goalId: 'g1', bonusXp: 0, status: 'active', createdAt: iso(t0), updatedAt: iso(t0) };
const stages = Array.from({ length: STAGES }, (_, i) => ({
  id: `s${i}`, title: `Stage ${i + 1}`, planId: 'p1', order: i, bonusXp: 20, status: i === 0 ? 'active' : 'pending', gating: i % 2 ? 'sequential' : 'parallel',
  createdAt: iso(t0), updatedAt: iso(t0),
}));
const tasks = stages.flatMap((s, i) =>
  Array.from({ length: PER }, (_, j) => {
    const done = i === 0 ? j > 0 : (i * PER + j) % 3 === 0;
    return {
      id: `t${i}-${j}`, title: `Task ${j + 1} of stage ${i + 1}`, kind: 'single', difficulty: 'easy', xp: 15, status: done ? 'done' : 'open',
      completedAt: done ? iso(t0 + j * 60_000) : undefined, stageId: s.id, subtasks: [], currentCount: 0, checkIns: [], createdAt: iso(t0 + j * 1000),
    };
  }),
);
const ledger = tasks.filter((x) => x.status === 'done').map((x, k) => ({
  id: `e${k}`, occurredAt: x.completedAt, updatedAt: x.completedAt, sourceType: 'task', sourceId: x.id, xpDelta: 7, coinDelta: 0, status: 'held', note: `stage:${x.stageId}`, goalId: 'g1',
}));
useAppStore.setState({
  ...base, goals: [goal], plans: [plan], stages, tasks, ledger,
  settings: { ...base.settings, qualityPromptEnabled: false, escrow: { enabled: true, payoutPercent: 50 } },
} as never);
useAppStore.setState({ init: async () => {} } as never);
try {
  applyThemeVariables(resolveTheme('light' as never, false) as never);
} catch {
  // Tokens carry their fallbacks.
}
let root: Root | null = null;
const w = window as unknown as { mountGoal: () => void; unmountGoal: () => void; resetFirstStage: () => void };
w.mountGoal = () => {
  root = createRoot(document.getElementById('root')!);
  root.render(
    <UiProvider locale="en">
      <View style={{ flex: 1, height: '100vh' }}>
        <GoalDetailScreen />
      </View>
    </UiProvider>,
  );
};
w.unmountGoal = () => {
  root?.unmount();
  root = null;
};
// Puts the first stage back to one open task left, outside any measured turn.
w.resetFirstStage = () => {
  const s = useAppStore.getState();
  useAppStore.setState({
    tasks: s.tasks.map((x) => (x.id === 't0-0' ? { ...x, status: 'open', completedAt: undefined } : x)),
    ledger: s.ledger.filter((e) => e.sourceId !== 't0-0'),
  } as never);
};
