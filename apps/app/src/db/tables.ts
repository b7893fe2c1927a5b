// The data tables in one registry: by SQL name (which is also the store's key), the query-builder
// table, how the store holds the rows, the row type, whether the user writes them, and the links a
// tombstone keeps. The order is the sync order. The store, persistence, export/import and the sync
// engine all derive their lists from it.
import type { SQLiteColumn, SQLiteTable } from 'drizzle-orm/sqlite-core';
import type {
  Block, Calendar, Goal, Habit, LedgerEntry, LifeSphere, Plan, Profile, Quest, Redemption, Reward, Routine, Settings, Stage, Task,
} from '@/rules/types';
import * as schema from './schema';

/** What every data table has: an id and the sync columns. */
export type DataTable = SQLiteTable &
  Record<'id' | 'updatedAt' | 'deletedAt' | 'syncedAt' | 'dirty' | 'userId', SQLiteColumn>;

/** `row` is only a type carrier: its value is never read. */
const entry = <R>() => <T extends DataTable, H extends 'row' | 'list' | 'none'>(
  table: T, held: H, opts: { authored?: boolean; links?: readonly string[] } = {},
) => ({ table, held, authored: opts.authored ?? false, links: opts.links ?? [], row: undefined as unknown as R });

type GoogleLink = typeof schema.googleLinks.$inferSelect;

export const DATA_TABLES = {
  profile: entry<Profile>()(schema.profile, 'row'),
  settings: entry<Settings>()(schema.settings, 'row'),
  spheres: entry<LifeSphere>()(schema.spheres, 'list', { links: ['name', 'colorKey'] }),
  calendars: entry<Calendar>()(schema.calendars, 'list'),
  goals: entry<Goal>()(schema.goals, 'list', { authored: true, links: ['primarySphereId', 'secondarySphereIds'] }),
  plans: entry<Plan>()(schema.plans, 'list', { authored: true, links: ['goalId'] }),
  stages: entry<Stage>()(schema.stages, 'list', { authored: true, links: ['planId'] }),
  tasks: entry<Task>()(schema.tasks, 'list', { authored: true, links: ['stageId', 'goalId', 'sphereId', 'parentTaskId'] }),
  habits: entry<Habit>()(schema.habits, 'list', { authored: true, links: ['sphereId', 'goalId'] }),
  quests: entry<Quest>()(schema.quests, 'list'),
  rewards: entry<Reward>()(schema.rewards, 'list', { authored: true }),
  redemptions: entry<Redemption>()(schema.redemptions, 'list', { links: ['rewardId'] }),
  blocks: entry<Block>()(schema.blocks, 'list', { authored: true, links: ['taskId', 'habitId', 'calendarId'] }),
  routines: entry<Routine>()(schema.routines, 'list', { authored: true }),
  ledger: entry<LedgerEntry>()(schema.ledger, 'list', { links: ['sourceId', 'releaseOf', 'sphereId', 'goalId'] }),
  // The account's calendar link: synced, but held by the calendar module rather than the store.
  google_links: entry<GoogleLink>()(schema.googleLinks, 'none'),
};

type Registry = typeof DATA_TABLES;
export type DataTableName = keyof Registry;
type HeldAs<H> = { [K in DataTableName]: Registry[K]['held'] extends H ? K : never }[DataTableName];
/** The tables the store holds: one row each (profile, settings) or a list. */
export type StoreTableName = HeldAs<'row' | 'list'>;
/** The tables the store holds as lists (its collections). */
export type ListTableName = HeldAs<'list'>;
export type RowOf<N extends DataTableName> = Registry[N]['row'];

export const DATA_TABLE_NAMES = Object.freeze(Object.keys(DATA_TABLES) as DataTableName[]);
const held = <N extends DataTableName>(...kinds: string[]) =>
  Object.freeze(DATA_TABLE_NAMES.filter((n) => kinds.includes(DATA_TABLES[n].held)) as N[]);
export const STORE_TABLE_NAMES = held<StoreTableName>('row', 'list');
export const LIST_TABLE_NAMES = held<ListTableName>('list');
/** The tables whose rows the user writes (not seeded, derived or paid by the app). */
export const AUTHORED_TABLE_NAMES = Object.freeze(DATA_TABLE_NAMES.filter((n) => DATA_TABLES[n].authored));

export const dataTable = (name: DataTableName): DataTable => DATA_TABLES[name].table;

const own = (name: string): name is DataTableName => Object.prototype.hasOwnProperty.call(DATA_TABLES, name);
/** The table of a name that comes from outside (a cloud row, a backup), if it is a data table. */
export const dataTableByName = (name: string): DataTable | undefined => (own(name) ? DATA_TABLES[name].table : undefined);
/** The fields a tombstone of the table keeps so that the clean-up after a sync can follow its links. */
export const tombstoneLinks = (name: string): readonly string[] => (own(name) ? DATA_TABLES[name].links : []);
