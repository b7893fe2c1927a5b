// The app store: all user data in memory, changed only through its actions.
import { create } from 'zustand';
import type { AppActions, AppData, AppState, GetState, SetState } from './types';
import { createLedgerLoad } from './ledger-load';
import { SCHEMA_VERSION } from './types';
import { DEFAULT_SETTINGS, goalProgress, levelFromTotalXp, nowIso } from '@/rules';
import { memoLast, totalsOf } from './util';
import { getStoredLocale } from '@/platform/prefs';
import { presetSpheres, hydrate, init } from './hydrate';
import { taskActions, selectTaskSections, taskSectionsOn } from './tasks';
import { goalActions } from './goals';
import { profileActions } from './profile';
import { habitActions } from './habits';
import { rewardActions } from './rewards';
import { sphereActions } from './spheres';
import { blockActions } from './blocks';
import { questActions, selectQuestsWithProgress } from './quests';
import { transferActions } from './transfer';
import { W } from './db';
import { startStore } from './startup';

export function initialData(): AppData {
  const locale = getStoredLocale();
  return {
    schemaVersion: SCHEMA_VERSION,
    profile: { name: '', createdAt: nowIso() },
    settings: { ...DEFAULT_SETTINGS },
    locale,
    spheres: presetSpheres(locale),
    calendars: [], goals: [], plans: [], stages: [], tasks: [], habits: [], quests: [], rewards: [],
    redemptions: [], blocks: [], routines: [], ledger: [],
    ready: false,
    ledgerPending: false,
    restPaidXp: 0,
    pendingFirstSync: false,
    dbError: null,
    dbErrorDetail: null,
  };
}

export function createAppStore() {
  return create<AppState>()((set, get) => {
    const s: SetState = set;
    const g = get as GetState;
    const ledgerLoad = createLedgerLoad(g);
    const actions: AppActions = {
      hydrate: (options) => hydrate(g, s, ledgerLoad, options),
      init: () => init(g, s),
      afterLedger: (run) => run(),
      ...profileActions(g, s),
      ...sphereActions(g, s),
      ...goalActions(g, s),
      ...taskActions(g, s),
      ...habitActions(g, s),
      ...rewardActions(g, s),
      ...blockActions(g, s),
      ...questActions(g, s, W),
      ...transferActions(g, s),
    };
    return { ...initialData(), ...ledgerLoad.hold(actions) };
  });
}

export const useAppStore = createAppStore();

export { SCHEMA_VERSION };
// Selectors give the same object while their inputs are the same lists, so a screen may pass them
// to the store hook directly.
const levelFor = memoLast((ledger: AppData['ledger']) => levelFromTotalXp(totalsOf(ledger).totalXp));
export const selectLevel = (s: Pick<AppData, 'ledger'>) => levelFor(s.ledger);
export const selectCoinBalance = (s: Pick<AppData, 'ledger'>) => totalsOf(s.ledger).coinBalance;
/** Whether the goal or plan is still there to complete: the store answers one that is not with a zero bonus,
 *  which a screen cannot tell from a bonus of 0. */
export const selectCanComplete = (s: Pick<AppData, 'goals' | 'plans'>, kind: 'goals' | 'plans', id: string) =>
  (s[kind] as { id: string; status: string }[]).some((x) => x.id === id && x.status === 'active');
const progressByGoal = new Map<string, ReturnType<typeof progressMemo>>();
const progressMemo = () =>
  memoLast((goal: AppData['goals'][number] | undefined, plans: AppData['plans'], stages: AppData['stages'], tasks: AppData['tasks'], locale: string) =>
    goal ? goalProgress(goal, plans, stages, tasks, locale as AppData['locale']) : null);
export function selectGoalProgress(s: Pick<AppData, 'goals' | 'plans' | 'stages' | 'tasks' | 'locale'>, goalId: string) {
  let m = progressByGoal.get(goalId);
  if (!m) {
    if (progressByGoal.size > 500) progressByGoal.clear();
    m = progressMemo();
    progressByGoal.set(goalId, m);
  }
  return m(s.goals.find((x) => x.id === goalId), s.plans, s.stages, s.tasks, s.locale);
}
export { selectTaskSections, selectQuestsWithProgress, taskSectionsOn };
export { todayKey, dayKeyOf, weekStartKey, addDaysKey } from '@/rules';
export { questTitle, questTemplates } from './quests';
export { IMPORT_FAILURE_REASONS, lastImportFailure, lastImportRefusal, type ImportFailure, type ImportFailureReason } from './transfer';
export { IMPORT_MAX_CHARS, IMPORT_MAX_ROWS, IMPORT_TABLE_KEYS, pickImportData, checkImportData } from './import-validation';
export {
  CUSTOM_SPHERE_COLORS, canHideSphere, guardSpherePatch, nextSphereColor, pickableSpheres, planSphereMerges, sphereKey,
  sphereKeyTaken, sphereRewrites,
} from './sphere-identity';
export { isRefusal, onAnswer } from './types';
export type {
  Answer, AppActions, AppData, AppState, BlockInput, CalendarInput, CollectionKey, Collections, DeleteMode, GoalInput, HabitInput,
  ImportResult, Occurrence, OccurrenceScope, PlanInput, QuestWithProgress, RedeemResult, Refusal, RewardInput,
  RoutineBlockInput, SphereInput, StageCompletion, StageInput, StageReadiness, TaskCompletion, TaskInput, TaskSections,
} from './types';

// Loading the store in a page starts its hydration at once (not under the unit-test runner, whose
// component tests give the store a database of their own).
const underTest = (globalThis as { process?: { env?: Record<string, string | undefined> } }).process?.env?.VITEST;
if (typeof window !== 'undefined' && !underTest) void startStore(useAppStore);
