// The sync tests that need the backend stand-in (run by the 60-sync stage).
import { mergeConfig } from 'vitest/config';
import { base } from '../../../vitest.config.mts';

const config = mergeConfig(base, { test: { testTimeout: 120_000, hookTimeout: 120_000 } });
config.test!.include = ['tests/sync/backend/**/*.itest.ts'];
export default config;
