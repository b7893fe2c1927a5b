// The assistant's tables: conversations, the repair of unanswered calls, tolerant reading, and the key.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  appendMessage, createConversation, deleteConversation, INTERRUPTED, listConversations, loadMessages, titleFrom,
} from '@/agent/conversations';
import { clearApiKey, cryptoSealer, getApiKey, getModel, maskKey, provideKeySealer, setApiKey, setModel } from '@/agent/keys';
import { DEFAULT_MODEL } from '@/agent/client';
import type { ChatMessage } from '@/agent/stream';
import { bulk } from '@/store/db';
import { setupStore, type Harness } from '../store/harness';

const call = (id: string, name = 'list_tasks') => ({ id, type: 'function' as const, function: { name, arguments: '{}' } });

describe('conversation storage', () => {
  let h: Harness;
  beforeEach(async () => {
    h = await setupStore({ hydrate: false });
    provideKeySealer(null);
  });

  it('adds an "interrupted" answer for every call left without one, before the next message', async () => {
    const id = await createConversation('t');
    const stored: ChatMessage[] = [
      { role: 'user', content: 'a' },
      { role: 'assistant', content: null, tool_calls: [call('c1'), call('c2')] },
      { role: 'tool', tool_call_id: 'c1', content: '{"ok":true}' },
      { role: 'assistant', content: null, tool_calls: [call('c3')] },
      { role: 'user', content: 'b' },
    ];
    for (const m of stored) await appendMessage(id, m);
    const loaded = await loadMessages(id);
    expect(loaded.map((m) => [m.role, m.tool_call_id ?? null, m.content])).toEqual([
      ['user', null, 'a'],
      ['assistant', null, null],
      ['tool', 'c1', '{"ok":true}'],
      ['tool', 'c2', INTERRUPTED],
      ['assistant', null, null],
      ['tool', 'c3', INTERRUPTED],
      ['user', null, 'b'],
    ]);
    // the added answers are not written
    expect(await h.db.rows('select id from agent_messages')).toHaveLength(5);
  });

  it('a stored call list that is not JSON, or holds entries that are not calls, still opens and can be continued', async () => {
    const id = await createConversation('t');
    await appendMessage(id, { role: 'user', content: 'a' });
    const now = new Date().toISOString();
    await h.db.exec(
      `insert into agent_messages (id, conversation_id, role, content, tool_calls, tool_call_id, created_at) values
       ('m2', ?, 'assistant', null, '[{"id":"c1","type":"function","function":{"name":"list_tasks","arguments":"{}"}', null, ?),
       ('m3', ?, 'tool', '{"ok":true}', null, 'c1', ?),
       ('m4', ?, 'assistant', 'partly', '[{"id":"c5"},{"id":"c6","function":{"name":"get_day_load","arguments":{"day":"x"}}}]', null, ?)`,
      [id, now, id, now, id, now],
      'run',
    );
    const loaded = await loadMessages(id);
    expect(loaded).toEqual([
      { role: 'user', content: 'a' },
      { role: 'assistant', content: '' },
      { role: 'assistant', content: 'partly', tool_calls: [{ id: 'c6', type: 'function', function: { name: 'get_day_load', arguments: '{}' } }] },
      { role: 'tool', tool_call_id: 'c6', content: INTERRUPTED },
    ]);
    await appendMessage(id, { role: 'user', content: 'again' });
    expect((await loadMessages(id)).at(-1)).toEqual({ role: 'user', content: 'again' });
  });

  it('lists newest first, deletes a conversation with its messages, and titles from the first message', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-03-01T10:00:00Z'));
    const a = await createConversation('A');
    vi.setSystemTime(new Date('2026-03-01T10:01:00Z'));
    const b = await createConversation('B');
    expect((await listConversations()).map((c) => c.title)).toEqual(['B', 'A']);
    vi.setSystemTime(new Date('2026-03-01T10:02:00Z'));
    await appendMessage(a, { role: 'user', content: 'later' });
    vi.useRealTimers();
    expect((await listConversations()).map((c) => c.title)).toEqual(['A', 'B']);
    await deleteConversation(a);
    expect((await listConversations()).map((c) => c.id)).toEqual([b]);
    expect(await h.db.rows('select * from agent_messages')).toEqual([]);
    expect(titleFrom('x'.repeat(100))).toHaveLength(60);
    expect(titleFrom(' \n\t ')).toBe('New chat');
    expect(titleFrom('  plan\n\nmy   week ')).toBe('plan my week');
  });

  it('the model falls back to the default, and a data reset forgets key, model and conversations', async () => {
    expect(await getModel()).toBe(DEFAULT_MODEL);
    await setModel('vendor/m');
    await setApiKey('  sk-abc123456  ');
    await createConversation('c');
    expect([await getModel(), await getApiKey()]).toEqual(['vendor/m', 'sk-abc123456']);
    await bulk.clearAgentTables();
    expect([await getModel(), await getApiKey(), await listConversations()]).toEqual([DEFAULT_MODEL, null, []]);
    await clearApiKey();
  });
});

describe('key storage in a browser', () => {
  beforeEach(async () => {
    await setupStore({ hydrate: false });
  });

  it('keeps the key sealed under a non-extractable key and never reads a key stored in the clear', async () => {
    const wrap = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
    provideKeySealer(cryptoSealer(async () => wrap));
    await setApiKey('sk-or-v1-secret-value');
    const rows = await (await import('@/db/client')).getDb().query.agentState.findMany();
    expect(rows).toHaveLength(1);
    expect(rows[0].value).toMatch(/^w1:/);
    expect(rows[0].value).not.toContain('secret');
    expect(await getApiKey()).toBe('sk-or-v1-secret-value');

    // another browser profile's wrapping key cannot open it; neither is a plain value trusted
    const other = await crypto.subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
    provideKeySealer(cryptoSealer(async () => other));
    expect(await getApiKey()).toBeNull();
    const { setAgentState } = await import('@/agent/conversations');
    await setAgentState('openrouter_key', 'sk-plain');
    expect(await getApiKey()).toBeNull();

    // without IndexedDB the key lives in memory only
    provideKeySealer(cryptoSealer(() => Promise.reject(new Error('no IndexedDB'))));
    await setApiKey('sk-memory');
    expect((await (await import('@/db/client')).getDb().query.agentState.findMany())[0].value).toBe('mem:');
    expect(await getApiKey()).toBe('sk-memory');
    provideKeySealer(null);
  });

  it.each([
    ['sk-or-v1-abcdef', '...bcdef'],
    ['abcde', '...'],
    ['', '...'],
  ])('maskKey(%j) = %j', (key, masked) => {
    expect(maskKey(key)).toBe(masked);
  });
});
