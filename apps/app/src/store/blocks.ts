// Schedule actions: blocks and series occurrences, routines (day templates) and external calendars.
import type { Block, Calendar, Routine } from '@/rules/types';
import { isRefusal, type AppActions, type GetState, type SetState } from './types';
import { deviceZone, normalizeDayStartHour, nowIso, parseDayKey, uid, wallSpanOnDay } from '@/rules';
import { W } from './db';
import { pushBlockDeletedToGoogle, pushBlockToGoogle } from './google-calendar';
import { planCalendarRemoval, planOccurrenceDelete, planOccurrenceEdit, type BlockPlan } from '@/rules/series-plans';
import { mergePatch, replaceById, warn } from './util';
import { isTime, patchProblem } from './validate';
import { addRecord, updateRecord } from './records';

/** A template block's times inside the logical day of dayKey, as new blocks are placed: a start before the day
 *  start hour falls on the next date. The end keeps its wall time across a clock change; a start in a skipped
 *  hour moves to the end of the gap and the block keeps the row's length. */
export function routineBlockTimes(dayKey: string, startMinute: number, endMinute: number, dayStartHour: number): { start: string; end: string } | null {
  if (![startMinute, endMinute].every((m) => Number.isInteger(m) && m >= 0 && m < 1440)) return null;
  const span = wallSpanOnDay(dayKey, startMinute, endMinute, dayStartHour);
  return span && { start: span.start, end: span.end };
}

/** Fields a patch empties are written as NULL. */
function nullsFor(patch: object): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(patch)) out[k] = v === undefined ? null : v;
  return out;
}

export function blockActions(get: GetState, set: SetState): Pick<
  AppActions,
  | 'addBlock' | 'updateBlock' | 'deleteBlock' | 'editOccurrence' | 'deleteOccurrence'
  | 'addRoutine' | 'deleteRoutine' | 'applyRoutineToDay' | 'addCalendar' | 'updateCalendar' | 'deleteCalendar'
> {
  /** Push a block to its calendar; the link that comes back is stamped as a change of its own, so
   *  other devices pull the event id instead of creating the event again. */
  function pushBlock(block: Block) {
    try {
      pushBlockToGoogle(block, (link) => {
        const s = get();
        const cur = s.blocks.find((b) => b.id === block.id);
        if (!cur) return;
        if (cur.updatedAt !== link.googleUpdatedAt) {
          // edited while the push ran: keep the event id, the edit still counts as not pushed
          if (!cur.googleEventId) set({ blocks: replaceById(s.blocks, block.id, { ...cur, googleEventId: link.googleEventId } as Block) });
          return;
        }
        const prev = Date.parse(cur.updatedAt ?? '') || 0;
        const t = new Date(Math.max(Date.now(), prev + 1)).toISOString();
        const next = { ...cur, googleEventId: link.googleEventId, googleUpdatedAt: t, updatedAt: t } as Block;
        set({ blocks: replaceById(s.blocks, block.id, next) });
        W.patch('blocks', block.id, { googleEventId: link.googleEventId, googleUpdatedAt: t, updatedAt: t });
      });
    } catch (e) {
      warn('[google-calendar] push failed', e);
    }
  }
  function pushBlockDeletion(block: Block) {
    try {
      pushBlockDeletedToGoogle(block);
    } catch (e) {
      warn('[google-calendar] delete push failed', e);
    }
  }

  function applyBlockPlan(plan: BlockPlan) {
    if (!plan.insert.length && !plan.update.length && !plan.remove.length) return;
    const s = get();
    const removed = new Set(plan.remove.map((b) => b.id));
    const patches = new Map(plan.update.map((u) => [u.id, u.patch]));
    const blocks = [
      ...s.blocks.filter((b) => !removed.has(b.id)).map((b) => (patches.has(b.id) ? mergePatch(b, patches.get(b.id)!) : b)),
      ...plan.insert,
    ];
    set({ blocks });
    W.insertMany('blocks', plan.insert);
    for (const u of plan.update) W.patch('blocks', u.id, nullsFor(u.patch));
    W.removeMany('blocks', [...removed]);
    const byId = new Map(blocks.map((b) => [b.id, b]));
    for (const u of plan.update) {
      const b = byId.get(u.id);
      if (b) pushBlock(b);
    }
    for (const b of plan.insert) pushBlock(b);
    for (const b of plan.remove) {
      if (b.seriesId && removed.has(b.seriesId)) continue;
      pushBlockDeletion(b);
    }
  }

  function linksProblem(s: ReturnType<GetState>, b: Partial<Block>): 'not-found' | null {
    if (b.taskId && !s.tasks.some((t) => t.id === b.taskId)) return 'not-found';
    if (b.habitId && !s.habits.some((h) => h.id === b.habitId)) return 'not-found';
    if (b.calendarId && !s.calendars.some((c) => c.id === b.calendarId)) return 'not-found';
    return null;
  }

  return {
    addBlock(input) {
      const now = nowIso();
      const rule = input.recurrenceRule;
      const block = {
        id: uid(), start: input.start, end: input.end, type: input.type, taskId: input.taskId, habitId: input.habitId,
        calendarId: input.calendarId, title: input.title, isRecurring: rule ? true : !!input.isRecurring,
        ...(rule ? { recurrenceRule: rule, timeZone: deviceZone() } : {}), createdAt: now, updatedAt: now,
      } as Block;
      for (const k of Object.keys(block) as (keyof Block)[]) if (block[k] === undefined) delete block[k];
      const added = addRecord(get, set, 'blocks', block, linksProblem);
      if (!isRefusal(added)) pushBlock(added);
      return added;
    },

    updateBlock(id, patch) {
      const s = get();
      const block = s.blocks.find((b) => b.id === id);
      if (!block) return 'not-found';
      if (patchProblem('blocks', patch)) return 'invalid';
      const link = linksProblem(s, patch);
      if (link) return link;
      const merged = mergePatch(block, patch);
      if (Date.parse(merged.end) < Date.parse(merged.start)) return 'invalid';
      const now = nowIso();
      const write: Record<string, unknown> = { ...patch };
      if ('calendarId' in patch && patch.calendarId !== block.calendarId && block.googleEventId) {
        pushBlockDeletion(block);
        delete merged.googleEventId;
        delete merged.googleUpdatedAt;
        write.googleEventId = null;
        write.googleUpdatedAt = null;
      }
      if ('calendarId' in patch && patch.calendarId === undefined) write.calendarId = null;
      const next = { ...merged, updatedAt: now } as Block;
      set({ blocks: replaceById(s.blocks, id, next) });
      W.patch('blocks', id, { ...nullsFor(write), updatedAt: now });
      pushBlock(next);
    },

    deleteBlock(id) {
      const s = get();
      const block = s.blocks.find((b) => b.id === id);
      if (!block) return;
      set({ blocks: s.blocks.filter((b) => b.id !== id) });
      W.remove('blocks', id);
      pushBlockDeletion(block);
    },

    editOccurrence(occurrence, scope, patch) {
      if (!occurrence || !isTime(occurrence.originalStart)) return;
      if ((patch.start && !isTime(patch.start)) || (patch.end && !isTime(patch.end))) return;
      applyBlockPlan(planOccurrenceEdit(get().blocks, occurrence, scope, patch, nowIso(), uid));
    },

    deleteOccurrence(occurrence, scope) {
      if (!occurrence || !isTime(occurrence.originalStart)) return;
      applyBlockPlan(planOccurrenceDelete(get().blocks, occurrence, scope, nowIso()));
    },

    addRoutine(input) {
      const now = nowIso();
      if (!Array.isArray(input?.blocks)) return 'invalid';
      const routine = {
        id: uid(), title: input.title, blocks: input.blocks.map((b) => ({ ...b, id: uid() })), createdAt: now, updatedAt: now,
      } as Routine;
      return addRecord(get, set, 'routines', routine);
    },

    deleteRoutine(id) {
      const s = get();
      if (!s.routines.some((r) => r.id === id)) return;
      set({ routines: s.routines.filter((r) => r.id !== id) });
      W.remove('routines', id);
    },

    applyRoutineToDay(routineId, dayKey) {
      const s = get();
      const routine = s.routines.find((r) => r.id === routineId);
      if (!routine || !parseDayKey(dayKey)) return [];
      const dayStart = normalizeDayStartHour(s.settings?.dayStartHour);
      const now = nowIso();
      const blocks: Block[] = [];
      for (const rb of routine.blocks ?? []) {
        const times = routineBlockTimes(dayKey, rb.startMinute, rb.endMinute, dayStart);
        if (!times) continue;
        blocks.push({ id: uid(), ...times, type: rb.type, title: rb.title, isRecurring: false, createdAt: now, updatedAt: now } as Block);
      }
      if (!blocks.length) return [];
      set({ blocks: [...s.blocks, ...blocks] });
      W.insertMany('blocks', blocks);
      return blocks;
    },

    addCalendar(input) {
      const now = nowIso();
      const cal = { id: uid(), name: input.name, colorKey: input.colorKey, googleCalendarId: input.googleCalendarId, createdAt: now, updatedAt: now } as Calendar;
      return addRecord(get, set, 'calendars', cal);
    },

    updateCalendar: (id, patch) => updateRecord(get, set, 'calendars', id, patch),

    deleteCalendar(id) {
      const s = get();
      if (!s.calendars.some((c) => c.id === id)) return;
      const now = nowIso();
      const { drop, keep } = planCalendarRemoval(s.blocks, id, now);
      const dropped = new Set(drop);
      const patches = new Map(keep.map((k) => [k.id, k.patch]));
      set({
        calendars: s.calendars.filter((c) => c.id !== id),
        blocks: s.blocks.filter((b) => !dropped.has(b.id)).map((b) => (patches.has(b.id) ? mergePatch(b, patches.get(b.id)!) : b)),
      });
      W.remove('calendars', id);
      W.removeMany('blocks', drop);
      for (const k of keep) W.patch('blocks', k.id, nullsFor(k.patch));
    },
  };
}
