// The guided tour's engine: pure functions over the step table, a snapshot of the store and a run.
// Nothing here reads the clock, the page or storage; the tour store and the coach runtime call in.
import { routeOf, type AppHref, type RoutePath } from '@/routes';

export const SECTIONS = ['today', 'tasks', 'goals', 'habits', 'schedule', 'rewards', 'progress', 'agent', 'finish'] as const;
export type TourSection = (typeof SECTIONS)[number];

export type Shell = 'desktop' | 'mobile';
export type Entity = 'tasks' | 'goals' | 'habits' | 'blocks' | 'rewards' | 'stages';
export const ENTITIES: readonly Entity[] = ['tasks', 'goals', 'habits', 'blocks', 'rewards', 'stages'];
export type CaptureKey = 'taskId' | 'goalId' | 'habitId' | 'blockId' | 'rewardId';
export type Captured = Partial<Record<CaptureKey, string>>;

export type Until =
  | { type: 'next' }
  | { type: 'target'; id: string }
  | { type: 'created'; entity: Entity; capture?: CaptureKey }
  | { type: 'updated'; entity: Entity; key: CaptureKey }
  | { type: 'taskDone'; key: CaptureKey }
  | { type: 'checkedIn'; key: CaptureKey };

export interface TourStep {
  id: string;
  section: TourSection;
  target: string | null;
  kind: 'show' | 'do';
  until: Until;
  route: (ctx: Captured, shell: Shell) => AppHref | null;
  requires?: CaptureKey;
  group?: string;
  /** Other targets the step's text asks the user to use (the field to type in before saving): the bubble keeps clear of them. */
  keepClear?: readonly string[];
}

export interface RowMark {
  updatedAt: string;
  done?: boolean;
  checkIns?: number;
  /** A block's series: a change of one event of a repeating block is a row of its own. */
  seriesId?: string;
}
export type TourSnapshot = Record<Entity, Record<string, RowMark>>;
export const EMPTY_SNAPSHOT: TourSnapshot = Object.freeze({ tasks: {}, goals: {}, habits: {}, blocks: {}, rewards: {}, stages: {} }) as TourSnapshot;

export interface TourRun {
  status: 'running' | 'paused';
  sections: TourSection[];
  stepId: string;
  ctx: Captured;
  baseline: TourSnapshot;
}

interface Row {
  id: string;
  updatedAt?: string;
  deletedAt?: string | null;
  status?: string;
  checkIns?: readonly unknown[];
  seriesId?: string | null;
}
export type SnapshotSource = Record<Entity, readonly Row[]>;

/** The rows of the six entity lists that the steps watch, deleted ones left out, in list order. */
export function snapshotOf(state: SnapshotSource): TourSnapshot {
  const out = {} as TourSnapshot;
  for (const e of ENTITIES) {
    const map: Record<string, RowMark> = {};
    for (const r of state[e] ?? []) {
      if (r.deletedAt) continue;
      const mark: RowMark = { updatedAt: r.updatedAt ?? '' };
      if (e === 'tasks') mark.done = r.status === 'done';
      if (e === 'habits') mark.checkIns = r.checkIns?.length ?? 0;
      if (e === 'blocks' && r.seriesId) mark.seriesId = r.seriesId;
      map[r.id] = mark;
    }
    out[e] = map;
  }
  return out;
}

export const normalizePath = (path: string) => (path === '/' || path === '' ? '/today' : path);

/** A route for one shell kind only. */
export const only = (shell: Shell, path: AppHref) => (_ctx: Captured, s: Shell) => (s === shell ? path : null);

/** A route whose ":key" segments stand for captured ids; nothing while one of them is not captured. */
export function path(pattern: RoutePath) {
  return (ctx: Captured) => {
    let missing = false;
    const out = pattern.replace(/:(\w+)/g, (_m, k: string) => {
      const v = ctx[k as CaptureKey];
      if (!v) missing = true;
      return encodeURIComponent(v ?? '');
    });
    return missing ? null : routeOf(out);
  };
}

export const selectSteps = (sections: readonly string[], steps: readonly TourStep[]) => steps.filter((s) => sections.includes(s.section));

export function tourSections(steps: readonly TourStep[]): TourSection[] {
  return SECTIONS.filter((sec) => sec !== 'finish' && steps.some((s) => s.section === sec));
}

export const applies = (step: TourStep, ctx: Captured, shell: Shell) => (!step.requires || !!ctx[step.requires]) && !!step.route(ctx, shell);

function nextApplicable(steps: readonly TourStep[], from: number, ctx: Captured, shell: Shell): TourStep | null {
  for (let i = Math.max(0, from); i < steps.length; i++) if (applies(steps[i], ctx, shell)) return steps[i];
  return null;
}

export function startRun(steps: readonly TourStep[], sections: readonly TourSection[], baseline: TourSnapshot, shell: Shell, startSection?: TourSection): TourRun | null {
  const list = selectSteps(sections, steps);
  const from = startSection ? list.findIndex((s) => s.section === startSection) : 0;
  if (from < 0) return null;
  const step = nextApplicable(list, from, {}, shell);
  return step ? { status: 'running', sections: [...sections], stepId: step.id, ctx: {}, baseline } : null;
}

export const currentStep = (run: TourRun | null, steps: readonly TourStep[]) => (run ? (steps.find((s) => s.id === run.stepId) ?? null) : null);

function ids(snapshotMap: Record<string, RowMark> | undefined) {
  return Object.keys(snapshotMap ?? {});
}

export function isDone(step: TourStep, snap: TourSnapshot, baseline: TourSnapshot, ctx: Captured, targets: ReadonlySet<string>): boolean {
  const u = step.until;
  switch (u.type) {
    case 'next':
      return false;
    case 'target':
      return targets.has(u.id);
    case 'created':
      return ids(snap[u.entity]).some((id) => !baseline[u.entity]?.[id]);
    case 'updated': {
      const id = ctx[u.key];
      const now = id ? snap[u.entity]?.[id] : undefined;
      const before = id ? baseline[u.entity]?.[id] : undefined;
      if (!now || !before) return false;
      if (now.updatedAt !== before.updatedAt) return true;
      // One event of a repeating row changed on its own.
      return Object.entries(snap[u.entity] ?? {}).some(([rid, m]) => m.seriesId === id && m.updatedAt !== baseline[u.entity]?.[rid]?.updatedAt);
    }
    case 'taskDone': {
      const id = ctx[u.key];
      return !!id && !!snap.tasks[id]?.done && !baseline.tasks[id]?.done;
    }
    case 'checkedIn': {
      const id = ctx[u.key];
      return !!id && (snap.habits[id]?.checkIns ?? 0) > (baseline.habits[id]?.checkIns ?? 0);
    }
  }
}

export function capture(step: TourStep, snap: TourSnapshot, baseline: TourSnapshot): Captured {
  const u = step.until;
  if (u.type !== 'created' || !u.capture) return {};
  const fresh = ids(snap[u.entity]).filter((id) => !baseline[u.entity]?.[id]);
  return fresh.length ? { [u.capture]: fresh[fresh.length - 1] } : {};
}

export function advance(run: TourRun, steps: readonly TourStep[], baseline: TourSnapshot, shell: Shell, newIds?: Captured): TourRun | null {
  const list = selectSteps(run.sections, steps);
  const at = list.findIndex((s) => s.id === run.stepId);
  const ctx = { ...run.ctx, ...newIds };
  const step = nextApplicable(list, at + 1, ctx, shell);
  return step ? { ...run, stepId: step.id, ctx, baseline } : null;
}

export function skipSection(run: TourRun, steps: readonly TourStep[], baseline: TourSnapshot, shell: Shell): TourRun | null {
  const list = selectSteps(run.sections, steps);
  const at = list.findIndex((s) => s.id === run.stepId);
  const section = list[at]?.section;
  let from = at + 1;
  while (from < list.length && list[from].section === section) from++;
  const step = nextApplicable(list, from, run.ctx, shell);
  return step ? { ...run, stepId: step.id, baseline } : null;
}

/** The first applicable step of the current step's group, when that is another step. */
function groupStart(run: TourRun, list: readonly TourStep[], shell: Shell): TourStep | null {
  const at = list.findIndex((s) => s.id === run.stepId);
  const group = list[at]?.group;
  if (!group) return null;
  const first = list.find((s) => s.group === group && applies(s, run.ctx, shell)) ?? null;
  return first && first.id !== run.stepId ? first : null;
}

/**
 * For a step whose target never showed: whether to go back to its group's first step. True while the group's dialog
 * is closed (a return to the step from elsewhere or after a reload): its first step opens it again. With the dialog
 * open the target is simply not in it, and going back would only lead here again.
 */
export function reopensGroup(run: TourRun, steps: readonly TourStep[], shell: Shell, targets: ReadonlySet<string>): boolean {
  const first = groupStart(run, selectSteps(run.sections, steps), shell);
  if (!first) return false;
  return !(first.until.type === 'target' && targets.has(first.until.id));
}

export function onTargetMissing(run: TourRun, steps: readonly TourStep[], baseline: TourSnapshot, shell: Shell): TourRun | null {
  const first = groupStart(run, selectSteps(run.sections, steps), shell);
  return first ? { ...run, stepId: first.id, baseline } : advance(run, steps, baseline, shell);
}

function nextOf(run: TourRun, list: readonly TourStep[], shell: Shell) {
  return nextApplicable(list, list.findIndex((s) => s.id === run.stepId) + 1, run.ctx, shell);
}

export function isOnPath(run: TourRun, steps: readonly TourStep[], at: string, shell: Shell): boolean {
  const list = selectSteps(run.sections, steps);
  const p = normalizePath(at);
  const cur = list.find((s) => s.id === run.stepId);
  if (!cur) return false;
  const candidates = [cur, nextOf(run, list, shell), groupStart(run, list, shell)];
  return candidates.some((s) => !!s && s.route(run.ctx, shell) === p);
}

/** `at` is the next step's screen and not the running one's: doing what the step asks has taken the user there. */
export function isAhead(run: TourRun, steps: readonly TourStep[], at: string, shell: Shell): boolean {
  const list = selectSteps(run.sections, steps);
  const cur = list.find((s) => s.id === run.stepId);
  const next = cur && nextOf(run, list, shell);
  const p = normalizePath(at);
  return !!next && p !== cur.route(run.ctx, shell) && p === next.route(run.ctx, shell);
}

export function advanceByRoute(run: TourRun, steps: readonly TourStep[], at: string, shell: Shell, targets: ReadonlySet<string>): boolean {
  const list = selectSteps(run.sections, steps);
  const cur = list.find((s) => s.id === run.stepId);
  if (!cur || !cur.target || targets.has(cur.target)) return false;
  return !groupStart(run, list, shell) && isAhead(run, steps, at, shell);
}

const ALL_CAPTURED: Captured = { taskId: 'x', goalId: 'x', habitId: 'x', blockId: 'x', rewardId: 'x' };

export function sectionProgress(run: TourRun, steps: readonly TourStep[], shell: Shell): { index: number; total: number } | null {
  const cur = steps.find((s) => s.id === run.stepId);
  if (!cur) return null;
  const own = steps.filter((s) => s.section === cur.section && !!s.route(ALL_CAPTURED, shell));
  return { index: own.findIndex((s) => s.id === cur.id) + 1, total: own.length };
}

/** A stored run, when it still fits the steps; always paused, since a page load interrupts it. */
export function parseStoredRun(text: string | null, steps: readonly TourStep[]): TourRun | null {
  if (!text) return null;
  let v: unknown;
  try {
    v = JSON.parse(text);
  } catch {
    return null;
  }
  if (!v || typeof v !== 'object') return null;
  const r = v as Partial<TourRun>;
  if (!Array.isArray(r.sections) || typeof r.stepId !== 'string' || !steps.some((s) => s.id === r.stepId)) return null;
  const sections = r.sections.filter((s): s is TourSection => (SECTIONS as readonly string[]).includes(s as string));
  const ctx: Captured = {};
  if (r.ctx && typeof r.ctx === 'object') for (const [k, val] of Object.entries(r.ctx)) if (typeof val === 'string') ctx[k as CaptureKey] = val;
  const baseline = r.baseline && typeof r.baseline === 'object' ? ({ ...EMPTY_SNAPSHOT, ...r.baseline } as TourSnapshot) : EMPTY_SNAPSHOT;
  return { status: 'paused', sections, stepId: r.stepId, ctx, baseline };
}
