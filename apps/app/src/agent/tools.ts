// Tool descriptors, argument checks, timestamp conversion and the confirmation rules of one call.
import type { ToolFunction } from './client';
import type { AppHref } from '@/routes';

export type ToolSchema =
  | { type: 'object'; properties: Record<string, ToolSchema>; required?: readonly string[]; description?: string }
  | { type: 'string'; enum?: readonly string[]; format?: 'datetime' | 'day' | 'clock'; maxLength?: number; description?: string }
  | { type: 'number'; minimum?: number; maximum?: number; integer?: boolean; description?: string }
  | { type: 'boolean'; description?: string }
  | { type: 'array'; items: ToolSchema; maxItems?: number; description?: string };

export type ToolResult = { ok: true; data: unknown } | { ok: false; error: string };

export type Args = Record<string, unknown>;

declare const VALUE: unique symbol;
/** A schema node marked with the type of the value it accepts; the mark exists only for the compiler. */
export type Typed<T> = ToolSchema & { readonly [VALUE]?: T };
export type ObjectSchema<A = Args> = ToolSchema & { type: 'object' } & { readonly [VALUE]?: A };
/** The value a schema node accepts. */
export type ValueOf<S> = [S] extends [{ readonly [VALUE]?: infer T }] ? T : unknown;

/**
 * A tool as its table declares it: `run` and the checks take the arguments its schema accepts. The
 * callbacks are methods so a typed tool is also an `AgentTool`: the loop validates every call against
 * `schema` before it hands the arguments on.
 */
export interface ToolDef<A> {
  name: string;
  description: string;
  schema: ObjectSchema<A>;
  risk: 'safe' | 'confirm';
  /** At once, or the promise of it where the store answers later (see the store's `Answer`). */
  run(args: A): ToolResult | Promise<ToolResult>;
  affects?(args: A): number;
  summarize?(args: A): string;
  needsConfirm?(args: A): boolean;
  /** Refusals that need the data (ids that must exist, combinations); runs before any confirmation. */
  check?(args: A): string | null;
  endsTurn?: boolean;
}

export type AgentTool = ToolDef<Args>;

export const ok = (data: unknown): ToolResult => ({ ok: true, data });
export const fail = (error: string): ToolResult => ({ ok: false, error });

/** A list without its own `maxItems` takes this bound, so a runaway list never reaches the store. */
export const MAX_ITEMS = 100;
export const BULK_THRESHOLD = 5;
/** A text without its own `maxLength` takes this bound. */
export const MAX_TEXT = 10_000;

type Checked = { ok: true; value: unknown } | { ok: false; error: string };

const DATETIME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(\.\d+)?)?(Z|[+-]\d{2}:\d{2})?$/;
const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;
const CLOCK = /^([01]\d|2[0-3]):[0-5]\d$/;

function realDay(y: string, m: string, d: string): boolean {
  const date = new Date(Date.UTC(+y, +m - 1, +d));
  return date.getUTCFullYear() === +y && date.getUTCMonth() === +m - 1 && date.getUTCDate() === +d;
}

function realDateTime(text: string): boolean {
  const m = DATETIME.exec(text);
  if (!m || !realDay(m[1], m[2], m[3]) || +m[4] > 23 || +m[5] > 59 || (m[6] !== undefined && +m[6] > 59)) return false;
  const off = m[8];
  return !off || off === 'Z' || (+off.slice(1, 3) <= 23 && +off.slice(4) <= 59);
}

const FORMAT_CHECK = {
  datetime: [realDateTime, 'a date-time like 2026-03-01T09:00'],
  day: [(t: string) => DAY.test(t) && realDay(...(DAY.exec(t)!.slice(1) as [string, string, string])), 'a day like 2026-03-01'],
  clock: [(t: string) => CLOCK.test(t), 'a clock time like 09:30'],
} as const;

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

function checkObject(node: ToolSchema & { type: 'object' }, value: Record<string, unknown>, prefix: string): Checked {
  const at = (name: string) => (prefix ? `${prefix}.${name}` : name);
  for (const name of node.required ?? []) if (value[name] === undefined) return { ok: false, error: `${at(name)} is required` };
  // An undeclared member is refused rather than dropped: the model would otherwise believe it set something.
  const known = Object.keys(node.properties);
  for (const name of Object.keys(value)) {
    if (!Object.hasOwn(node.properties, name) && value[name] !== undefined) {
      return { ok: false, error: `${at(name)} is not a known argument; known: ${known.join(', ') || 'none'}` };
    }
  }
  const out: Record<string, unknown> = {};
  for (const name of known) {
    if (value[name] === undefined) continue;
    const r = checkNode(node.properties[name], value[name], at(name));
    if (!r.ok) return r;
    out[name] = r.value;
  }
  return { ok: true, value: out };
}

function checkNode(node: ToolSchema, value: unknown, path: string): Checked {
  const no = (what: string): Checked => ({ ok: false, error: `${path} must be ${what}` });
  switch (node.type) {
    case 'string': {
      if (typeof value !== 'string') return no('a string');
      if (value.length > (node.maxLength ?? MAX_TEXT)) return no(`at most ${node.maxLength ?? MAX_TEXT} characters long`);
      if (node.enum && !node.enum.includes(value)) return no(`one of: ${node.enum.join(', ')}`);
      if (node.format) {
        const [test, shape] = FORMAT_CHECK[node.format];
        if (!test(value)) return no(shape);
      }
      return { ok: true, value };
    }
    case 'number':
      if (typeof value !== 'number' || !Number.isFinite(value)) return no('a number');
      if (node.integer && !Number.isInteger(value)) return no('a whole number');
      if (node.minimum !== undefined && value < node.minimum) return no(`>= ${node.minimum}`);
      if (node.maximum !== undefined && value > node.maximum) return no(`<= ${node.maximum}`);
      return { ok: true, value };
    case 'boolean':
      return typeof value === 'boolean' ? { ok: true, value } : no('a boolean');
    case 'array': {
      if (!Array.isArray(value)) return no('an array');
      const max = node.maxItems ?? MAX_ITEMS;
      if (value.length > max) return no(`a list of at most ${max} items`);
      const out: unknown[] = [];
      for (let i = 0; i < value.length; i++) {
        const r = checkNode(node.items, value[i], `${path}[${i}]`);
        if (!r.ok) return r;
        out.push(r.value);
      }
      return { ok: true, value: out };
    }
    case 'object':
      return isRecord(value) ? checkObject(node, value, path) : no('an object');
  }
}

export function validate(schema: ToolSchema & { type: 'object' }, value: unknown): Checked {
  if (!isRecord(value)) return { ok: false, error: 'arguments must be a JSON object' };
  return checkObject(schema, value, '');
}

/** Local wall times (no offset) and offset times become UTC; "Z" texts, day keys and clock times pass. */
export function utcArgs(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(utcArgs);
  if (isRecord(value)) return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, utcArgs(v)]));
  if (typeof value !== 'string') return value;
  const m = DATETIME.exec(value);
  if (!m || m[8] === 'Z' || !realDateTime(value)) return value;
  const ms = m[7] ? Math.round(Number(m[7]) * 1000) : 0;
  let date: Date;
  if (m[8]) {
    const sign = m[8][0] === '-' ? -1 : 1;
    const offset = sign * (+m[8].slice(1, 3) * 60 + +m[8].slice(4));
    date = new Date(Date.UTC(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +(m[6] ?? 0), ms) - offset * 60_000);
  } else {
    date = new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +(m[6] ?? 0), ms);
  }
  return Number.isNaN(date.getTime()) ? value : date.toISOString();
}

const UTC_TEXT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?Z$/;
const pad = (n: number) => String(n).padStart(2, '0');

/** The local wall time of a UTC instant with its offset, e.g. 2026-03-01T09:00:00+03:00. */
export function toLocalIso(text: string, offsetMinutes: (d: Date) => number = (d) => -d.getTimezoneOffset()): string {
  const d = new Date(text);
  if (Number.isNaN(d.getTime())) return text;
  const off = offsetMinutes(d);
  const w = new Date(Math.floor(d.getTime() / 1000) * 1000 + off * 60_000);
  const a = Math.abs(off);
  return (
    `${w.getUTCFullYear()}-${pad(w.getUTCMonth() + 1)}-${pad(w.getUTCDate())}T` +
    `${pad(w.getUTCHours())}:${pad(w.getUTCMinutes())}:${pad(w.getUTCSeconds())}` +
    `${off < 0 ? '-' : '+'}${pad(Math.floor(a / 60))}:${pad(a % 60)}`
  );
}

/** JSON.stringify replacer: UTC timestamps reach the model as local ones. */
export function localTimes(_key: string, value: unknown): unknown {
  return typeof value === 'string' && UTC_TEXT.test(value) ? toLocalIso(value) : value;
}

/** The function list of the request, in table order; the extra checks are spelt in plain JSON schema. */
export function toOpenRouterTools(tools: readonly AgentTool[]): ToolFunction[] {
  return tools.map((t) => ({
    type: 'function',
    function: { name: t.name, description: t.description, parameters: jsonSchema(t.schema) },
  }));
}

const FORMAT_NAME = { datetime: 'date-time', day: 'date', clock: 'time' } as const;

function jsonSchema(node: ToolSchema): Record<string, unknown> {
  const desc = node.description ? { description: node.description } : {};
  switch (node.type) {
    case 'object':
      return {
        type: 'object',
        ...desc,
        properties: Object.fromEntries(Object.entries(node.properties).map(([k, v]) => [k, jsonSchema(v)])),
        ...(node.required?.length ? { required: [...node.required] } : {}),
        additionalProperties: false,
      };
    case 'array':
      return { type: 'array', ...desc, items: jsonSchema(node.items), maxItems: node.maxItems ?? MAX_ITEMS };
    case 'number': {
      const { integer, type: _t, description: _d, ...rest } = node;
      return { type: integer ? 'integer' : 'number', ...desc, ...rest };
    }
    case 'string': {
      const { format, type: _t, description: _d, maxLength, ...rest } = node;
      return {
        type: 'string', ...desc, ...rest, ...(format ? { format: FORMAT_NAME[format] } : {}),
        ...(node.enum || format ? {} : { maxLength: maxLength ?? MAX_TEXT }),
      };
    }
    default:
      return { type: node.type, ...desc };
  }
}

// ---- one call: everything that is decided before the tool runs ----

export const NAVIGATE = 'navigate';
export const ASK_USER = 'ask_user';

/** Read tools, `navigate` and `ask_user` change nothing and never count towards the bulk rule. */
export const isWrite = (tool: AgentTool) =>
  !tool.endsTurn && tool.name !== NAVIGATE && !tool.name.startsWith('list_') && !tool.name.startsWith('get_');

export type PreparedCall =
  | { status: 'refused'; result: ToolResult; args: Args }
  | { status: 'ready'; tool: AgentTool; args: Args; rows: number; write: boolean; confirm: string | null };

/**
 * Parses, validates, converts and checks a call, then decides whether it must be confirmed and with what
 * summary. A call that would be refused is refused here, so the user is never asked to approve it.
 */
export function prepareCall(
  tools: readonly AgentTool[],
  name: string,
  rawArgs: string,
  appliedSoFar: number,
): PreparedCall {
  const refuse = (error: string, args: Args = {}): PreparedCall => ({ status: 'refused', result: fail(error), args });
  const tool = tools.find((t) => t.name === name);
  if (!tool) return refuse(`unknown tool: ${name}`);
  let parsed: unknown = {};
  if (rawArgs.trim()) {
    try {
      parsed = JSON.parse(rawArgs);
    } catch {
      return refuse('arguments were not valid JSON');
    }
  }
  const checked = validate(tool.schema, parsed);
  if (!checked.ok) return refuse(checked.error);
  const args = utcArgs(checked.value) as Args;
  try {
    const refusal = tool.check?.(args);
    if (refusal) return refuse(refusal, args);
    const n = tool.affects?.(args);
    const rows = typeof n === 'number' && Number.isFinite(n) ? Math.max(1, Math.trunc(n)) : 1;
    const write = isWrite(tool);
    const must =
      tool.risk === 'confirm' ||
      rows > BULK_THRESHOLD ||
      (write && appliedSoFar >= BULK_THRESHOLD) ||
      tool.needsConfirm?.(args) === true;
    const confirm = must ? (tool.summarize?.(args) ?? `${tool.name}(${JSON.stringify(args)})`) : null;
    return { status: 'ready', tool, args, rows, write, confirm };
  } catch (e) {
    return refuse(errorText(e), args);
  }
}

const errorText = (e: unknown) => (e instanceof Error && e.message ? e.message : 'the tool failed');

/** Runs a prepared tool; an exception becomes a failure the model can read. */
export function runTool(tool: AgentTool, args: Args): ToolResult | Promise<ToolResult> {
  try {
    const r = tool.run(args);
    return r instanceof Promise ? r.catch((e: unknown) => fail(errorText(e))) : r;
  } catch (e) {
    return fail(errorText(e));
  }
}

// ---- the two tools that touch no user data ----

export const ALLOWED_ROUTES = [
  '/', '/today', '/tasks', '/goals', '/habits', '/schedule', '/rewards', '/stats', '/settings', '/profile',
  '/archive', '/account', '/agent',
] as const satisfies readonly AppHref[];

let navigator: ((route: AppHref) => void) | null = null;
export function setNavigator(fn: ((route: AppHref) => void) | null): void {
  navigator = fn;
}

const VIEWS = ['day', '3day', '4day', 'week', 'month', 'year'];

export function isAllowedRoute(route: string): route is AppHref {
  if ((ALLOWED_ROUTES as readonly string[]).includes(route)) return true;
  if (/^\/(tasks|goals|habits)\/[A-Za-z0-9_-]+$/.test(route)) return true;
  if (!route.startsWith('/schedule?')) return false;
  const query = route.slice('/schedule?'.length);
  if (query === '') return true;
  return query.split('&').every((pair) => {
    const [key, val, ...more] = pair.split('=');
    if (more.length || val === undefined) return false;
    if (key === 'day') return /^\d{4}-\d{2}-\d{2}$/.test(val);
    return key === 'view' && VIEWS.includes(val);
  });
}

export const navigateTool: AgentTool = {
  name: NAVIGATE,
  description:
    'Open a screen in the app. Use it when the user asks to be shown something rather than told about it. /schedule accepts ?day=YYYY-MM-DD and/or ?view=day|3day|4day|week|month|year.',
  schema: {
    type: 'object',
    properties: {
      route: {
        type: 'string',
        description: `One of ${ALLOWED_ROUTES.join(', ')}, or a detail route such as /goals/<id>.`,
      },
    },
    required: ['route'],
  },
  risk: 'safe',
  run: (args) => {
    const route = args.route as string;
    if (!isAllowedRoute(route)) return fail(`route ${route} is not a screen in this app`);
    if (!navigator) return fail('navigation is not available right now');
    navigator(route);
    return ok({ opened: route });
  },
};

export interface Choices {
  question: string;
  options: string[];
}

export function toChoices(value: unknown): Choices | null {
  if (!isRecord(value) || typeof value.question !== 'string' || !value.question.trim()) return null;
  if (!Array.isArray(value.options)) return null;
  const options = value.options.map((o) => (typeof o === 'string' ? o.trim() : ''));
  if (options.length < 2 || options.length > 5) return null;
  if (options.some((o) => !o || o.length > 40)) return null;
  if (new Set(options.map((o) => o.toLowerCase())).size !== options.length) return null;
  return { question: value.question.trim(), options };
}

export const askUserTool: AgentTool = {
  name: ASK_USER,
  description:
    'Show the user a short question with 2-5 tappable options. Use it when the request is ambiguous, when a similar item already exists (offer to update it or create a new one), and to offer follow-up actions. Options are short (max 40 characters) and in the user\'s language. The turn ends after this call; the user\'s choice arrives as their next message.',
  schema: {
    type: 'object',
    properties: {
      question: { type: 'string', description: "One short question in the user's language." },
      options: { type: 'array', items: { type: 'string' }, maxItems: 5, description: '2 to 5 options, each at most 40 characters.' },
    },
    required: ['question', 'options'],
  },
  risk: 'safe',
  endsTurn: true,
  run: (args) =>
    toChoices(args)
      ? ok({ shown: true })
      : fail('need a non-empty question and 2-5 distinct non-empty options of at most 40 characters'),
};
