// Planning a week of reminders over the large profile, with every kind switched on, against a
// plain pass that only reads each task's deadline and start once.
import { test } from 'vitest';
import { setBackendForTests } from '@/db/client';
import { DEFAULT_NOTIFICATION_PREFS } from '@/platform/notification-prefs';
import { planNotifications } from '@/reminders/planner';
import { createAppStore } from '@/store';
import { openTestSqlite } from '../../store/sqlite';
import { fillLargeProfile, median } from '../../store/bench/profile';

test('reminder planning on a large profile', async () => {
  const db = await openTestSqlite();
  setBackendForTests({ open: async () => {}, query: (sql, params, method) => db.exec(sql, params, method) });
  await fillLargeProfile();
  const store = createAppStore();
  await store.getState().hydrate();
  const s = store.getState();
  const input = {
    tasks: s.tasks, blocks: s.blocks, habits: s.habits, goals: s.goals, stages: s.stages, plans: s.plans,
    dayStartHour: s.settings.dayStartHour, locale: 'en' as const, timeFormat: '24h' as const, paused: false,
    lastOpenedAt: new Date().toISOString(),
  };
  const prefs = { ...DEFAULT_NOTIFICATION_PREFS, enabled: true };
  const now = Date.now();
  let planned = 0;
  const plan: number[] = [];
  for (let i = 0; i < 9; i++) {
    const t = performance.now();
    planned = planNotifications(input, prefs, now).length;
    plan.push(performance.now() - t);
  }
  let sink = 0;
  const plain: number[] = [];
  for (let i = 0; i < 9; i++) {
    const t = performance.now();
    for (const task of s.tasks) sink += Date.parse(task.deadline ?? task.scheduledStart ?? '') || 0;
    plain.push(performance.now() - t);
  }
  const p = median(plan);
  const b = median(plain);
  process.stdout.write(
    `\nreminder-plan: ${s.tasks.length} tasks, ${s.blocks.length} blocks, ${s.habits.length} habits, ${s.goals.length} goals; ${planned} reminders${sink === 42 ? '' : ''}\n` +
      `planNotifications median of 9: ${p.toFixed(1)} ms (goal under 30 ms)\n` +
      `reading every task's deadline once: ${b.toFixed(1)} ms (baseline); ratio ${(p / b).toFixed(1)}x\n`,
  );
});
