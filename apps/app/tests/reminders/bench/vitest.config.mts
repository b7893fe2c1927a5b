// Runs the reminder planner's benchmark (not part of the unit tests): `bench/reminder-plan`.
import { defineConfig, mergeConfig } from 'vitest/config';
import { base } from '../../../vitest.config.mts';

export default mergeConfig(base, defineConfig({
  test: { include: ['tests/reminders/bench/*.perf.ts'], testTimeout: 600_000, hookTimeout: 600_000 },
}));
