// The assistant's device-local tables: its settings, its conversations and their messages.
import { and, desc, eq, sql } from 'drizzle-orm';
import { getDb } from '@/db/client';
import { agentConversations, agentMessages, agentState } from '@/db/schema';
import { nowIso, uid } from '@/rules';
import type { ChatMessage, ToolCall } from './stream';

export interface ConversationSummary {
  id: string;
  title: string;
  updatedAt: string;
}

export async function getAgentState(key: string): Promise<string | null> {
  const rows = await getDb().select({ value: agentState.value }).from(agentState).where(eq(agentState.key, key));
  return rows[0]?.value ?? null;
}

export async function setAgentState(key: string, value: string): Promise<void> {
  await getDb().insert(agentState).values({ key, value }).onConflictDoUpdate({ target: agentState.key, set: { value } });
}

export async function deleteAgentState(key: string): Promise<void> {
  await getDb().delete(agentState).where(eq(agentState.key, key));
}

export async function createConversation(title: string): Promise<string> {
  const id = uid();
  const now = nowIso();
  await getDb().insert(agentConversations).values({ id, title, createdAt: now, updatedAt: now });
  return id;
}

export async function listConversations(): Promise<ConversationSummary[]> {
  return getDb()
    .select({ id: agentConversations.id, title: agentConversations.title, updatedAt: agentConversations.updatedAt })
    .from(agentConversations)
    .orderBy(desc(agentConversations.updatedAt), desc(agentConversations.id));
}

export async function appendMessage(conversationId: string, message: ChatMessage): Promise<void> {
  const now = nowIso();
  const db = getDb();
  await db.insert(agentMessages).values({
    id: uid(),
    conversationId,
    role: message.role,
    content: message.content,
    toolCalls: message.tool_calls?.length ? JSON.stringify(message.tool_calls) : null,
    toolCallId: message.tool_call_id ?? null,
    createdAt: now,
  });
  await db.update(agentConversations).set({ updatedAt: now }).where(eq(agentConversations.id, conversationId));
}

export async function deleteConversation(conversationId: string): Promise<void> {
  const db = getDb();
  await db.delete(agentMessages).where(eq(agentMessages.conversationId, conversationId));
  await db.delete(agentConversations).where(and(eq(agentConversations.id, conversationId)));
}

const isObj = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/**
 * The stored calls of an assistant message. Text that is not JSON, or entries that are not calls,
 * are dropped rather than failing the whole conversation; arguments that are not text become "{}".
 */
export function parseStoredToolCalls(text: string | null): ToolCall[] {
  if (text == null) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const out: ToolCall[] = [];
  for (const c of parsed) {
    if (!isObj(c) || typeof c.id !== 'string' || !c.id || !isObj(c.function)) continue;
    const { name, arguments: args } = c.function;
    if (typeof name !== 'string' || !name) continue;
    out.push({ id: c.id, type: 'function', function: { name, arguments: typeof args === 'string' ? args : '{}' } });
  }
  return out;
}

export const INTERRUPTED = JSON.stringify({ ok: false, error: 'interrupted' });

/**
 * Every assistant message with calls is followed by exactly one answer per call, as the service
 * requires: missing answers are added as "interrupted", and tool messages that answer no call of
 * the message right before them (left behind by an unreadable call list) are dropped.
 */
export function repairHistory(messages: readonly ChatMessage[]): ChatMessage[] {
  const out: ChatMessage[] = [];
  let i = 0;
  while (i < messages.length) {
    const m = messages[i++];
    if (m.role === 'tool') continue; // an answer without its call
    out.push(m);
    if (m.role !== 'assistant' || !m.tool_calls?.length) continue;
    const ids = new Set(m.tool_calls.map((c) => c.id));
    const answered = new Set<string>();
    while (i < messages.length && messages[i].role === 'tool') {
      const t = messages[i++];
      if (t.tool_call_id && ids.has(t.tool_call_id) && !answered.has(t.tool_call_id)) {
        answered.add(t.tool_call_id);
        out.push(t);
      }
    }
    for (const c of m.tool_calls) {
      if (!answered.has(c.id)) out.push({ role: 'tool', tool_call_id: c.id, content: INTERRUPTED });
    }
  }
  return out;
}

export async function loadMessages(conversationId: string): Promise<ChatMessage[]> {
  const rows = await getDb()
    .select()
    .from(agentMessages)
    .where(eq(agentMessages.conversationId, conversationId))
    .orderBy(agentMessages.createdAt, sql`rowid`);
  const messages: ChatMessage[] = [];
  for (const r of rows) {
    if (r.role !== 'user' && r.role !== 'assistant' && r.role !== 'tool') continue;
    const m: ChatMessage = { role: r.role, content: r.content };
    if (r.role === 'assistant') {
      const calls = parseStoredToolCalls(r.toolCalls);
      if (calls.length) m.tool_calls = calls;
      else if (m.content == null) m.content = '';
    }
    if (r.toolCallId != null) m.tool_call_id = r.toolCallId;
    messages.push(m);
  }
  return repairHistory(messages);
}

export function titleFrom(text: string): string {
  const t = text.trim().replace(/\s+/g, ' ');
  return t ? Array.from(t).slice(0, 60).join('') : 'New chat';
}
