// The tool loop: send the conversation, run the calls the model returns (asking the user where the
// rules say so), and repeat until the model answers in text, a tool ends the turn, the step limit is
// reached or the run is stopped.
import { runTurn as defaultRunTurn, type RunTurnOptions } from './client';
import { AgentError } from './errors';
import { isMalformed, type ChatMessage, type ToolCall, type TurnResult } from './stream';
import { fail, localTimes, prepareCall, runTool, toOpenRouterTools, type AgentTool, type Args, type ToolResult } from './tools';
import { ledgerIn } from './tools/common';

export const MAX_ITERATIONS = 10;
export const MAX_MALFORMED_RETRIES = 2;

/**
 * What one request may carry of the stored history. The current turn (from the newest user message
 * on) is always sent; older turns are dropped whole, oldest first, beyond these bounds.
 */
export const HISTORY_BOUND = { maxChars: 60_000, maxMessages: 80 };

export interface ConfirmRequest {
  tool: string;
  summary: string;
  args: Args;
  appliedSoFar: number;
}

export type AgentEvent =
  | { type: 'text'; delta: string }
  | { type: 'discard' }
  | { type: 'message'; message: ChatMessage }
  | { type: 'tool'; name: string; args: Args; result: ToolResult }
  | { type: 'trimmed'; dropped: number }
  | { type: 'limit' };

export interface RunAgentOptions {
  apiKey: string;
  model: string;
  tools: readonly AgentTool[];
  signal?: AbortSignal;
  confirm: (req: ConfirmRequest) => Promise<boolean>;
  onEvent: (e: AgentEvent) => void;
  runTurn?: (opts: RunTurnOptions) => Promise<TurnResult>;
}

const size = (m: ChatMessage) =>
  (m.content?.length ?? 0) + (m.tool_calls ? JSON.stringify(m.tool_calls).length : 0) + 16;

export const TRIM_NOTE = (n: number) =>
  `Note: the ${n} oldest messages of this conversation were left out of this request to keep it small. ` +
  'If the user refers to something you cannot see, ask them to repeat it.';

/**
 * The request list within `HISTORY_BOUND`: the leading system message, then the newest whole turns
 * that fit, then the current turn. Cuts fall only before a user message, so a call is never
 * separated from its answers. The system message says how many were left out.
 */
export function boundHistory(messages: readonly ChatMessage[], bound = HISTORY_BOUND): { messages: ChatMessage[]; dropped: number } {
  const head = messages[0]?.role === 'system' ? 1 : 0;
  let lastUser = -1;
  for (let i = messages.length - 1; i >= head; i--) if (messages[i].role === 'user') { lastUser = i; break; }
  if (lastUser <= head) return { messages: [...messages], dropped: 0 };
  let chars = 0;
  for (let i = lastUser; i < messages.length; i++) chars += size(messages[i]);
  let count = messages.length - lastUser;
  let keepFrom = lastUser;
  let turnChars = 0;
  let turnCount = 0;
  for (let i = lastUser - 1; i >= head; i--) {
    turnChars += size(messages[i]);
    turnCount++;
    if (messages[i].role !== 'user') continue;
    if (chars + turnChars > bound.maxChars || count + turnCount > bound.maxMessages) break;
    chars += turnChars;
    count += turnCount;
    keepFrom = i;
    turnChars = 0;
    turnCount = 0;
  }
  const dropped = keepFrom - head;
  if (dropped === 0) return { messages: [...messages], dropped: 0 };
  const out = messages.slice(keepFrom);
  if (head) out.unshift({ ...messages[0], content: `${messages[0].content ?? ''}\n\n${TRIM_NOTE(dropped)}` });
  else out.unshift({ role: 'system', content: TRIM_NOTE(dropped) });
  return { messages: out, dropped };
}

function resultText(result: ToolResult): string {
  try {
    return JSON.stringify(result, localTimes);
  } catch {
    return JSON.stringify({ ok: false, error: 'result was not serialisable' });
  }
}

export async function runAgent(input: readonly ChatMessage[], opts: RunAgentOptions): Promise<ChatMessage[]> {
  const conversation = [...input];
  const functions = toOpenRouterTools(opts.tools);
  const send = opts.runTurn ?? defaultRunTurn;
  const emit = (e: AgentEvent) => {
    try {
      opts.onEvent(e);
    } catch (err) {
      console.warn('agent loop: onEvent handler threw', err);
    }
  };
  let applied = 0;
  let malformed = 0;
  let lastDropped = 0;

  const execute = async (call: ToolCall): Promise<{ args: Args; result: ToolResult }> => {
    try {
      // A call in the first moments after start is checked and run on the whole ledger, not on none of it.
      await ledgerIn();
      const prep = prepareCall(opts.tools, call.function.name, call.function.arguments, applied);
      if (prep.status === 'refused') return { args: prep.args, result: prep.result };
      if (prep.confirm !== null) {
        const yes = await opts.confirm({ tool: prep.tool.name, summary: prep.confirm, args: prep.args, appliedSoFar: applied });
        if (!yes) return { args: prep.args, result: fail('user declined') };
        if (opts.signal?.aborted) return { args: prep.args, result: fail('aborted') };
      }
      const result = await runTool(prep.tool, prep.args);
      if (result.ok && prep.write) applied += prep.rows;
      return { args: prep.args, result };
    } catch (e) {
      return { args: {}, result: fail(e instanceof Error && e.message ? e.message : 'the tool failed') };
    }
  };

  for (let iteration = 0; iteration < MAX_ITERATIONS; iteration++) {
    if (opts.signal?.aborted) return conversation;
    const bounded = boundHistory(conversation);
    if (bounded.dropped !== lastDropped) {
      lastDropped = bounded.dropped;
      emit({ type: 'trimmed', dropped: bounded.dropped });
    }
    const turn = await send({
      apiKey: opts.apiKey,
      model: opts.model,
      messages: bounded.messages,
      tools: functions,
      signal: opts.signal,
      onText: (delta) => emit({ type: 'text', delta }),
    });
    let content = turn.content;
    if (isMalformed(content)) {
      emit({ type: 'discard' });
      content = '';
      if (!turn.toolCalls.length) {
        if (malformed >= MAX_MALFORMED_RETRIES) throw new AgentError('malformed', 0, 'The model returned an unparsed tool call');
        malformed++;
        continue;
      }
    }
    const assistant: ChatMessage = { role: 'assistant', content: content || null };
    if (turn.toolCalls.length) assistant.tool_calls = turn.toolCalls;
    conversation.push(assistant);
    emit({ type: 'message', message: assistant });
    if (!turn.toolCalls.length) return conversation;

    let endTurn = false;
    for (const call of turn.toolCalls) {
      const { args, result } = opts.signal?.aborted ? { args: {}, result: fail('aborted') } : await execute(call);
      emit({ type: 'tool', name: call.function.name, args, result });
      const answer: ChatMessage = { role: 'tool', tool_call_id: call.id, content: resultText(result) };
      conversation.push(answer);
      emit({ type: 'message', message: answer });
      if (result.ok && opts.tools.find((t) => t.name === call.function.name)?.endsTurn) endTurn = true;
    }
    if (endTurn) return conversation;
  }
  emit({ type: 'limit' });
  return conversation;
}
