// Runs the backup benchmark (not part of the unit tests): `bench/settings-export`.
import { defineConfig, mergeConfig } from 'vitest/config';
import { base } from '../../vitest.config.mts';

export default mergeConfig(base, defineConfig({
  test: { include: ['tests/settings-bench/*.perf.ts'], testTimeout: 900_000, hookTimeout: 900_000 },
}));
