// Plans for changing blocks of a series and for removing a calendar's blocks. Without a block
// recurrence engine one occurrence cannot be split off: an edit plans nothing, and a delete can only
// take the whole series.
import type { Block } from '@/rules/types';
import type { Occurrence, OccurrenceScope } from './types';

export interface BlockPlan { insert: Block[]; update: { id: string; patch: Partial<Block> }[]; remove: Block[] }
export const EMPTY_PLAN: BlockPlan = { insert: [], update: [], remove: [] };

type EditPlanner = (blocks: Block[], occ: Occurrence, scope: OccurrenceScope, patch: { start?: string; end?: string; title?: string }, now: string, newId: () => string) => BlockPlan;
type DeletePlanner = (blocks: Block[], occ: Occurrence, scope: OccurrenceScope, now: string) => BlockPlan;

const masterOf = (blocks: Block[], occ: Occurrence) => blocks.find((b) => b.id === occ.seriesId && b.isRecurring);

export const planOccurrenceEdit: EditPlanner = () => EMPTY_PLAN;

export const planOccurrenceDelete: DeletePlanner = (blocks, occ, scope) => {
  const master = masterOf(blocks, occ);
  if (!master) return EMPTY_PLAN;
  // The master and all its overrides.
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
