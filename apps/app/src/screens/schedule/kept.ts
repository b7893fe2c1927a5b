// The schedule's all-day rows, kept for the page's life: with a year of habits a week's row is the dearest
// part of drawing it, so the week the schedule first opens on is built while the page is idle after the
// start, and the weeks either side of the one shown while the user looks at it.
import { t } from '@/i18n';
import { addDaysKey, expandBlocks, localDate, todayKey as todayKeyAt } from '@/rules';
import type { Block, LifeSphere } from '@/rules/types';
import { hasDom, whenIdle } from '@/platform/env';
import { hiddenCalendarList } from '@/platform/prefs';
import { useAppStore } from '@/store';
import { sameItems } from '@/store/util';
import { sphereColor, themeAccent } from '@/theme';
import { allDayRows, allDayRowsFor, dayStartAt, prepareItems, rangeKeys, type ItemContext } from './grid';
import { SCHEDULE_TEXT } from './texts';

const kept = allDayRows();

/** What a day's row is built from: the blocks before expansion, and the rest of the items' context. */
export type RowInputs = Omit<ItemContext, 'blocks'> & { blocks: readonly Block[] };

/** The blocks of the days shown and a day either side, expanded. */
export function expandedFor(blocks: readonly Block[], keys: readonly string[]): Block[] {
  const [y, m, d] = keys[0].split('-').map(Number);
  return expandBlocks(blocks, localDate(y, m, d - 1, 12).getTime(), localDate(y, m, d + keys.length + 1, 12).getTime());
}

/** The items of a range, with the rows kept for these inputs. */
export const keptItems = (inputs: RowInputs, expanded: readonly Block[]) =>
  prepareItems({ ...inputs, blocks: expanded }, allDayRowsFor(kept, depsOf(inputs), habitDepsOf(inputs)));

// The rows' days follow the zone as well as the day start.
const depsOf = (i: RowInputs): unknown[] => [i.blocks, i.tasks, i.habits, i.todayKey, dayStartAt(i.dayStartHour), i.restLabel, i.busyLabel, i.colorOf];
// A row's habit entries read no task and not today: a completion keeps them.
const habitDepsOf = (i: RowInputs): unknown[] => [i.blocks, i.habits, dayStartAt(i.dayStartHour), i.colorOf];

// Rows built ahead never push out the rows a screen keeps for other inputs.
const fits = (inputs: RowInputs) => kept.deps.length === 0 || sameItems(depsOf(inputs), kept.deps);

/** Builds and keeps the rows of these days. */
export function warmRows(inputs: RowInputs, keys: readonly string[]): void {
  if (!keys.length) return;
  const items = keptItems(inputs, expandedFor(inputs.blocks, keys));
  for (const k of keys) items.allDayForDay(k);
}

/** Builds the rows of each range a day at a time, each in an idle period of its own; returns the cancel. */
export function warmRowsWhenIdle(inputs: RowInputs, ranges: readonly (readonly string[])[], done?: () => void): () => void {
  if (!hasDom) return () => undefined;
  const steps: (() => void)[] = [];
  for (const keys of ranges) {
    if (!keys.length) continue;
    let items: ReturnType<typeof keptItems> | null = null;
    steps.push(() => void (items = keptItems(inputs, expandedFor(inputs.blocks, keys))));
    for (const k of keys) steps.push(() => void items!.allDayForDay(k));
  }
  let cancel = () => {};
  const next = () => {
    const step = steps.shift();
    if (step) cancel = whenIdle(() => fits(inputs) && (step(), next()), 2000, 50);
    else done?.();
  };
  next();
  return () => cancel();
}

// One colour function per spheres list and accent: the kept rows are keyed by it, so a screen mounted
// again, or the warming below, finds the rows built with the same one.
let colors: { spheres: readonly LifeSphere[]; primary: string; of: (sphereId: string | undefined) => string } | null = null;
export function sphereColorOf(spheres: readonly LifeSphere[], primary: string): (sphereId: string | undefined) => string {
  if (colors?.spheres !== spheres || colors.primary !== primary) {
    colors = {
      spheres, primary,
      of: (sphereId) => {
        const s = sphereId ? spheres.find((x) => x.id === sphereId) : undefined;
        return s ? sphereColor(s.colorKey) : primary;
      },
    };
  }
  return colors.of;
}

/** The inputs and days of a first visit (this week, or today and the next days), from the store. */
function firstVisit(): { inputs: RowInputs; keys: string[] } | null {
  const s = useAppStore.getState();
  // Hidden calendars give the screen a filtered list of its own: nothing built here would be found.
  if (!s.ready || (s.calendars.length && hiddenCalendarList().length)) return null;
  const dayStartHour = s.settings.dayStartHour;
  const today = todayKeyAt(dayStartHour);
  const tx = t(SCHEDULE_TEXT, s.locale);
  const keys = [...new Set([...rangeKeys(today, 'week'), ...Array.from({ length: 4 }, (_, i) => addDaysKey(today, i))])].sort();
  const colorOf = sphereColorOf(s.spheres, themeAccent(s.settings.theme).primary);
  return { inputs: { blocks: s.blocks, tasks: s.tasks, habits: s.habits, todayKey: today, dayStartHour, restLabel: tx.rest, busyLabel: tx.busy, colorOf }, keys };
}

/** Builds the first visit's rows while the page is idle, unless a schedule has built rows of its own; then
 * calls `done` (also when there was nothing to build). */
export function warmScheduleWhenIdle(done: () => void): void {
  if (!hasDom) return;
  // Where the engine has no idle callbacks, soon after this code is in: a visit a second after the start would
  // otherwise build the rows itself. Each step is one day's rows.
  whenIdle(() => {
    const first = kept.deps.length === 0 ? firstVisit() : null;
    if (first) warmRowsWhenIdle(first.inputs, [first.keys], done);
    else done();
  }, 5000, 50);
}
