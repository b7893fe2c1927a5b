// The app store's state record, the results of its actions and its action table.
import type {
  Block,
  Calendar,
  Goal,
  Habit,
  LedgerEntry,
  LevelInfo,
  LifeSphere,
  Locale,
  Plan,
  Profile,
  Quest,
  Redemption,
  Reward,
  Routine,
  Settings,
  Stage,
  Task,
} from '@/rules/types';
import { LIST_TABLE_NAMES, type ListTableName, type RowOf } from '@/db/tables';

export type { Block, Calendar, Goal, Habit, LedgerEntry, LifeSphere, Locale, Plan, Profile, Quest, Redemption, Reward, Routine, Settings, Stage, Task };

export const SCHEMA_VERSION = 1;

/** The collections the store holds, by state key: the data tables it holds as lists. */
export type Collections = { [K in ListTableName]: RowOf<K>[] };
export type CollectionKey = ListTableName;

export const COLLECTION_KEYS: readonly CollectionKey[] = LIST_TABLE_NAMES;

export interface AppData extends Collections {
  schemaVersion: number;
  profile: Profile;
  settings: Settings;
  locale: Locale;
  ready: boolean;
  /** The ledger is still being read after the first screen: figures drawn from it are not known yet. */
  ledgerPending: boolean;
  restPaidXp: number;
  pendingFirstSync: boolean;
  dbError: string | null;
  dbErrorDetail: string | null;
}

/** Why an action refused: a referenced record is missing, or a value is out of its range. */
export type Refusal = 'not-found' | 'invalid';
export const isRefusal = (v: unknown): v is Refusal => v === 'not-found' || v === 'invalid';

export interface HydrateOptions {
  /** The ledger is read once the first screen has painted, and its readers wait for it. */
  deferLedger?: boolean;
  /** With `deferLedger`, a ledger of at most this many live entries is read with the other tables all the same. */
  smallLedger?: number;
}

export interface StageReadiness {
  stageReadyToComplete?: { stage: Stage; heldToRelease: number };
  planReadyToComplete?: Plan;
  goalReadyToComplete?: Goal;
}

export interface TaskCompletion extends StageReadiness {
  xpPaid: number;
  xpHeld: number;
  coinsPaid: number;
  levelBefore: number;
  levelAfter: number;
  leveledUp: boolean;
  streakJustCompleted: boolean;
}

export interface TaskSections {
  overdue: Task[];
  today: Task[];
  upcoming: Task[];
  noDate: Task[];
}

export interface StageCompletion {
  bonusXp: number;
  escrowReleased: number;
  levelAfter: number;
  planReadyToComplete?: Plan;
}

export interface RedeemResult {
  ok: boolean;
  reason?: 'not-found' | 'already-redeemed' | 'not-enough-coins';
  coinsSpent: number;
  xpEarned: number;
}

export type DeleteMode = 'unlink' | 'delete';
export type OccurrenceScope = 'this' | 'following' | 'all';
export interface Occurrence { seriesId: string; originalStart: string; start: string; end: string }
export interface RoutineBlockInput { id?: string; title: string; type: 'rest' | 'free'; startMinute: number; endMinute: number }
export type ImportResult = 'ok' | 'invalid' | 'write-failed' | 'rollback-failed';

export type QuestWithProgress = Quest & { current: number };

export type TaskInput = Partial<Omit<Task, 'id' | 'status' | 'createdAt' | 'updatedAt'>> & { title: string };
export type GoalInput = Partial<Omit<Goal, 'id' | 'status' | 'createdAt' | 'updatedAt'>> & {
  title: string;
  primarySphereId: string;
  createPlan?: boolean;
  planStages?: string[];
};
export interface PlanInput { goalId: string; title: string; description?: string; deadline?: string; bonusXp?: number; stageTitles?: string[] }
export interface StageInput { planId: string; title: string; deadline?: string; bonusXp?: number }
export type HabitInput = Partial<Omit<Habit, 'id' | 'createdAt' | 'updatedAt'>> & { title: string; sphereId: string };
export interface RewardInput { title: string; category: 'bonus' | 'recovery'; cost?: number; icon?: string; isRepeatable?: boolean }
export interface BlockInput {
  start: string; end: string; type: Block['type'];
  taskId?: string; habitId?: string; calendarId?: string; title?: string;
  isRecurring?: boolean; recurrenceRule?: string;
}
export interface SphereInput { name: string; colorKey: LifeSphere['colorKey']; icon?: string; description?: string }
export interface CalendarInput { name: string; colorKey: string; googleCalendarId: string }

/**
 * What an action that reads the ledger answers: at once, or, called in the first moments after start while
 * the ledger is still being read, the promise of the same answer (given once the ledger is in).
 */
export type Answer<T> = T | Promise<T>;

/** Hands an answer to `then`: in the same turn when it is there, else once it is. */
export function onAnswer<T, R>(answer: Answer<T>, then: (value: T) => R): Answer<R> {
  return answer instanceof Promise ? answer.then(then) : then(answer);
}

export type ReopenResult = { reversed: true } | { reversed: false; reason: 'late' | 'coins-spent' };

export interface AppActions {
  /** Reads the database into the store; `deferLedger` reads the ledger after the first screen has painted. */
  hydrate(options?: HydrateOptions): Promise<void>;
  init(): Promise<void>;
  /** Runs `run` now, or, while the ledger is still being read, right after the calls held meanwhile. */
  afterLedger(run: () => void): void;
  setProfileName(name: string): void;
  setLocale(locale: Locale): Promise<void>;
  updateSettings(patch: Partial<Settings>): Refusal | void;

  addSphere(input: SphereInput): LifeSphere | Refusal;
  updateSphere(id: string, patch: Partial<LifeSphere>): Refusal | void;

  addCalendar(input: CalendarInput): Calendar | Refusal;
  updateCalendar(id: string, patch: Partial<Calendar>): Refusal | void;
  deleteCalendar(id: string): void;

  addGoal(input: GoalInput): Goal | Refusal;
  updateGoal(id: string, patch: Partial<Goal>): Refusal | void;
  /** A goal that is missing or not active pays nothing: {bonusXp 0} at the current level. */
  completeGoal(id: string): Answer<{ bonusXp: number; levelAfter: number }>;
  archiveGoal(id: string): void;
  restoreGoal(id: string): Answer<void>;
  abandonGoal(id: string): void;
  deleteGoal(id: string, mode: DeleteMode): Answer<void>;

  addPlan(input: PlanInput): Plan | Refusal;
  updatePlan(id: string, patch: Partial<Plan>): Refusal | void;
  /** A plan that is missing or not active pays nothing: {bonusXp 0}. */
  completePlan(id: string): Answer<{ bonusXp: number }>;
  restorePlan(id: string): boolean;
  archivePlan(id: string): void;
  deletePlan(id: string, mode: DeleteMode): Answer<void>;

  addStage(input: StageInput): Stage | Refusal;
  updateStage(id: string, patch: Partial<Stage>): Refusal | void;
  completeStage(id: string): Answer<StageCompletion | null>;
  deleteStage(id: string, mode: DeleteMode): Answer<void>;

  addTask(input: TaskInput): Task | Refusal;
  updateTask(id: string, patch: Partial<Task>): Refusal | void;
  completeTask(id: string, quality?: Task['quality']): Answer<TaskCompletion | null>;
  /** `reason` says why a reopen kept the payout: past the 24-hour window, or its coins already spent. */
  reopenTask(id: string): Answer<ReopenResult | null>;
  deleteTask(id: string): void;
  checkInStreak(id: string): Answer<TaskCompletion | null>;

  addHabit(input: HabitInput): Habit | Refusal;
  updateHabit(id: string, patch: Partial<Habit>): Refusal | void;
  checkInHabit(id: string): Answer<{ xp: number; streak: number } | null>;
  /** Refused (and nothing changes) when the check-in's coins were already spent. */
  uncheckHabit(id: string, dayKey: string): Answer<{ ok: true } | { ok: false; reason: 'coins-spent' } | null>;
  slipHabit(id: string): Answer<{ coins: number; entryId?: string } | null>;
  undoSlip(entryId: string): Answer<boolean>;
  deleteHabit(id: string): void;

  addReward(input: RewardInput): Reward | Refusal;
  updateReward(id: string, patch: Partial<Reward>): Refusal | void;
  deleteReward(id: string): void;
  redeemReward(id: string): Answer<RedeemResult>;
  applyManualPenalty(coins: number, note?: string): Answer<{ applied: number }>;

  addBlock(input: BlockInput): Block | Refusal;
  updateBlock(id: string, patch: Partial<Block>): Refusal | void;
  deleteBlock(id: string): void;
  editOccurrence(occurrence: Occurrence, scope: OccurrenceScope, patch: { start?: string; end?: string; title?: string }): void;
  deleteOccurrence(occurrence: Occurrence, scope: OccurrenceScope): void;
  addRoutine(input: { title: string; blocks: RoutineBlockInput[] }): Routine | Refusal;
  deleteRoutine(id: string): void;
  applyRoutineToDay(routineId: string, dayKey: string): Block[];

  claimQuest(id: string): Answer<{ xp: number; coins: number } | null>;

  exportState(): string;
  importState(text: string): Promise<ImportResult>;
  resetAll(): Promise<boolean>;
}

export type AppState = AppData & AppActions;
export type LevelResult = LevelInfo;

export type SetState = (partial: Partial<AppState> | ((s: AppState) => Partial<AppState>)) => void;
export type GetState = () => AppState;
