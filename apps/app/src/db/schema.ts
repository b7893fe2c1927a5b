// The 21 tables as query-builder objects. Column names follow the SQL of schema/*.sql; record keys are
// the camelCase names, with `sort_order` read as `order`. Columns added by later steps are declared
// among the others: the builder always names its columns, so order does not matter.
import { isNull } from 'drizzle-orm';
import { index, integer, sqliteTable, text } from 'drizzle-orm/sqlite-core';

const bool = (name: string) => integer(name, { mode: 'boolean' });
const json = <T>(name: string) => text(name, { mode: 'json' }).$type<T>();

const syncColumns = () => ({
  updatedAt: text('updated_at').notNull(),
  deletedAt: text('deleted_at'),
  syncedAt: text('synced_at'),
  dirty: bool('dirty').notNull().default(true),
  userId: text('user_id'),
});

export const profile = sqliteTable('profile', {
  id: text('id').primaryKey().notNull(),
  name: text('name').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const settings = sqliteTable('settings', {
  id: text('id').primaryKey().notNull(),
  theme: text('theme').notNull(),
  penaltiesEnabled: bool('penalties_enabled').notNull(),
  penaltyDailyCap: integer('penalty_daily_cap').notNull(),
  hardcoreBalance: bool('hardcore_balance').notNull(),
  escrow: json<{ enabled: boolean; payoutPercent: number }>('escrow').notNull(),
  qualityPromptEnabled: bool('quality_prompt_enabled').notNull(),
  pauseMode: bool('pause_mode').notNull(),
  dayStartHour: integer('day_start_hour').notNull(),
  dailyNormWeight: integer('daily_norm_weight').notNull(),
  questCount: json<{ daily: number; weekly: number }>('quest_count').notNull(),
  pauseRanges: json<{ from: string; to: string | null }[]>('pause_ranges').notNull().default([]),
  ...syncColumns(),
});

export const spheres = sqliteTable('spheres', {
  id: text('id').primaryKey().notNull(),
  name: text('name').notNull(),
  colorKey: text('color_key').notNull(),
  icon: text('icon').notNull(),
  description: text('description'),
  isArchived: bool('is_archived').notNull(),
  order: integer('sort_order').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const calendars = sqliteTable('calendars', {
  id: text('id').primaryKey().notNull(),
  name: text('name').notNull(),
  colorKey: text('color_key').notNull(),
  googleCalendarId: text('google_calendar_id').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const goals = sqliteTable('goals', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  description: text('description'),
  primarySphereId: text('primary_sphere_id').notNull(),
  secondarySphereIds: json<string[]>('secondary_sphere_ids').notNull(),
  difficulty: text('difficulty').notNull(),
  bonusXp: integer('bonus_xp').notNull(),
  deadline: text('deadline'),
  status: text('status').notNull(),
  progressMode: text('progress_mode').notNull(),
  manualProgress: integer('manual_progress'),
  completedAt: text('completed_at'),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const plans = sqliteTable('plans', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  description: text('description'),
  goalId: text('goal_id').notNull(),
  deadline: text('deadline'),
  bonusXp: integer('bonus_xp').notNull(),
  status: text('status').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const stages = sqliteTable('stages', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  description: text('description'),
  planId: text('plan_id').notNull(),
  order: integer('sort_order').notNull(),
  deadline: text('deadline'),
  bonusXp: integer('bonus_xp').notNull(),
  status: text('status').notNull(),
  gating: text('gating').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const tasks = sqliteTable('tasks', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  notes: text('notes'),
  kind: text('kind').notNull(),
  stageId: text('stage_id'),
  goalId: text('goal_id'),
  sphereId: text('sphere_id'),
  parentTaskId: text('parent_task_id'),
  difficulty: text('difficulty').notNull(),
  xp: integer('xp').notNull(),
  deadline: text('deadline'),
  scheduledStart: text('scheduled_start'),
  estimatedMinutes: integer('estimated_minutes'),
  priority: text('priority'),
  status: text('status').notNull(),
  completedAt: text('completed_at'),
  actualMinutes: integer('actual_minutes'),
  quality: text('quality'),
  subtasks: json<{ title: string; done: boolean }[]>('subtasks').notNull(),
  recurrenceRule: text('recurrence_rule'),
  lastOccurrenceAt: text('last_occurrence_at'),
  targetCount: integer('target_count'),
  windowStart: text('window_start'),
  windowEnd: text('window_end'),
  streakMode: text('streak_mode'),
  currentCount: integer('current_count').notNull(),
  checkIns: json<string[]>('check_ins').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const habits = sqliteTable('habits', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  description: text('description'),
  sphereId: text('sphere_id').notNull(),
  goalId: text('goal_id'),
  polarity: text('polarity').notNull(),
  cadence: json<unknown>('cadence').notNull(),
  xpPerCheckIn: integer('xp_per_check_in').notNull(),
  coinPenalty: integer('coin_penalty').notNull(),
  currentStreak: integer('current_streak').notNull(),
  bestStreak: integer('best_streak').notNull(),
  freezesLeft: integer('freezes_left').notNull(),
  checkIns: json<string[]>('check_ins').notNull(),
  isArchived: bool('is_archived').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const quests = sqliteTable('quests', {
  id: text('id').primaryKey().notNull(),
  scope: text('scope').notNull(),
  title: text('title').notNull(),
  kind: text('kind').notNull(),
  target: integer('target').notNull(),
  bonusXp: integer('bonus_xp').notNull(),
  bonusCoins: integer('bonus_coins').notNull(),
  status: text('status').notNull(),
  periodStart: text('period_start').notNull(),
  periodEnd: text('period_end').notNull(),
  rewardClaimed: bool('reward_claimed').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const rewards = sqliteTable('rewards', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  category: text('category').notNull(),
  cost: integer('cost').notNull(),
  icon: text('icon').notNull(),
  isRepeatable: bool('is_repeatable').notNull(),
  timesRedeemed: integer('times_redeemed').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const redemptions = sqliteTable('redemptions', {
  id: text('id').primaryKey().notNull(),
  rewardId: text('reward_id').notNull(),
  rewardTitle: text('reward_title').notNull(),
  category: text('category').notNull(),
  coinsSpent: integer('coins_spent').notNull(),
  xpEarned: integer('xp_earned').notNull(),
  occurredAt: text('occurred_at').notNull(),
  ...syncColumns(),
});

export const blocks = sqliteTable('blocks', {
  id: text('id').primaryKey().notNull(),
  start: text('start').notNull(),
  end: text('end').notNull(),
  type: text('type').notNull(),
  taskId: text('task_id'),
  habitId: text('habit_id'),
  title: text('title'),
  isRecurring: bool('is_recurring').notNull(),
  recurrenceRule: text('recurrence_rule'),
  xpAwardedFor: text('xp_awarded_for'),
  googleEventId: text('google_event_id'),
  googleUpdatedAt: text('google_updated_at'),
  calendarId: text('calendar_id'),
  timeZone: text('time_zone'),
  allDay: bool('all_day'),
  seriesId: text('series_id'),
  originalStart: text('original_start'),
  importedFromGoogle: bool('imported_from_google'),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const routines = sqliteTable('routines', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  blocks: json<unknown[]>('blocks').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const ledger = sqliteTable(
  'ledger',
  {
    id: text('id').primaryKey().notNull(),
    occurredAt: text('occurred_at').notNull(),
    sourceType: text('source_type').notNull(),
    sourceId: text('source_id').notNull(),
    xpDelta: integer('xp_delta').notNull(),
    coinDelta: integer('coin_delta').notNull(),
    status: text('status').notNull(),
    releaseOf: text('release_of'),
    sphereId: text('sphere_id'),
    goalId: text('goal_id'),
    note: text('note'),
    ...syncColumns(),
  },
  // The live ledger is read in time order on every start: from this index, without a sort.
  (t) => [index('ledger_time_idx').on(t.occurredAt, t.id).where(isNull(t.deletedAt))],
);

export const googleLinks = sqliteTable('google_links', {
  id: text('id').primaryKey().notNull(),
  googleEmail: text('google_email').notNull(),
  client: text('client').notNull(),
  refreshToken: text('refresh_token').notNull(),
  createdAt: text('created_at').notNull(),
  ...syncColumns(),
});

export const syncState = sqliteTable('sync_state', {
  key: text('key').primaryKey().notNull(),
  value: text('value').notNull(),
});

export const agentState = sqliteTable('agent_state', {
  key: text('key').primaryKey().notNull(),
  value: text('value').notNull(),
});

export const agentConversations = sqliteTable('agent_conversations', {
  id: text('id').primaryKey().notNull(),
  title: text('title').notNull(),
  createdAt: text('created_at').notNull(),
  updatedAt: text('updated_at').notNull(),
});

export const agentMessages = sqliteTable(
  'agent_messages',
  {
    id: text('id').primaryKey().notNull(),
    conversationId: text('conversation_id').notNull(),
    role: text('role').notNull(),
    content: text('content'),
    toolCalls: text('tool_calls'),
    toolCallId: text('tool_call_id'),
    createdAt: text('created_at').notNull(),
  },
  (t) => [index('agent_messages_conversation_idx').on(t.conversationId, t.createdAt)],
);

export const googleCalendarState = sqliteTable('google_calendar_state', {
  key: text('key').primaryKey().notNull(),
  value: text('value').notNull(),
});
