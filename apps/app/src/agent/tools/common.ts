// What the data tools share: the store they act on, schema shorthands, id lookups and the checks that
// run before a call is run or shown for confirmation.
import type { AgentTool, Args, ObjectSchema, ToolDef, ToolSchema, Typed, ValueOf } from '../tools';
import { useAppStore, type AppState } from '@/store';
import { MAX_COINS, MAX_COUNT, MAX_NAME, MAX_XP } from '@/store/validate';
import { pad2 } from '@/rules';

interface StoreLike {
  getState(): AppState;
}

let store: StoreLike = useAppStore;

/** Points the tools at another store (a test's own); null goes back to the app's. */
export function setToolStore(next: StoreLike | null): void {
  store = next ?? useAppStore;
}

export const st = (): AppState => store.getState();

/** Settles once the ledger is in (at once when it is): a call's checks and run then read all of it. */
export const ledgerIn = (): Promise<void> => new Promise((resolve) => st().afterLedger(resolve));

// ---- schema shorthands: each node carries the type of the value it accepts ----

type Flat<T> = { [K in keyof T]: T[K] };
/** The members of an object node: required ones as they are, the others optional. */
type Members<P extends Record<string, ToolSchema>, R extends keyof P> = Flat<
  { [K in R]: ValueOf<P[K]> } & { [K in Exclude<keyof P, R>]?: ValueOf<P[K]> }
>;
const d = (description?: string) => (description ? { description } : {});

export const text = (description?: string, maxLength?: number): Typed<string> => ({
  type: 'string', ...d(description), ...(maxLength ? { maxLength } : {}),
});
export const title = (description?: string): Typed<string> => text(description, MAX_NAME);
export const oneOf = <V extends string>(values: readonly V[], description?: string): Typed<V> => ({ type: 'string', enum: values, ...d(description) });
export const whole = (minimum: number, maximum: number, description?: string): Typed<number> => ({
  type: 'number', integer: true, minimum, maximum, ...d(description),
});
export const flag = (description?: string): Typed<boolean> => ({ type: 'boolean', ...d(description) });
export const when = (description = 'ISO timestamp.'): Typed<string> => ({ type: 'string', format: 'datetime', description });
export const dayKey = (description = 'YYYY-MM-DD.'): Typed<string> => ({ type: 'string', format: 'day', description });
export const list = <T>(items: Typed<T>, maxItems?: number, description?: string): Typed<T[]> => ({
  type: 'array', items, ...(maxItems ? { maxItems } : {}), ...d(description),
});
export const object = <P extends Record<string, ToolSchema>, const R extends keyof P & string = never>(
  properties: P, required: readonly R[] = [], description?: string,
): ObjectSchema<Members<P, R>> => ({
  type: 'object', properties, ...(required.length ? { required } : {}), ...d(description),
});

export const DIFFICULTIES = ['trivial', 'easy', 'medium', 'hard', 'epic'] as const;
export const PRIORITIES = ['low', 'normal', 'high'] as const;
export const BLOCK_TYPES = ['task', 'habit', 'rest', 'free'] as const;
export const xp = (description?: string) => whole(0, MAX_XP, description);
export const coins = (min = 0, description?: string) => whole(min, MAX_COINS, description);
export const order = () => whole(0, MAX_COUNT);
export const idArg = (description?: string): Typed<string> => text(description, 100);

// ---- lookups ----

export type Kind = 'task' | 'goal' | 'plan' | 'stage' | 'habit' | 'block' | 'routine' | 'reward' | 'sphere' | 'quest';
const LISTS = {
  task: 'tasks', goal: 'goals', plan: 'plans', stage: 'stages', habit: 'habits', block: 'blocks', routine: 'routines',
  reward: 'rewards', sphere: 'spheres', quest: 'quests',
} as const;
type ListOf<K extends Kind> = AppState[(typeof LISTS)[K]][number];

export function find<K extends Kind>(kind: K, id: unknown): ListOf<K> | undefined {
  const rows = st()[LISTS[kind]] as readonly { id: string }[];
  return rows.find((r) => r.id === id) as ListOf<K> | undefined;
}

export const missing = (kind: Kind, id: unknown) => `no ${kind} with id ${String(id)}`;

/** The record of a call's `id`, for `run` after `check` has found it. */
export function must<K extends Kind>(kind: K, id: unknown): ListOf<K> {
  const rec = find(kind, id);
  if (!rec) throw new Error(missing(kind, id));
  return rec;
}

// Arguments that name a record of another kind; each one given must exist.
const REFS: [string, Kind][] = [
  ['sphereId', 'sphere'], ['primarySphereId', 'sphere'], ['goalId', 'goal'], ['planId', 'plan'], ['stageId', 'stage'],
  ['parentTaskId', 'task'], ['taskId', 'task'], ['habitId', 'habit'], ['routineId', 'routine'],
];

export function refProblem(args: Args): string | null {
  for (const [name, kind] of REFS) {
    if (args[name] !== undefined && !find(kind, args[name])) return missing(kind, args[name]);
    if (name === 'primarySphereId') {
      for (const id of (args.secondarySphereIds as string[] | undefined) ?? []) if (!find('sphere', id)) return missing('sphere', id);
    }
  }
  return null;
}

const NAMED = ['title', 'name'];

/**
 * A data tool: the record its `id` names (when `lookup` is given) and every referenced id are looked up,
 * and titles must not be blank, before the tool's own check; all of it before any confirmation.
 */
export function tool<A extends Args>(t: ToolDef<A> & { lookup?: Kind }): AgentTool {
  const { lookup, ...rest } = t;
  // Calls reach the erased form only after `validate` has checked them against `schema`.
  const typed: AgentTool = rest;
  return {
    ...typed,
    check: (args) => {
      if (lookup && !find(lookup, args.id)) return missing(lookup, args.id);
      for (const name of NAMED) if (typeof args[name] === 'string' && !(args[name] as string).trim()) return `${name} must not be blank`;
      return refProblem(args) ?? typed.check?.(args) ?? null;
    },
  };
}

// ---- texts ----

/** An instant as the user's local wall time, e.g. 2026-03-01 09:00. */
export function localWall(iso: unknown): string {
  const t = typeof iso === 'string' ? Date.parse(iso) : NaN;
  if (Number.isNaN(t)) return String(iso);
  const w = new Date(t);
  return `${w.getFullYear()}-${pad2(w.getMonth() + 1)}-${pad2(w.getDate())} ${pad2(w.getHours())}:${pad2(w.getMinutes())}`;
}

/** A record named in a summary: its title in quotes, or the bare id when it is gone. */
export const named = (rec: object | undefined, id: unknown) => (rec ? JSON.stringify((rec as { title?: string }).title ?? '') : String(id));

/** A count-like value from an argument, clamped and cut to a whole number. */
export const limitOf = (args: Args, fallback = 50, max = 200) => {
  const n = typeof args.limit === 'number' ? Math.trunc(args.limit) : fallback;
  return Math.max(1, Math.min(max, n));
};
