// The statistics figures against sums taken straight from the ledger rows and the task list, over a
// seeded fixture that crosses the window's edges, the day start, held entries and reversals.
import { describe, expect, it } from 'vitest';
import { barAxisTop, barLayout, CHAR_WIDTH, gridLabel, lineAxisTop, lineLayout } from '@/components/charts/scale';
import { addDaysKey, dayKeyOf, ledgerTotals } from '@/rules';
import type { DifficultyLevel, Goal, LedgerEntry, LifeSphere, Task } from '@/rules/types';
import { nearestDifficulty, statsBase, statsForPeriod } from '@/screens/stats/logic';

const TODAY = '2026-03-20';
const sphere = (id: string, colorKey = 'health', isArchived = false) => ({ id, name: id.toUpperCase(), colorKey, isArchived }) as unknown as LifeSphere;
const SPHERES = [sphere('a'), sphere('b', 'career'), sphere('c', 'rest', true), sphere('d', 'growth')];
const goal = (id: string, primarySphereId: string, status: Goal['status']) => ({ id, primarySphereId, status }) as Goal;

function seeded(seed: number) {
  let s = seed;
  return () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
}

/** Moments from 40 days before today to 2 days after, at any hour, so day starts and edges are crossed. */
function fixture(n: number) {
  const rnd = seeded(7);
  const base = new Date(2026, 1, 8, 0, 0).getTime();
  let k = 0;
  // Every ninth moment is written with an offset instead of Z, as an imported row may be.
  const at = () => {
    const iso = new Date(base + Math.floor(rnd() * 43 * 24 * 60) * 60_000).toISOString();
    return ++k % 9 ? iso : `${iso.slice(0, 19)}+00:00`;
  };
  const ledger: LedgerEntry[] = [];
  for (let i = 0; i < n; i++) {
    const r = rnd();
    const ts = at();
    ledger.push({
      id: `e${i}`, occurredAt: ts, updatedAt: ts, sourceType: r < 0.1 ? 'reversal' : 'task', sourceId: `t${i}`,
      xpDelta: r < 0.1 ? -Math.floor(rnd() * 30) : Math.floor(rnd() * 60), coinDelta: Math.floor(rnd() * 20) - 4,
      status: rnd() < 0.15 ? 'held' : 'paid', sphereId: ['a', 'b', 'c', 'gone', undefined][Math.floor(rnd() * 5)],
    } as LedgerEntry);
  }
  const levels: DifficultyLevel[] = ['trivial', 'easy', 'medium', 'hard', 'epic'];
  const tasks: Task[] = [];
  for (let i = 0; i < n / 4; i++) {
    const done = rnd() < 0.6;
    const createdAt = at();
    const completedAt = done ? at() : undefined;
    tasks.push({
      id: `t${i}`, title: `T${i}`, createdAt, updatedAt: createdAt, status: done ? 'done' : 'open', completedAt,
      difficulty: levels[Math.floor(rnd() * 5)], deadline: rnd() < 0.5 ? at() : undefined,
      quality: done ? ([undefined, 'rough', 'ok', 'great'] as const)[Math.floor(rnd() * 4)] : undefined,
    } as unknown as Task);
  }
  return { ledger, tasks };
}

const WEIGHT: Record<string, number> = { trivial: 1, easy: 2, medium: 3, hard: 5, epic: 8 };

describe('figures equal sums taken straight from the rows', () => {
  const { ledger, tasks } = fixture(3000);
  const goals = [goal('g1', 'd', 'active'), goal('g2', 'a', 'active'), goal('g3', 'b', 'completed')];
  it.each([4, 0, 6])('with the day starting at %i', (dayStartHour) => {
    const base = statsBase({ ledger, tasks, spheres: SPHERES, goals, dayStartHour, today: TODAY });
    const day = (ts: string) => dayKeyOf(ts, dayStartHour);
    const first30 = addDaysKey(TODAY, -29);
    // The fixture's reversals name no entry, so each counts on its own day and sphere.
    const paid = ledger.filter((e) => e.status === 'paid');
    for (const period of ['7d', '30d'] as const) {
      const p = statsForPeriod(base, period);
      const first = period === '7d' ? addDaysKey(TODAY, -6) : first30;
      expect(p.days[0]).toBe(first);
      expect(p.days.at(-1)).toBe(TODAY);
      p.days.forEach((k, i) => expect(p.xp[i], k).toBe(paid.filter((e) => day(e.occurredAt) === k).reduce((a, e) => a + e.xpDelta, 0)));
      expect(p.xpTotal).toBe(p.xp.reduce((a, b) => a + b, 0));
      const created = tasks.filter((t) => day(t.createdAt) >= first).length;
      const doneTasks = tasks.filter((t) => t.status === 'done' && t.completedAt && day(t.completedAt) >= first);
      expect(p.created).toBe(created);
      expect(p.done).toBe(doneTasks.length);
      expect(p.doneVsCreated).toBe(Math.round((doneTasks.length * 100) / created));
      expect(p.averageDifficulty).toBe(nearestDifficulty(doneTasks.reduce((a, t) => a + WEIGHT[t.difficulty], 0) / doneTasks.length));
    }
    const sphereSum = (id: string) => paid.filter((e) => e.sphereId === id && day(e.occurredAt) >= first30).reduce((a, e) => a + e.xpDelta, 0);
    const expected = SPHERES.map((s) => ({ id: s.id, xp: sphereSum(s.id) })).filter((r) => r.xp > 0).sort((x, y) => y.xp - x.xp);
    expect(base.balance.map((r) => ({ id: r.sphere.id, xp: r.xp }))).toEqual(expected);
    // d has an active goal and no XP; b's goal is completed, a has XP.
    expect(base.untouched.map((s) => s.id)).toEqual(['d']);
    const finished = tasks.filter((t) => t.status === 'done' && t.deadline && t.completedAt);
    expect(base.onTime).toBe(finished.filter((t) => t.completedAt! <= t.deadline!).length);
    expect(base.late).toBe(finished.length - base.onTime);
    expect(base.quality.great).toBe(tasks.filter((t) => t.status === 'done' && t.quality === 'great').length);
    let paidXp = 0;
    let coins = 0;
    let held = 0;
    for (const e of ledger) {
      if (e.status === 'held') held += e.xpDelta;
      else {
        paidXp += e.xpDelta;
        coins += e.coinDelta;
      }
    }
    expect(base.totals).toMatchObject({ totalXp: paidXp, coinBalance: coins, heldXp: held });
    expect(base.totals).toEqual(ledgerTotals(ledger));
  });
});

describe('rules at the edges', () => {
  const T = (p: Partial<Task>) => ({ id: Math.random().toString(36), title: 'x', createdAt: '2026-01-01T12:00:00.000Z', status: 'done', difficulty: 'medium', ...p }) as unknown as Task;
  const E = (p: Partial<LedgerEntry>) => ({ id: Math.random().toString(36), occurredAt: new Date(2026, 2, 19, 12).toISOString(), sourceType: 'task', sourceId: 's', xpDelta: 10, coinDelta: 0, status: 'paid', ...p }) as LedgerEntry;
  const run = (ledger: LedgerEntry[], tasks: Task[], goals: Goal[] = []) => statsBase({ ledger, tasks, spheres: SPHERES, goals, dayStartHour: 4, today: TODAY });

  it('equal XP keeps store order; a sphere that only lost XP is not listed; a completed goal\'s sphere is never untouched', () => {
    const b = run([E({ sphereId: 'b' }), E({ sphereId: 'a' }), E({ sphereId: 'd', xpDelta: -20 })], [], [goal('g', 'b', 'completed'), goal('h', 'c', 'completed')]);
    expect(b.balance.map((r) => r.sphere.id)).toEqual(['a', 'b']);
    expect(b.untouched).toEqual([]);
  });

  it('done vs created reads 300% when three older tasks finish in a period with one new task; done at the deadline is on time', () => {
    const done = (i: number) => T({ completedAt: new Date(2026, 2, 18 + (i % 2), 10).toISOString(), deadline: new Date(2026, 2, 18 + (i % 2), 10).toISOString(), difficulty: i ? 'hard' : 'medium' });
    const b = run([], [done(0), done(1), done(3), T({ status: 'open', createdAt: new Date(2026, 2, 19, 10).toISOString() })]);
    const p = statsForPeriod(b, '7d');
    expect([p.created, p.done, p.doneVsCreated]).toEqual([1, 3, 300]);
    expect([b.onTime, b.late, b.onTimePercent]).toEqual([3, 0, 100]);
    // Weights 3, 5, 5: a mean of 4.33 is nearest hard.
    expect(p.averageDifficulty).toBe('hard');
  });

  it.each([[4, 'medium'], [1.5, 'trivial'], [6.5, 'hard'], [NaN, 'medium'], [8, 'epic'], [2.5, 'easy']] as const)('a mean weight of %d gives %s', (m, d) => {
    expect(nearestDifficulty(m)).toBe(d);
  });

  it('the period changes the chart and the task rows only', () => {
    const b = run([E({ sphereId: 'a', occurredAt: new Date(2026, 2, 1, 12).toISOString() })], [T({ quality: 'rough', completedAt: new Date(2026, 2, 1, 12).toISOString() })]);
    const [p7, p30] = [statsForPeriod(b, '7d'), statsForPeriod(b, '30d')];
    expect([p7.xpTotal, p30.xpTotal, p7.done, p30.done]).toEqual([0, 10, 0, 1]);
    expect([b.balance.length, b.roughPercent, b.totals.totalXp]).toEqual([1, 100, 10]);
  });

  it('tasks without a ledger show every section; nothing at all is the empty state', () => {
    expect(run([], [T({})]).empty).toBe(false);
    expect(run([], []).empty).toBe(true);
  });
});

describe('chart scales', () => {
  it.each([[37, 50, ['50', '37.5', '25', '12.5', '0']], [80, 100, ['100', '75', '50', '25', '0']], [1, 2, ['2', '1.5', '1', '0.5', '0']], [0, 100, ['100', '75', '50', '25', '0']], [800, 1000, null], [3, 4, null]] as const)(
    'bar chart: largest day %i gives top %i',
    (max, top, labels) => {
      expect(barAxisTop(max)).toBe(top);
      if (labels) expect(barLayout([0, max, 0], 400).grid.map((g) => g.label)).toEqual(labels);
    },
  );

  it.each([[37, 50], [100, 200], [1, 2], [0, 2], [4, 5], [8, 10], [1234, 2000]])('line chart: largest value %i gives top %i', (f, top) => {
    expect(lineAxisTop(f)).toBe(top);
  });

  it('bars: zero days are stubs, the peak label stays inside the plot, day labels at first, middle and last', () => {
    const l = barLayout([0, 0, 0, 0, 0, 0, 37], 300);
    expect(l.bars.slice(0, 6).every((b) => b.stub && b.height === 2 && b.y === 178)).toBe(true);
    expect(l.peak).toMatchObject({ text: '37 XP', anchor: 'end', x: 290 });
    expect(l.labelDays.map((d) => d.index)).toEqual([0, 3, 6]);
    expect(barLayout([0, 0], 300).peak).toBeNull();
    expect(gridLabel(7.5)).toBe('7.5');
  });

  it('line: all zero is a flat line at 0 with top 2 and no peak; the middle day label needs 240 px of plot', () => {
    const flat = lineLayout([0, 0, 0], 400);
    expect(flat.top).toBe(2);
    expect(flat.peak).toBeNull();
    expect(flat.points.every((p) => p.y === 180)).toBe(true);
    expect(lineLayout([1, 2, 3], 289).labelDays).toHaveLength(2);
    expect(lineLayout([1, 2, 3], 290).labelDays).toHaveLength(3);
    expect(lineLayout([5, 40, 2], 400).peak).toMatchObject({ text: '40 XP', x: 215 });
  });

  it.each([[37], [3000], [8000], [12_000], [250_000], [4_000_000]])('grid labels fit their margin with a largest value of %i', (max) => {
    for (const l of [barLayout([0, max, 3], 400), lineLayout([0, max, 3], 400)]) {
      const longest = Math.max(...l.grid.map((g) => g.label.length));
      // Right-aligned at labelX, the longest label starts inside the chart and ends before the plot.
      expect(l.labelX - longest * CHAR_WIDTH, l.grid[0].label).toBeGreaterThanOrEqual(0);
      expect(l.labelX).toBeLessThan(l.left);
      const first = 'bars' in l ? l.bars[0].x : l.points[0].x;
      expect(first).toBeGreaterThanOrEqual(l.left);
      // Up to four digits the margin stays as it was.
      if (longest <= 4) expect(l.left).toBe(40);
    }
  });
});
