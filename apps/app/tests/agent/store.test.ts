// The tool loop and the assistant store against a scripted model, over a real database.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RunTurnOptions } from '@/agent/client';
import { loadMessages } from '@/agent/conversations';
import { AgentError } from '@/agent/errors';
import { provideKeySealer, plainSealer, setApiKey } from '@/agent/keys';
import { boundHistory, runAgent, MAX_ITERATIONS } from '@/agent/loop';
import { agentDeps, errorText, isChoiceActive, itemsFromHistory, resetAgentStore, useAgentStore } from '@/agent/store';
import { STORE_TEXT } from '@/agent/store-texts';
import type { ChatMessage, TurnResult } from '@/agent/stream';
import { askUserTool, ok, type AgentTool } from '@/agent/tools';
import { ALL_TOOLS, setToolStore } from '@/agent/tools/index';
import { bulk } from '@/store/db';
import { setupStore, type Harness } from '../store/harness';

const EN = STORE_TEXT.en;
const ran: string[] = [];
const tool = (name: string, extra: Partial<AgentTool> = {}): AgentTool => ({
  name,
  description: name,
  schema: { type: 'object', properties: { n: { type: 'number' }, id: { type: 'string' } } },
  risk: 'safe',
  run: (args) => {
    ran.push(name);
    return ok({ done: name, args });
  },
  ...extra,
});
const TOOLS: AgentTool[] = [
  tool('list_things'),
  tool('update_thing'),
  tool('delete_thing', { risk: 'confirm', summarize: (a) => `Delete ${String(a.id)}` }),
  tool('schedule_things', { affects: (a) => Number(a.n) }),
  askUserTool,
];

type Turn = string | { calls: [string, unknown][] } | { leak: string } | Error;

/** A model that answers the given turns in order and keeps every request it was sent. */
function script(turns: Turn[]) {
  const requests: ChatMessage[][] = [];
  let at = 0;
  const runTurn = async (o: RunTurnOptions): Promise<TurnResult> => {
    requests.push(o.messages.map((m) => ({ ...m })));
    const turn = turns[at++];
    if (turn === undefined) throw new Error('script ran out');
    if (turn instanceof Error) throw turn;
    const base = { finishReason: 'stop', error: null, usage: null };
    if (typeof turn === 'string') {
      o.onText?.(turn);
      return { ...base, content: turn, toolCalls: [] };
    }
    if ('leak' in turn) {
      o.onText?.(turn.leak);
      return { ...base, content: turn.leak, toolCalls: [] };
    }
    return {
      ...base,
      content: '',
      toolCalls: turn.calls.map(([name, args], i) => ({
        id: `c${at}_${i}`,
        type: 'function' as const,
        function: { name, arguments: typeof args === 'string' ? args : JSON.stringify(args) },
      })),
    };
  };
  return { runTurn, requests, get used() { return at; } };
}

const toolResults = (conv: ChatMessage[]) => conv.filter((m) => m.role === 'tool').map((m) => JSON.parse(m.content!));

describe('runAgent', () => {
  beforeEach(() => {
    ran.length = 0;
  });
  const run = (turns: Turn[], confirm: (r: { tool: string }) => Promise<boolean> = async () => true, signal?: AbortSignal) => {
    const s = script(turns);
    const events: string[] = [];
    const asked: string[] = [];
    const p = runAgent([{ role: 'user', content: 'go' }], {
      apiKey: 'k', model: 'm', tools: TOOLS, runTurn: s.runTurn, signal,
      confirm: (r) => {
        asked.push(r.tool);
        return confirm(r);
      },
      onEvent: (e) => events.push(e.type),
    });
    return { p, s, events, asked };
  };

  it('counts rows per run: a bulk call asks, and after five applied rows every write asks but reads never do', async () => {
    const { p, asked } = run([
      { calls: [['schedule_things', { n: 5 }], ['update_thing', {}], ['list_things', {}], ['schedule_things', { n: 6 }]] },
      'done',
    ]);
    const conv = await p;
    expect(asked).toEqual(['update_thing', 'schedule_things']);
    expect(toolResults(conv).every((r) => r.ok)).toBe(true);
  });

  it('a declined or stopped confirmation is a result the model sees; the calls after a stop are not run', async () => {
    const ctl = new AbortController();
    const { p, events } = run(
      [{ calls: [['update_thing', {}], ['delete_thing', { id: 'x' }], ['update_thing', {}]] }, 'never sent'],
      async () => {
        ctl.abort();
        return false;
      },
      ctl.signal,
    );
    const conv = await p;
    expect(toolResults(conv).map((r) => r.ok || r.error)).toEqual([true, 'user declined', 'aborted']);
    expect(ran).toEqual(['update_thing']);
    expect(events).not.toContain('limit');
  });

  it.each([
    ['two leaks then text: three requests', [{ leak: '<tool_call>x</tool_call>' }, { leak: '<|im_end|>' }, 'hello'], 3, null],
    ['three leaks: the malformed failure', [{ leak: '<tool_call>' }, { leak: '<tool_call>' }, { leak: '<tool_call>' }], 3, 'malformed'],
  ] as const)('%s', async (_name, turns, requests, kind) => {
    const { p, s, events } = run([...turns]);
    if (kind) await expect(p).rejects.toMatchObject({ kind });
    else expect((await p).at(-1)).toEqual({ role: 'assistant', content: 'hello' });
    expect(s.used).toBe(requests);
    expect(events.filter((e) => e === 'discard')).toHaveLength(turns.filter((t) => typeof t !== 'string').length);
  });

  it('a successful ask_user ends the run after the answer\'s other calls; a refused one does not', async () => {
    const good = run([{ calls: [['ask_user', { question: 'Which?', options: ['A', 'B'] }], ['update_thing', {}]] }]);
    await good.p;
    expect(good.s.used).toBe(1);
    expect(ran).toEqual(['update_thing']);
    const bad = run([{ calls: [['ask_user', { question: 'Which?', options: ['A'] }]] }, 'plain']);
    await bad.p;
    expect(bad.s.used).toBe(2);
  });

  it('stops at the step limit after running the last answer\'s tools', async () => {
    const { p, s, events } = run(Array.from({ length: MAX_ITERATIONS }, () => ({ calls: [['list_things', {}]] as [string, unknown][] })));
    const conv = await p;
    expect(s.used).toBe(MAX_ITERATIONS);
    expect(ran).toHaveLength(MAX_ITERATIONS);
    expect(events.at(-1)).toBe('limit');
    expect(conv.at(-1)?.role).toBe('tool');
  });

  it('bad arguments are refused with the reason, and empty arguments are an empty object', async () => {
    const { p } = run([{ calls: [['update_thing', '{oops'], ['update_thing', '  '], ['update_thing', { extra: 1 }], ['nope', {}]] }, 'ok']);
    const results = toolResults(await p);
    expect(results.map((r) => r.ok || r.error)).toEqual([
      'arguments were not valid JSON', true, expect.stringContaining('extra is not a known argument'), 'unknown tool: nope',
    ]);
  });
});

describe('boundHistory', () => {
  const turn = (i: number, size = 10): ChatMessage[] => [
    { role: 'user', content: `q${i}`.padEnd(size, '.') },
    { role: 'assistant', content: null, tool_calls: [{ id: `t${i}`, type: 'function', function: { name: 'list_things', arguments: '{}' } }] },
    { role: 'tool', tool_call_id: `t${i}`, content: '{"ok":true}' },
    { role: 'assistant', content: `a${i}` },
  ];
  const sys: ChatMessage = { role: 'system', content: 'rules' };

  it('drops whole old turns, keeps the current one however large, and says so in the system message', () => {
    const history = [sys, ...turn(1), ...turn(2), ...turn(3), { role: 'user', content: 'now'.padEnd(500, '.') } as ChatMessage];
    const small = boundHistory(history, { maxChars: 800, maxMessages: 100 });
    expect(small.dropped).toBe(8);
    expect(small.messages[1].content).toMatch(/^q3/);
    expect(small.messages[0].content).toContain('the 8 oldest messages');
    expect(boundHistory(history, { maxChars: 10, maxMessages: 100 }).messages.map((m) => m.role)).toEqual(['system', 'user']);
    const byCount = boundHistory(history, { maxChars: 1e9, maxMessages: 6 });
    expect(byCount.messages.slice(1).map((m) => m.content?.slice(0, 2))).toEqual(['q3', undefined, '{"', 'a3', 'no']);
    expect(boundHistory(history).dropped).toBe(0);
  });
});

describe('failure texts', () => {
  it.each([
    [new AgentError('auth', 401, 'User not found.'), `${EN.auth} OpenRouter said: User not found.`],
    [new AgentError('server', 500, 'OpenRouter returned 500'), EN.server],
    [new AgentError('network', 0, 'The connection dropped mid-answer'), EN.network],
    [new AgentError('rate_limit', 429, 'OpenRouter returned 429', 2500), 'Rate limited. Try again in 3 s.'],
    [new AgentError('server', 400, 'This endpoint\'s maximum context length is 32768 tokens'), `${EN.server} OpenRouter said: This endpoint's maximum context length is 32768 tokens`],
    [new AgentError('aborted', 0, 'cancelled'), null],
    [new Error('boom'), EN.generic],
  ])('%s', (e, text) => {
    expect(errorText(e, EN)).toBe(text);
  });
});

describe('useAgentStore', () => {
  let h: Harness;
  beforeEach(async () => {
    ran.length = 0;
    h = await setupStore();
    provideKeySealer(plainSealer);
    resetAgentStore();
    agentDeps.tools = TOOLS;
    agentDeps.appState = () => h.store.getState();
    agentDeps.now = () => new Date('2026-03-02T10:00:00Z');
  });
  afterEach(() => {
    agentDeps.runTurn = undefined;
    provideKeySealer(null);
  });
  const store = () => useAgentStore.getState();
  const until = async (test: () => boolean) => {
    for (let i = 0; i < 200 && !test(); i++) await new Promise((r) => setTimeout(r, 5));
    expect(test()).toBe(true);
  };

  it('without a key a message is refused with its text and nothing is stored', async () => {
    await store().init();
    expect(store().keyState).toBe('missing');
    await store().send('hello');
    expect(store()).toMatchObject({ status: 'idle', error: EN.noKey, conversationId: null, conversations: [] });
  });

  it('runs a turn through a confirmation, stores every message in order, and reopens it with the outcomes', async () => {
    await setApiKey('sk-test');
    await store().init();
    const s = script([
      { calls: [['delete_thing', { id: 'a1' }], ['ask_user', { question: 'Next?', options: ['More', 'Stop'] }]] },
      'Deleted it.',
    ]);
    agentDeps.runTurn = s.runTurn;
    const sending = store().send('  delete   a1 please ');
    await until(() => store().status === 'awaiting-confirm');
    expect(store().pending).toMatchObject({ tool: 'delete_thing', summary: 'Delete a1', appliedSoFar: 0 });
    store().approve();
    await sending;
    expect(store().status).toBe('idle');
    expect(store().conversations).toEqual([expect.objectContaining({ title: 'delete a1 please' })]);
    expect(s.requests[0][0]).toMatchObject({ role: 'system' });
    expect(s.requests[0][0].content).toContain('"dayKey":"2026-03-02"');
    const live = store().messages;
    expect(live.map((m) => [m.role, m.toolName, m.toolOk])).toEqual([
      ['user', undefined, undefined], ['assistant', undefined, undefined],
      ['tool', 'delete_thing', true], ['tool', 'ask_user', true],
    ]);
    const question = live[3];
    expect(question.choices).toEqual({ question: 'Next?', options: ['More', 'Stop'] });
    expect(isChoiceActive(live, question.id, 'idle')).toBe(true);

    // The choice is the next message; the stored history goes with it and the old question is spent.
    await store().answerChoice(question.id, 'Stop');
    expect(s.requests[1].slice(1).map((m) => m.role)).toEqual(['user', 'assistant', 'tool', 'tool', 'user']);
    expect(isChoiceActive(store().messages, question.id, 'idle')).toBe(false);

    const id = store().conversationId!;
    store().newConversation();
    expect(store().messages).toEqual([]);
    await store().openConversation(id);
    const reopened = store().messages;
    expect(reopened.map((m) => [m.role, m.text, m.toolName, m.toolOk])).toEqual(
      store().messages.map((m) => [m.role, m.text, m.toolName, m.toolOk]),
    );
    expect(reopened.map((m) => m.role)).toEqual(['user', 'assistant', 'tool', 'tool', 'user', 'assistant']);
    expect(reopened.at(-1)?.text).toBe('Deleted it.');
    expect(reopened[3].choices?.options).toEqual(['More', 'Stop']);
  });

  it('Stop while a confirmation waits ends the run without an error and keeps what was said', async () => {
    await setApiKey('sk-test');
    agentDeps.runTurn = script([{ calls: [['update_thing', {}], ['delete_thing', { id: 'x' }], ['update_thing', {}]] }]).runTurn;
    const sending = store().send('go');
    await until(() => store().status === 'awaiting-confirm');
    store().stop();
    await sending;
    expect(store()).toMatchObject({ status: 'idle', error: null, pending: null });
    const history = await loadMessages(store().conversationId!);
    expect(history.filter((m) => m.role === 'tool').map((m) => JSON.parse(m.content!).ok || JSON.parse(m.content!).error)).toEqual([
      true, 'user declined', 'aborted',
    ]);
    expect(ran).toEqual(['update_thing']);
  });

  it.each([
    ['auth', new AgentError('auth', 401, 'No auth credentials found'), { keyState: 'missing', error: `${EN.auth} OpenRouter said: No auth credentials found` }],
    ['step limit', null, { error: EN.limit }],
    ['other', new TypeError('broken'), { error: EN.generic }],
  ] as const)('a failure (%s) shows its text and the store returns to idle', async (_n, err, expected) => {
    await setApiKey('sk-test');
    await store().init();
    agentDeps.runTurn = err ? script([err as Error]).runTurn : script(Array.from({ length: 10 }, () => ({ calls: [['list_things', {}]] as [string, unknown][] }))).runTurn;
    const sending = store().send('hi');
    if (err instanceof TypeError) await expect(sending).rejects.toThrow('broken');
    else await sending;
    expect(store()).toMatchObject({ status: 'idle', ...expected });
  });

  it('a model the service no longer has switches to its default pick', async () => {
    await setApiKey('sk-test');
    const fetchSpy = vi.spyOn(globalThis, 'fetch').mockResolvedValue(
      new Response(JSON.stringify({ data: [{ id: 'vendor/other', supported_parameters: ['tools'], pricing: { prompt: '0', completion: '0' } }] })),
    );
    agentDeps.runTurn = script([new AgentError('model', 404, 'No endpoints found')]).runTurn;
    await store().send('hi');
    fetchSpy.mockRestore();
    expect(store()).toMatchObject({ model: 'vendor/other', error: EN.modelSwitched.replace('{model}', 'vendor/other') });
  });

  it('a long chat sends only its newest turns and shows a note', async () => {
    await setApiKey('sk-test');
    const s = script(['one', 'two', 'three']);
    agentDeps.runTurn = s.runTurn;
    const big = 'x'.repeat(25_000);
    await store().send(`first ${big}`);
    await store().send(`second ${big}`);
    expect(store().historyNote).toBeNull();
    await store().send(`third ${big}`);
    expect(s.requests[2].map((m) => m.content?.slice(0, 5))).toEqual([expect.any(String), 'secon', 'two', 'third']);
    expect(store().historyNote).toBe(EN.trimmed.replace('{count}', '2'));
    expect(store().messages).toHaveLength(6); // the user still sees everything
  });

  it('emptying the assistant tables (a sign-in) resets the store, and a running turn writes nothing more', async () => {
    await setApiKey('sk-test');
    await store().init();
    agentDeps.runTurn = script([{ calls: [['delete_thing', { id: 'x' }]] }, 'late']).runTurn;
    const sending = store().send('go');
    await until(() => store().status === 'awaiting-confirm');
    const oldId = store().conversationId!;
    await bulk.clearAgentTables();
    expect(store()).toMatchObject({ status: 'idle', keyState: 'missing', conversationId: null, messages: [], pending: null, conversations: [] });
    await sending;
    expect(await loadMessages(oldId)).toEqual([]);
    expect(store().conversationId).toBeNull();

    await setApiKey('sk-again');
    agentDeps.runTurn = script(['fresh']).runTurn;
    await store().send('new start');
    expect(store().conversations).toEqual([expect.objectContaining({ title: 'new start' })]);
    expect(store().conversationId).not.toBe(oldId);
  });

  it('changes the planner through the real tool table: a task created at once, deleted only after approval', async () => {
    await setApiKey('sk-test');
    agentDeps.tools = ALL_TOOLS;
    setToolStore(h.store);
    const requests: ChatMessage[][] = [];
    const call = (name: string, args: unknown) => ({
      content: '', finishReason: 'tool_calls', error: null, usage: null,
      toolCalls: [{ id: `c${requests.length}`, type: 'function' as const, function: { name, arguments: JSON.stringify(args) } }],
    });
    agentDeps.runTurn = async (o) => {
      requests.push(o.messages);
      if (requests.length === 1) return call('create_task', { title: 'Buy milk', difficulty: 'easy' });
      if (requests.length === 2) return call('delete_task', { id: JSON.parse(o.messages.at(-1)!.content!).data.id });
      return { content: 'Done.', toolCalls: [], finishReason: 'stop', error: null, usage: null };
    };
    try {
      const sending = store().send('add and remove a task');
      await until(() => store().status === 'awaiting-confirm');
      expect(h.store.getState().tasks.map((x) => x.title)).toEqual(['Buy milk']);
      expect(store().pending?.tool).toBe('delete_task');
      store().approve();
      await sending;
    } finally {
      setToolStore(null);
    }
    expect(h.store.getState().tasks).toEqual([]);
    expect(JSON.parse(requests[2].at(-1)!.content!)).toMatchObject({ ok: true });
    expect(requests[0][0].content).toContain('"openTasks":0');
  });

  it('stored history rebuilds tool outcomes by call id and tolerates unreadable arguments', () => {
    const items = itemsFromHistory([
      { role: 'user', content: 'hi' },
      { role: 'assistant', content: null, tool_calls: [
        { id: 'a', type: 'function', function: { name: 'ask_user', arguments: '{bad' } },
        { id: 'b', type: 'function', function: { name: 'update_thing', arguments: '{}' } },
      ] },
      { role: 'tool', tool_call_id: 'a', content: '{"ok":true}' },
      { role: 'tool', tool_call_id: 'b', content: 'not json' },
    ]);
    expect(items.map((i) => [i.toolName, i.toolOk, i.choices])).toEqual([
      [undefined, undefined, undefined], [undefined, undefined, undefined], ['ask_user', true, undefined], ['update_thing', false, undefined],
    ]);
    expect(new Set(items.map((i) => i.id)).size).toBe(4);
  });
});
