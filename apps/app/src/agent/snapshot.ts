// A compact picture of the user's current state for the system message: bounded however large the
// data grows, everything else is fetched through the read tools.
import { addDaysKey, dayKeyOf, dayLoad, deviceZone, escrowOf, expandBlocks, isoAt, levelFromTotalXp, ledgerTotals, normalizeDayStartHour } from '@/rules';
import type { DayLoad } from '@/rules/rest';
import type { Block, Goal, Habit, LedgerEntry, Plan, Settings, Stage, Task } from '@/rules/types';
import type { QuestWithProgress } from '@/store/types';

export const SNAPSHOT_TASKS = 20;
export const SNAPSHOT_BLOCKS = 20;
export const SNAPSHOT_GOALS = 10;

export interface SnapshotInput {
  now: Date;
  locale: string;
  timeFormat: '24h' | '12h';
  settings: Settings;
  tasks: readonly Task[];
  goals: readonly Goal[];
  plans: readonly Plan[];
  stages: readonly Stage[];
  habits: readonly Habit[];
  blocks: readonly Block[];
  quests: readonly QuestWithProgress[];
  ledger: readonly LedgerEntry[];
}

export interface AgentSnapshot {
  dayKey: string;
  nowIso: string;
  nowLocal: string;
  timezone: string;
  utcOffsetMinutes: number;
  locale: string;
  timeFormat: '24h' | '12h';
  level: number;
  xp: number;
  coins: number;
  counts: { openTasks: number; activeGoals: number; habits: number; unclaimedQuests: number };
  todayTasks: { id: string; title: string; status: string; deadline?: string; scheduledStart?: string; estimatedMinutes?: number }[];
  todayBlocks: { id: string; start: string; end: string; type: string; title?: string }[];
  todayLoad: DayLoad;
  activeGoals: { id: string; title: string; deadline?: string; currentStage?: string }[];
  settings: { dayStartHour: number; dailyNormWeight: number; escrowEnabled: boolean; penaltiesEnabled: boolean };
}

const DAY_MS = 86_400_000;
const pad = (n: number) => String(n).padStart(2, '0');

function currentStage(goal: Goal, plans: readonly Plan[], stages: readonly Stage[]): string | undefined {
  const own = plans.filter((p) => p.goalId === goal.id && p.status !== 'archived');
  const plan = own.find((p) => p.status === 'active') ?? own[own.length - 1];
  if (!plan) return undefined;
  const active = stages
    .filter((s) => s.planId === plan.id)
    .sort((a, b) => a.order - b.order)
    .find((s) => s.status === 'active');
  return active?.title;
}

/** The day's window in milliseconds: from its start hour to the next day's. */
function dayWindow(dayKey: string, dayStartHour: number): [number, number] {
  return [Date.parse(isoAt(dayKey, dayStartHour, 0, dayStartHour)), Date.parse(isoAt(addDaysKey(dayKey, 1), dayStartHour, 0, dayStartHour))];
}

export function buildSnapshot(input: SnapshotInput): AgentSnapshot {
  const { now, settings } = input;
  const h = normalizeDayStartHour(settings.dayStartHour);
  const dayKey = dayKeyOf(now.getTime(), h);
  const [from, to] = dayWindow(dayKey, h);
  // A cheap test of the instant against the day's window with a day's margin comes first: the exact
  // logical-day test is slow enough to matter over ten thousand tasks.
  const onDay = (t: string | undefined) => {
    if (!t) return false;
    const ms = Date.parse(t);
    return ms >= from - DAY_MS && ms < to + DAY_MS && dayKeyOf(t, h) === dayKey;
  };

  const todayTasks: AgentSnapshot['todayTasks'] = [];
  let openTasks = 0;
  for (const t of input.tasks) {
    if (t.status !== 'open') continue;
    openTasks++;
    if (todayTasks.length >= SNAPSHOT_TASKS || !onDay(t.deadline ?? t.scheduledStart)) continue;
    const row: AgentSnapshot['todayTasks'][number] = { id: t.id, title: t.title, status: t.status };
    if (t.deadline) row.deadline = t.deadline;
    if (t.scheduledStart) row.scheduledStart = t.scheduledStart;
    if (t.estimatedMinutes != null) row.estimatedMinutes = t.estimatedMinutes;
    todayTasks.push(row);
  }

  // Repeating blocks count through their occurrences on the day, not the series' first start.
  const candidates = input.blocks.filter((b) => b.isRecurring || b.seriesId || onDay(b.start));
  const dayBlocks = expandBlocks(candidates, from, to).filter((b) => onDay(b.start));
  const todayBlocks = dayBlocks.slice(0, SNAPSHOT_BLOCKS).map((b) => {
    const row: AgentSnapshot['todayBlocks'][number] = { id: b.id, start: b.start, end: b.end, type: b.type };
    if (b.title) row.title = b.title;
    return row;
  });

  const active = input.goals.filter((g) => g.status === 'active');
  const activeGoals = active.slice(0, SNAPSHOT_GOALS).map((g) => {
    const row: AgentSnapshot['activeGoals'][number] = { id: g.id, title: g.title };
    if (g.deadline) row.deadline = g.deadline;
    const stage = currentStage(g, input.plans, input.stages);
    if (stage !== undefined) row.currentStage = stage;
    return row;
  });

  const totals = ledgerTotals(input.ledger);
  const offset = -now.getTimezoneOffset();
  return {
    dayKey,
    nowIso: now.toISOString(),
    nowLocal: `${pad(now.getHours())}:${pad(now.getMinutes())}`,
    timezone: deviceZone(),
    utcOffsetMinutes: offset === 0 ? 0 : offset,
    locale: input.locale,
    timeFormat: input.timeFormat,
    level: levelFromTotalXp(totals.totalXp).level,
    xp: totals.totalXp,
    coins: totals.coinBalance,
    counts: {
      openTasks,
      activeGoals: active.length,
      habits: input.habits.filter((x) => !x.isArchived).length,
      // The quests come with their derived status, as `list_quests` shows them: a finished one is "done".
      unclaimedQuests: input.quests.filter((q) => (q.status as string) === 'done' && !q.rewardClaimed).length,
    },
    todayTasks,
    todayBlocks,
    todayLoad: dayLoad(dayKey, input.tasks, dayBlocks, settings.dailyNormWeight, h),
    activeGoals,
    settings: {
      dayStartHour: h,
      dailyNormWeight: settings.dailyNormWeight,
      escrowEnabled: escrowOf(settings).enabled,
      penaltiesEnabled: settings.penaltiesEnabled,
    },
  };
}
