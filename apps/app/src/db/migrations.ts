// The browser's migration runner over the same step files the host embeds. Table scripts are made
// idempotent, and every column step adds its column only when PRAGMA table_info lacks it, so the
// column steps can run again on every open and bring back a column that a recorded step should have
// added. The whole run is one transaction: in the browser's file system each commit is dear (a new
// profile's 40-odd statements took 2 s of the worker as separate commits), and a run cut short
// leaves the file as it was.
import manifest from '../../../../schema/migrations.json';
import s0001 from '../../../../schema/0001_initial.sql';
import s0002 from '../../../../schema/0002_descriptions.sql';
import s0003 from '../../../../schema/0003_sync_state.sql';
import s0004 from '../../../../schema/0004_agent.sql';
import s0005 from '../../../../schema/0005_subtasks.sql';
import s0006 from '../../../../schema/0006_google_calendar.sql';
import s0007 from '../../../../schema/0007_block_google_columns.sql';
import s0008 from '../../../../schema/0008_calendars.sql';
import s0009 from '../../../../schema/0009_pause_ranges.sql';
import s0010 from '../../../../schema/0010_block_series.sql';
import s0011 from '../../../../schema/0011_block_google_import.sql';
import s0012 from '../../../../schema/0012_google_links.sql';
import s0013 from '../../../../schema/0013_ledger_time.sql';

const FILES: Record<string, string> = {
  '0001_initial.sql': s0001,
  '0002_descriptions.sql': s0002,
  '0003_sync_state.sql': s0003,
  '0004_agent.sql': s0004,
  '0005_subtasks.sql': s0005,
  '0006_google_calendar.sql': s0006,
  '0007_block_google_columns.sql': s0007,
  '0008_calendars.sql': s0008,
  '0009_pause_ranges.sql': s0009,
  '0010_block_series.sql': s0010,
  '0011_block_google_import.sql': s0011,
  '0012_google_links.sql': s0012,
  '0013_ledger_time.sql': s0013,
};

export const BOOKKEEPING_SQL =
  'CREATE TABLE IF NOT EXISTS __tallowind_migrations (name TEXT PRIMARY KEY, applied_at TEXT NOT NULL);';

export interface ColumnAdd {
  table: string;
  column: string;
  type: string;
}

export interface MigrationStep {
  name: string;
  /** The step's table and index statements, each safe to run again. */
  script: string;
  /** The step's ALTER TABLE … ADD statements, in file order. */
  columns: ColumnAdd[];
}

const ALTER = /^ALTER TABLE `([^`]+)` ADD `([^`]+)` (.+?);?$/is;

function splitStatements(text: string): string[] {
  return text
    .split(/;[ \t]*(?:\r?\n|$)/)
    .map((s) => s.replace(/^\s*--> statement-breakpoint\s*$/gm, '').trim())
    .filter(Boolean);
}

export function parseStep(name: string, text: string): MigrationStep {
  const script: string[] = [];
  const columns: ColumnAdd[] = [];
  for (const stmt of splitStatements(text)) {
    const m = ALTER.exec(stmt);
    if (m) columns.push({ table: m[1], column: m[2], type: m[3].trim() });
    else script.push(stmt.replace(/^CREATE (TABLE|INDEX|UNIQUE INDEX) (?!IF NOT EXISTS)/i, 'CREATE $1 IF NOT EXISTS ') + ';');
  }
  return { name, script: script.join('\n'), columns };
}

export const MIGRATION_STEPS: readonly MigrationStep[] = (manifest as { name: string; file: string }[]).map(({ name, file }) => {
  const text = FILES[file];
  if (typeof text !== 'string') throw new Error(`migration file missing from the bundle: ${file}`);
  return parseStep(name, text);
});

/** What the runner needs of a database: a multi-statement script and single statements with rows. */
export interface MigrationTarget {
  exec(script: string): Promise<void>;
  query(sql: string, params?: unknown[]): Promise<unknown[][]>;
}

const quote = (id: string) => '`' + id.replace(/`/g, '``') + '`';

async function addColumnIfMissing(db: MigrationTarget, c: ColumnAdd): Promise<void> {
  const info = await db.query(`PRAGMA table_info(${quote(c.table)})`);
  // table_info rows: cid, name, type, notnull, dflt_value, pk
  if (info.some((row) => row[1] === c.column)) return;
  await db.exec(`ALTER TABLE ${quote(c.table)} ADD ${quote(c.column)} ${c.type};`);
}

export async function runBrowserMigrations(
  db: MigrationTarget,
  steps: readonly MigrationStep[] = MIGRATION_STEPS,
  now: () => string = () => new Date().toISOString(),
): Promise<void> {
  await db.exec('BEGIN IMMEDIATE;');
  try {
    await db.exec(BOOKKEEPING_SQL);
    const applied = new Set((await db.query('SELECT name FROM __tallowind_migrations;')).map((r) => String(r[0])));
    for (const step of steps) {
      if (applied.has(step.name)) continue;
      if (step.script) await db.exec(step.script);
      for (const c of step.columns) await addColumnIfMissing(db, c);
      await db.query('INSERT OR IGNORE INTO __tallowind_migrations (name, applied_at) VALUES (?, ?);', [step.name, now()]);
    }
    for (const step of steps) for (const c of step.columns) await addColumnIfMissing(db, c);
    await db.exec('COMMIT;');
  } catch (e) {
    await db.exec('ROLLBACK;').catch(() => {});
    throw e;
  }
}
