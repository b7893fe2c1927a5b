// The read tools: the model looks up ids, state, day load, free time, totals and settings; nothing changes.
import { fail, ok, type AgentTool, type Args } from '../tools';
import {
  addDaysKey, allDayKey, daysBetweenKeys, dayKeyOf, expandBlocks, findFreeSlots, habitStreakState, ledgerTotals,
  levelFromTotalXp, localDate, rangeOverview, todayKey,
} from '@/rules';
import type { Block, Habit } from '@/rules/types';
import { selectQuestsWithProgress } from '@/store';
import { dayKey, find, flag, idArg, limitOf, missing, object, oneOf, st, text, tool, when, whole } from './common';

export const DEFAULT_LIMIT = 50;
export const MAX_LIMIT = 200;
export const MAX_RANGE_DAYS = 60;

const limit = () => whole(1, MAX_LIMIT, `Max rows to return, default ${DEFAULT_LIMIT}.`);
const query = () => text('Case-insensitive substring of the title.', 200);
const fromDay = () => dayKey('YYYY-MM-DD.');
const toDay = (capped = false) => dayKey(`YYYY-MM-DD, defaults to fromDayKey.${capped ? ` Range capped at ${MAX_RANGE_DAYS} days.` : ''}`);

function page<T>(rows: readonly T[], args: Args) {
  return ok({ items: rows.slice(0, limitOf(args, DEFAULT_LIMIT, MAX_LIMIT)), total: rows.length });
}

const has = (title: unknown, q: unknown) =>
  typeof q !== 'string' || String(title ?? '').toLowerCase().includes(q.toLowerCase());

const dsh = () => st().settings.dayStartHour;

/** The day count of a range tool's keys, or why the range is refused. */
function rangeProblem(args: { fromDayKey: string; toDayKey?: string }): string | null {
  const from = args.fromDayKey;
  const to = args.toDayKey ?? from;
  const n = daysBetweenKeys(from, to) + 1;
  if (n < 1) return 'toDayKey must not be before fromDayKey';
  if (n > MAX_RANGE_DAYS) return `range too wide: ${n} days, max ${MAX_RANGE_DAYS}`;
  return null;
}

const noonOf = (key: string) => {
  const [y, m, d] = key.split('-').map(Number);
  return localDate(y, m, d).getTime();
};

/** The blocks with every series expanded into its occurrences around a day range. */
export function blocksAround(from: string, to: string): Block[] {
  return expandBlocks(st().blocks, noonOf(addDaysKey(from, -1)), noonOf(addDaysKey(to, 2)));
}

function liveHabit(h: Habit): Habit {
  const s = st();
  const live = habitStreakState(h, h.checkIns ?? [], todayKey(s.settings.dayStartHour), s.settings.pauseRanges ?? []);
  return { ...h, currentStreak: live.streak, freezesLeft: live.freezesLeft };
}

const blockDay = (b: Block, dayStartHour: number) => (b.allDay ? allDayKey(Date.parse(b.start)) : dayKeyOf(b.start, dayStartHour));

export const READ_TOOLS: readonly AgentTool[] = [
  tool({
    name: 'list_tasks',
    description:
      'List tasks, optionally filtered. Use this before changing or completing anything, to get real ids. fromDayKey/toDayKey filter on deadline or scheduledStart falling in that range (inclusive).',
    schema: object({
      status: oneOf(['open', 'done', 'skipped', 'archived']), goalId: idArg(), stageId: idArg(), sphereId: idArg(), query: query(),
      fromDayKey: fromDay(), toDayKey: toDay(), limit: limit(),
    }),
    risk: 'safe',
    run: (a) => {
      const h = dsh();
      const from = a.fromDayKey;
      const to = a.toDayKey ?? from;
      const inRange = (ts: string | undefined) => {
        if (!ts || !from) return false;
        const k = dayKeyOf(ts, h);
        return k !== '' && k >= from && k <= to!;
      };
      const rows = st().tasks.filter((t) =>
        (a.status === undefined || t.status === a.status) &&
        (a.goalId === undefined || t.goalId === a.goalId) &&
        (a.stageId === undefined || t.stageId === a.stageId) &&
        (a.sphereId === undefined || t.sphereId === a.sphereId) &&
        has(t.title, a.query) &&
        (!from || inRange(t.deadline) || inRange(t.scheduledStart)));
      return page(rows, a);
    },
  }),
  tool({
    name: 'get_task',
    description: 'Fetch one task by id, including its subtasks.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'task',
    run: (a) => {
      const t = find('task', a.id);
      return t ? ok(t) : fail(missing('task', a.id));
    },
  }),
  tool({
    name: 'list_goals',
    description: 'List goals, optionally filtered. Use this before changing or completing anything, to get real ids.',
    schema: object({ status: oneOf(['active', 'completed', 'archived', 'abandoned']), sphereId: idArg(), query: query(), limit: limit() }),
    risk: 'safe',
    run: (a) => page(st().goals.filter((g) =>
      (a.status === undefined || g.status === a.status) &&
      (a.sphereId === undefined || g.primarySphereId === a.sphereId) &&
      has(g.title, a.query)), a),
  }),
  tool({
    name: 'get_goal',
    description: 'Fetch one goal by id, including its plans and their stages.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'goal',
    run: (a) => {
      const g = find('goal', a.id);
      if (!g) return fail(missing('goal', a.id));
      const s = st();
      const plans = s.plans.filter((p) => p.goalId === g.id);
      const ids = new Set(plans.map((p) => p.id));
      const stages = s.stages.filter((x) => ids.has(x.planId)).sort((x, y) => x.order - y.order);
      return ok({ ...g, plans, stages });
    },
  }),
  tool({
    name: 'list_habits',
    description: 'List habits, optionally filtered. Use this before changing anything, to get real ids.',
    schema: object({ sphereId: idArg(), archived: flag('Defaults to false (active habits only).'), query: query(), limit: limit() }),
    risk: 'safe',
    run: (a) => {
      const archived = a.archived === true;
      const rows = st().habits.filter((h) =>
        !!h.isArchived === archived && (a.sphereId === undefined || h.sphereId === a.sphereId) && has(h.title, a.query));
      return page(rows.map(liveHabit), a);
    },
  }),
  tool({
    name: 'get_habit',
    description: 'Fetch one habit by id.',
    schema: object({ id: idArg() }, ['id']),
    risk: 'safe',
    lookup: 'habit',
    run: (a) => {
      const h = find('habit', a.id);
      return h ? ok(liveHabit(h)) : fail(missing('habit', a.id));
    },
  }),
  tool({
    name: 'list_schedule',
    description: 'List schedule blocks whose start day falls within a day-key range (inclusive).',
    schema: object({ fromDayKey: fromDay(), toDayKey: toDay(), limit: limit() }, ['fromDayKey']),
    risk: 'safe',
    run: (a) => {
      const from = a.fromDayKey;
      const to = a.toDayKey ?? from;
      const h = dsh();
      const rows = blocksAround(from, to)
        .filter((b) => {
          const k = blockDay(b, h);
          return k >= from && k <= to;
        })
        .sort((x, y) => (x.start < y.start ? -1 : x.start > y.start ? 1 : 0));
      return page(rows, a);
    },
  }),
  tool({
    name: 'get_day_load',
    description:
      'Load (weight vs norm) for each day in a day-key range (inclusive). Use before proposing new work on a day, to see whether it is already over the norm.',
    schema: object({ fromDayKey: fromDay(), toDayKey: toDay(true) }, ['fromDayKey']),
    risk: 'safe',
    check: (a) => rangeProblem(a),
    run: (a) => {
      const from = a.fromDayKey;
      const to = a.toDayKey ?? from;
      const s = st();
      const days = rangeOverview(from, daysBetweenKeys(from, to) + 1, s.tasks, blocksAround(from, to), s.settings.dailyNormWeight, s.settings.dayStartHour);
      return ok({ items: days.map(({ key, load }) => ({ dayKey: key, ...load })) });
    },
  }),
  tool({
    name: 'list_free_slots',
    description:
      'Find gaps of at least `minutes` between existing blocks and scheduled tasks, over a day-key range. Busy time includes rest blocks unless avoidRest is set to false.',
    schema: object({
      fromDayKey: fromDay(), toDayKey: toDay(true), minutes: whole(1, 1440, 'Minimum gap length to return.'),
      earliestHour: whole(0, 23, 'Search window start, defaults to the day-start hour.'),
      latestHour: whole(1, 23, 'Search window end, defaults to 22 (10 PM).'),
      avoidRest: flag('Treat rest blocks as busy. Defaults to true.'), limit: limit(),
    }, ['fromDayKey', 'minutes']),
    risk: 'safe',
    check: (a) => rangeProblem(a),
    run: (a) => {
      const from = a.fromDayKey;
      const to = a.toDayKey ?? from;
      const s = st();
      const h = s.settings.dayStartHour;
      const slots = findFreeSlots(
        from, to, a.minutes, h, a.earliestHour ?? h, a.latestHour ?? 22,
        a.avoidRest !== false, s.tasks, blocksAround(from, to),
      );
      return page(slots, a);
    },
  }),
  tool({
    name: 'list_rewards',
    description: 'List rewards, optionally filtered by category.',
    schema: object({ category: oneOf(['recovery', 'bonus']), limit: limit() }),
    risk: 'safe',
    run: (a) => page(st().rewards.filter((r) => a.category === undefined || r.category === a.category), a),
  }),
  tool({
    name: 'list_routines',
    description: 'List routine day-templates with their blocks. Use this to get a real id before applying or deleting a routine.',
    schema: object({ query: query(), limit: limit() }),
    risk: 'safe',
    run: (a) => page(st().routines.filter((r) => has(r.title, a.query)), a),
  }),
  tool({
    name: 'list_quests',
    description: 'List quests, optionally filtered by scope and status.',
    schema: object({ scope: oneOf(['daily', 'weekly']), status: oneOf(['active', 'done', 'expired']), limit: limit() }),
    risk: 'safe',
    run: (a) => page(selectQuestsWithProgress(st()).filter((q) =>
      (a.scope === undefined || q.scope === a.scope) && (a.status === undefined || (q.status as string) === a.status)), a),
  }),
  tool({
    name: 'list_spheres',
    description: 'List spheres, optionally including archived ones.',
    schema: object({ archived: flag('Defaults to false (active spheres only).'), limit: limit() }),
    risk: 'safe',
    run: (a) => page(st().spheres.filter((x) => !!x.isArchived === (a.archived === true)), a),
  }),
  tool({
    name: 'get_stats',
    description:
      'XP and coin totals. totalXp, totalCoinsEarned, coinsSpent, coinsInWindow and heldXp are scoped to the optional fromIso/toIso window (the whole ledger if omitted). level and coinBalanceTotal are lifetime figures over the entire ledger, not the window, matching what the profile screen shows.',
    schema: object({
      fromIso: when('Inclusive ISO timestamp, defaults to the start of the ledger.'),
      toIso: when('Exclusive ISO timestamp, defaults to now.'),
    }),
    risk: 'safe',
    run: (a) => {
      const ledger = st().ledger;
      const from = a.fromIso === undefined ? -Infinity : Date.parse(a.fromIso);
      const to = a.toIso === undefined ? Infinity : Date.parse(a.toIso);
      const win = ledgerTotals(ledger.filter((e) => {
        const t = Date.parse(e.occurredAt);
        return t >= from && t < to;
      }));
      const life = ledgerTotals(ledger);
      return ok({
        totalXp: win.totalXp, totalCoinsEarned: win.totalCoinsEarned, coinsSpent: win.coinsSpent, coinsInWindow: win.coinBalance,
        heldXp: win.heldXp, level: levelFromTotalXp(life.totalXp).level, coinBalanceTotal: life.coinBalance,
      });
    },
  }),
  tool({
    name: 'get_settings',
    description: 'Fetch the current settings and locale.',
    schema: object({}),
    risk: 'safe',
    run: () => ok({ ...st().settings, locale: st().locale }),
  }),
];
