import { eq, getTableColumns, getTableName, is } from 'drizzle-orm';
import { SQLiteTable } from 'drizzle-orm/sqlite-core';
import { describe, expect, it } from 'vitest';
import { createDb } from '@/db/client';
import * as schema from '@/db/schema';
import { DATA_TABLES, DATA_TABLE_NAMES } from '@/db/tables';
import { openTestDb } from './engine';

const NOW = '2026-01-01T00:00:00.000Z';

describe('browser migrations', () => {
  it('build 22 tables and two indexes and record thirteen steps', async () => {
    const t = await openTestDb();
    const tables = await t.query("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    expect(tables).toHaveLength(22);
    const idx = await t.query("SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    expect(idx).toEqual([['agent_messages_conversation_idx'], ['ledger_time_idx']]);
    const names = (await t.query('SELECT name FROM __tallowind_migrations ORDER BY name')).map((r) => r[0]);
    expect(names).toHaveLength(13);
    expect(names[0]).toBe('0001_initial');
    expect(names[12]).toBe('0013_ledger_time');
  });

  it('put later columns at the end of their tables', async () => {
    const t = await openTestDb();
    const cols = async (table: string) => (await t.query(`PRAGMA table_info(${table})`)).map((r) => r[1]);
    expect((await cols('tasks')).slice(-2)).toEqual(['user_id', 'parent_task_id']);
    expect((await cols('blocks')).slice(-8)).toEqual([
      'google_event_id', 'google_updated_at', 'calendar_id', 'time_zone', 'all_day', 'series_id', 'original_start', 'imported_from_google',
    ]);
    expect((await cols('settings')).at(-1)).toBe('pause_ranges');
  });

  it('bring back a missing column of a recorded step without a new bookkeeping row', async () => {
    const t = await openTestDb({ migrate: false });
    const { runBrowserMigrations, MIGRATION_STEPS, parseStep } = await import('@/db/migrations');
    const target = { exec: t.exec, query: t.query };
    // A database whose blocks table was made without time_zone but whose bookkeeping says done.
    const initial = MIGRATION_STEPS[0];
    await t.exec(initial.script);
    await runBrowserMigrations(target);
    await t.exec('CREATE TABLE blocks2 AS SELECT * FROM blocks; DROP TABLE blocks;');
    await t.exec(parseStep('x', initial.script.split(';').find((s) => s.includes('`blocks`'))! + ';').script);
    await t.exec('DROP TABLE blocks2;');
    const before = (await t.query('SELECT count(*) FROM __tallowind_migrations'))[0][0];
    await runBrowserMigrations(target);
    const cols = (await t.query('PRAGMA table_info(blocks)')).map((r) => r[1]);
    expect(cols).toContain('time_zone');
    expect((await t.query('SELECT count(*) FROM __tallowind_migrations'))[0][0]).toBe(before);
  });

  it('leave the file as it was when a step fails', async () => {
    const t = await openTestDb({ migrate: false });
    const { runBrowserMigrations, parseStep } = await import('@/db/migrations');
    const steps = [parseStep('a', 'CREATE TABLE `one` (`id` text);'), parseStep('b', 'CREATE TABLE `two` (`id` text);\nINSERT INTO `nowhere` VALUES (1);')];
    await expect(runBrowserMigrations({ exec: t.exec, query: t.query }, steps)).rejects.toThrow(/no such table/);
    expect(await t.query("SELECT name FROM sqlite_master WHERE type = 'table'")).toEqual([]);
    // and the next open runs every step again
    await runBrowserMigrations({ exec: t.exec, query: t.query }, steps.slice(0, 1));
    expect((await t.query('SELECT name FROM __tallowind_migrations')).map((r) => r[0])).toEqual(['a']);
  });

  it('pass over existing tables when the bookkeeping is lost', async () => {
    const t = await openTestDb();
    await t.exec('DROP TABLE __tallowind_migrations;');
    const { runBrowserMigrations } = await import('@/db/migrations');
    await runBrowserMigrations({ exec: t.exec, query: t.query });
    expect((await t.query('SELECT count(*) FROM __tallowind_migrations'))[0][0]).toBe(13);
  });
});

describe('value mapping through the query builder', () => {
  it('reads booleans, JSON, defaults and record keys', async () => {
    const t = await openTestDb();
    const db = createDb(t.backend);
    await db.insert(schema.settings).values({
      id: 'singleton', theme: 'dark', penaltiesEnabled: true, penaltyDailyCap: 5, hardcoreBalance: false,
      escrow: { enabled: true, payoutPercent: 50 }, qualityPromptEnabled: false, pauseMode: false, dayStartHour: 4,
      dailyNormWeight: 10, questCount: { daily: 3, weekly: 2 }, updatedAt: NOW,
    });
    const [s] = await db.select().from(schema.settings);
    expect(s).toMatchObject({ penaltiesEnabled: true, hardcoreBalance: false, dirty: true, pauseRanges: [], escrow: { enabled: true, payoutPercent: 50 } });
    expect((await t.query('SELECT pause_ranges, dirty FROM settings'))[0]).toEqual(['[]', 1]);

    await db.insert(schema.spheres).values({ id: 's', name: 'n', colorKey: 'c', icon: 'i', isArchived: false, order: 3, createdAt: NOW, updatedAt: NOW });
    await t.exec("UPDATE spheres SET is_archived = 2");
    const [sp] = await db.select().from(schema.spheres);
    expect(sp.order).toBe(3);
    expect(sp.isArchived).toBe(false);
  });

  it('answers a get that finds nothing as not found', async () => {
    const t = await openTestDb();
    const db = createDb(t.backend);
    const row = await db.select().from(schema.profile).where(eq(schema.profile.id, 'nope')).get();
    expect(row).toBeUndefined();
  });

  it('refuses a second row with the same primary key', async () => {
    const t = await openTestDb();
    const db = createDb(t.backend);
    const p = { id: 'singleton', name: '', createdAt: NOW, updatedAt: NOW };
    await db.insert(schema.profile).values(p);
    await expect(db.insert(schema.profile).values(p)).rejects.toThrow(/Failed query/);
  });
});

describe('data table registry', () => {
  it('holds every table with sync columns under its SQL name, and its links name columns of that table', () => {
    const synced = (Object.values(schema) as unknown[])
      .filter((t): t is SQLiteTable => is(t, SQLiteTable))
      .filter((t) => 'dirty' in getTableColumns(t))
      .map((t) => getTableName(t));
    expect([...DATA_TABLE_NAMES].sort()).toEqual(synced.sort());
    for (const name of DATA_TABLE_NAMES) {
      const { table, links } = DATA_TABLES[name];
      expect(getTableName(table)).toBe(name);
      for (const l of links) expect(getTableColumns(table)).toHaveProperty(l);
    }
  });
});
