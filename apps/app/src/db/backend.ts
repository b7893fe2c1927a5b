// What both back ends offer the query builder: open once, then one statement per call, each
// answered in the builder's proxy form.
import type { Method } from './worker-core';

export type { Method };

export interface ProxyResult {
  rows: unknown;
}

export interface DbBackend {
  open(): Promise<void>;
  query(sql: string, params: unknown[], method: Method): Promise<ProxyResult>;
  /** Browser only: lets go of the database file so it can be removed. */
  close?(): Promise<void>;
}
