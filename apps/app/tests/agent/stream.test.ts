// Stream decoding through runTurn: the same bytes cut anywhere decode the same.
import { describe, expect, it } from 'vitest';
import { AgentError, runTurn, SseDecoder, stripReasoning, isMalformed } from '@/agent';
import type { FetchImpl, TurnResult } from '@/agent';

const enc = new TextEncoder();
const line = (o: unknown) => `data: ${JSON.stringify(o)}\n`;
const delta = (d: unknown, extra: object = {}) => line({ choices: [{ delta: d, ...extra }] });

// Comments, blank lines, a corrupt payload, multi-byte text, interleaved tool calls (index 1 never gets an
// id), usage, and lines after the end marker that must be ignored.
const STREAM =
  ': keep-alive\n\n' +
  delta({ role: 'assistant', content: '<think>plan ✓</think>Привет, ' }) +
  'event: ignored\n' +
  delta({ content: 'мир 🌍!' }) +
  'data: {"choices":[{"delta":{"content":"LOST"\n' +
  delta({ tool_calls: [{ index: 1, function: { name: 'list_tasks', arguments: '{"da' } }] }) +
  delta({ tool_calls: [{ index: 0, id: 'call_a', type: 'function', function: { name: 'get_day', arguments: '{"d":' } }] }) +
  delta({ tool_calls: [{ index: 1, function: { arguments: 'y":"ü"}' } }] }) +
  delta({ tool_calls: [{ index: 0, function: { arguments: '1}' } }] }) +
  line({ choices: [{ delta: {}, finish_reason: 'tool_calls' }], usage: { prompt_tokens: 12, completion_tokens: 7, total_tokens: 19 } }) +
  'data: [DONE]\n' +
  delta({ content: 'after the end' });

const BYTES = enc.encode(STREAM);

const EXPECTED: TurnResult = {
  content: 'Привет, мир 🌍!',
  toolCalls: [
    { id: 'call_a', type: 'function', function: { name: 'get_day', arguments: '{"d":1}' } },
    { id: 'call_1', type: 'function', function: { name: 'list_tasks', arguments: '{"day":"ü"}' } },
  ],
  finishReason: 'tool_calls',
  error: null,
  usage: { promptTokens: 12, completionTokens: 7, totalTokens: 19 },
};

function body(chunks: Uint8Array[], failAfter = false): ReadableStream<Uint8Array> {
  let i = 0;
  return new ReadableStream({
    pull(c) {
      if (i < chunks.length) c.enqueue(chunks[i++]);
      else if (failAfter) c.error(new TypeError('terminated'));
      else c.close();
    },
  });
}

const serve =
  (make: () => Response): FetchImpl =>
  async () =>
    make();
const sse = (chunks: Uint8Array[], failAfter = false) =>
  serve(() => new Response(body(chunks, failAfter), { status: 200, headers: { 'Content-Type': 'text/event-stream' } }));
const turn = (fetchImpl: FetchImpl, onText?: (t: string) => void) =>
  runTurn({ apiKey: 'k', model: 'm', messages: [{ role: 'user', content: 'hi' }], tools: [], fetchImpl, onText });

async function failure(p: Promise<unknown>): Promise<AgentError> {
  try {
    await p;
  } catch (e) {
    if (e instanceof AgentError) return e;
    throw e;
  }
  throw new Error('expected an AgentError');
}

describe('runTurn stream decoding', () => {
  it('decodes the same answer however the bytes are cut', async () => {
    const cuts: Uint8Array[][] = [[BYTES], Array.from(BYTES, (b) => Uint8Array.of(b))];
    for (let at = 1; at < BYTES.length; at++) cuts.push([BYTES.subarray(0, at), BYTES.subarray(at)]);
    for (const chunks of cuts) {
      let streamed = '';
      const res = await turn(sse(chunks), (t) => (streamed += t));
      expect(res).toEqual(EXPECTED);
      // The streamed text is the raw content, reasoning included; only the result is cleaned.
      expect(streamed).toBe('<think>plan ✓</think>Привет, мир 🌍!');
    }
  });

  it('passes text as it arrives, before the stream ends', async () => {
    const seen: string[] = [];
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const stream = new ReadableStream<Uint8Array>({
      async start(c) {
        c.enqueue(enc.encode(delta({ content: 'Hel' })));
        await gate;
        c.enqueue(enc.encode(delta({ content: 'lo' }, { finish_reason: 'stop' }) + 'data: [DONE]\n'));
        c.close();
      },
    });
    const p = turn(serve(() => new Response(stream)), (t) => seen.push(t));
    await new Promise((r) => setTimeout(r, 0));
    await new Promise((r) => setTimeout(r, 0));
    expect(seen).toEqual(['Hel']);
    release();
    expect((await p).content).toBe('Hello');
    expect(seen).toEqual(['Hel', 'lo']);
  });

  it('reads a final line that lacks its line feed', async () => {
    const res = await turn(sse([enc.encode(delta({ content: 'ok' }) + 'data: [DONE]')]));
    expect(res.content).toBe('ok');
  });

  it.each([
    ['reader error mid-answer', sse([enc.encode(delta({ content: 'half' }))], true)],
    ['body ends without end marker or finish reason', sse([enc.encode(delta({ tool_calls: [{ index: 0, function: { name: 'x', arguments: '{"a"' } }] }))])],
  ])('a cut stream is a network error: %s', async (_, f) => {
    const e = await failure(turn(f));
    expect([e.kind, e.status, e.message]).toEqual(['network', 0, 'The connection dropped mid-answer']);
  });

  it('throws the error carried inside the stream', async () => {
    const f = sse([enc.encode(delta({ content: 'x' }) + line({ error: { code: 402, message: 'Insufficient credits' } }) + 'data: [DONE]\n')]);
    const e = await failure(turn(f));
    expect([e.kind, e.status, e.message]).toEqual(['credit', 402, 'Insufficient credits']);
  });

  it('stops reading once the end marker arrives and releases the body', async () => {
    let cancelled = false;
    const stream = new ReadableStream<Uint8Array>({
      start(c) {
        c.enqueue(enc.encode(delta({ content: 'a' }) + 'data: [DONE]\n'));
        // never closed: the client must not wait for more
      },
      cancel() {
        cancelled = true;
      },
    });
    expect((await turn(serve(() => new Response(stream)))).content).toBe('a');
    expect(cancelled).toBe(true);
  });
});

describe('SseDecoder', () => {
  it('yields each data line once its line feed arrives, and nothing after the end marker', () => {
    const d = new SseDecoder();
    expect(d.push('data: {"a"')).toEqual([]);
    expect(d.push(':1}\r\ndata:2\ndata: [DONE]\ndata: 3\n')).toEqual(['{"a":1}', '2']);
    expect(d.done).toBe(true);
    expect(d.push('data: 4\n')).toEqual([]);
  });
});

describe('stripReasoning and isMalformed', () => {
  it.each([
    ['<think>a\nb</think>\n Hello ', 'Hello'],
    ['half a thought</think> Hi', 'Hi'],
    ['<think>x</think>A<think>y</think>B', 'AB'],
    ['plain', 'plain'],
  ])('stripReasoning(%j)', (input, out) => expect(stripReasoning(input)).toBe(out));

  it.each([
    ['<tool_call>{"name":"x"}</tool_call>', true],
    ['</FUNCTION_CALLS>', true],
    ['<|im_start|>', true],
    ['<UNK>', true],
    ['<function=get_day>', true],
    ['use <tools carefully', false],
    ['a < b and c > d, <b>bold</b>', false],
  ])('isMalformed(%j) is %s', (input, out) => expect(isMalformed(input)).toBe(out));
});
