// The tour engine as a state machine: each case starts a run and feeds it events the way the coach
// runtime does (the store changes, targets register, buttons are pressed), checking the step after each.
import { describe, expect, it } from 'vitest';
import {
  advance,
  advanceByRoute,
  capture,
  EMPTY_SNAPSHOT,
  isAhead,
  isDone,
  isOnPath,
  onTargetMissing,
  parseStoredRun,
  reopensGroup,
  sectionProgress,
  skipSection,
  snapshotOf,
  startRun,
  tourSections,
  type Entity,
  type Shell,
  type SnapshotSource,
  type TourRun,
  type TourSection,
  type TourSnapshot,
} from '@/tour/engine';
import { STEPS } from '@/tour/steps';

type Event =
  | { add: Entity; n?: number }
  | { touch: Entity; key: 'taskId' | 'goalId' | 'habitId' | 'blockId' | 'rewardId' }
  | { done: 'taskId' }
  | { checkIn: 'habitId' }
  | { moveOne: 'blockId' }
  | { show: string }
  | { hide: string }
  | 'next'
  | 'skipSection'
  | 'missing';

/** A small world: rows by entity, registered targets, and the runtime's completion check. */
function world(shell: Shell) {
  const rows: Record<Entity, { id: string; updatedAt: string; status?: string; checkIns?: string[]; seriesId?: string }[]> = {
    tasks: [], goals: [], habits: [], blocks: [], rewards: [], stages: [],
  };
  const targets = new Set<string>();
  let clock = 0;
  let seq = 0;
  const snap = (): TourSnapshot => snapshotOf(rows as unknown as SnapshotSource);
  const settle = (run: TourRun | null): TourRun | null => {
    // The runtime checks again after every change, so one event may complete several steps in a row.
    for (let guard = 0; run && guard < 60; guard++) {
      const step = STEPS.find((s) => s.id === run!.stepId)!;
      if (!isDone(step, snap(), run.baseline, run.ctx, targets)) return run;
      run = advance(run, STEPS, snap(), shell, capture(step, snap(), run.baseline));
    }
    return run;
  };
  const apply = (run: TourRun, e: Event): TourRun | null => {
    const ctx = run.ctx;
    if (e === 'next') return advance(run, STEPS, snap(), shell);
    if (e === 'skipSection') return skipSection(run, STEPS, snap(), shell);
    if (e === 'missing') return onTargetMissing(run, STEPS, snap(), shell);
    if ('add' in e) for (let i = 0; i < (e.n ?? 1); i++) rows[e.add].push({ id: `${e.add}-${++seq}`, updatedAt: `t${++clock}`, checkIns: [] });
    if ('touch' in e) rows[e.touch].find((r) => r.id === ctx[e.key])!.updatedAt = `t${++clock}`;
    if ('done' in e) rows.tasks.find((r) => r.id === ctx.taskId)!.status = 'done';
    if ('moveOne' in e) rows.blocks.push({ id: `blocks-${++seq}`, updatedAt: `t${++clock}`, seriesId: ctx.blockId });
    if ('checkIn' in e) rows.habits.find((r) => r.id === ctx.habitId)!.checkIns!.push('2026-01-01');
    if ('show' in e) targets.add(e.show);
    if ('hide' in e) targets.delete(e.hide);
    return run;
  };
  return { snap, settle, apply, rows };
}

interface Case {
  name: string;
  shell: Shell;
  sections: TourSection[];
  from?: TourSection;
  /** The step at the start, then each event with the step (or null: the run ended) after it. */
  first: string | null;
  events?: [Event, string | null][];
}

const CASES: Case[] = [
  {
    name: 'today: a task made captures its id, ticking it moves on, Next ends at the finish',
    shell: 'desktop', sections: ['today', 'finish'], first: 'today.add',
    events: [[{ add: 'tasks' }, 'today.tick'], [{ add: 'tasks' }, 'today.tick'], [{ done: 'taskId' }, 'today.quests'], ['next', 'finish.done'], ['next', null]],
  },
  {
    name: 'desktop tasks begin at the header button; the form title registering completes it',
    shell: 'desktop', sections: ['tasks', 'finish'], first: 'tasks.new',
    events: [[{ show: 'taskForm.title' }, 'tasks.form.title'], ['next', 'tasks.form.difficulty'], ['next', 'tasks.form.sphere'], ['next', 'tasks.form.link'], ['next', 'tasks.form.save'],
      [{ add: 'tasks' }, 'tasks.open'], [{ show: 'taskDetail.deadline' }, 'tasks.edit'], [{ touch: 'tasks', key: 'taskId' }, 'finish.done']],
  },
  {
    name: 'phone tasks begin at the Create button, completed by the same event',
    shell: 'mobile', sections: ['tasks', 'finish'], first: 'tasks.create',
    events: [[{ show: 'taskForm.title' }, 'tasks.form.title']],
  },
  {
    name: 'a missing target in a form goes back to the group start; outside a group it moves on',
    shell: 'desktop', sections: ['tasks', 'finish'], first: 'tasks.new',
    events: [[{ show: 'taskForm.title' }, 'tasks.form.title'], ['next', 'tasks.form.difficulty'], [{ hide: 'taskForm.title' }, 'tasks.form.difficulty'], ['missing', 'tasks.new'],
      [{ show: 'taskForm.title' }, 'tasks.form.title'], [{ hide: 'taskForm.title' }, 'tasks.form.title'], ['missing', 'tasks.new']],
  },
  {
    name: 'a saved goal is captured, so the first step runs; closing its form skips on',
    shell: 'desktop', sections: ['goals', 'finish'], first: 'goals.new',
    events: [[{ show: 'goalForm.title' }, 'goals.form.title'], ['next', 'goals.form.deadline'], ['next', 'goals.form.stages'], ['next', 'goals.form.check'], ['next', 'goals.form.save'],
      [{ add: 'goals' }, 'goals.firstStep'], ['missing', 'goals.open'], [{ show: 'goal.edit' }, 'goals.edit'], [{ show: 'goalEdit.title' }, 'goals.edit.title'],
      ['next', 'goals.edit.save'], [{ touch: 'goals', key: 'goalId' }, 'goals.stage'], [{ show: 'stageForm.title' }, 'goals.stage.save'], [{ add: 'stages' }, 'finish.done']],
  },
  {
    name: 'without a captured goal the goal steps that need one are skipped over',
    shell: 'desktop', sections: ['goals', 'finish'], first: 'goals.new',
    events: [['skipSection', 'finish.done']],
  },
  {
    name: 'habits: the cadence step is outside the form group, so its target missing moves on',
    shell: 'desktop', sections: ['habits', 'finish'], first: 'habits.new',
    events: [[{ show: 'habitForm.name' }, 'habits.form.name'], ['next', 'habits.form.polarity'], ['next', 'habits.form.cadence'], ['missing', 'habits.form.save'],
      [{ add: 'habits' }, 'habits.checkIn'], [{ checkIn: 'habitId' }, 'habits.open'], [{ show: 'habit.edit' }, 'habits.edit'],
      [{ show: 'habitEdit.name' }, 'habits.edit.name'], ['next', 'habits.edit.save'], [{ touch: 'habits', key: 'habitId' }, 'finish.done']],
  },
  {
    name: 'schedule: a block is made, opened and moved',
    shell: 'desktop', sections: ['schedule', 'finish'], first: 'schedule.slot',
    events: [[{ show: 'blockForm.time' }, 'schedule.form.type'], ['next', 'schedule.form.time'], ['next', 'schedule.form.save'], [{ add: 'blocks' }, 'schedule.block'],
      [{ show: 'blockEdit.time' }, 'schedule.edit.time'], ['next', 'schedule.edit.save'], [{ touch: 'blocks', key: 'blockId' }, 'finish.done']],
  },
  {
    name: 'schedule: one event of a repeating block moved on its own completes the move',
    shell: 'desktop', sections: ['schedule', 'finish'], first: 'schedule.slot',
    events: [[{ show: 'blockForm.time' }, 'schedule.form.type'], ['next', 'schedule.form.time'], ['next', 'schedule.form.save'], [{ add: 'blocks' }, 'schedule.block'],
      [{ show: 'blockEdit.time' }, 'schedule.edit.time'], ['next', 'schedule.edit.save'], [{ moveOne: 'blockId' }, 'finish.done']],
  },
  {
    name: 'rewards on a phone',
    shell: 'mobile', sections: ['rewards', 'finish'], first: 'rewards.create',
    events: [[{ show: 'rewardForm.category' }, 'rewards.form.category'], ['next', 'rewards.form.save'], [{ add: 'rewards' }, 'rewards.row'], ['next', 'finish.done']],
  },
  { name: 'progress alone on a phone: the hub, the period, the finish', shell: 'mobile', sections: ['progress', 'finish'], first: 'progress.hub', events: [['next', 'progress.period'], ['next', 'finish.done']] },
  { name: 'progress on the desktop starts at the level card', shell: 'desktop', sections: ['progress', 'finish'], first: 'progress.level' },
  { name: 'agent alone', shell: 'desktop', sections: ['agent', 'finish'], first: 'agent.entry', events: [['next', 'finish.done'], ['next', null]] },
  { name: 'a start section among the chosen ones', shell: 'desktop', sections: ['today', 'habits', 'finish'], from: 'habits', first: 'habits.new' },
  { name: 'a start section that was not chosen gives no run', shell: 'desktop', sections: ['today', 'finish'], from: 'habits', first: null },
  { name: 'without the today section no task is captured, so today.tick never runs', shell: 'desktop', sections: ['today', 'finish'], first: 'today.add', events: [['next', 'today.quests']] },
  { name: 'skipping the last section ends the run', shell: 'desktop', sections: ['agent'], first: 'agent.entry', events: [['skipSection', null]] },
];

describe('tour runs', () => {
  it.each(CASES)('$name', ({ shell, sections, from, first, events = [] }) => {
    const w = world(shell);
    let run = startRun(STEPS, sections, w.snap(), shell, from);
    expect(run?.stepId ?? null).toBe(first);
    events.forEach(([e, want], i) => {
      expect(run, `event ${i}`).not.toBeNull();
      run = w.settle(w.apply(run!, e));
      expect(run?.stepId ?? null, `after event ${i}: ${JSON.stringify(e)}`).toBe(want);
    });
  });

  it('two tasks added at once capture the one that comes last in the list', () => {
    const w = world('desktop');
    const run = startRun(STEPS, ['today', 'finish'], w.snap(), 'desktop')!;
    const after = w.settle(w.apply(run, { add: 'tasks', n: 2 }))!;
    expect(after.ctx.taskId).toBe(w.rows.tasks[1].id);
  });
});

describe('routes and progress', () => {
  const run = (stepId: string, ctx = {}): TourRun => ({ status: 'running', sections: ['tasks', 'goals', 'finish'], stepId, ctx, baseline: EMPTY_SNAPSHOT });
  it.each([
    ['the current route', 'tasks.new', '/tasks', true],
    ['the next step\'s route', 'tasks.new', '/tasks/new', true],
    ['the group start\'s route', 'tasks.form.save', '/tasks', true],
    ['somewhere else', 'tasks.new', '/habits', false],
    ['"/" as today', 'finish.done', '/', true],
  ] as const)('isOnPath: %s', (_n, step, at, want) => {
    expect(isOnPath(run(step), STEPS, at, 'desktop')).toBe(want);
  });

  it('advanceByRoute: only for an unregistered target, outside a group restart, on the next step\'s route', () => {
    const open = run('tasks.open', { taskId: 'a' });
    expect(advanceByRoute(open, STEPS, '/tasks/a', 'desktop', new Set())).toBe(true);
    expect(advanceByRoute(open, STEPS, '/tasks/a', 'desktop', new Set(['tasks.row']))).toBe(false);
    expect(advanceByRoute(open, STEPS, '/goals', 'desktop', new Set())).toBe(false);
    // Inside the form's group the way back is to its first step, not on.
    expect(advanceByRoute(run('tasks.form.title'), STEPS, '/tasks/new', 'desktop', new Set())).toBe(false);
  });

  // The tour's own move to a step's screen is left out when the user is already ahead of it.
  it.each([
    ['goals.create', '/goals/new', 'mobile', true],
    ['goals.create', '/goals', 'mobile', false],
    ['goals.create', '/tasks', 'mobile', false],
    ['tasks.create', '/tasks/new', 'mobile', true],
    ['tasks.new', '/tasks/new', 'desktop', true],
    ['tasks.form.title', '/tasks/new', 'desktop', false],
  ] as const)('isAhead at %s on %s (%s): %s', (step, at, shell, want) => {
    expect(isAhead(run(step, { goalId: 'g' }), STEPS, at, shell)).toBe(want);
  });

  // A target that never showed: back to the group's start only while its dialog is closed, which that start opens.
  it.each([
    ['the goal edit sheet left for elsewhere', 'goals.edit.title', [], true],
    ['the goal edit sheet open without its save', 'goals.edit.save', ['goalEdit.title'], false],
    ['the new block form after a reload', 'schedule.form.time', [], true],
    ['the group\'s own first step', 'goals.edit', [], false],
    ['a step outside any group', 'habits.form.cadence', [], false],
  ] as const)('reopensGroup: %s', (_n, step, shown, want) => {
    const all: TourRun = { status: 'running', sections: ['goals', 'habits', 'schedule', 'finish'], stepId: step, ctx: { goalId: 'g', blockId: 'b' }, baseline: EMPTY_SNAPSHOT };
    expect(reopensGroup(all, STEPS, 'desktop', new Set(shown))).toBe(want);
  });

  it('sectionProgress counts only the steps of this shell', () => {
    expect(sectionProgress(run('tasks.form.title'), STEPS, 'desktop')).toEqual({ index: 2, total: 8 });
    expect(sectionProgress(run('tasks.create'), STEPS, 'mobile')).toEqual({ index: 1, total: 8 });
    expect(sectionProgress(run('goals.edit'), STEPS, 'mobile')).toEqual({ index: 9, total: 13 });
  });

  it('the step table: 54 steps, 49 per shell, eight sections with steps', () => {
    expect(STEPS).toHaveLength(54);
    expect(new Set(STEPS.map((s) => s.id)).size).toBe(54);
    const all = { taskId: 'x', goalId: 'x', habitId: 'x', blockId: 'x', rewardId: 'x' };
    for (const shell of ['desktop', 'mobile'] as const) expect(STEPS.filter((s) => s.route(all, shell)).length, shell).toBe(49);
    expect(tourSections(STEPS)).toEqual(['today', 'tasks', 'goals', 'habits', 'schedule', 'rewards', 'progress', 'agent']);
  });
});

describe('stored runs', () => {
  const good: TourRun = { status: 'running', sections: ['today', 'finish'], stepId: 'today.quests', ctx: { taskId: 't1' }, baseline: EMPTY_SNAPSHOT };
  it.each([
    ['a run comes back paused at its step', JSON.stringify(good), { ...good, status: 'paused' }],
    ['null', 'null', null],
    ['not JSON', '{oops', null],
    ['a step that no longer exists', JSON.stringify({ ...good, stepId: 'today.gone' }), null],
    ['no section list', JSON.stringify({ ...good, sections: 'today' }), null],
  ])('%s', (_n, text, want) => {
    expect(parseStoredRun(text, STEPS)).toEqual(want);
  });
});

describe('snapshot', () => {
  it('leaves deleted rows out and marks done tasks and habit check-ins', () => {
    const src = {
      tasks: [{ id: 'a', updatedAt: '1', status: 'done' }, { id: 'b', updatedAt: '1', deletedAt: '2' }],
      habits: [{ id: 'h', updatedAt: '1', checkIns: ['2026-01-01', '2026-01-02'] }],
      goals: [], blocks: [], rewards: [], stages: [],
    } as unknown as SnapshotSource;
    const s = snapshotOf(src);
    expect(s.tasks).toEqual({ a: { updatedAt: '1', done: true } });
    expect(s.habits.h.checkIns).toBe(2);
  });
});
