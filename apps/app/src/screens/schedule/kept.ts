// The schedule's all-day rows, kept for the page's life: with a year of habits a week's row is the dearest
// part of drawing it, so the week the schedule first opens on is built while the page is idle after the
// start, and the weeks either side of the one shown while the user looks at it.
import { t } from '@/i18n';
import { addDaysKey, expandBlocks, localDate, todayKey as todayKeyAt } from '@/rules';
import type { Block, LifeSphere } from '@/rules/types';
import { hasDom, whenIdle } from '@/platform/env';
import { hiddenCalendarList } from '@/platform/prefs';
import { useAppStore } from '@/store';
import { sphereColor, themeAccent } from '@/theme';
import { allDayRows, allDayRowsFor, prepareItems, rangeKeys, type ItemContext } from './grid';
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
  prepareItems(
    { ...inputs, blocks: expanded },
    allDayRowsFor(kept, [inputs.blocks, inputs.tasks, inputs.habits, inputs.todayKey, inputs.dayStartHour, inputs.restLabel, inputs.busyLabel, inputs.colorOf]),
  );

/** Builds and keeps the rows of these days. */
export function warmRows(inputs: RowInputs, keys: readonly string[]): void {
  if (!keys.length) return;
  const items = keptItems(inputs, expandedFor(inputs.blocks, keys));
  for (const k of keys) items.allDayForDay(k);
}

/** Builds the rows of each range in an idle period of its own; returns the cancel. */
export function warmRowsWhenIdle(inputs: RowInputs, ranges: readonly (readonly string[])[]): () => void {
  if (!hasDom) return () => undefined;
  const left = [...ranges];
  let cancel = () => {};
  const next = () => {
    const keys = left.shift();
    if (!keys) return;
    cancel = whenIdle(() => {
      warmRows(inputs, keys);
      next();
    }, 2000, 300);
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

/** The rows of the days a first visit opens on (this week, or today and the next days), from the store. */
function warmSchedule(): void {
  const s = useAppStore.getState();
  if (!s.ready) return;
  const hidden = hiddenCalendarList();
  // Hidden calendars give the screen a filtered list of its own: nothing built here would be found.
  if (s.calendars.length && hidden.length) return;
  const dayStartHour = s.settings.dayStartHour;
  const today = todayKeyAt(dayStartHour);
  const tx = t(SCHEDULE_TEXT, s.locale);
  const keys = [...new Set([...rangeKeys(today, 'week'), ...Array.from({ length: 4 }, (_, i) => addDaysKey(today, i))])].sort();
  warmRows({
    blocks: s.blocks, tasks: s.tasks, habits: s.habits, todayKey: today, dayStartHour,
    restLabel: tx.rest, busyLabel: tx.busy, colorOf: sphereColorOf(s.spheres, themeAccent(s.settings.theme).primary),
  }, keys);
}

/** Warms the first visit's rows in an idle period, unless a schedule has built rows of its own already. */
export function warmScheduleWhenIdle(): void {
  if (hasDom) whenIdle(() => kept.deps.length === 0 && warmSchedule(), 5000, 500);
}
