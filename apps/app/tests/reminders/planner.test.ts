// The reminder planner, in local wall times so that it holds in every zone the tz stage runs.
import { describe, expect, it } from 'vitest';
import { DEFAULT_NOTIFICATION_PREFS, type NotificationPrefs } from '@/platform/notification-prefs';
import {
  COMEBACK, EVENING_DONE, EVENING_FUTURE, EVENING_NOTHING, FINISH_GOAL, FINISH_STAGE, MORNING_EMPTY, MORNING_TITLES,
  pick, planNotifications, type NotificationPlanInput, type PlannedNotification,
} from '@/reminders/planner';
import { goalProgress } from '@/rules/progress';
import type { Block, Goal, Plan, Stage, Task } from '@/rules/types';
import { habit as makeHabit, inZone, local } from '../rules/helpers';

const NOW = Date.parse(local(2026, 6, 10, 12, 0));
const OFF: NotificationPrefs = {
  enabled: true,
  task: { before: false, beforeMinutes: 10, atStart: false },
  deadline: { enabled: false, time: '10:00' },
  streak: { enabled: false, time: '21:00' },
  dailyPlan: { enabled: false, time: '08:00' },
  dailyReview: { enabled: false, time: '21:30' },
  finishLine: { enabled: false, time: '18:00' },
  comeback: { enabled: false },
};
const prefs = (over: Partial<NotificationPrefs>): NotificationPrefs => ({ ...OFF, ...over });

function input(over: Partial<NotificationPlanInput> = {}): NotificationPlanInput {
  return {
    tasks: [], blocks: [], habits: [], goals: [], stages: [], plans: [], dayStartHour: 4, locale: 'en',
    timeFormat: '24h', paused: false, lastOpenedAt: null, ...over,
  };
}

function task(over: Partial<Task>): Task {
  return {
    id: 't1', title: 'Write', kind: 'single', difficulty: 'medium', xp: 25, status: 'open', subtasks: [], currentCount: 0,
    checkIns: [], createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z', ...over,
  } as Task;
}

function block(over: Partial<Block>): Block {
  return {
    id: 'b1', type: 'free', isRecurring: false, start: local(2026, 6, 10, 15, 0), end: local(2026, 6, 10, 16, 0),
    createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z', ...over,
  } as Block;
}

const brief = (list: PlannedNotification[]) => list.map((n) => [n.kind, n.at, n.title, n.url]);

describe('what is planned', () => {
  it('nothing when reminders are off or pause mode is on', () => {
    const data = input({ tasks: [task({ deadline: local(2026, 6, 12, 18, 0) })] });
    expect(planNotifications(data, { ...DEFAULT_NOTIFICATION_PREFS, enabled: false }, NOW)).toEqual([]);
    expect(planNotifications({ ...data, paused: true }, { ...DEFAULT_NOTIFICATION_PREFS, enabled: true }, NOW)).toEqual([]);
  });

  it('keeps the window: a start at now is dropped, one just inside seven days keeps only its lead reminder', () => {
    const p = prefs({ task: { before: true, beforeMinutes: 10, atStart: true } });
    const late = task({ id: 'late', scheduledStart: new Date(NOW + 7 * 86_400_000 + 5 * 60_000).toISOString() });
    const atNow = task({ id: 'now', scheduledStart: new Date(NOW).toISOString() });
    const list = planNotifications(input({ tasks: [late, atNow] }), p, NOW);
    expect(list.map((n) => [n.kind, n.url, n.title])).toEqual([['taskBefore', '/tasks/late', 'In 10 min: Write']]);
  });

  it('blocks: one pair for a block at its task own start, none for a done task, habit links, one per occurrence of a series', () => {
    const p = prefs({ task: { before: false, beforeMinutes: 10, atStart: true } });
    const start = local(2026, 6, 10, 15, 0);
    const open = task({ id: 'open', title: 'Open task', scheduledStart: start });
    const done = task({ id: 'done', status: 'done' });
    const h = makeHabit({ id: 'h1', title: 'Stretch' });
    const list = planNotifications(input({
      tasks: [open, done], habits: [h],
      blocks: [
        block({ id: 'same', taskId: 'open' }),
        block({ id: 'gone', taskId: 'done' }),
        block({ id: 'hb', habitId: 'h1', start: local(2026, 6, 11, 7, 0), end: local(2026, 6, 11, 7, 30) }),
        block({ id: 'daily', type: 'rest', isRecurring: true, recurrenceRule: 'RRULE:FREQ=DAILY;COUNT=3', timeZone: '', start: local(2026, 6, 12, 13, 0), end: local(2026, 6, 12, 14, 0) }),
      ],
    }), p, NOW);
    expect(list.map((n) => [n.id.split(':').slice(0, 3).join(':'), n.title, n.url])).toEqual([
      ['taskStart:task:open', 'Open task', '/tasks/open'],
      ['taskStart:block:hb', 'Stretch', '/habits/h1'],
      ['taskStart:block:daily', 'Rest', '/schedule'],
      ['taskStart:block:daily', 'Rest', '/schedule'],
      ['taskStart:block:daily', 'Rest', '/schedule'],
    ]);
    expect(new Set(list.map((n) => n.id)).size).toBe(list.length);
  });

  it('deadlines: a task due before the reminder time gets only the day-before one; a stage gets both', () => {
    const p = prefs({ deadline: { enabled: true, time: '10:00' } });
    const goal = { id: 'g1', title: 'Goal', status: 'active', updatedAt: '' } as Goal;
    const plan = { id: 'p1', goalId: 'g1', status: 'active', updatedAt: '' } as Plan;
    const stage = { id: 's1', planId: 'p1', title: 'Stage', status: 'active', order: 0, gating: 'parallel', deadline: local(2026, 6, 13, 9, 0), updatedAt: '' } as Stage;
    const list = planNotifications(input({ tasks: [task({ deadline: local(2026, 6, 13, 9, 0) }), task({ id: 'bad', deadline: 'soon' })], goals: [goal], plans: [plan], stages: [stage] }), p, NOW);
    expect(brief(list)).toEqual([
      ['deadline', local(2026, 6, 12, 10, 0), 'Due tomorrow: Stage', '/goals/g1'],
      ['deadline', local(2026, 6, 12, 10, 0), 'Due tomorrow: Write', '/tasks/t1'],
      ['deadline', local(2026, 6, 13, 10, 0), 'Due today: Stage', '/goals/g1'],
    ]);
  });

  it('a review time before the day start fires on the calendar date after its day', () => {
    const p = prefs({ dailyReview: { enabled: true, time: '01:30' } });
    const list = planNotifications(input({ dayStartHour: 4 }), p, NOW);
    expect(list[0].id).toMatch(/^dailyReview:2026-06-10:/);
    expect(list[0].at).toBe(local(2026, 6, 11, 1, 30));
    expect(list[1].title).toBe(pick(EVENING_FUTURE.en, 'dailyReview:future:2026-06-11')[0]);
  });

  it('across a clock change: one plan and one review per logical day at their wall times, a skipped time at the end of the gap', () => {
    const p = prefs({ dailyPlan: { enabled: true, time: '08:00' }, dailyReview: { enabled: true, time: '02:30' } });
    const hmOf = (iso: string) => `${String(new Date(iso).getHours()).padStart(2, '0')}:${String(new Date(iso).getMinutes()).padStart(2, '0')}`;
    for (const [zone, now, gap] of [
      ['Europe/Berlin', '2026-03-26T11:00:00.000Z', { day: '2026-03-28', at: '2026-03-29T01:00:00.000Z' }],
      ['Europe/Berlin', '2026-10-22T10:00:00.000Z', { day: '2026-10-24', at: '2026-10-25T00:30:00.000Z' }],
      ['America/New_York', '2026-03-05T17:00:00.000Z', { day: '2026-03-07', at: '2026-03-08T07:00:00.000Z' }],
    ] as const) {
      inZone(zone, () => {
        const list = planNotifications(input({ dayStartHour: 4 }), p, Date.parse(now));
        const plans = list.filter((n) => n.kind === 'dailyPlan');
        const reviews = list.filter((n) => n.kind === 'dailyReview');
        expect(plans.map((n) => hmOf(n.at)), zone).toEqual(Array(plans.length).fill('08:00'));
        // consecutive logical days, each once
        const days = (ns: PlannedNotification[]) => ns.map((n) => n.id.split(':')[1]);
        for (const ds of [days(plans), days(reviews)]) {
          expect(new Set(ds).size, zone).toBe(ds.length);
          ds.forEach((d, i) => i && expect(Date.parse(d) - Date.parse(ds[i - 1]), `${zone} ${d}`).toBe(86_400_000));
        }
        expect(reviews.length, zone).toBeGreaterThanOrEqual(6);
        const night = reviews.find((n) => n.id.split(':')[1] === gap.day)!;
        expect(night.at, zone).toBe(gap.at);
        expect(reviews.filter((n) => n !== night && hmOf(n.at) !== '02:30'), zone).toEqual([]);
      });
    }
  });

  it('streak body shows three titles and a count of the rest; the plan counts in the locale', () => {
    const habits = ['A', 'B', 'C', 'D'].map((title, i) => makeHabit({ id: `h${i}`, title }));
    const streak = planNotifications(input({ habits }), prefs({ streak: { enabled: true, time: '21:00' } }), NOW);
    expect(streak[0]).toMatchObject({ at: local(2026, 6, 10, 21, 0), body: 'A, B, C, +1', url: '/habits' });
    const many = (n: number) => Array.from({ length: n }, (_, i) => task({ id: `t${i}`, title: `T${i}`, deadline: local(2026, 6, 11, 18, i) }));
    const plan = (n: number) => planNotifications(input({ tasks: many(n), locale: 'ro' }), prefs({ dailyPlan: { enabled: true, time: '08:00' } }), NOW)
      .find((x) => x.id.startsWith('dailyPlan:2026-06-11'))!.body;
    expect(plan(20)).toBe('20 de sarcini: T0, T1, +18');
    expect(plan(19)).toBe('19 sarcini: T0, T1, +17');
  });

  it('finish line: the higher percent claims the days first; a stage wins over its goal', () => {
    const p = prefs({ finishLine: { enabled: true, time: '18:00' } });
    const activity = local(2026, 6, 9, 12, 0);
    const goals = [{ id: 'g1', title: 'Run', status: 'active', progressMode: 'auto', updatedAt: activity }, { id: 'g2', title: 'Read', status: 'active', progressMode: 'auto', updatedAt: activity }] as Goal[];
    const tasks = [
      ...Array.from({ length: 4 }, (_, i) => task({ id: `a${i}`, goalId: 'g1', status: i < 3 ? 'done' : 'open', updatedAt: activity })),
      ...Array.from({ length: 5 }, (_, i) => task({ id: `b${i}`, goalId: 'g2', status: i < 4 ? 'done' : 'open', updatedAt: activity })),
    ];
    const list = planNotifications(input({ goals, tasks }), p, NOW);
    // Read (80 %) takes days +1 and +3 after its activity; Run (75 %) has nothing left to claim.
    expect(list.map((n) => [n.id.split(':').slice(0, 3).join(':'), n.at])).toEqual([
      ['finishLine:goal:g2', local(2026, 6, 10, 18, 0)],
      ['finishLine:goal:g2', local(2026, 6, 12, 18, 0)],
    ]);
    expect(list[0].body).toContain('"Read"');
    expect(list[0].body).toContain('80%');
  });

  it('finish line: a stage task that also carries its goal counts once, as the goal shows it', () => {
    const p = prefs({ finishLine: { enabled: true, time: '18:00' } });
    const activity = local(2026, 6, 9, 12, 0);
    const goals = [{ id: 'g', title: 'Run', status: 'active', progressMode: 'auto', updatedAt: activity }] as Goal[];
    const plans = [{ id: 'p', goalId: 'g', status: 'active', updatedAt: activity }] as Plan[];
    const stages = [
      { id: 's1', planId: 'p', order: 0, status: 'completed', gating: 'parallel', updatedAt: activity },
      { id: 's2', planId: 'p', order: 1, status: 'active', gating: 'parallel', updatedAt: activity },
    ] as Stage[];
    const tasks = [task({ id: 'x', stageId: 's2', goalId: 'g', status: 'done', updatedAt: activity }), task({ id: 'y', stageId: 's2', updatedAt: activity })];
    const data = input({ goals, plans, stages, tasks });
    expect(goalProgress(goals[0], plans, stages, tasks, 'en').percent).toBe(75);
    const list = planNotifications(data, p, NOW);
    expect(list.map((n) => n.id.split(':').slice(0, 3).join(':'))).toContain('finishLine:goal:g');
    expect(list.every((n) => n.body.includes('75%'))).toBe(true);
  });

  it('returns the 60 earliest, and the same state planned a minute later keeps its ids', () => {
    const tasks = Array.from({ length: 80 }, (_, i) => task({ id: `t${String(i).padStart(2, '0')}`, scheduledStart: new Date(NOW + (i + 1) * 3_600_000).toISOString() }));
    const p = prefs({ task: { before: false, beforeMinutes: 10, atStart: true }, dailyReview: { enabled: true, time: '21:30' } });
    const first = planNotifications(input({ tasks, lastOpenedAt: local(2026, 6, 10, 9, 0) }), p, NOW);
    expect(first).toHaveLength(60);
    expect([...first].sort((a, b) => (a.at < b.at ? -1 : 1))).toEqual(first);
    const later = planNotifications(input({ tasks, lastOpenedAt: local(2026, 6, 10, 9, 0) }), p, NOW + 60_000);
    expect(later.map((n) => n.id)).toEqual(first.map((n) => n.id));
  });

  it('comeback reminders follow the last opening, at noon when the morning plan is off', () => {
    const list = planNotifications(input({ lastOpenedAt: local(2026, 6, 9, 20, 0) }), prefs({ comeback: { enabled: true } }), NOW);
    expect(list.map((n) => [n.id.split(':')[1], n.at])).toEqual([['after2', local(2026, 6, 11, 12, 0)], ['after5', local(2026, 6, 14, 12, 0)]]);
  });
});

describe('texts', () => {
  it('pick is FNV-1a over UTF-16 code units', () => {
    // The 32-bit FNV-1a hash of "a" is 0xe40c292c.
    expect(pick([0, 1, 2, 3, 4, 5, 6], 'a')).toBe(0xe40c292c % 7);
    expect(pick(['x'], 'anything')).toBe('x');
  });

  it('every pick list has six entries per locale with the English placeholders', () => {
    const placeholders = (s: string) => (s.match(/\{\w\}/g) ?? []).sort().join();
    const lists = { MORNING_EMPTY, EVENING_NOTHING, EVENING_DONE, EVENING_FUTURE, COMEBACK, FINISH_STAGE, FINISH_GOAL };
    for (const [name, table] of Object.entries(lists)) {
      for (const [locale, entries] of Object.entries(table)) {
        expect(entries, `${name} ${locale}`).toHaveLength(6);
        entries.forEach(([title, body], i) => {
          expect(placeholders(title), `${name} ${locale} ${i}`).toBe('');
          expect(placeholders(body), `${name} ${locale} ${i}`).toBe(placeholders(table.en[i][1]));
        });
      }
    }
    for (const entries of Object.values(MORNING_TITLES)) expect(entries).toHaveLength(6);
  });
});
