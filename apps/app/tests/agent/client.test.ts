// Request form, status classification, the model list and the key check.
import { describe, expect, it } from 'vitest';
import { AgentError, checkKey, fetchModels, kindForError, parseRetryAfter, pickDefault, runTurn, validateKey, DEFAULT_MODEL } from '@/agent';
import type { FetchImpl } from '@/agent';

const reply =
  (status: number, body = '', headers: Record<string, string> = {}): FetchImpl =>
  async () =>
    new Response(status === 204 ? null : body, { status, headers });
const down: FetchImpl = async () => {
  throw new TypeError('fetch failed');
};
const turn = (fetchImpl: FetchImpl, signal?: AbortSignal) =>
  runTurn({ apiKey: 'sk-1', model: 'm', messages: [], tools: [], fetchImpl, signal });

async function failure(p: Promise<unknown>): Promise<AgentError> {
  try {
    await p;
  } catch (e) {
    if (e instanceof AgentError) return e;
    throw e;
  }
  throw new Error('expected an AgentError');
}

describe('runTurn request', () => {
  it('sends the key, the titles, the data policy and leaves out an empty tool list', async () => {
    const seen: { url: string; init?: RequestInit }[] = [];
    const f: FetchImpl = async (url, init) => {
      seen.push({ url, init });
      return new Response('data: {"choices":[{"delta":{"content":"x"},"finish_reason":"stop"}]}\n\n');
    };
    await runTurn({ apiKey: 'sk-1', model: 'm', messages: [{ role: 'user', content: 'q' }], tools: [], fetchImpl: f });
    const tool = { type: 'function' as const, function: { name: 't', parameters: {} } };
    await runTurn({ apiKey: 'sk-1', model: 'm', messages: [], tools: [tool], fetchImpl: f });
    expect(seen[0].url).toMatch(/\/api\/v1\/chat\/completions$/);
    const h = seen[0].init?.headers as Record<string, string>;
    expect(h.Authorization).toBe('Bearer sk-1');
    expect(h['X-Title']).toBe('tallowind');
    expect(h['HTTP-Referer']).toBeTruthy();
    expect(JSON.parse(seen[0].init?.body as string)).toEqual({
      model: 'm',
      messages: [{ role: 'user', content: 'q' }],
      stream: true,
      provider: { data_collection: 'deny' },
    });
    expect(JSON.parse(seen[1].init?.body as string).tools).toEqual([tool]);
  });

  it.each([
    [401, '', 'auth', 'OpenRouter returned 401'],
    [403, '{"error":{"message":"Key disabled"}}', 'auth', 'Key disabled'],
    [402, '{"error":{"message":"Insufficient credits"}}', 'credit', 'Insufficient credits'],
    [429, 'slow down', 'rate_limit', 'OpenRouter returned 429'],
    [500, '<html>oops</html>', 'server', 'OpenRouter returned 500'],
    [503, '{"error":{}}', 'server', 'OpenRouter returned 503'],
    [404, '{"error":{"message":"No endpoints"}}', 'model', 'No endpoints'],
    [400, '{"error":{"message":"x is not a valid model ID"}}', 'model', 'x is not a valid model ID'],
    [400, '{"error":{"message":"No endpoints match your Data Policy"}}', 'data_policy', 'No endpoints match your Data Policy'],
  ])('HTTP %i gives its kind and the service text', async (status, body, kind, message) => {
    const e = await failure(turn(reply(status, body)));
    expect([e.name, e.kind, e.status, e.message]).toEqual(['AgentError', kind, status, message]);
  });

  it('keeps the wait a 429 asks for', async () => {
    expect((await failure(turn(reply(429, '', { 'Retry-After': '7' })))).retryAfterMs).toBe(7000);
    expect((await failure(turn(reply(429))).then((e) => e.retryAfterMs))).toBeNull();
    const now = Date.UTC(2026, 0, 1, 12);
    expect(parseRetryAfter('Thu, 01 Jan 2026 12:00:30 GMT', now)).toBe(30_000);
    expect(parseRetryAfter('soon', now)).toBeNull();
  });

  it('tells an unreachable service, an abort and an empty body apart', async () => {
    expect((await failure(turn(down))).kind).toBe('network');
    const ctl = new AbortController();
    ctl.abort();
    const aborting: FetchImpl = async (_, init) => {
      if (init?.signal?.aborted) throw new DOMException('aborted', 'AbortError');
      return new Response('');
    };
    expect((await failure(turn(aborting, ctl.signal))).message).toBe('cancelled');
    const e = await failure(turn(reply(204)));
    expect([e.kind, e.status, e.message]).toEqual(['server', 204, 'OpenRouter returned an empty stream']);
  });

  it('reports an abort during the stream as cancelled', async () => {
    const ctl = new AbortController();
    const f: FetchImpl = async () =>
      new Response(
        new ReadableStream({
          start(c) {
            c.enqueue(new TextEncoder().encode('data: {"choices":[{"delta":{"content":"a"}}]}\n'));
            ctl.signal.addEventListener('abort', () => c.error(new DOMException('aborted', 'AbortError')));
          },
        }),
      );
    const p = turn(f, ctl.signal);
    setTimeout(() => ctl.abort(), 0);
    expect((await failure(p)).kind).toBe('aborted');
  });
});

describe('kindForError', () => {
  it('checks the message before the status', () => {
    expect(kindForError(401, 'violates your DATA POLICY')).toBe('data_policy');
    expect(kindForError(0, 'unknown error')).toBe('server');
  });
});

describe('fetchModels and pickDefault', () => {
  const list = {
    data: [
      { id: 'paid/a', name: 'A', supported_parameters: ['tools'], pricing: { prompt: '0.001', completion: '0.002' } },
      { id: 'nopricing/b', supported_parameters: ['tools'] },
      { id: 'notools/c', supported_parameters: ['temperature'], pricing: { prompt: '0', completion: '0' } },
      { id: 'noparams/d', pricing: { prompt: '0', completion: '0' } },
      { id: 'free/e', name: 'E', supported_parameters: ['tools'], pricing: { prompt: '0', completion: '0.0' } },
      { id: 'halffree/f', supported_parameters: ['tools'], pricing: { prompt: '0' } },
    ],
  };

  it('keeps tool-capable models, free first, in the service order', async () => {
    const models = await fetchModels('k', reply(200, JSON.stringify(list)));
    expect(models).toEqual([
      { id: 'free/e', name: 'E', supportsTools: true, free: true },
      { id: 'paid/a', name: 'A', supportsTools: true, free: false },
      { id: 'nopricing/b', name: 'nopricing/b', supportsTools: true, free: false },
      { id: 'halffree/f', name: 'halffree/f', supportsTools: true, free: false },
    ]);
    expect(pickDefault(models)).toBe('free/e');
    expect(pickDefault([...models, { id: DEFAULT_MODEL, name: 'D', supportsTools: true, free: false }])).toBe(DEFAULT_MODEL);
    expect(pickDefault([{ id: DEFAULT_MODEL, name: 'D', supportsTools: false, free: true }])).toBeNull();
  });

  it('classifies failures by status alone', async () => {
    const e = await failure(fetchModels('k', reply(404, '{"error":{"message":"gone"}}')));
    expect([e.kind, e.message]).toEqual(['server', 'gone']);
    expect((await failure(fetchModels('k', down))).kind).toBe('network');
  });
});

describe('validateKey and checkKey', () => {
  it.each([
    [reply(200, '{}'), true, 'accepted'],
    [reply(401), false, 'rejected'],
    [reply(403), false, 'rejected'],
    [reply(500), 'server', 'failed'],
    [reply(429), 'rate_limit', 'failed'],
    [down, 'network', 'unreachable'],
  ] as const)('%#: a refusal is the only rejected key', async (f, valid, outcome) => {
    if (typeof valid === 'boolean') expect(await validateKey('k', f)).toBe(valid);
    else expect((await failure(validateKey('k', f))).kind).toBe(valid);
    expect(await checkKey('k', f)).toBe(outcome);
  });
});
