// The chat-completion client: one streamed request with function calling, the model list and the key check.
// It holds no state between calls.
import { AgentError, kindForError, kindForStatus, parseRetryAfter } from './errors';
import { SseDecoder, stripReasoning, TurnAccumulator } from './stream';
import type { ChatMessage, TurnResult } from './stream';

export const OPENROUTER_URL = '/api/v1/chat/completions';
export const OPENROUTER_MODELS_URL = '/api/v1/models';
export const OPENROUTER_KEY_URL = '/api/v1/key';
export const DEFAULT_MODEL = 'qwen/qwen3.8-27b';

/** Where the service lives and the product address sent as the referrer; tests point it at a local stand-in. */
export const serviceConfig = {
  origin: 'https://openrouter.ai',
  referer: 'https://tallowind.app',
};

export type FetchImpl = (input: string, init?: RequestInit) => Promise<Response>;

export interface ToolFunction {
  type: 'function';
  function: { name: string; description?: string; parameters?: unknown };
}

export interface RunTurnOptions {
  apiKey: string;
  model: string;
  messages: ChatMessage[];
  tools: ToolFunction[];
  signal?: AbortSignal;
  onText?: (tail: string) => void;
  fetchImpl?: FetchImpl;
}

export interface ModelInfo {
  id: string;
  name: string;
  supportsTools: boolean;
  free: boolean;
}

const url = (path: string) => serviceConfig.origin.replace(/\/+$/, '') + path;
const doFetch = (f: FetchImpl | undefined): FetchImpl => f ?? ((i, init) => fetch(i, init));
const isAbort = (e: unknown, signal?: AbortSignal) =>
  signal?.aborted === true || (e instanceof Error && e.name === 'AbortError');

async function errorMessage(res: Response): Promise<string> {
  let body = '';
  try {
    body = await res.text();
  } catch {
    // an unreadable body falls back to the status text below
  }
  try {
    const parsed: unknown = JSON.parse(body);
    const msg = (parsed as { error?: { message?: unknown } } | null)?.error?.message;
    if (typeof msg === 'string' && msg) return msg;
  } catch {
    // not JSON
  }
  return `OpenRouter returned ${res.status}`;
}

async function request(f: FetchImpl, path: string, init: RequestInit): Promise<Response> {
  try {
    return await f(url(path), init);
  } catch (e) {
    if (isAbort(e, init.signal ?? undefined)) throw new AgentError('aborted', 0, 'cancelled');
    throw new AgentError('network', 0, 'Could not reach OpenRouter');
  }
}

export async function runTurn(opts: RunTurnOptions): Promise<TurnResult> {
  const { signal } = opts;
  const body: Record<string, unknown> = { model: opts.model, messages: opts.messages };
  if (opts.tools.length) body.tools = opts.tools;
  body.stream = true;
  body.provider = { data_collection: 'deny' };
  const res = await request(doFetch(opts.fetchImpl), OPENROUTER_URL, {
    method: 'POST',
    signal,
    headers: {
      Authorization: `Bearer ${opts.apiKey}`,
      'Content-Type': 'application/json',
      'HTTP-Referer': serviceConfig.referer,
      'X-Title': 'tallowind',
    },
    body: JSON.stringify(body),
  });
  if (!res.ok) {
    const message = await errorMessage(res);
    throw new AgentError(
      kindForError(res.status, message),
      res.status,
      message,
      parseRetryAfter(res.headers.get('Retry-After')),
    );
  }
  if (!res.body) throw new AgentError('server', res.status, 'OpenRouter returned an empty stream');

  const reader = res.body.getReader();
  const utf8 = new TextDecoder('utf-8');
  const sse = new SseDecoder();
  const acc = new TurnAccumulator();
  let sent = 0;
  const feed = (payloads: string[]) => {
    for (const p of payloads) {
      acc.push(p);
      if (opts.onText && acc.content.length > sent) {
        opts.onText(acc.content.slice(sent));
        sent = acc.content.length;
      }
    }
  };
  try {
    while (!sse.done) {
      const { done, value } = await reader.read();
      if (done) {
        feed(sse.push(utf8.decode()));
        feed(sse.end());
        break;
      }
      feed(sse.push(utf8.decode(value, { stream: true })));
    }
  } catch (e) {
    if (isAbort(e, signal)) throw new AgentError('aborted', 0, 'cancelled');
    throw new AgentError('network', 0, 'The connection dropped mid-answer');
  } finally {
    try {
      await reader.cancel();
    } catch {
      // already closed
    }
    try {
      reader.releaseLock();
    } catch {
      // already released
    }
  }
  if (acc.error) {
    throw new AgentError(kindForError(acc.error.code, acc.error.message), acc.error.code, acc.error.message);
  }
  // A body that just stops, with neither the end marker nor a finish reason, was cut off: its text and
  // tool arguments may be incomplete.
  if (!sse.done && acc.finishReason == null) {
    throw new AgentError('network', 0, 'The connection dropped mid-answer');
  }
  const result = acc.result();
  return { ...result, content: stripReasoning(result.content) };
}

async function authGet(path: string, apiKey: string, fetchImpl?: FetchImpl): Promise<Response> {
  return request(doFetch(fetchImpl), path, { method: 'GET', headers: { Authorization: `Bearer ${apiKey}` } });
}

const price = (v: unknown): number => (v == null || v === '' ? NaN : Number(v));

export async function fetchModels(apiKey: string, fetchImpl?: FetchImpl): Promise<ModelInfo[]> {
  const res = await authGet(OPENROUTER_MODELS_URL, apiKey, fetchImpl);
  if (!res.ok) {
    throw new AgentError(kindForStatus(res.status), res.status, await errorMessage(res));
  }
  let data: unknown;
  try {
    data = ((await res.json()) as { data?: unknown } | null)?.data;
  } catch {
    throw new AgentError('server', res.status, 'OpenRouter returned an unreadable model list');
  }
  const models: ModelInfo[] = [];
  for (const m of Array.isArray(data) ? (data as Record<string, unknown>[]) : []) {
    if (!m || typeof m.id !== 'string') continue;
    const params = Array.isArray(m.supported_parameters) ? m.supported_parameters : [];
    const pricing = (m.pricing ?? {}) as Record<string, unknown>;
    models.push({
      id: m.id,
      name: typeof m.name === 'string' && m.name ? m.name : m.id,
      supportsTools: params.includes('tools'),
      free: price(pricing.prompt) === 0 && price(pricing.completion) === 0,
    });
  }
  const tools = models.filter((m) => m.supportsTools);
  return [...tools.filter((m) => m.free), ...tools.filter((m) => !m.free)];
}

/** True when the service accepts the key, false when it refuses it; every other failure throws. */
export async function validateKey(apiKey: string, fetchImpl?: FetchImpl): Promise<boolean> {
  const res = await authGet(OPENROUTER_KEY_URL, apiKey, fetchImpl);
  if (res.ok) return true;
  const kind = kindForStatus(res.status);
  if (kind === 'auth') return false;
  throw new AgentError(kind, res.status, `OpenRouter returned ${res.status}`);
}

export type KeyCheck = 'accepted' | 'rejected' | 'unreachable' | 'failed';

/** The key test's outcome: only a refusal by the service means the key itself is wrong. */
export async function checkKey(apiKey: string, fetchImpl?: FetchImpl): Promise<KeyCheck> {
  try {
    return (await validateKey(apiKey, fetchImpl)) ? 'accepted' : 'rejected';
  } catch (e) {
    return e instanceof AgentError && e.kind === 'network' ? 'unreachable' : 'failed';
  }
}

export function pickDefault(models: ModelInfo[]): string | null {
  const usable = models.filter((m) => m.supportsTools);
  if (usable.some((m) => m.id === DEFAULT_MODEL)) return DEFAULT_MODEL;
  return usable[0]?.id ?? null;
}
