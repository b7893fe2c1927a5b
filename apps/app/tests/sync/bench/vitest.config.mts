// Sync benchmarks (bench/sync-*), run through vitest for the app's module paths.
import { mergeConfig } from 'vitest/config';
import base from '../../../vitest.config.mts';

const config = mergeConfig(base, { test: { testTimeout: 3_600_000, hookTimeout: 120_000 } });
config.test!.include = [process.env.SYNC_BENCH_FILE ?? 'tests/sync/bench/*.perf.ts'];
export default config;
