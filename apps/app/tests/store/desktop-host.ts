// The desktop host's database commands as the page meets them, over the tests' SQLite: one call at a
// time in arrival order, a batch's row writes inside one transaction of their own, or inside the
// page's open transaction as a savepoint, each statement answered in its place.
import type { TestSqlite } from './sqlite';

type Entry = { sql: string; params?: unknown[]; rows?: unknown[][] };

export function desktopHostOver(db: TestSqlite, before: (sql: string) => Promise<void> = async () => {}) {
  let inTransaction = false;
  const run = async (sql: string, params: unknown[]) => {
    await before(sql);
    await db.exec(sql, params, 'run');
    if (/^\s*begin\b/i.test(sql)) inTransaction = true;
    else if (/^\s*(commit|rollback)\s*$/i.test(sql)) inTransaction = false;
  };
  let turn: Promise<unknown> = Promise.resolve();
  const commands: Record<string, (args: any) => Promise<unknown>> = {
    db_init: async () => null,
    db_execute: async ({ sql, params }) => (await run(sql, params), null),
    db_query: async ({ sql, params }) => (await before(sql), (await db.exec(sql, params, 'all')).rows),
    db_execute_batch: async ({ statements }: { statements: Entry[] }) => {
      const joined = inTransaction;
      await db.exec(joined ? 'savepoint batch' : 'begin immediate', [], 'run');
      const answers: (string | null)[] = [];
      for (const e of statements) {
        for (const params of e.rows ?? [e.params ?? []]) {
          try {
            await before(e.sql);
            await db.exec(e.sql, params, 'run');
            answers.push(null);
          } catch (err) {
            answers.push(err instanceof Error ? err.message : String(err));
          }
        }
      }
      await db.exec(joined ? 'release batch' : 'commit', [], 'run');
      return answers;
    },
  };
  return (command: string, args?: object): Promise<unknown> => {
    const answer = turn.then(() => commands[command](args ?? {}));
    turn = answer.catch(() => {});
    return answer;
  };
}
