// Every failure of a request to the chat-completion service, classified so the caller can pick its text.

export type AgentErrorKind =
  | 'auth'
  | 'credit'
  | 'rate_limit'
  | 'server'
  | 'network'
  | 'aborted'
  | 'model'
  | 'data_policy'
  | 'malformed';

export class AgentError extends Error {
  readonly kind: AgentErrorKind;
  readonly status: number;
  /** How long the service asked us to wait (429 with Retry-After), in milliseconds; null when it did not say. */
  readonly retryAfterMs: number | null;

  constructor(kind: AgentErrorKind, status: number, message: string, retryAfterMs: number | null = null) {
    super(message);
    this.name = 'AgentError';
    this.kind = kind;
    this.status = status;
    this.retryAfterMs = retryAfterMs;
  }
}

export function kindForStatus(status: number): AgentErrorKind {
  if (status === 401 || status === 403) return 'auth';
  if (status === 402) return 'credit';
  if (status === 429) return 'rate_limit';
  return 'server';
}

export function kindForError(status: number, message: string): AgentErrorKind {
  const m = message.toLowerCase();
  if (m.includes('data policy')) return 'data_policy';
  if (status === 404 || m.includes('not a valid model')) return 'model';
  return kindForStatus(status);
}

/** Retry-After as delay-seconds or an HTTP date, in milliseconds from `now`; null when absent or unreadable. */
export function parseRetryAfter(value: string | null, now: number = Date.now()): number | null {
  if (value == null) return null;
  const v = value.trim();
  if (/^\d+$/.test(v)) return Number(v) * 1000;
  const at = Date.parse(v);
  return Number.isNaN(at) ? null : Math.max(0, at - now);
}
