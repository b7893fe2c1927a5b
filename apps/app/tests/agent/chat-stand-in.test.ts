// The real client and tool loop against the chat-completion stand-in over HTTP, driven by a script.
// Runs where the stand-in is built (the backend stage sets TALLOWIND_CHAT_BIN).
import { spawn, type ChildProcess } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { checkKey, fetchModels, runTurn, serviceConfig } from '@/agent/client';
import { runAgent } from '@/agent/loop';
import type { ChatMessage } from '@/agent/stream';
import { askUserTool, ok, type AgentTool } from '@/agent/tools';

const bin = process.env.TALLOWIND_CHAT_BIN;
const KEY = 'sk-or-test';

describe.skipIf(!bin)('chat-completion stand-in', () => {
  let proc: ChildProcess;
  let url = '';
  beforeAll(async () => {
    proc = spawn(bin!, ['--exit-with-parent'], { stdio: ['ignore', 'pipe', 'inherit'] });
    url = await new Promise<string>((resolve, reject) => {
      let out = '';
      proc.stdout!.on('data', (d: Buffer) => {
        out += d.toString();
        const m = /TALLOWIND_CHAT_URL=(\S+)\n[\s\S]*ready/.exec(out);
        if (m) resolve(m[1]);
      });
      proc.on('exit', (code) => reject(new Error(`stand-in exited with ${code}`)));
    });
    serviceConfig.origin = url;
  });
  afterAll(() => {
    proc?.kill('SIGTERM');
  });
  const script = async (turns: unknown[]) => {
    const res = await fetch(`${url}/admin/script`, { method: 'POST', body: JSON.stringify({ turns }) });
    expect(res.status).toBe(200);
  };
  const user: ChatMessage[] = [{ role: 'user', content: 'hi' }];
  const turn = () => runTurn({ apiKey: KEY, model: 'qwen/qwen3.8-27b', messages: user, tools: [] });

  it('runs a whole tool loop: calls in fragments (one without an id), a confirmation, results checked by the script', async () => {
    const store = new Map<string, string>();
    const tools: AgentTool[] = [
      {
        name: 'create_task', description: 'create', risk: 'safe',
        schema: { type: 'object', properties: { title: { type: 'string' } }, required: ['title'] },
        run: (a) => (store.set('t1', a.title as string), ok({ id: 't1' })),
      },
      {
        name: 'delete_task', description: 'delete', risk: 'confirm', summarize: (a) => `Delete ${String(a.id)}`,
        schema: { type: 'object', properties: { id: { type: 'string' } }, required: ['id'] },
        run: (a) => (store.delete(a.id as string), ok({ deleted: a.id })),
      },
      askUserTool,
    ];
    await script([
      { expect: { last_role: 'user', tool_names_include: ['create_task', 'delete_task'] },
        tool_calls: [{ name: 'create_task', arguments: { title: 'Ünïcode ✓ task' }, no_id: true }, { name: 'delete_task', arguments: { id: 'zz' } }],
        interleave: true, pieces: 5 },
      { expect: { tool_results: [{ ok: true, data: { id: 't1' } }, { ok: false, error: 'user declined' }] },
        tool_calls: [{ name: 'delete_task', arguments: '{"id":"t1"}' }] },
      { expect: { tool_results: [{ ok: true }] }, text: 'Created and removed.', bad_fragment: true },
    ]);
    const asked: string[] = [];
    const conv = await runAgent(user, {
      apiKey: KEY, model: 'qwen/qwen3.8-27b', tools, onEvent: () => {},
      confirm: async (r) => (asked.push(r.summary), asked.length > 1),
    });
    expect(asked).toEqual(['Delete zz', 'Delete t1']);
    expect(store.size).toBe(0);
    expect(conv.at(-1)).toEqual({ role: 'assistant', content: 'Created and removed.' });
    expect(conv[1].tool_calls?.map((c) => c.id)).toEqual(['call_0', expect.stringMatching(/^call_\d+$/)]);
    const state = await (await fetch(`${url}/admin/state`)).json();
    expect(state).toMatchObject({ remaining: 0, served: 3, mismatches: [] });
  });

  it.each([
    [{ error: { status: 429, message: 'Slow down', retry_after: 4 } }, { kind: 'rate_limit', status: 429, message: 'Slow down', retryAfterMs: 4000 }],
    [{ error: { status: 402, message: 'Insufficient credits' } }, { kind: 'credit', status: 402 }],
    [{ error: { status: 503 } }, { kind: 'server', status: 503, message: 'Provider returned error' }],
    [{ text: 'a long answer that breaks off half way', pieces: 8, cut: true }, { kind: 'network', message: 'The connection dropped mid-answer' }],
    [{ text: 'x', stream_error: { code: 502, message: 'Upstream failed' } }, { kind: 'server', status: 502, message: 'Upstream failed' }],
    [{ expect: { last_role: 'tool' }, text: 'never' }, { kind: 'server', status: 400, message: expect.stringContaining('script mismatch at turn 0') }],
  ])('a failing turn %j surfaces as %j', async (t, error) => {
    await script([t]);
    await expect(turn()).rejects.toMatchObject(error);
  });

  it('checks keys, lists models, and answers the pre-flight of a browser page', async () => {
    expect(await checkKey(KEY)).toBe('accepted');
    expect(await checkKey('sk-or-wrong')).toBe('rejected');
    await fetch(`${url}/admin/config`, { method: 'POST', body: JSON.stringify({ key_status: 500 }) });
    expect(await checkKey(KEY)).toBe('failed');
    await fetch(`${url}/admin/config`, { method: 'POST', body: JSON.stringify({ key_status: 0 }) });
    expect((await fetchModels(KEY)).map((m) => [m.id, m.free])).toEqual([['vendor/free-model:free', true], ['qwen/qwen3.8-27b', false]]);
    const pre = await fetch(`${url}/api/v1/chat/completions`, {
      method: 'OPTIONS',
      headers: { Origin: 'http://localhost:8081', 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'authorization,content-type,http-referer,x-title' },
    });
    expect(pre.status).toBe(204);
    expect(pre.headers.get('access-control-allow-origin')).toBe('*');
    expect(pre.headers.get('access-control-allow-headers')?.toLowerCase()).toContain('x-title');
    const origin = serviceConfig.origin;
    serviceConfig.origin = 'http://127.0.0.1:9';
    expect(await checkKey(KEY)).toBe('unreachable');
    serviceConfig.origin = origin;
  });
});
