// Field checks for every record the store writes: shared by the actions (values from screens and
// from the assistant's tools) and by the import of a backup. A bad value is refused, never stored.
import type { CollectionKey } from './types';
import { MAX_RECURRENCE_TEXT } from '@/rules/block-recurrence';

export type Check = (v: unknown) => boolean;

export const MAX_XP = 1_000_000;
export const MAX_COINS = 1_000_000;
export const MAX_COUNT = 1_000_000;
const MAX_DELTA = 1_000_000_000;

export const isStr: Check = (v) => typeof v === 'string';
/** Longest name of anything the user names (a habit, reward, goal, plan, stage, task, life area, routine, block). */
export const MAX_NAME = 200;
export const nameTooLong = (v: unknown): boolean => typeof v === 'string' && v.length > MAX_NAME;
const isName: Check = (v) => typeof v === 'string' && !nameTooLong(v);
export const isBool: Check = (v) => typeof v === 'boolean';
export const int = (min: number, max: number): Check => (v) => typeof v === 'number' && Number.isInteger(v) && v >= min && v <= max;
export const oneOf = (...xs: string[]): Check => (v) => typeof v === 'string' && xs.includes(v);
// Digits at fixed places, read without slicing: a backup checks a few hundred thousand dates.
const digits = (v: string, at: number, n: number): number => {
  let out = 0;
  for (let i = at; i < at + n; i++) {
    const d = v.charCodeAt(i) - 48;
    if (d < 0 || d > 9) return -1;
    out = out * 10 + d;
  }
  return out;
};
const daysIn = (y: number, m: number) =>
  m === 2 ? (y % 4 === 0 && (y % 100 !== 0 || y % 400 === 0) ? 29 : 28) : m === 4 || m === 6 || m === 9 || m === 11 ? 30 : 31;
/** "YYYY-MM-DD" at the start of the text names a real calendar day (years before 100 do not count). */
const dayAt0 = (v: string): boolean => {
  if (v.charCodeAt(4) !== 45 || v.charCodeAt(7) !== 45) return false;
  const y = digits(v, 0, 4);
  const m = digits(v, 5, 2);
  const d = digits(v, 8, 2);
  return y >= 100 && m >= 1 && m <= 12 && d >= 1 && d <= daysIn(y, m);
};
// The form every stored time has ("2024-01-31T12:00:00.000Z"); anything else goes to Date.parse.
const isCanonicalTime = (v: string): boolean =>
  v.length === 24 && v.charCodeAt(10) === 84 && v.charCodeAt(13) === 58 && v.charCodeAt(16) === 58 && v.charCodeAt(19) === 46 &&
  v.charCodeAt(23) === 90 && dayAt0(v) && digits(v, 11, 2) >= 0 && digits(v, 11, 2) <= 23 && digits(v, 14, 2) >= 0 &&
  digits(v, 14, 2) <= 59 && digits(v, 17, 2) >= 0 && digits(v, 17, 2) <= 59 && digits(v, 20, 3) >= 0;
export const isTime: Check = (v) =>
  typeof v === 'string' && v.length >= 10 && v.length <= 40 && (isCanonicalTime(v) || Number.isFinite(Date.parse(v)));
export const isDayKey: Check = (v) => typeof v === 'string' && v.length === 10 && dayAt0(v);
const isLocalHour: Check = (v) => typeof v === 'string' && /^\d{4}-\d{2}-\d{2}T\d{2}:00:00$/.test(v) && isDayKey(v.slice(0, 10));
const isRule: Check = (v) => typeof v === 'string' && v.length <= MAX_RECURRENCE_TEXT;
const listOf = (c: Check): Check => (v) => Array.isArray(v) && v.every(c);
const isPlain = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v) && Object.getPrototypeOf(v) === Object.prototype;

export const isCadence: Check = (v) => {
  if (!isPlain(v)) return false;
  switch (v.type) {
    case 'daily':
    case 'weekdays':
      return true;
    case 'xPerWeek':
      return int(1, 7)(v.n);
    case 'custom':
      return Array.isArray(v.days) && v.days.length > 0 && v.days.every(int(0, 6)) && new Set(v.days).size === v.days.length;
    default:
      return false;
  }
};
const isSubtaskItem: Check = (v) => isPlain(v) && isStr(v.title) && isBool(v.done);
const isRoutineBlock: Check = (v) =>
  isPlain(v) && isStr(v.id) && isName(v.title) && oneOf('rest', 'free')(v.type) && int(0, 1439)(v.startMinute) && int(0, 1440)(v.endMinute);
const isPauseRange: Check = (v) => isPlain(v) && isDayKey(v.from) && (v.to === null || v.to === undefined || isDayKey(v.to));

const DIFFICULTY = oneOf('trivial', 'easy', 'medium', 'hard', 'epic');
export const COLOR_KEYS = ['career', 'health', 'finance', 'relations', 'growth', 'rest'];

/** A field: its check, and whether a whole row must carry it (NOT NULL without a default). */
interface Field { check: Check; required: boolean }
const req = (check: Check): Field => ({ check, required: true });
const opt = (check: Check): Field => ({ check: (v) => v === null || v === undefined || check(v), required: false });

const common = { id: req(isStr), createdAt: req(isTime) };

export const RECORD_FIELDS: Record<CollectionKey, Record<string, Field>> = {
  spheres: {
    ...common, name: req(isName), colorKey: req(oneOf(...COLOR_KEYS)), icon: req(isStr), description: opt(isStr),
    isArchived: req(isBool), order: req(int(0, MAX_COUNT)),
  },
  calendars: { ...common, name: req(isStr), colorKey: req(isStr), googleCalendarId: req(isStr) },
  goals: {
    ...common, title: req(isName), description: opt(isStr), primarySphereId: req(isStr), secondarySphereIds: req(listOf(isStr)),
    difficulty: req(DIFFICULTY), bonusXp: req(int(0, MAX_XP)), deadline: opt(isTime),
    status: req(oneOf('active', 'completed', 'archived', 'abandoned')), progressMode: req(oneOf('auto', 'manual')),
    manualProgress: opt(int(0, 100)), completedAt: opt(isTime),
  },
  plans: {
    ...common, title: req(isName), description: opt(isStr), goalId: req(isStr), deadline: opt(isTime), bonusXp: req(int(0, MAX_XP)),
    status: req(oneOf('active', 'completed', 'archived')),
  },
  stages: {
    ...common, title: req(isName), description: opt(isStr), planId: req(isStr), order: req(int(0, MAX_COUNT)), deadline: opt(isTime),
    bonusXp: req(int(0, MAX_XP)), status: req(oneOf('pending', 'active', 'completed')), gating: req(oneOf('sequential', 'parallel')),
  },
  tasks: {
    ...common, title: req(isName), notes: opt(isStr), kind: req(oneOf('single', 'recurring', 'streak')), stageId: opt(isStr),
    goalId: opt(isStr), sphereId: opt(isStr), parentTaskId: opt(isStr), difficulty: req(DIFFICULTY), xp: req(int(0, MAX_XP)),
    deadline: opt(isTime), scheduledStart: opt(isTime), estimatedMinutes: opt(int(0, 1440)), priority: opt(oneOf('low', 'normal', 'high')),
    status: req(oneOf('open', 'done', 'skipped', 'archived')), completedAt: opt(isTime), actualMinutes: opt(int(0, MAX_COUNT)),
    quality: opt(oneOf('rough', 'ok', 'great')), subtasks: req(listOf(isSubtaskItem)), recurrenceRule: opt(isStr),
    lastOccurrenceAt: opt(isTime), targetCount: opt(int(0, MAX_COUNT)), windowStart: opt(isStr), windowEnd: opt(isStr),
    streakMode: opt(oneOf('consecutive', 'cumulative')), currentCount: req(int(0, MAX_COUNT)), checkIns: req(listOf(isDayKey)),
  },
  habits: {
    ...common, title: req(isName), description: opt(isStr), sphereId: req(isStr), goalId: opt(isStr), polarity: req(oneOf('positive', 'negative')),
    cadence: req(isCadence), xpPerCheckIn: req(int(0, MAX_XP)), coinPenalty: req(int(0, MAX_COINS)), currentStreak: req(int(0, MAX_COUNT)),
    bestStreak: req(int(0, MAX_COUNT)), freezesLeft: req(int(0, 1)), checkIns: req(listOf(isDayKey)), isArchived: req(isBool),
  },
  quests: {
    ...common, scope: req(oneOf('daily', 'weekly')), title: req(isStr), kind: req(isStr), target: req(int(0, MAX_COUNT)),
    bonusXp: req(int(0, MAX_XP)), bonusCoins: req(int(0, MAX_COINS)), status: req(oneOf('active', 'expired')),
    periodStart: req(isLocalHour), periodEnd: req(isLocalHour), rewardClaimed: req(isBool),
  },
  rewards: {
    ...common, title: req(isName), category: req(oneOf('bonus', 'recovery')), cost: req(int(0, MAX_COINS)), icon: req(isStr),
    isRepeatable: req(isBool), timesRedeemed: req(int(0, MAX_DELTA)),
  },
  redemptions: {
    id: req(isStr), rewardId: req(isStr), rewardTitle: req(isStr), category: req(oneOf('bonus', 'recovery')),
    coinsSpent: req(int(0, MAX_COINS)), xpEarned: req(int(0, MAX_XP)), occurredAt: req(isTime),
  },
  blocks: {
    ...common, start: req(isTime), end: req(isTime), type: req(oneOf('task', 'habit', 'rest', 'free')), taskId: opt(isStr),
    habitId: opt(isStr), calendarId: opt(isStr), title: opt(isName), isRecurring: req(isBool), recurrenceRule: opt(isRule),
    timeZone: opt(isStr), allDay: opt(isBool), seriesId: opt(isStr), originalStart: opt(isTime), googleEventId: opt(isStr),
    googleUpdatedAt: opt(isTime), importedFromGoogle: opt(isBool), xpAwardedFor: opt(isStr),
  },
  routines: { ...common, title: req(isName), blocks: req(listOf(isRoutineBlock)) },
  ledger: {
    id: req(isStr), occurredAt: req(isTime),
    sourceType: req(oneOf('task', 'stage', 'plan', 'goal', 'habit', 'quest', 'reward', 'rest', 'penalty', 'reversal', 'escrow_release')),
    sourceId: req(isStr), xpDelta: req(int(-MAX_DELTA, MAX_DELTA)), coinDelta: req(int(-MAX_DELTA, MAX_DELTA)),
    status: req(oneOf('paid', 'held')), releaseOf: opt(isStr), sphereId: opt(isStr), goalId: opt(isStr), note: opt(isStr),
  },
};

const SYNC_FIELDS: Record<string, Field> = {
  updatedAt: opt(isTime), deletedAt: { check: (v) => v === null || v === undefined, required: false },
  syncedAt: opt(isTime), dirty: opt(isBool), userId: opt(isStr),
};

/** Why a field's value is refused; a text that is too long says so, with the limit. */
function badValue(key: string, v: unknown): string {
  if ((key === 'name' || key === 'title') && nameTooLong(v)) return `${key} is longer than ${MAX_NAME} characters`;
  if (key === 'recurrenceRule' && typeof v === 'string' && v.length > MAX_RECURRENCE_TEXT) return `${key} is longer than ${MAX_RECURRENCE_TEXT} characters`;
  return `${key} has a bad value`;
}

type FieldList = readonly (readonly [string, Field])[];
const fieldLists = new Map<CollectionKey, FieldList>();
const SYNC_LIST: FieldList = Object.entries(SYNC_FIELDS);

/** Why a whole record is unfit, or null when every field passes. */
export function recordProblem(table: CollectionKey, record: object): string | null {
  const row = record as Record<string, unknown>; // read by field name, never written
  let fields = fieldLists.get(table);
  if (!fields) fieldLists.set(table, (fields = Object.entries(RECORD_FIELDS[table])));
  for (let i = 0; i < fields.length; i++) {
    const [key, f] = fields[i];
    const v = row[key];
    if (f.required && (v === undefined || v === null)) return `${key} missing`;
    if (!f.check(v)) return badValue(key, v);
  }
  for (let i = 0; i < SYNC_LIST.length; i++) if (!SYNC_LIST[i][1].check(row[SYNC_LIST[i][0]])) return `${SYNC_LIST[i][0]} has a bad value`;
  if (table === 'blocks' && Date.parse(row.end as string) < Date.parse(row.start as string)) return 'end before start';
  return null;
}

// Sync columns belong to the persistence layer and the sync engine, never to a caller's patch.
const SYNC_ONLY = new Set(['deletedAt', 'syncedAt', 'dirty', 'userId']);

/** Checks the fields a patch sets; a required field may not be cleared. Unknown keys pass (they are not columns). */
export function patchProblem(table: CollectionKey, patch: object): string | null {
  const fields = RECORD_FIELDS[table];
  for (const [key, v] of Object.entries(patch)) {
    if (key === 'id' || key === 'createdAt' || SYNC_ONLY.has(key)) return `${key} cannot change`;
    const f = fields[key];
    if (!f) continue;
    if (v === undefined || v === null) {
      if (f.required) return `${key} cannot be cleared`;
      continue;
    }
    if (!f.check(v)) return badValue(key, v);
  }
  return null;
}

export const SETTINGS_CHECKS: Record<string, Check> = {
  theme: oneOf('system', 'light', 'dark', 'tallowind', 'amber', 'cool', 'violet'),
  penaltiesEnabled: isBool,
  penaltyDailyCap: int(0, MAX_COINS),
  hardcoreBalance: isBool,
  escrow: (v) => isPlain(v) && isBool(v.enabled) && (v.payoutPercent === 50 || v.payoutPercent === 70),
  qualityPromptEnabled: isBool,
  pauseMode: isBool,
  pauseRanges: listOf(isPauseRange),
  dayStartHour: int(0, 23),
  dailyNormWeight: int(1, 10_000),
  questCount: (v) => isPlain(v) && int(0, 100)(v.daily) && int(0, 100)(v.weekly),
  uiScale: (v) => typeof v === 'number' && Number.isFinite(v) && v >= 0.5 && v <= 3,
};

/** Only the settings' own fields, each with a sound value (unknown keys are refused too). */
export function settingsProblem(patch: Record<string, unknown>): string | null {
  for (const [k, v] of Object.entries(patch)) {
    const c = SETTINGS_CHECKS[k];
    if (!c) return `settings.${k} is not a setting`;
    if (!c(v)) return `settings.${k} has a bad value`;
  }
  return null;
}

export { isPlain };
