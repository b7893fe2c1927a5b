// Failed statements carry their SQL, never their bound values: parameters hold session tokens, the
// cached sync key, the chat-service key and calendar refresh tokens.
import { SQLitePreparedQuery } from 'drizzle-orm/sqlite-core';

export class DbQueryError extends Error {
  readonly sql: string;
  constructor(sql: string, cause: unknown) {
    super(`Failed query: ${sql}`);
    this.name = 'DbQueryError';
    this.sql = sql;
    this.cause = cause;
  }
}

let installed = false;

/** Replaces the query builder's own error (whose message lists every parameter) by DbQueryError. */
export function installQueryErrorScrub(): void {
  if (installed) return;
  installed = true;
  type Proto = { queryWithCache(sql: string, params: unknown[], query: () => Promise<unknown>): Promise<unknown> };
  const proto = SQLitePreparedQuery.prototype as unknown as Proto;
  const original = proto.queryWithCache;
  proto.queryWithCache = async function (this: unknown, sql: string, params: unknown[], query: () => Promise<unknown>) {
    try {
      return await original.call(this, sql, params, query);
    } catch (e) {
      if (e instanceof DbQueryError) throw e;
      const cause = e && typeof e === 'object' && 'cause' in e && (e as { cause?: unknown }).cause !== undefined ? (e as { cause: unknown }).cause : e;
      throw new DbQueryError(sql, cause);
    }
  };
}

/** One line for a log: the message and its cause, without parameter values. */
export function describeError(e: unknown): string {
  const msg = (v: unknown) => (v instanceof Error ? v.message : String(v));
  const main = msg(e).split('\nparams:')[0];
  const cause = e instanceof Error && e.cause !== undefined ? msg(e.cause).split('\nparams:')[0] : '';
  return cause ? `${main}: ${cause}` : main;
}
