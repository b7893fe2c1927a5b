// The two stages of a streamed answer: server-sent event lines into payloads, payloads into one turn.

export interface ToolCall {
  id: string;
  type: 'function';
  function: { name: string; arguments: string };
}

export interface ChatMessage {
  role: 'system' | 'user' | 'assistant' | 'tool';
  content: string | null;
  tool_calls?: ToolCall[];
  tool_call_id?: string;
}

export interface Usage {
  promptTokens: number;
  completionTokens: number;
  totalTokens: number;
}

export interface TurnResult {
  content: string;
  toolCalls: ToolCall[];
  finishReason: string | null;
  error: { code: number; message: string } | null;
  /** Token figures when the service sent them (usually in the last payload). */
  usage: Usage | null;
}

export class SseDecoder {
  done = false;
  private buffer = '';

  /** The payloads completed by `text`; an incomplete last line waits for the next push. */
  push(text: string): string[] {
    if (this.done) return [];
    this.buffer += text;
    const out: string[] = [];
    let start = 0;
    let nl: number;
    while ((nl = this.buffer.indexOf('\n', start)) !== -1) {
      const line = this.buffer.slice(start, nl);
      start = nl + 1;
      if (this.take(line, out)) return out;
    }
    this.buffer = this.buffer.slice(start);
    return out;
  }

  /** The stream ended: a last line without its line feed still counts. */
  end(): string[] {
    if (this.done) return [];
    const rest = this.buffer;
    this.buffer = '';
    const out: string[] = [];
    this.take(rest, out);
    return out;
  }

  // True once the end marker is seen; the rest of the buffer is dropped then.
  private take(raw: string, out: string[]): boolean {
    const line = raw.trim();
    if (!line.startsWith('data:')) return false;
    const payload = line.slice(5).trim();
    if (payload === '[DONE]') {
      this.done = true;
      this.buffer = '';
      return true;
    }
    out.push(payload);
    return false;
  }
}

type Json = Record<string, unknown>;
const isObj = (v: unknown): v is Json => typeof v === 'object' && v !== null && !Array.isArray(v);
const num = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export class TurnAccumulator {
  content = '';
  finishReason: string | null = null;
  error: { code: number; message: string } | null = null;
  usage: Usage | null = null;
  private calls = new Map<number, { id: string; name: string; arguments: string }>();

  push(payload: string): void {
    let data: unknown;
    try {
      data = JSON.parse(payload);
    } catch {
      return;
    }
    if (!isObj(data)) return;
    if (isObj(data.error)) {
      const e = data.error;
      this.error = {
        code: typeof e.code === 'number' ? e.code : Number(e.code) || 0,
        message: e.message == null ? 'unknown error' : String(e.message),
      };
    }
    if (isObj(data.usage)) {
      const u = data.usage;
      this.usage = {
        promptTokens: num(u.prompt_tokens),
        completionTokens: num(u.completion_tokens),
        totalTokens: num(u.total_tokens),
      };
    }
    const choice = Array.isArray(data.choices) ? data.choices[0] : undefined;
    if (!isObj(choice)) return;
    if (choice.finish_reason != null) this.finishReason = String(choice.finish_reason);
    const delta = choice.delta;
    if (!isObj(delta)) return;
    if (typeof delta.content === 'string') this.content += delta.content;
    if (!Array.isArray(delta.tool_calls)) return;
    for (const frag of delta.tool_calls) {
      if (!isObj(frag)) continue;
      const index = typeof frag.index === 'number' ? frag.index : 0;
      let call = this.calls.get(index);
      if (!call) this.calls.set(index, (call = { id: '', name: '', arguments: '' }));
      if (typeof frag.id === 'string' && frag.id) call.id = frag.id;
      const fn = frag.function;
      if (isObj(fn)) {
        if (typeof fn.name === 'string' && fn.name) call.name = fn.name;
        if (typeof fn.arguments === 'string') call.arguments += fn.arguments;
      }
    }
  }

  result(): TurnResult {
    const toolCalls = [...this.calls.entries()]
      .sort((a, b) => a[0] - b[0])
      // Some providers never send an id; the tool message still needs one to answer the call.
      .map(([index, c]): ToolCall => ({
        id: c.id || `call_${index}`,
        type: 'function',
        function: { name: c.name, arguments: c.arguments },
      }));
    return {
      content: this.content,
      toolCalls,
      finishReason: this.finishReason,
      error: this.error,
      usage: this.usage,
    };
  }
}

/** Drops reasoning blocks, including one whose start tag was never sent. */
export function stripReasoning(text: string): string {
  let out = text.replace(/<think>[\s\S]*?<\/think>/g, '');
  const last = out.lastIndexOf('</think>');
  if (last !== -1) out = out.slice(last + '</think>'.length);
  return out.trim();
}

const LEAKED = [
  /<unk>/i,
  /<\|[a-z_]+\|>/,
  /<\/?(tools|tool_call|tool_calls|function_call|function_calls)\b[^>]*>/i,
  /<(function|parameter)=/i,
];

/** True when a model printed its call syntax as text instead of returning structured calls. */
export function isMalformed(text: string): boolean {
  return LEAKED.some((re) => re.test(text));
}
