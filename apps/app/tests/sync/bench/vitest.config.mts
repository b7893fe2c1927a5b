// Sync benchmarks (bench/sync-*), run through vitest for the app's module paths.
import { mergeConfig } from 'vitest/config';
import { base } from '../../../vitest.config.mts';

// --expose-gc lets a benchmark collect garbage before each side, so neither pays for the other's.
const config = mergeConfig(base, { test: { testTimeout: 3_600_000, hookTimeout: 120_000, execArgv: ['--expose-gc'] } });
config.test!.include = [process.env.SYNC_BENCH_FILE ?? 'tests/sync/bench/*.perf.ts'];
export default config;
