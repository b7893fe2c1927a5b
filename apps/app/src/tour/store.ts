// The tour store: the run (kept in local storage, paused by every page load), the registered tour
// targets and the last measured highlight. Every step operation names its step and does nothing once
// the run has moved on, so a completion and a button press that race advance the tour once.
import { create } from 'zustand';
import { readPref, writePref } from '@/platform/prefs';
import * as engine from './engine';
import type { Captured, Shell, TourRun, TourSection, TourSnapshot } from './engine';
import { STEPS } from './steps';

export const TOUR_KEY = 'tallowind-tour';

export interface TargetRect {
  x: number;
  y: number;
  width: number;
  height: number;
}
/** A registered element: the layer that draws its highlight, its rectangle in window coordinates. */
export interface TargetHandle {
  hostId: string;
  measure: () => TargetRect | null;
  reveal: (block: 'center' | 'nearest') => void;
}
export interface ShownRecord {
  stepId: string;
  hostId: string;
  rect: TargetRect;
}

export interface TourState {
  run: TourRun | null;
  /** The live handle of each id: the one registered first while it stays mounted. */
  targets: Record<string, TargetHandle>;
  shown: ShownRecord | null;
  /** How many mounted screens are still loading what they show: the missing-target wait holds meanwhile. */
  loading: number;
  start(sections: readonly TourSection[], baseline: TourSnapshot, shell: Shell, startSection?: TourSection): void;
  complete(stepId: string, baseline: TourSnapshot, shell: Shell, newIds?: Captured): void;
  skipStep(stepId: string, baseline: TourSnapshot, shell: Shell): void;
  skipSection(stepId: string, baseline: TourSnapshot, shell: Shell): void;
  missing(stepId: string, baseline: TourSnapshot, shell: Shell): void;
  pause(): void;
  resume(): void;
  end(): void;
  register(id: string, handle: TargetHandle): void;
  unregister(id: string, handle: TargetHandle): void;
  setShown(record: ShownRecord | null): void;
  /** Counts a screen as loading until the returned release is called (once). */
  holdLoading(): () => void;
}

function store(run: TourRun | null) {
  writePref('tour', JSON.stringify(run));
}

function loadRun(): TourRun | null {
  return engine.parseStoredRun(readPref('tour'), STEPS);
}

// Handles waiting behind the live one of their id, oldest first: two mounted elements that claim one
// id take turns instead of the later one hiding the earlier, and the id stays registered while any is.
const waiting = new Map<string, TargetHandle[]>();

const sameRect = (a: TargetRect, b: TargetRect) => a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;

export const useTourStore = create<TourState>()((set, get) => {
  const put = (run: TourRun | null) => {
    store(run);
    set(run ? { run } : { run: null, shown: null });
  };
  /** Applies a step operation only while the step is still the current one. */
  const onStep = (stepId: string, next: (run: TourRun) => TourRun | null) => {
    const run = get().run;
    if (!run || run.stepId !== stepId) return;
    const moved = next(run);
    put(moved && { ...moved, status: run.status });
  };
  return {
    run: loadRun(),
    targets: {},
    shown: null,
    loading: 0,
    start: (sections, baseline, shell, startSection) => put(engine.startRun(STEPS, sections, baseline, shell, startSection)),
    complete: (stepId, baseline, shell, newIds) => onStep(stepId, (r) => engine.advance(r, STEPS, baseline, shell, newIds)),
    skipStep: (stepId, baseline, shell) => onStep(stepId, (r) => engine.advance(r, STEPS, baseline, shell)),
    skipSection: (stepId, baseline, shell) => onStep(stepId, (r) => engine.skipSection(r, STEPS, baseline, shell)),
    missing: (stepId, baseline, shell) => onStep(stepId, (r) => engine.onTargetMissing(r, STEPS, baseline, shell)),
    pause: () => {
      const run = get().run;
      if (run?.status === 'running') put({ ...run, status: 'paused' });
    },
    resume: () => {
      const run = get().run;
      if (run && run.status !== 'running') put({ ...run, status: 'running' });
    },
    end: () => put(null),
    register: (id, handle) => {
      const live = get().targets[id];
      if (live && live !== handle) {
        console.warn(`[tour] target "${id}" is registered twice; the later element waits until the first unmounts`);
        waiting.set(id, [...(waiting.get(id) ?? []), handle]);
        return;
      }
      set({ targets: { ...get().targets, [id]: handle } });
    },
    unregister: (id, handle) => {
      const queue = waiting.get(id) ?? [];
      if (get().targets[id] !== handle) {
        const rest = queue.filter((h) => h !== handle);
        if (rest.length) waiting.set(id, rest);
        else waiting.delete(id);
        return;
      }
      const [heir, ...rest] = queue;
      if (rest.length) waiting.set(id, rest);
      else waiting.delete(id);
      const { [id]: _gone, ...others } = get().targets;
      set({ targets: heir ? { ...others, [id]: heir } : others });
    },
    setShown: (record) => {
      const cur = get().shown;
      if (!get().run) {
        if (cur) set({ shown: null });
        return;
      }
      if (cur === record) return;
      if (cur && record && cur.stepId === record.stepId && cur.hostId === record.hostId && sameRect(cur.rect, record.rect)) return;
      set({ shown: record });
    },
    holdLoading: () => {
      set({ loading: get().loading + 1 });
      let held = true;
      return () => {
        if (!held) return;
        held = false;
        set({ loading: get().loading - 1 });
      };
    },
  };
});

/** The id of the running step, or null when no run is running. */
export const useTourStepId = () => useTourStore((s) => (s.run?.status === 'running' ? s.run.stepId : null));

/** The captured id of a key while a run exists: screens put the "row" targets on that row only. */
export const useTourCaptured = (key: engine.CaptureKey) => useTourStore((s) => s.run?.ctx[key] ?? null);

/** The current step of the run (running or paused). */
export const runStep = (run: TourRun | null) => (run ? engine.currentStep(run, engine.selectSteps(run.sections, STEPS)) : null);
