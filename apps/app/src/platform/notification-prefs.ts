// The device's reminder preferences as stored text, read field by field so that a damaged record
// falls back one field at a time.

export const BEFORE_MINUTES = [5, 10, 15, 30, 60] as const;

export interface TimedSwitch {
  enabled: boolean;
  time: string;
}

export interface NotificationPrefs {
  enabled: boolean;
  task: { before: boolean; beforeMinutes: number; atStart: boolean };
  deadline: TimedSwitch;
  streak: TimedSwitch;
  dailyPlan: TimedSwitch;
  dailyReview: TimedSwitch;
  finishLine: TimedSwitch;
  comeback: { enabled: boolean };
}

export const DEFAULT_NOTIFICATION_PREFS: NotificationPrefs = Object.freeze({
  enabled: false,
  task: { before: true, beforeMinutes: 10, atStart: true },
  deadline: { enabled: true, time: '10:00' },
  streak: { enabled: true, time: '21:00' },
  dailyPlan: { enabled: true, time: '08:00' },
  dailyReview: { enabled: true, time: '21:30' },
  finishLine: { enabled: true, time: '18:00' },
  comeback: { enabled: true },
}) as NotificationPrefs;

export const isHm = (v: unknown): v is string => typeof v === 'string' && /^([01]\d|2[0-3]):[0-5]\d$/.test(v);

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
const bool = (v: unknown, d: boolean) => (typeof v === 'boolean' ? v : d);

function timed(v: unknown, d: TimedSwitch): TimedSwitch {
  const o = isObject(v) ? v : {};
  return { enabled: bool(o.enabled, d.enabled), time: isHm(o.time) ? o.time : d.time };
}

export function parseNotificationPrefs(text: string | null | undefined): NotificationPrefs {
  let raw: unknown = null;
  if (typeof text === 'string') {
    try {
      raw = JSON.parse(text);
    } catch {
      raw = null;
    }
  }
  const o = isObject(raw) ? raw : {};
  const d = DEFAULT_NOTIFICATION_PREFS;
  const task = isObject(o.task) ? o.task : {};
  const minutes = task.beforeMinutes;
  return {
    enabled: bool(o.enabled, d.enabled),
    task: {
      before: bool(task.before, d.task.before),
      beforeMinutes: (BEFORE_MINUTES as readonly unknown[]).includes(minutes) ? (minutes as number) : 10,
      atStart: bool(task.atStart, d.task.atStart),
    },
    deadline: timed(o.deadline, d.deadline),
    streak: timed(o.streak, d.streak),
    dailyPlan: timed(o.dailyPlan, d.dailyPlan),
    dailyReview: timed(o.dailyReview, d.dailyReview),
    finishLine: timed(o.finishLine, d.finishLine),
    comeback: { enabled: bool(isObject(o.comeback) ? o.comeback.enabled : undefined, d.comeback.enabled) },
  };
}
