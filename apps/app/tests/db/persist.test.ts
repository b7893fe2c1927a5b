import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installBackend } from '@/db/client';
import { resetDatabaseFailure } from '@/db/failure';
import {
  blankContent, flushDb, nullCleared, persistDelete, persistDeleteMany, persistInsert, persistInsertMany, persistPatch,
  persistPatchMany, persistUpsert, tombstonePatch,
} from '@/db/persist';
import * as schema from '@/db/schema';
import { openTestDb, type TestDb } from './engine';

const T0 = '2026-01-01T00:00:00.000Z';

const task = (id: string, extra: Record<string, unknown> = {}) => ({
  id, title: 'Write', kind: 'single', difficulty: 'easy', xp: 10, status: 'open', subtasks: [], currentCount: 0, checkIns: [],
  stageId: 'st', goalId: 'g', sphereId: 'sp', parentTaskId: 'p', notes: 'n', deadline: '2026-02-01', createdAt: T0, updatedAt: T0,
  ...extra,
});

let t: TestDb;
beforeEach(async () => {
  t = await openTestDb();
  installBackend(t.backend);
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  installBackend(null);
  resetDatabaseFailure();
  vi.restoreAllMocks();
});

describe('persistence helpers', () => {
  it('insert, upsert and patch stamp rows as the sync expects', async () => {
    persistInsert(schema.tasks, task('a', { dirty: false }));
    persistUpsert(schema.tasks, task('a', { title: 'Rewrite', dirty: false }));
    persistPatch(schema.tasks, 'a', { xp: 20, notes: undefined, notAColumn: 1 });
    persistPatch(schema.tasks, 'a', { updatedAt: '2030-01-01T00:00:00.000Z', dirty: false });
    await flushDb();
    const [row] = await t.query('SELECT title, xp, notes, dirty, updated_at FROM tasks');
    expect(row).toEqual(['Rewrite', 20, 'n', 1, '2030-01-01T00:00:00.000Z']);
  });

  it('a patch of only unknown keys still marks the row dirty with a fresh time', async () => {
    persistInsert(schema.tasks, task('a', { dirty: false }));
    persistPatchMany(schema.tasks, ['a'], { nothing: 1 });
    await flushDb();
    const [[dirty, updated]] = await t.query('SELECT dirty, updated_at FROM tasks');
    expect(dirty).toBe(1);
    expect(String(updated) > T0).toBe(true);
  });

  it('empty lists issue no statement', async () => {
    const before = t.backend.calls.length;
    persistInsertMany(schema.tasks, []);
    persistPatchMany(schema.tasks, [], { xp: 1 });
    persistDeleteMany(schema.tasks, []);
    await flushDb();
    expect(t.backend.calls.length).toBe(before);
  });

  it('a tombstone keeps identity, times, sync and link columns and blanks the rest', async () => {
    persistInsertMany(schema.tasks, [task('a'), task('b')]);
    await flushDb();
    await t.exec("UPDATE tasks SET dirty = 0, synced_at = 'x', user_id = 'u'");
    persistDelete(schema.tasks, 'a');
    await flushDb();
    const [row] = await t.query(
      'SELECT title, xp, subtasks, notes, deadline, stage_id, goal_id, sphere_id, parent_task_id, created_at, dirty, synced_at, user_id, deleted_at = updated_at FROM tasks WHERE id = ?',
      ['a'],
    );
    expect(row).toEqual(['', 0, '[]', null, null, 'st', 'g', 'sp', 'p', T0, 1, 'x', 'u', 1]);
    expect((await t.query('SELECT title FROM tasks WHERE id = ?', ['b']))[0][0]).toBe('Write');
  });

  it('blank content follows the column kinds, with JSON objects blanked to a list', () => {
    expect(blankContent(schema.settings)).toMatchObject({ escrow: [], questCount: [], pauseRanges: [], penaltiesEnabled: false, dayStartHour: 0, theme: '' });
    expect(blankContent(schema.ledger)).toEqual({ occurredAt: '', sourceType: '', xpDelta: 0, coinDelta: 0, status: '', note: null });
    expect(blankContent(schema.googleLinks)).toEqual({ googleEmail: '', client: '', refreshToken: '' });
    expect(tombstonePatch(schema.quests, T0)).toMatchObject({ deletedAt: T0, updatedAt: T0, dirty: true, title: '' });
  });

  it('nullCleared clears unset nullable columns only', () => {
    expect(nullCleared(schema.tasks, { deadline: undefined, title: undefined, nope: undefined, xp: 3 })).toEqual({
      deadline: null, title: undefined, nope: undefined, xp: 3,
    });
  });
});
