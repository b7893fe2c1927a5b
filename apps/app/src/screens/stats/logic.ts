// The statistics figures, computed straight from the ledger and the tasks. The work that does not depend
// on the period is done once (`statsBase`); switching between 7 and 30 days only re-sums 30 day slots.
import { addDaysKey, dateFromKey, dayKeyOf, DIFFICULTY_LEVELS, DIFFICULTY_WEIGHT, difficultyOf, ledgerTotals, netPayouts, roundHalfUp } from '@/rules';
import type { DayKey, DifficultyLevel, Goal, LedgerEntry, LedgerTotals, LifeSphere, Quality, Task } from '@/rules/types';

export type Period = '7d' | '30d';
export const WINDOW_DAYS = 30;
const DAY_MS = 86_400_000;

/** The n day keys ending with today, oldest first. */
export function dayWindow(today: DayKey, n: number): DayKey[] {
  const out: DayKey[] = [];
  for (let i = n - 1; i >= 0; i--) out.push(addDaysKey(today, -i));
  return out;
}

/**
 * A reader of logical days that skips the date work for moments certainly before the first day: an
 * instant more than two days before the first day's noon cannot fall on it or later.
 */
export function recentDayReader(first: DayKey, dayStartHour: number) {
  const bound = dateFromKey(first).getTime() - 2 * DAY_MS;
  const boundText = new Date(bound).toISOString();
  return (ts: string | undefined): DayKey | null => {
    if (!ts) return null;
    // Canonical UTC texts (as the store writes them) order as their instants do: no parse needed.
    if (ts.length === 24 && ts.charCodeAt(23) === 90 && ts.charCodeAt(10) === 84) {
      if (ts < boundText) return null;
    } else if (!(Date.parse(ts) >= bound)) return null;
    const k = dayKeyOf(ts, dayStartHour);
    return k && k >= first ? k : null;
  };
}

/** Net paid XP per day of `days` (consecutive, oldest first), by the payout's day; later days are not counted. */
export function xpPerDay(ledger: readonly LedgerEntry[], days: readonly DayKey[], dayStartHour: number): number[] {
  const out = days.map(() => 0);
  if (!days.length) return out;
  const index = new Map(days.map((k, i) => [k, i]));
  const read = recentDayReader(days[0], dayStartHour);
  for (const p of netPayouts(ledger)) {
    if (p.xp === 0) continue;
    const k = read(p.entry.occurredAt);
    const i = k === null ? undefined : index.get(k);
    if (i !== undefined) out[i] += p.xp;
  }
  return out;
}

export interface BalanceRow {
  sphere: LifeSphere;
  xp: number;
}

export interface StatsBase {
  days: DayKey[];
  /** XP per day of the 30-day window. */
  xp: number[];
  /** Per day of the window; the last slot also holds what falls after today (a clock set back). */
  created: number[];
  done: number[];
  doneWeight: number[];
  balance: BalanceRow[];
  untouched: LifeSphere[];
  onTime: number;
  late: number;
  onTimePercent: number;
  quality: Record<Quality, number>;
  roughPercent: number;
  totals: LedgerTotals;
  empty: boolean;
}

export interface StatsInput {
  ledger: readonly LedgerEntry[];
  tasks: readonly Task[];
  spheres: readonly LifeSphere[];
  goals: readonly Goal[];
  dayStartHour: number;
  today: DayKey;
}

const pct = (part: number, whole: number) => (whole > 0 ? roundHalfUp((part * 100) / whole) : 0);

export function statsBase({ ledger, tasks, spheres, goals, dayStartHour, today }: StatsInput): StatsBase {
  const days = dayWindow(today, WINDOW_DAYS);
  const first = days[0];
  const index = new Map(days.map((k, i) => [k, i]));
  const slot = (k: DayKey) => index.get(k) ?? WINDOW_DAYS - 1;
  const read = recentDayReader(first, dayStartHour);

  const xp = days.map(() => 0);
  const sphereXp = new Map<string, number>();
  for (const p of netPayouts(ledger)) {
    if (p.xp === 0) continue;
    const k = read(p.entry.occurredAt);
    if (k === null) continue;
    const i = index.get(k);
    if (i !== undefined) xp[i] += p.xp;
    const sid = p.entry.sphereId;
    if (sid) sphereXp.set(sid, (sphereXp.get(sid) ?? 0) + p.xp);
  }

  const balance = spheres
    .map((sphere, order) => ({ sphere, xp: sphereXp.get(sphere.id) ?? 0, order }))
    .filter((r) => r.xp > 0)
    .sort((a, b) => b.xp - a.xp || a.order - b.order)
    .map(({ sphere, xp: v }) => ({ sphere, xp: v }));
  const activePrimary = new Set(goals.filter((g) => g.status === 'active').map((g) => g.primarySphereId));
  const untouched = spheres.filter((s) => !((sphereXp.get(s.id) ?? 0) > 0) && activePrimary.has(s.id));

  const created = days.map(() => 0);
  const done = days.map(() => 0);
  const doneWeight = days.map(() => 0);
  let onTime = 0;
  let late = 0;
  const quality: Record<Quality, number> = { rough: 0, ok: 0, great: 0 };
  for (const t of tasks) {
    const c = read(t.createdAt);
    if (c !== null) created[slot(c)]++;
    if (t.status !== 'done') continue;
    if (t.deadline && t.completedAt) {
      if (t.completedAt <= t.deadline) onTime++;
      else late++;
    }
    if (t.quality === 'rough' || t.quality === 'ok' || t.quality === 'great') quality[t.quality]++;
    const d = read(t.completedAt);
    if (d !== null) {
      const i = slot(d);
      done[i]++;
      doneWeight[i] += DIFFICULTY_WEIGHT[difficultyOf(t.difficulty)];
    }
  }
  const ratings = quality.rough + quality.ok + quality.great;
  return {
    days, xp, created, done, doneWeight, balance, untouched, onTime, late,
    onTimePercent: pct(onTime, onTime + late), quality, roughPercent: pct(quality.rough, ratings),
    totals: ledgerTotals(ledger), empty: ledger.length === 0 && tasks.length === 0,
  };
}

/** The difficulty whose weight is nearest the mean; on a tie the lighter one; not a number gives medium. */
export function nearestDifficulty(mean: number): DifficultyLevel {
  if (!Number.isFinite(mean)) return 'medium';
  let best: DifficultyLevel = DIFFICULTY_LEVELS[0];
  let dist = Infinity;
  for (const d of DIFFICULTY_LEVELS) {
    const x = Math.abs(DIFFICULTY_WEIGHT[d] - mean);
    if (x < dist) {
      dist = x;
      best = d;
    }
  }
  return best;
}

export interface PeriodStats {
  days: DayKey[];
  xp: number[];
  xpTotal: number;
  created: number;
  done: number;
  /** Null when nothing was created in the period. */
  doneVsCreated: number | null;
  /** Null when nothing was done in the period. */
  averageDifficulty: DifficultyLevel | null;
}

const sum = (a: readonly number[]) => a.reduce((x, y) => x + y, 0);

export function statsForPeriod(base: StatsBase, period: Period): PeriodStats {
  const from = period === '7d' ? WINDOW_DAYS - 7 : 0;
  const xp = base.xp.slice(from);
  const created = sum(base.created.slice(from));
  const done = sum(base.done.slice(from));
  const weight = sum(base.doneWeight.slice(from));
  return {
    days: base.days.slice(from), xp, xpTotal: sum(xp), created, done,
    doneVsCreated: created > 0 ? roundHalfUp((done * 100) / created) : null,
    averageDifficulty: done > 0 ? nearestDifficulty(weight / done) : null,
  };
}
