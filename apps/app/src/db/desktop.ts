// The desktop back end: the host owns the encrypted file; statements cross the bridge as SQL text
// with positional parameters.
import { getCustomDataDir } from '@/platform/prefs';
import { invoke } from '@/platform/shell';
import type { DbBackend, Method, ProxyResult } from './backend';
import { HOST_NOT_INITIALIZED, reportDatabaseFailure } from './failure';

type Invoke = (command: string, args?: object) => Promise<unknown>;

export function createDesktopBackend(call: Invoke = invoke): DbBackend {
  let opened = false;
  return {
    async open() {
      await call('db_init', { customDir: getCustomDataDir() });
      opened = true;
    },
    async query(sql: string, params: unknown[], method: Method): Promise<ProxyResult> {
      try {
        if (method === 'run') {
          await call('db_execute', { sql, params });
          return { rows: [] };
        }
        const rows = (await call('db_query', { sql, params })) as unknown[][];
        // A lookup that finds nothing is "not found" (undefined), never an empty record.
        return { rows: method === 'get' ? rows[0] : rows };
      } catch (e) {
        // The host lost its connection after we had one: nothing later can be stored.
        if (opened && e instanceof Error && e.message.includes(HOST_NOT_INITIALIZED)) reportDatabaseFailure(HOST_NOT_INITIALIZED);
        throw e;
      }
    },
  };
}
