// Call-through to the schedule's series planners (the schedule issue's recurrence engine). The
// calendar-removal plan is small and pure and is built here; the occurrence planners need the
// block recurrence dialect and answer the empty plan until the schedule module provides them.
import type { Block } from '@/rules/types';
import type { Occurrence, OccurrenceScope } from './types';

export interface BlockPlan { insert: Block[]; update: { id: string; patch: Partial<Block> }[]; remove: Block[] }
export const EMPTY_PLAN: BlockPlan = { insert: [], update: [], remove: [] };

type EditPlanner = (blocks: Block[], occ: Occurrence, scope: OccurrenceScope, patch: { start?: string; end?: string; title?: string }, now: string, newId: () => string) => BlockPlan;
type DeletePlanner = (blocks: Block[], occ: Occurrence, scope: OccurrenceScope, now: string) => BlockPlan;

let editPlanner: EditPlanner | null = null;
let deletePlanner: DeletePlanner | null = null;

/** The schedule module installs its planners here. */
export function provideSeriesPlanners(p: { planOccurrenceEdit?: EditPlanner; planOccurrenceDelete?: DeletePlanner }) {
  if (p.planOccurrenceEdit) editPlanner = p.planOccurrenceEdit;
  if (p.planOccurrenceDelete) deletePlanner = p.planOccurrenceDelete;
}

const masterOf = (blocks: Block[], occ: Occurrence) => blocks.find((b) => b.id === occ.seriesId && b.isRecurring);

export const planOccurrenceEdit: EditPlanner = (blocks, occ, scope, patch, now, newId) =>
  masterOf(blocks, occ) && editPlanner ? editPlanner(blocks, occ, scope, patch, now, newId) : EMPTY_PLAN;

export const planOccurrenceDelete: DeletePlanner = (blocks, occ, scope, now) => {
  const master = masterOf(blocks, occ);
  if (!master) return EMPTY_PLAN;
  if (deletePlanner) return deletePlanner(blocks, occ, scope, now);
  // Without the recurrence engine only the whole series can go: the master and all its overrides.
  if (scope === 'all') return { insert: [], update: [], remove: blocks.filter((b) => b.id === master.id || b.seriesId === master.id) };
  return EMPTY_PLAN;
};

const untouched = (b: Block) =>
  !!b.googleUpdatedAt && !((b.updatedAt ?? '') > b.googleUpdatedAt) && b.type === 'free' && !b.taskId && !b.habitId && !b.xpAwardedFor;

/** Imported blocks of the calendar nobody touched are dropped; every other block of it is detached. */
export function planCalendarRemoval(blocks: Block[], calendarId: string, now: string): { drop: string[]; keep: { id: string; patch: Partial<Block> }[] } {
  const mine = blocks.filter((b) => b.calendarId === calendarId);
  const droppedMasters = new Set(mine.filter((b) => b.importedFromGoogle && untouched(b) && !b.seriesId).map((b) => b.id));
  const drop: string[] = [];
  const keep: { id: string; patch: Partial<Block> }[] = [];
  for (const b of blocks) {
    const orphanOverride = !!b.seriesId && droppedMasters.has(b.seriesId);
    if (b.calendarId !== calendarId && !orphanOverride) continue;
    if (droppedMasters.has(b.id) || (orphanOverride && untouched(b))) {
      drop.push(b.id);
      continue;
    }
    const patch: Partial<Block> = { calendarId: undefined, importedFromGoogle: undefined, updatedAt: now };
    if (orphanOverride) Object.assign(patch, { seriesId: undefined, originalStart: undefined });
    if (b.googleUpdatedAt && !((b.updatedAt ?? '') > b.googleUpdatedAt)) patch.googleUpdatedAt = now;
    keep.push({ id: b.id, patch });
  }
  return { drop, keep };
}
