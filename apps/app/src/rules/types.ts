// Record types of the user data, in the camelCase keys of the table schema. A record read from the
// database also carries its sync columns; an absent optional field is NULL in the database.

export type Locale = 'en' | 'ru' | 'uk' | 'ro' | 'de' | 'fr' | 'es';
export const LOCALES: readonly Locale[] = ['en', 'ru', 'uk', 'ro', 'de', 'fr', 'es'];
export type LocaleTable<T> = Record<Locale, T>;

export type DayKey = string;
/** ISO-8601 UTC text with milliseconds, e.g. 2026-03-05T10:20:30.123Z. */
export type Timestamp = string;

export interface SyncColumns {
  updatedAt?: Timestamp;
  deletedAt?: Timestamp | null;
  syncedAt?: Timestamp | null;
  dirty?: boolean;
  userId?: string | null;
}

export type DifficultyLevel = 'trivial' | 'easy' | 'medium' | 'hard' | 'epic';
export type Quality = 'rough' | 'ok' | 'great';
export type ColorKey = 'career' | 'health' | 'finance' | 'relations' | 'growth' | 'rest';
export type ThemeChoice = 'system' | 'light' | 'dark' | 'tallowind' | 'amber' | 'cool' | 'violet';

export interface PauseRange {
  from: DayKey;
  /** Exclusive end; null while pause mode is on. */
  to: DayKey | null;
}

export interface EscrowSettings {
  enabled: boolean;
  payoutPercent: 50 | 70;
}

export interface Profile extends SyncColumns {
  id?: string;
  name: string;
  createdAt: Timestamp;
}

export interface Settings extends SyncColumns {
  id?: string;
  theme: ThemeChoice | string;
  penaltiesEnabled: boolean;
  penaltyDailyCap: number;
  hardcoreBalance: boolean;
  escrow: EscrowSettings;
  qualityPromptEnabled: boolean;
  pauseMode: boolean;
  pauseRanges: PauseRange[];
  dayStartHour: number;
  dailyNormWeight: number;
  questCount: { daily: number; weekly: number };
  /** Held in memory only: the settings table has no column for it. */
  uiScale: number;
}

export interface LifeSphere extends SyncColumns {
  id: string;
  name: string;
  colorKey: ColorKey;
  icon: string;
  description?: string;
  isArchived: boolean;
  order: number;
  createdAt: Timestamp;
}

export interface Calendar extends SyncColumns {
  id: string;
  name: string;
  colorKey: string;
  googleCalendarId: string;
  createdAt: Timestamp;
}

export type GoalStatus = 'active' | 'completed' | 'archived' | 'abandoned';
export type ProgressMode = 'auto' | 'manual';

export interface Goal extends SyncColumns {
  id: string;
  title: string;
  description?: string;
  primarySphereId: string;
  secondarySphereIds: string[];
  difficulty: DifficultyLevel;
  bonusXp: number;
  deadline?: Timestamp;
  status: GoalStatus;
  progressMode: ProgressMode;
  manualProgress?: number;
  completedAt?: Timestamp;
  createdAt: Timestamp;
}

export type PlanStatus = 'active' | 'completed' | 'archived';

export interface Plan extends SyncColumns {
  id: string;
  title: string;
  description?: string;
  goalId: string;
  deadline?: Timestamp;
  bonusXp: number;
  status: PlanStatus;
  createdAt: Timestamp;
}

export type StageStatus = 'pending' | 'active' | 'completed';
export type StageGating = 'sequential' | 'parallel';

export interface Stage extends SyncColumns {
  id: string;
  title: string;
  description?: string;
  planId: string;
  order: number;
  deadline?: Timestamp;
  bonusXp: number;
  status: StageStatus;
  gating: StageGating;
  createdAt: Timestamp;
}

export type TaskKind = 'single' | 'recurring' | 'streak';
export type TaskStatus = 'open' | 'done' | 'skipped' | 'archived';
export type TaskPriority = 'low' | 'normal' | 'high';
export type StreakMode = 'consecutive' | 'cumulative';

export interface InlineSubtask {
  title: string;
  done: boolean;
}

export interface Task extends SyncColumns {
  id: string;
  title: string;
  notes?: string;
  kind: TaskKind;
  stageId?: string;
  goalId?: string;
  sphereId?: string;
  parentTaskId?: string;
  difficulty: DifficultyLevel;
  xp: number;
  deadline?: Timestamp;
  scheduledStart?: Timestamp;
  estimatedMinutes?: number;
  priority?: TaskPriority;
  status: TaskStatus;
  completedAt?: Timestamp;
  actualMinutes?: number;
  quality?: Quality;
  /** Older inline checklist; hydration turns it into child tasks. */
  subtasks: InlineSubtask[];
  recurrenceRule?: string;
  lastOccurrenceAt?: Timestamp;
  targetCount?: number;
  windowStart?: string;
  windowEnd?: string;
  streakMode?: StreakMode;
  currentCount: number;
  /** Day keys in the order recorded. */
  checkIns: DayKey[];
  createdAt: Timestamp;
}

/** Weekday numbers run 0 = Monday … 6 = Sunday. */
export type Cadence =
  | { type: 'daily' }
  | { type: 'weekdays' }
  | { type: 'xPerWeek'; n: number }
  | { type: 'custom'; days: number[] };

export type HabitPolarity = 'positive' | 'negative';

export interface Habit extends SyncColumns {
  id: string;
  title: string;
  description?: string;
  sphereId: string;
  goalId?: string;
  polarity: HabitPolarity;
  cadence: Cadence;
  xpPerCheckIn: number;
  coinPenalty: number;
  currentStreak: number;
  bestStreak: number;
  freezesLeft: number;
  /** Sorted day keys, without repeats. */
  checkIns: DayKey[];
  isArchived: boolean;
  createdAt: Timestamp;
}

export type QuestScope = 'daily' | 'weekly';
export type QuestKind = 'closeTasks' | 'earnXp' | 'checkAllHabits' | 'noOverdueWeek' | 'custom';

export interface Quest extends SyncColumns {
  id: string;
  scope: QuestScope;
  title: string;
  kind: QuestKind;
  target: number;
  bonusXp: number;
  bonusCoins: number;
  status: 'active' | 'expired';
  /** Local wall-clock "YYYY-MM-DDTHH:00:00" without zone. */
  periodStart: string;
  periodEnd: string;
  rewardClaimed: boolean;
  createdAt: Timestamp;
}

export type RewardCategory = 'bonus' | 'recovery';

export interface Reward extends SyncColumns {
  id: string;
  title: string;
  category: RewardCategory;
  cost: number;
  icon: string;
  isRepeatable: boolean;
  timesRedeemed: number;
  createdAt: Timestamp;
}

export interface Redemption extends SyncColumns {
  id: string;
  rewardId: string;
  rewardTitle: string;
  category: RewardCategory;
  coinsSpent: number;
  xpEarned: number;
  occurredAt: Timestamp;
}

export type BlockType = 'task' | 'habit' | 'rest' | 'free';

export interface Block extends SyncColumns {
  id: string;
  start: Timestamp;
  end: Timestamp;
  type: BlockType;
  taskId?: string;
  habitId?: string;
  calendarId?: string;
  title?: string;
  isRecurring: boolean;
  recurrenceRule?: string;
  timeZone?: string;
  allDay?: boolean;
  seriesId?: string;
  originalStart?: Timestamp;
  googleEventId?: string;
  googleUpdatedAt?: Timestamp;
  importedFromGoogle?: boolean;
  xpAwardedFor?: string;
  createdAt: Timestamp;
}

export interface RoutineBlock {
  id: string;
  title: string;
  type: 'rest' | 'free';
  /** Minutes after local midnight; an end at or before the start ends on the next day. */
  startMinute: number;
  endMinute: number;
}

export interface Routine extends SyncColumns {
  id: string;
  title: string;
  blocks: RoutineBlock[];
  createdAt: Timestamp;
}

export type LedgerSourceType =
  | 'task'
  | 'stage'
  | 'plan'
  | 'goal'
  | 'habit'
  | 'quest'
  | 'reward'
  | 'rest'
  | 'penalty'
  | 'reversal'
  | 'escrow_release';

export type LedgerStatus = 'paid' | 'held';

export interface LedgerEntry extends SyncColumns {
  id: string;
  occurredAt: Timestamp;
  sourceType: LedgerSourceType;
  sourceId: string;
  xpDelta: number;
  coinDelta: number;
  status: LedgerStatus;
  releaseOf?: string;
  sphereId?: string;
  goalId?: string;
  note?: string;
  updatedAt: Timestamp;
}

export interface LedgerTotals {
  totalXp: number;
  totalCoinsEarned: number;
  coinsSpent: number;
  coinBalance: number;
  heldXp: number;
}

export type RankId = 'bronze' | 'silver' | 'gold' | 'platinum' | 'sapphire' | 'amethyst';

export interface Rank {
  id: RankId;
  minLevel: number;
  color: string;
}

export interface LevelInfo {
  level: number;
  xpIntoLevel: number;
  xpForNext: number;
  progressPercent: number;
  rank: Rank;
}

export interface ProgressSummary {
  percent: number;
  doneCount: number;
  totalCount: number;
  unit: string;
  source?: 'plan' | 'tasks' | 'manual' | 'none';
}
