// Runs the store's benchmarks (not part of the unit tests): `bench/store-hydrate`.
import { defineConfig, mergeConfig } from 'vitest/config';
import { base } from '../../../vitest.config.mts';

export default mergeConfig(base, defineConfig({
  test: { include: ['tests/store/bench/*.perf.ts'], testTimeout: 600_000, hookTimeout: 600_000 },
}));
